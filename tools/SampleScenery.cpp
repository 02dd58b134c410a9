#include "SampleScenery.h"

#include <cmath>
#include <cctype>
#include <functional>

#include "MeshBuilder.h"

namespace tools {

namespace {
constexpr float kPi = 3.14159265f;

// A sphere seen from inside: faces turned towards the centre.
void InsideSphere(MeshBuilder& m, float radius, float yScale, int rows, int cols) {
    m.Grid(rows + 1, cols + 1, false, [&](int i, int j, Vec3& p, float& u, float& v) {
        // Rows run from the top down, so the faces turn inward.
        float const lat = kPi / 2 - kPi * i / rows, lon = 2 * kPi * j / cols;
        p = {std::cos(lat) * std::sin(lon) * radius, std::sin(lat) * radius * yScale, std::cos(lat) * std::cos(lon) * radius};
        u = float(j) / cols;
        v = 1.0f - float(i) / rows;
    });
}
}  // namespace

SviFile TextureFile(Raster const& picture, bool mipmaps) {
    SviFile f;
    f.format = mipmaps ? 3 : 1;
    f.width = std::uint16_t(picture.width());
    f.height = std::uint16_t(picture.height());
    f.payload = picture.pixels();
    f.fontSection = false;
    return f;
}

SvmFile ShowroomRoomMesh() {
    // Floor, four walls and ceiling of a hall around the car, faces inward.
    MeshBuilder m;
    float const hx = 1600, hz = 1600, h = 900;
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u0, float v0, float u1, float v1) {
        std::uint16_t const ia = m.Vertex(a, u0, v0), ib = m.Vertex(b, u1, v0), ic = m.Vertex(c, u1, v1),
                            id = m.Vertex(d, u0, v1);
        m.Quad(ia, ib, ic, id);
    };
    // Floor (tiles on the left half of the texture), looking down on it from above.
    quad({-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {-hx, 0, -hz}, 0.0f, 0.0f, 0.5f, 1.0f);
    // Ceiling.
    quad({-hx, h, -hz}, {hx, h, -hz}, {hx, h, hz}, {-hx, h, hz}, 0.5f, 0.0f, 0.52f, 0.02f);
    // Walls on the right half, seen from inside.
    quad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, h, -hz}, {-hx, h, -hz}, 0.5f, 1.0f, 1.0f, 0.0f);
    quad({hx, 0, hz}, {-hx, 0, hz}, {-hx, h, hz}, {hx, h, hz}, 0.5f, 1.0f, 1.0f, 0.0f);
    quad({-hx, 0, hz}, {-hx, 0, -hz}, {-hx, h, -hz}, {-hx, h, hz}, 0.5f, 1.0f, 1.0f, 0.0f);
    quad({hx, 0, -hz}, {hx, 0, hz}, {hx, h, hz}, {hx, h, -hz}, 0.5f, 1.0f, 1.0f, 0.0f);
    // A low round stage under the car.
    std::vector<std::uint16_t> ring;
    for (int k = 0; k < 48; ++k) {
        float const a = 2 * kPi * k / 48;
        ring.push_back(m.Vertex({std::sin(a) * 380, 1.0f, std::cos(a) * 380}, 0.25f + 0.2f * std::sin(a), 0.5f + 0.2f * std::cos(a)));
    }
    std::vector<std::uint16_t> reversed(ring.rbegin(), ring.rend());
    m.Fan({0, 1.0f, 0}, 0.25f, 0.5f, ring);
    SvmFile f;
    f.flags = 0x17;
    f.blocks.push_back(m.Block());
    return f;
}

Raster ShowroomRoomTexture() {
    int const size = 256;
    Raster r(size, size, Rgba{200, 200, 204, 255});
    // Floor: large polished tiles.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size / 2; ++x) {
            bool const dark = ((x / 16) + (y / 16)) % 2 == 0;
            r.Set(x, y, dark ? Rgba{150, 152, 158, 255} : Rgba{176, 178, 184, 255});
        }
    // Walls: light top, a dark base band and tall window strips.
    r.VerticalGradient(size / 2, 0, size / 2, size, Rgba{236, 238, 242, 255}, Rgba{170, 172, 178, 255});
    r.FillRect(size / 2, size - 24, size / 2, 24, Rgba{60, 62, 68, 255});
    for (int k = 0; k < 4; ++k) r.FillRect(size / 2 + 10 + k * 30, 30, 16, 150, Rgba{200, 222, 244, 255});
    return r;
}

SviFile CubeMap(int size, Rgba sky, Rgba horizon, Rgba ground) {
    Raster faces(size, size * 6);
    // Face order +Y, -X, +Z, +X, -Z, -Y.
    faces.VerticalGradient(0, 0, size, size, sky, sky);
    for (int k = 1; k <= 4; ++k) {
        faces.VerticalGradient(0, k * size, size, size / 2, sky, horizon);
        faces.VerticalGradient(0, k * size + size / 2, size, size - size / 2, horizon, ground);
        // Bright panels standing for windows or lights.
        faces.FillRect(size / 5 + k * 3, size / 5 + k * size, size / 6, size / 4, Rgba{255, 255, 255, 255});
    }
    faces.VerticalGradient(0, 5 * size, size, size, ground, ground);
    SviFile f = TextureFile(faces, false);
    f.format = 129;
    return f;
}

SvmFile SkyboxMesh() {
    MeshBuilder m;
    // The race draws the dome around the camera without depth, but still clips
    // it at the far plane, which is 12288 at the lowest view range.
    InsideSphere(m, 8000.0f, 0.5f, 12, 24);
    SvmFile f;
    f.flags = 0x17;
    f.blocks.push_back(m.Block());
    return f;
}

Raster SkyTexture(std::string const& raceWord) {
    Rgba const top = raceWord == "slalom" ? Rgba{60, 110, 190, 255} : raceWord == "brake" ? Rgba{90, 90, 120, 255}
                                                                                          : Rgba{40, 100, 200, 255};
    Raster r(64, 256);
    r.VerticalGradient(0, 0, 64, 128, top, Rgba{210, 225, 240, 255});
    r.VerticalGradient(0, 128, 64, 128, Rgba{120, 140, 110, 255}, Rgba{60, 80, 50, 255});
    return r;
}

SvmFile TrackPieceMesh(std::string const& stem) {
    MeshBuilder m;
    bool const upright = stem.find("alpha") != std::string::npos || stem.find("Lichtkegel") != std::string::npos ||
                         stem == "bb" || stem.find("tree") != std::string::npos;
    // Pieces of the track grid are 1000 units square; the first digit pair of "WxH" gives the tiles.
    float w = 1000, d = 1000;
    std::size_t const x = stem.find('x');
    if (x != std::string::npos && x > 0 && std::isdigit(static_cast<unsigned char>(stem[x - 1])) &&
        x + 1 < stem.size() && std::isdigit(static_cast<unsigned char>(stem[x + 1]))) {
        w = 1000.0f * (stem[x - 1] - '0');
        d = 1000.0f * (stem[x + 1] - '0');
    }
    if (upright) {
        std::uint16_t const a = m.Vertex({-w / 4, 0, 0}, 0, 1), b = m.Vertex({w / 4, 0, 0}, 1, 1);
        std::uint16_t const c = m.Vertex({w / 4, 300, 0}, 1, 0), e = m.Vertex({-w / 4, 300, 0}, 0, 0);
        m.Quad(a, b, c, e);
        m.Quad(a, e, c, b);
    } else {
        m.Grid(3, 3, false, [&](int i, int j, Vec3& p, float& u, float& v) {
            p = {-w / 2 + w * j / 2, 0, d / 2 - d * i / 2};
            u = j / 2.0f;
            v = i / 2.0f;
        });
    }
    SvmFile f;
    f.flags = 0x17;
    f.blocks.push_back(m.Block());
    return f;
}

Raster SkidTexture() {
    Raster r(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) r.Set(x, y, Rgba{20, 20, 20, std::uint8_t(120 * std::sin(kPi * (x + 0.5f) / 32))});
    return r;
}

}  // namespace tools
