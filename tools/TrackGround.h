#pragma once
// The ground of the sample track pieces: the texture points that carry each
// surface code the race reads, and a builder of flat and upright faces in a
// piece's own frame (x, z across the tile, y up).

#include <cstdint>

#include "SvmWriter.h"

namespace tools {

// A texture point (u, 1 - v as the surface lookup reads it).
struct Surface {
    float u, w;
};
constexpr Surface kRoad{0.40f, 0.18f};
constexpr Surface kRoadLine{0.345f, 0.14f};  // white marking, still plain road
constexpr Surface kKerb{0.157f, 0.06f};
// Grass and gravel share the rough-ground code, which takes grip away.
constexpr Surface kGrass{0.485f, 0.035f};
constexpr Surface kGravel{0.515f, 0.035f};
constexpr Surface kTunnel{0.82f, 0.95f};
constexpr Surface kWallFace{0.66f, 0.80f};  // no surface code: outside every rectangle but road

struct GroundBuilder {
    SvmBlock block;
    void Vertex(float x, float y, float z, Surface s, float nx, float ny, float nz) {
        block.positions.insert(block.positions.end(), {x, y, z});
        block.texCoords.insert(block.texCoords.end(), {s.u, 1.0f - s.w});
        block.normals.insert(block.normals.end(), {nx, ny, nz});
    }
    std::uint16_t Count() const { return static_cast<std::uint16_t>(block.positions.size() / 3); }
    // One upward triangle; its corners run clockwise in (x, z) so the surface lookup finds it.
    void GroundTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        block.indices.insert(block.indices.end(), {a, b, c});
    }
    // A flat rectangle facing up.
    void Ground(float x1, float x2, float z1, float z2, Surface s, float y = 0.0f) {
        auto const base = Count();
        Vertex(x1, y, z1, s, 0, 1, 0);
        Vertex(x2, y, z1, s, 0, 1, 0);
        Vertex(x2, y, z2, s, 0, 1, 0);
        Vertex(x1, y, z2, s, 0, 1, 0);
        GroundTriangle(base, std::uint16_t(base + 2), std::uint16_t(base + 1));
        GroundTriangle(base, std::uint16_t(base + 3), std::uint16_t(base + 2));
    }
    // A rectangle seen from below (the tunnel roof).
    void Ceiling(float x1, float x2, float z1, float z2, float y, Surface s) {
        auto const base = Count();
        Vertex(x1, y, z1, s, 0, -1, 0);
        Vertex(x2, y, z1, s, 0, -1, 0);
        Vertex(x2, y, z2, s, 0, -1, 0);
        Vertex(x1, y, z2, s, 0, -1, 0);
        block.indices.insert(block.indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                                   std::uint16_t(base + 2), std::uint16_t(base + 3)});
    }
    // A vertical face on the plane x = at, facing -x (sign -1) or +x (sign 1).
    void Face(float at, float z1, float z2, float height, float sign, Surface s) {
        auto const base = Count();
        Vertex(at, 0, z1, s, sign, 0, 0);
        Vertex(at, 0, z2, s, sign, 0, 0);
        Vertex(at, height, z2, s, sign, 0, 0);
        Vertex(at, height, z1, s, sign, 0, 0);
        if (sign < 0) {
            block.indices.insert(block.indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                                       std::uint16_t(base + 2), std::uint16_t(base + 3)});
        } else {
            block.indices.insert(block.indices.end(), {base, std::uint16_t(base + 2), std::uint16_t(base + 1), base,
                                                       std::uint16_t(base + 3), std::uint16_t(base + 2)});
        }
    }
    SvmFile File(float cx, float cy, float cz, float radius) const {
        SvmFile file;
        file.version = 4;
        file.flags = 0x17;  // positions, texture coordinates, normals, indices
        SvmBlock b = block;
        // The file keeps the bounding sphere in its own axes: (x, -z, y).
        b.sphere[0] = cx;
        b.sphere[1] = -cz;
        b.sphere[2] = cy;
        b.sphere[3] = radius;
        file.blocks = {b};
        return file;
    }
};

constexpr float kTileSphere = 2900.0f;

}  // namespace tools
