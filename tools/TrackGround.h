#pragma once
// The ground of the sample track pieces: the texture points that carry each
// surface code the race reads, and a builder of flat and upright faces in a
// piece's own frame (x, z across the tile, y up).

#include <cstdint>

#include "Raster.h"
#include "SvmWriter.h"

namespace tools {

// A texture point (u, 1 - v as the surface lookup reads it).
struct Surface {
    float u, w;
};
constexpr Surface kRoad{0.40f, 0.18f};
constexpr Surface kRoadLine{0.345f, 0.14f};  // white marking, still plain road
constexpr Surface kKerb{0.157f, 0.06f};
// Grass and gravel share the rough-ground code, which takes much grip away; the
// run-off between a kerb and the barrier is short grass, which takes a little.
constexpr Surface kGrass{0.485f, 0.035f};
constexpr Surface kGravel{0.515f, 0.035f};
constexpr Surface kRunOff{0.30f, 0.035f};
constexpr Surface kTunnel{0.82f, 0.95f};

// A rectangle of the texture painted with a pattern, u across and w down as
// the lookup reads it; upright faces map one panel of their length onto it.
// No ground point lies in these, so they carry no surface code.
struct TextureRegion {
    float u0, u1, w0, w1;
};
constexpr TextureRegion kTyreWall{0.02f, 0.48f, 0.62f, 0.80f};
constexpr TextureRegion kConcrete{0.02f, 0.48f, 0.82f, 0.98f};
constexpr TextureRegion kTunnelLining{0.52f, 0.74f, 0.62f, 0.98f};
constexpr TextureRegion kTunnelRoof{0.77f, 0.97f, 0.62f, 0.78f};
// Paints one concrete panel over region r of terrain texture t: fine grain, a
// joint at each end and one in the middle, a pour line, a darker foot; with
// `band` a red and white band along its top. Its greys lean warm (green and
// blue below red), so no texel of it reads as the asphalt's blue-tinged grey.
void PaintConcrete(Raster& t, TextureRegion r, bool band);

// Flat patches for the tops of barriers and walls.
constexpr Surface kTyreTop{0.495f, 0.70f};
constexpr Surface kConcreteTop{0.495f, 0.90f};

// How a wall or barrier looks: its face pattern, top, size and panel length.
struct WallLook {
    TextureRegion face;
    Surface top;
    float height, thickness, panel;
};
constexpr WallLook kTyreLook{kTyreWall, kTyreTop, 260.0f, 140.0f, 512.0f};
constexpr WallLook kConcreteLook{kConcrete, kConcreteTop, 400.0f, 148.0f, 1024.0f};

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
    // A quad of corners in order round it, wound so it is seen from the side (nx, ny, nz) faces.
    void Quad(float const (&p)[4][3], Surface const (&uv)[4], float nx, float ny, float nz);
    // A rectangle seen from below (the tunnel roof), panels of `panel` along z, w across x.
    void Ceiling(float x1, float x2, float z1, float z2, float y, TextureRegion r, float panel);
    // A vertical face on the plane x = at, facing -x (sign -1) or +x (sign 1), panels along z.
    void Face(float at, float z1, float z2, float height, float sign, TextureRegion r, float panel);
    // One stretch of a wall from (x0, z0) to (x1, z1) with the unit normals (n0, n1) pointing away
    // from the road and `along` its distance from the wall's start: front, top and back faces.
    void WallStrip(WallLook const& look, float const (&x)[2], float const (&z)[2], float const (&nx)[2],
                   float const (&nz)[2], float const (&along)[2]);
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
