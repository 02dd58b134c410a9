#pragma once
// The quantised vertex arrays of mesh files before version 4.

#include <cstddef>

namespace SelvaEngine {

class Mesh;

// Bytes of the stored arrays of `vertices` vertices with the mesh flags.
std::size_t QuantisedSize(std::size_t vertices, unsigned char flags, bool shortPositions);

// Converts the stored arrays into the mesh's float arrays, which are allocated
// for its vertex count and flags; with `box` the sphere spans the positions.
void Dequantise(Mesh& m, unsigned char const* bytes, bool shortPositions, bool box);

}  // namespace SelvaEngine
