#pragma once
// The tangent frames of the shader pipeline's meshes.

namespace SelvaEngine {

class Mesh;

// Tangents along the texture's u direction and binormals across them, into
// the mesh's tangent and binormal arrays (in place). `framed` holds one
// cleared flag per vertex.
void ComputeTangentFrames(Mesh& m, unsigned char* framed);

}  // namespace SelvaEngine
