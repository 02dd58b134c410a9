#pragma once

#include "SVMath.h"

namespace SelvaEngine {

class Engine;
class Material;
class Transform;

// One drawable indexed triangle list with float vertex arrays.
class Mesh {
public:
    Mesh() {}

    unsigned char flags = 0;  // 0x01 positions, 0x02 uv, 0x04 normals, 0x08 colours, 0x10 indexed
    unsigned short vertexCount = 0;
    float* positions = nullptr;
    float* texCoords = nullptr;
    float* colors = nullptr;
    float* normals = nullptr;
    float* tangents = nullptr;
    float* binormals = nullptr;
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

// A procedural mesh with zeroed arrays: 1, -4 bad counts or no positions,
// -2 no mesh object, -1 an array could not be allocated.
int MeshCreate(Engine* engine, unsigned short vertexCount, unsigned short triangleCount, signed char flags,
               Mesh** mesh);
int MeshReleaseIntern(Engine* engine, Mesh** mesh);
void MeshRelease(Engine* engine, Mesh** mesh);

}  // namespace SelvaEngine
