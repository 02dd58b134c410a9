#pragma once
// Collects triangles with texture coordinates and turns them into a ".svm"
// mesh block with smooth normals (shared vertices average their faces).

#include <cstdint>
#include <vector>

#include "SvmWriter.h"

namespace tools {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

class MeshBuilder {
public:
    std::uint16_t Vertex(Vec3 p, float u, float v);
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);  // counter-clockwise seen from outside
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    // A rows x cols grid of vertices from `at(i, j, p, u, v)`, faces between neighbours;
    // `closeColumns` joins the last column to the first.
    template <class F>
    void Grid(int rows, int cols, bool closeColumns, F at);
    // Flat disc fan around `centre` over the given ring of vertices.
    void Fan(Vec3 centre, float u, float v, std::vector<std::uint16_t> const& ring);

    std::size_t vertexCount() const { return positions_.size(); }
    // The block in engine axes; the bounding sphere covers every vertex unless given.
    SvmBlock Block() const;
    SvmBlock Block(Vec3 centre, float radius) const;

private:
    std::vector<Vec3> positions_;
    std::vector<float> uvs_;
    std::vector<std::uint16_t> indices_;
};

template <class F>
void MeshBuilder::Grid(int rows, int cols, bool closeColumns, F at) {
    std::uint16_t const first = std::uint16_t(positions_.size());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            Vec3 p;
            float u = 0, v = 0;
            at(i, j, p, u, v);
            Vertex(p, u, v);
        }
    int const last = closeColumns ? cols : cols - 1;
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < last; ++j) {
            int const j1 = (j + 1) % cols;
            Quad(std::uint16_t(first + i * cols + j), std::uint16_t(first + i * cols + j1),
                 std::uint16_t(first + (i + 1) * cols + j1), std::uint16_t(first + (i + 1) * cols + j));
        }
}

}  // namespace tools
