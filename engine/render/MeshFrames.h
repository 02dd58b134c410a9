#pragma once
// The tangent frames of the shader pipeline's meshes.

#include <vector>

namespace SelvaEngine {

class Mesh;

// Working space of the frames, kept by a thread from one block to the next.
struct FrameScratch {
    std::vector<unsigned short> owner;      // per vertex: the last triangle naming it
    std::vector<unsigned char> marks;       // per triangle: it owns a vertex
    std::vector<unsigned char> framed;      // per vertex: how far its frame is made
    std::vector<unsigned short> triangles;  // the triangles that own a vertex
    std::vector<float> frames;              // per triangle: its tangent and 1 when usable
};

// Tangents along the texture's u direction and binormals across them, into
// the mesh's tangent and binormal arrays (in place).
void ComputeTangentFrames(Mesh& m, FrameScratch& scratch);

}  // namespace SelvaEngine
