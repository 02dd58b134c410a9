#pragma once

#include <cstddef>

#include "SVMath.h"

namespace SelvaEngine {

class Engine;
class Material;
class Transform;

// One drawable indexed triangle list with float vertex arrays.
class Mesh {
public:
    Mesh() {}
    // Sharing copy: uses the source's arrays and buffers and owns only its own
    // animation node. It must be released before its source.
    explicit Mesh(Mesh* source);

    // Reads the animation block of a version 3 or 4 mesh file: 1, or -1 on a short read.
    int ReadEnhancedDataFromFile(unsigned int handle, unsigned int versionSet);

    unsigned char flags = 0;  // 0x01 positions, 0x02 uv, 0x04 normals, 0x08 colours, 0x10 indexed
    unsigned short vertexCount = 0;
    float* positions = nullptr;
    float* texCoords = nullptr;
    float* colors = nullptr;
    float* normals = nullptr;
    float* tangents = nullptr;
    float* binormals = nullptr;
    // A block's tangents and binormals come in one allocation, which it keeps
    // here; with framesInBlock they point into it.
    float* frameBlock = nullptr;
    unsigned char framesInBlock = 0;
    float animationValue = 0.0f;
    unsigned short indexCount = 0;
    unsigned short triangleCount = 0;
    unsigned short* indices = nullptr;
    Material* material = nullptr;
    Transform* animationNode = nullptr;
    unsigned char isCopy = 0;
    SVMath::BSphere bsphere;
    SVMath::Vector pivot;
    unsigned char vboActive = 0;
    unsigned int positionBuffer = 0;
    unsigned int indexBuffer = 0;
    unsigned int texCoordBuffer = 0;
    unsigned int normalBuffer = 0;
    unsigned int tangentBuffer = 0;
    unsigned int binormalBuffer = 0;
    unsigned int colorBuffer = 0;
    int vboByteSize = 0;
    unsigned char vboWanted = 0;

    Mesh(Mesh const&) = delete;
    Mesh& operator=(Mesh const&) = delete;
};

// Mesh-file version bits of MeshReadData.
enum MeshFileVersion : unsigned int {
    kMeshVersion1 = 0x04,
    kMeshVersion2 = 0x01,
    kMeshVersion3 = 0x02,
    kMeshVersion4 = 0x08,
};

// The smallest positive key-frame time (microseconds) met while reading the current file.
extern float timeBetweenFrames;

// Reads a ".svm" file: 1; -4 null engine or name; -2 no mesh object; -1 missing or unreadable.
int MeshCreateFromFile(Engine* engine, char const* fileName, Mesh** mesh, Material* material);
// Reads one mesh block (and for versions 3 and 4 its animation block and children): 1 or -1.
int MeshReadData(Engine* engine, unsigned int const& handle, unsigned int versionSet, Mesh** mesh,
                 Material* material);

// Threads that compute the tangent frames of `blocks` blocks of `vertices`
// vertices in all: no more than the CPUs the process may run on, nor than
// four (more only wait on memory), nor than the blocks, nor than one per 32768
// vertices (less work doesn't pay for a thread). Quantised arrays without
// frames are converted by the reading thread.
unsigned int MeshFrameWorkers(std::size_t blocks, unsigned long long vertices);

// A procedural mesh with zeroed arrays: 1, -4 bad counts or no positions,
// -2 no mesh object, -1 an array could not be allocated.
int MeshCreate(Engine* engine, unsigned short vertexCount, unsigned short triangleCount, signed char flags,
               Mesh** mesh);
// Releases the animation node's subtree, then the mesh; clears the caller's pointer.
void MeshRelease(Engine* engine, Mesh** mesh);
int MeshReleaseIntern(Engine* engine, Mesh** mesh);
// Releases every child node and every mesh hung on the node; the node itself stays.
int TransformRelease(Engine* engine, Transform** node);

// Upload to vertex buffer objects (only while Engine::vboSupported is on).
int MeshConvertToVBO(Mesh* mesh);
int MeshConvertToVBOIntern(Mesh* mesh);
int TransformConvertToVBO(Transform* node);

// Draws at once with the engine's current state: 1, or -4 for nothing to draw.
int MeshDraw(Engine* engine, Mesh* mesh);

struct MeshTexCoord {
    float u;
    float v;
};
// The texture coordinate under the point (x, z) of the mesh's x-z plane, or (-1, -1).
MeshTexCoord MeshIntersect(float x, float z, Mesh* mesh);

}  // namespace SelvaEngine
