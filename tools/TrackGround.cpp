/*
 * Paints concrete wall texture into a raster and builds track-piece geometry into a GroundBuilder
 * block. PaintConcrete fills one texture region with a shaded, grained panel and, if asked, a
 * painted band. Quad is the core of the builder: it appends four vertices and two triangles wound
 * to face its normal. Ceiling, Face and WallStrip cut long surfaces into panel-length pieces and
 * pass each to Quad. Each piece maps the fraction of a panel it covers onto the region's u range,
 * so the pattern repeats once per panel.
 */
#include "TrackGround.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// The point of region r at fraction fu across and fw down.
Surface In(TextureRegion const& r, float fu, float fw) { return {r.u0 + (r.u1 - r.u0) * fu, r.w0 + (r.w1 - r.w0) * fw}; }

// A repeatable value in [-1, 1] for texel (x, y).
float Grain(int x, int y) {
    // Multiplies each coordinate by a constant, combines them with XOR and mixes the bits, so the
    // same texel always yields the same value. The low 16 bits divided by 32767.5 span [0, 2],
    // which is then shifted to [-1, 1].
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 32767.5f - 1.0f;
}

// Grain smoothed over cells of `cell` texels: the blotches of weathered concrete.
float Blotch(int x, int y, int cell) {
    // Blends Grain at the four corners of the cell bilinearly. Rows 977 and 978 above the cell row
    // keep these samples apart from the fine grain at the same texel.
    float const fx = float(x) / float(cell), fy = float(y) / float(cell);
    // floor keeps negative coordinates in the correct cell, where truncation would move them
    // toward zero.
    int const x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float const tx = fx - float(x0), ty = fy - float(y0);
    float const top = Grain(x0, y0 + 977) * (1 - tx) + Grain(x0 + 1, y0 + 977) * tx;
    float const bottom = Grain(x0, y0 + 978) * (1 - tx) + Grain(x0 + 1, y0 + 978) * tx;
    return top * (1 - ty) + bottom * ty;
}

}  // namespace

void PaintConcrete(Raster& t, TextureRegion r, bool band) {
    // Region fractions become pixel bounds rounded to nearest. On a 1024-wide texture kConcrete
    // spans x 20 to 492, which is 472 texels, so the joint below is 9 texels.
    int const x0 = int(std::lround(r.u0 * float(t.width()))), x1 = int(std::lround(r.u1 * float(t.width())));
    int const y0 = int(std::lround(r.w0 * float(t.height()))), y1 = int(std::lround(r.w1 * float(t.height())));
    int const w = x1 - x0, h = y1 - y0;
    // The band starts two rows below the top and is a sixth of the height, with a minimum of two
    // rows. Zero rows skips the band loop entirely.
    int const bandTop = 2, bandRows = band ? std::max(2, h / 6) : 0;
    int const joint = std::max(1, w / 50);  // two panels side by side make a joint of twice this
    for (int y = 0; y < h; ++y) {
        float const down = (float(y) + 0.5f) / float(h);  // 0 at the top, 1 at the foot
        for (int x = 0; x < w; ++x) {
            // Lighter where the weather washes it, darker towards the foot, grimy at the foot itself.
            float v = 176.0f - 30.0f * down;
            // foot rises from 0 at 80% of the height to 1 at 92%. The smoothstep 3f² - 2f³ then
            // darkens by up to 44 over that span.
            float const foot = std::clamp((down - 0.8f) / 0.12f, 0.0f, 1.0f);
            v -= 44.0f * foot * foot * (3 - 2 * foot);
            v += 7.0f * Grain(x0 + x, y0 + y) + 8.0f * Blotch(x0 + x, y0 + y, 5);
            if (y == h / 2) v -= 12.0f;                                     // the pour line
            // Joints replace all the shading with a fixed grey of 86.
            if (x < joint || x >= w - joint || x == w / 2) v = 86.0f;  // the joints
            // The clamp to 60..230 keeps k - 8 at 52 or more, so no channel wraps below zero.
            int const k = int(std::clamp(v, 60.0f, 230.0f));
            t.Set(x0 + x, y0 + y, Rgba{std::uint8_t(k), std::uint8_t(k - 3), std::uint8_t(k - 8), 255});
        }
    }
    // Eight blocks alternate red and white, starting with red. Each is w/8 + 1 wide, so integer
    // division leaves no gap between neighbours.
    for (int k = 0; k < 8 && bandRows > 0; ++k) {
        Rgba const paint = k % 2 == 0 ? Rgba{200, 40, 40, 255} : Rgba{240, 240, 240, 255};
        t.FillRect(x0 + k * w / 8, y0 + bandTop, w / 8 + 1, bandRows, paint);
    }
}

void GroundBuilder::Quad(float const (&p)[4][3], Surface const (&uv)[4], float nx, float ny, float nz) {
    float const a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    float const b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    // Dot product of the normal with the cross product of edges p1 - p0 and p2 - p0. A
    // non-negative result keeps the corner order; otherwise corners 1 and 3 swap roles in both
    // triangles.
    float const facing = (a[1] * b[2] - a[2] * b[1]) * nx + (a[2] * b[0] - a[0] * b[2]) * ny + (a[0] * b[1] - a[1] * b[0]) * nz;
    // The new vertices are numbered from the current vertex count.
    auto const base = Count();
    for (int k = 0; k < 4; ++k) Vertex(p[k][0], p[k][1], p[k][2], uv[k], nx, ny, nz);
    // Counter-clockwise as seen from the side the normal points to.
    std::uint16_t const i1 = std::uint16_t(base + (facing >= 0 ? 1 : 3)), i3 = std::uint16_t(base + (facing >= 0 ? 3 : 1));
    // The two triangles share the diagonal from corner 0 to corner 2.
    block.indices.insert(block.indices.end(), {base, i1, std::uint16_t(base + 2), base, std::uint16_t(base + 2), i3});
}

void GroundBuilder::Ceiling(float x1, float x2, float z1, float z2, float y, TextureRegion r, float panel) {
    // A new piece starts only while more than half a unit remains, so a leftover of half a unit or
    // less makes no sliver.
    for (float z = z1; z < z2 - 0.5f; z += panel) {
        // f is the fraction of a panel this piece covers. With z from 0 to 2500 and a panel of
        // 1024, the pieces have f of 1, 1 and 452/1024 ≈ 0.44.
        float const e = std::min(z + panel, z2), f = (e - z) / panel;
        float const p[4][3] = {{x1, y, z}, {x2, y, z}, {x2, y, e}, {x1, y, e}};
        // The normal (0, -1, 0) makes Quad wind the piece so it is seen from below.
        Surface const uv[4] = {In(r, 0, 0), In(r, 0, 1), In(r, f, 1), In(r, f, 0)};
        Quad(p, uv, 0, -1, 0);
    }
}

void GroundBuilder::Face(float at, float z1, float z2, float height, float sign, TextureRegion r, float panel) {
    for (float z = z1; z < z2 - 0.5f; z += panel) {
        float const e = std::min(z + panel, z2), f = (e - z) / panel;
        float const p[4][3] = {{at, 0, z}, {at, 0, e}, {at, height, e}, {at, height, z}};
        // Bottom corners take w 1 and top corners w 0, so the region's top row is drawn at the top
        // of the face.
        Surface const uv[4] = {In(r, 0, 1), In(r, f, 1), In(r, f, 0), In(r, 0, 0)};
        Quad(p, uv, sign, 0, 0);
    }
}

void GroundBuilder::WallStrip(WallLook const& look, float const (&x)[2], float const (&z)[2], float const (&nx)[2],
                              float const (&nz)[2], float const (&along)[2]) {
    float const length = along[1] - along[0];
    // The negated test also returns for NaN, as well as for zero or reversed lengths.
    if (!(length > 0.0f)) return;
    // One piece per panel the stretch touches, so every piece maps inside the pattern.
    float from = along[0];
    while (from < along[1] - 0.01f) {
        // Panels are counted from distance 0 along the whole wall, so the pattern carries on
        // across stretches. The 1e-4 counts a `from` just below a boundary as the next panel. For
        // example, 900 to 1300 with a panel of 512 gives pieces 900–1024 (f 0.76 to 1) and
        // 1024–1300 (f 0 to 0.54).
        float const panelStart = std::floor(from / look.panel + 1e-4f) * look.panel;
        float const to = std::min(panelStart + look.panel, along[1]);
        float const t[2] = {(from - along[0]) / length, (to - along[0]) / length};
        float const f[2] = {(from - panelStart) / look.panel, (to - panelStart) / look.panel};
        float px[2], pz[2], qx[2], qz[2], mx = 0, mz = 0;
        for (int k = 0; k < 2; ++k) {
            px[k] = x[0] + (x[1] - x[0]) * t[k];
            pz[k] = z[0] + (z[1] - z[0]) * t[k];
            float const ax = nx[0] + (nx[1] - nx[0]) * t[k], az = nz[0] + (nz[1] - nz[0]) * t[k];
            // The interpolated normal is rescaled to unit length, so the back edge always lies
            // `thickness` out from the front edge.
            float const len = std::sqrt(ax * ax + az * az);
            qx[k] = px[k] + ax / len * look.thickness;
            qz[k] = pz[k] + az / len * look.thickness;
            // mx and mz average the two unit normals. The front face uses -m, toward the road, and
            // the back face uses +m.
            mx += ax / len * 0.5f;
            mz += az / len * 0.5f;
        }
        float const h = look.height;
        float const front[4][3] = {{px[0], 0, pz[0]}, {px[1], 0, pz[1]}, {px[1], h, pz[1]}, {px[0], h, pz[0]}};
        float const back[4][3] = {{qx[0], 0, qz[0]}, {qx[1], 0, qz[1]}, {qx[1], h, qz[1]}, {qx[0], h, qz[0]}};
        float const top[4][3] = {{px[0], h, pz[0]}, {px[1], h, pz[1]}, {qx[1], h, qz[1]}, {qx[0], h, qz[0]}};
        Surface const side[4] = {In(look.face, f[0], 1), In(look.face, f[1], 1), In(look.face, f[1], 0), In(look.face, f[0], 0)};
        // All four corners use the one top point, so the top samples a single flat patch.
        Surface const flat[4] = {look.top, look.top, look.top, look.top};
        Quad(front, side, -mx, 0, -mz);
        Quad(top, flat, 0, 1, 0);
        Quad(back, side, mx, 0, mz);
        from = to;
    }
}

}  // namespace tools
