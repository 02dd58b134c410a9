#include "SampleTracks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "SampleHalls.h"
#include "SviWriter.h"
#include "SvmWriter.h"

namespace tools {

namespace {

constexpr int kTile = 4096;
constexpr int kHalf = 2048;
constexpr int kSpacing = 2048;  // longest distance between two control points
constexpr float kRoadHalf = 800.0f;
constexpr float kKerbHalf = 1000.0f;
constexpr float kTunnelWall = 1150.0f;
constexpr float kTunnelRoof = 600.0f;
constexpr float kWallInner = 1900.0f;
constexpr float kWallHeight = 400.0f;

// Texture points (u, 1 - v as the surface lookup reads it) of each surface.
struct Surface {
    float u, w;
};
constexpr Surface kRoad{0.40f, 0.18f};
constexpr Surface kKerb{0.157f, 0.06f};
constexpr Surface kGrass{0.30f, 0.06f};
constexpr Surface kGravel{0.50f, 0.035f};
constexpr Surface kTunnel{0.82f, 0.95f};
constexpr Surface kWallFace{0.66f, 0.80f};  // no surface code: outside every rectangle but road

// ---- Meshes ----

struct MeshBuilder {
    SvmBlock block;
    void Vertex(float x, float y, float z, Surface s, float nx, float ny, float nz) {
        block.positions.insert(block.positions.end(), {x, y, z});
        block.texCoords.insert(block.texCoords.end(), {s.u, 1.0f - s.w});
        block.normals.insert(block.normals.end(), {nx, ny, nz});
    }
    // A flat rectangle facing up; its triangles run clockwise in (x, z) so the
    // surface lookup finds them.
    void Ground(float x1, float x2, float z1, float z2, Surface s, float y = 0.0f) {
        auto const base = static_cast<std::uint16_t>(block.positions.size() / 3);
        Vertex(x1, y, z1, s, 0, 1, 0);
        Vertex(x2, y, z1, s, 0, 1, 0);
        Vertex(x2, y, z2, s, 0, 1, 0);
        Vertex(x1, y, z2, s, 0, 1, 0);
        block.indices.insert(block.indices.end(), {base, std::uint16_t(base + 2), std::uint16_t(base + 1), base,
                                                   std::uint16_t(base + 3), std::uint16_t(base + 2)});
    }
    // A rectangle seen from below (the tunnel roof).
    void Ceiling(float x1, float x2, float z1, float z2, float y, Surface s) {
        auto const base = static_cast<std::uint16_t>(block.positions.size() / 3);
        Vertex(x1, y, z1, s, 0, -1, 0);
        Vertex(x2, y, z1, s, 0, -1, 0);
        Vertex(x2, y, z2, s, 0, -1, 0);
        Vertex(x1, y, z2, s, 0, -1, 0);
        block.indices.insert(block.indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                                   std::uint16_t(base + 2), std::uint16_t(base + 3)});
    }
    // A vertical face on the plane x = at, facing -x (sign -1) or +x (sign 1).
    void Face(float at, float z1, float z2, float height, float sign, Surface s) {
        auto const base = static_cast<std::uint16_t>(block.positions.size() / 3);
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

// A straight along local z: road, kerbs and `verge` out to the tile edge.
SvmFile Straight(Surface road, Surface verge) {
    MeshBuilder m;
    m.Ground(-kRoadHalf, kRoadHalf, -kHalf, kHalf, road);
    m.Ground(-kKerbHalf, -kRoadHalf, -kHalf, kHalf, kKerb);
    m.Ground(kRoadHalf, kKerbHalf, -kHalf, kHalf, kKerb);
    m.Ground(-kHalf, -kKerbHalf, -kHalf, kHalf, verge);
    m.Ground(kKerbHalf, kHalf, -kHalf, kHalf, verge);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Tunnel() {
    MeshBuilder m;
    m.Ground(-kKerbHalf, kKerbHalf, -kHalf, kHalf, kTunnel);
    m.Ground(-kHalf, -kKerbHalf, -kHalf, kHalf, kGrass);
    m.Ground(kKerbHalf, kHalf, -kHalf, kHalf, kGrass);
    m.Ceiling(-kTunnelWall, kTunnelWall, -kHalf, kHalf, kTunnelRoof, kTunnel);
    m.Face(-kKerbHalf, -kHalf, kHalf, kTunnelRoof, 1, kWallFace);
    m.Face(kKerbHalf, -kHalf, kHalf, kTunnelRoof, -1, kWallFace);
    m.Face(-kTunnelWall, -kHalf, kHalf, kTunnelRoof, -1, kWallFace);
    m.Face(kTunnelWall, -kHalf, kHalf, kTunnelRoof, 1, kWallFace);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Plate(Surface s) {
    MeshBuilder m;
    m.Ground(-kHalf, kHalf, -kHalf, kHalf, s);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Wall() {
    MeshBuilder m;
    m.Face(kWallInner, -kHalf, kHalf, kWallHeight, -1, kWallFace);
    m.Ceiling(kWallInner, kHalf, -kHalf, kHalf, kWallHeight, kWallFace);
    m.Ground(kWallInner, kHalf, -kHalf, kHalf, kWallFace, kWallHeight);
    return m.File(kWallInner + 74, kWallHeight / 2, 0, kTileSphere);
}

// The ground under the whole race grid, a little below the tiles.
SvmFile Backdrop(int width, int height) {
    MeshBuilder m;
    float const x2 = float(width * kTile);
    float const z2 = float(height * kTile);
    m.Ground(0, x2, 0, z2, kGrass, -20.0f);
    return m.File(x2 / 2, -20, z2 / 2, std::sqrt(x2 * x2 + z2 * z2) / 2);
}

// ---- Terrain textures ----

// The colour of a texture point, by the surface rectangles the race reads.
void SurfaceColour(float u, float w, std::uint8_t* rgba) {
    auto set = [rgba](int r, int g, int b) {
        rgba[0] = std::uint8_t(r);
        rgba[1] = std::uint8_t(g);
        rgba[2] = std::uint8_t(b);
        rgba[3] = 255;
    };
    if (u >= 0.75f && w > 0.8f) return set(40, 40, 48);  // tunnel
    if (u > 0.1426f && u <= 0.1709f && w < 0.123f) return set(200, 40, 40);  // kerb
    if (u > 0.46875f && u < 0.5293f && w <= 0.0703f) return set(180, 160, 110);  // gravel
    if (u >= 0.171875f && u < 0.46875f && w <= 0.124f) return set(70, 150, 60);  // grass
    if (u > 0.59f && u < 0.75f && w > 0.6f) return set(170, 170, 180);  // walls
    set(96, 96, 104);  // road
}

SviFile Terrain() {
    SviFile file;
    file.format = 1;
    file.width = 128;
    file.height = 128;
    file.fontSection = false;
    file.payload.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Both pipelines sample row y for the point the surface lookup reads as (u, (y + 0.5) / 128).
            SurfaceColour((x + 0.5f) / 128.0f, (y + 0.5f) / 128.0f, &file.payload[(y * 128 + x) * 4]);
        }
    }
    return file;
}

// ---- Layouts ----

struct Point {
    int x, z;
};

// A closed route through tile centres, legs along x or z only.
struct Route {
    std::vector<Point> corners;  // tile coordinates
};

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Control points in the world frame: each leg without its ends, then a
// quarter circle of radius one half tile round each corner.
std::vector<Point> CurvePoints(Route const& route) {
    std::vector<Point> points;
    std::size_t const n = route.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        Point const a{route.corners[i].x * kTile, route.corners[i].z * kTile};
        Point const b{route.corners[(i + 1) % n].x * kTile, route.corners[(i + 1) % n].z * kTile};
        Point const c{route.corners[(i + 2) % n].x * kTile, route.corners[(i + 2) % n].z * kTile};
        int const dx = Sign(b.x - a.x), dz = Sign(b.z - a.z);
        int const length = std::abs(b.x - a.x) + std::abs(b.z - a.z) - 2 * kHalf;
        int const steps = std::max(1, (length + kSpacing - 1) / kSpacing);  // legs are three tiles or longer
        for (int k = 0; k <= steps; ++k) {
            int const at = kHalf + length * k / steps;
            points.push_back({a.x + dx * at, a.z + dz * at});
        }
        // Round the corner at b from direction (dx, dz) to the next leg's.
        int const ex = Sign(c.x - b.x), ez = Sign(c.z - b.z);
        double const cx = b.x - dx * kHalf + ex * kHalf;
        double const cz = b.z - dz * kHalf + ez * kHalf;
        for (int k = 1; k <= 2; ++k) {
            double const t = k / 3.0 * M_PI / 2;
            double const px = cx - ex * kHalf * std::cos(t) + dx * kHalf * std::sin(t);
            double const pz = cz - ez * kHalf * std::cos(t) + dz * kHalf * std::sin(t);
            points.push_back({int(std::lround(px)), int(std::lround(pz))});
        }
    }
    return points;
}

struct Layout {
    int width = 0, height = 0;
    Route route;
    Point start;        // world point that becomes control point `startIndex`
    int startIndex = 0;
    int startRotation = 180;
    Point checkpoints[3];
    std::map<std::pair<int, int>, unsigned short> special;  // tile -> piece replacing the road piece
    std::set<std::pair<int, int>> fullRoad;                  // extra road tiles (the slalom hall)
    std::map<std::pair<int, int>, int> wallSide;             // tile -> 1 wall on +z, 3 wall on -z
    bool backdrop = false;
};

Layout RaceLayout() {
    Layout l;
    l.width = 70;
    l.height = 40;
    // Start/finish straight on row 35 driven east, stage 0 on row 32, stage 1 on
    // row 0, stage 2 on column 68, back west along row 38.
    l.route.corners = {{21, 35}, {27, 35}, {27, 32}, {40, 32}, {40, 0}, {68, 0}, {68, 38}, {21, 38}};
    l.start = {100352, 143360};
    l.startRotation = 90;
    l.checkpoints[0] = {40, 16};
    l.checkpoints[1] = {68, 16};
    l.checkpoints[2] = {45, 38};
    for (int x = 55; x <= 57; ++x) l.special[{x, 0}] = kPieceTunnel;
    for (int z = 10; z <= 13; ++z) l.special[{40, z}] = kPieceGravelStraight;
    for (int z = 22; z <= 24; ++z) l.special[{68, z}] = kPieceTunnel;
    l.backdrop = true;
    return l;
}

LevelFileContent Build(Layout const& l) {
    LevelFileContent level;
    level.width = std::int8_t(l.width);
    level.height = std::int8_t(l.height);

    // Road tiles along the legs: straights turned to the leg, full plates on corners.
    std::map<std::pair<int, int>, std::pair<unsigned short, int>> road;  // piece, quarter turns
    std::size_t const n = l.route.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        Point const a = l.route.corners[i];
        Point const b = l.route.corners[(i + 1) % n];
        int const dx = Sign(b.x - a.x), dz = Sign(b.z - a.z);
        for (Point p{a.x + dx, a.z + dz}; p.x != b.x || p.z != b.z; p = {p.x + dx, p.z + dz}) {
            auto const special = l.special.find({p.x, p.z});
            unsigned short const piece =
                special != l.special.end() ? special->second : static_cast<unsigned short>(kPieceStraight);
            road[{p.x, p.z}] = {piece, dx != 0 ? 1 : 0};
        }
        road[{b.x, b.z}] = {kPieceFullRoad, 0};
    }
    for (auto const& t : l.fullRoad) road[t] = {kPieceFullRoad, 0};

    // Tunnels along x hold their walls in set 0; the hall walls use sets 1 and 2.
    level.sets = {
        {{3, {-2048, 2048, -1150, -1000}}, {2, {-2048, 2048, 1000, 1150}}},
        {{3, {-2048, 2048, -2048, -1900}}},
        {{2, {-2048, 2048, 1900, 2048}}},
        {{5, {-1150, -1000, -2048, 2048}}, {4, {1000, 1150, -2048, 2048}}},
    };
    for (int z = 0; z < l.height; ++z) {
        for (int x = 0; x < l.width; ++x) {
            auto const r = road.find({x, z});
            if (r != road.end()) {
                level.models.push_back({r->second.first, std::uint8_t(x), std::uint8_t(z),
                                        std::uint8_t(r->second.second), 0});
                if (r->second.first == kPieceTunnel) {
                    level.tiles.push_back({std::int16_t(r->second.second == 1 ? 0 : 3), std::int8_t(x), std::int8_t(z)});
                }
                continue;
            }
            // Grass on every tile within two of the road.
            bool nearRoad = false;
            for (int ox = -2; ox <= 2 && !nearRoad; ++ox) {
                for (int oz = -2; oz <= 2 && !nearRoad; ++oz) nearRoad = road.count({x + ox, z + oz}) > 0;
            }
            if (nearRoad) level.models.push_back({kPieceGrass, std::uint8_t(x), std::uint8_t(z), 0, 0});
        }
    }
    for (auto const& w : l.wallSide) {
        // The wall piece stands on local +x; one quarter turn puts it on +z, three on -z.
        level.models.push_back({kPieceWall, std::uint8_t(w.first.first), std::uint8_t(w.first.second),
                                std::uint8_t(w.second), 0});
        level.tiles.push_back({std::int16_t(w.second == 3 ? 1 : 2), std::int8_t(w.first.first), std::int8_t(w.first.second)});
    }

    std::vector<Point> points = CurvePoints(l.route);
    std::size_t nearest = 0;
    long long best = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        long long const dx = points[i].x - l.start.x, dz = points[i].z - l.start.z;
        if (best < 0 || dx * dx + dz * dz < best) {
            best = dx * dx + dz * dz;
            nearest = i;
        }
    }
    std::size_t const first = (nearest + points.size() - std::size_t(l.startIndex)) % points.size();
    for (std::size_t k = 0; k < points.size(); ++k) {
        Point const& p = points[(first + k) % points.size()];
        level.trackPoints.push_back({{p.x + kHalf, 0, p.z + kHalf}});
    }
    level.collisionPoints = level.trackPoints;

    level.start[0] = l.start.x;
    level.start[1] = 0;
    level.start[2] = l.start.z;
    level.startRotation = std::int16_t(l.startRotation);
    for (int i = 0; i < 3; ++i) {
        level.checkpoints[2 * i] = std::int8_t(l.checkpoints[i].x);
        level.checkpoints[2 * i + 1] = std::int8_t(l.checkpoints[i].z);
    }
    // One overview camera over the start (values in quarter units, offset by two tiles).
    int const sx = (l.start.x + 8192) / 4, sz = (l.start.z + 8192) / 4;
    level.cameras = {{4, std::int8_t(l.start.x / kTile), std::int8_t(l.start.z / kTile), {sx - 500, 400, sz - 500, sx, 0, sz}}};
    return level;
}

}  // namespace

LevelFileContent SampleLevel(int kind) { return kind == 1 || kind == 2 ? SampleHallLevel(kind) : Build(RaceLayout()); }

bool WriteSampleTracks(std::string const& bundleDir) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string const tracks = bundleDir + "/data/tracks/";
    std::string const meshes = bundleDir + "/data/meshes/track01/";
    std::string const textures = bundleDir + "/data/textures/tracks/";
    for (std::string const& dir : {tracks, meshes, textures}) {
        fs::create_directories(dir, error);
        if (error) return false;
    }
    bool ok = WriteLevelFile(tracks + "track01_race.w2b", SampleLevel(0));
    ok = WriteSvi(textures + "tex_track01_terrain_race.svi", Terrain()) && ok;
    ok = WriteSampleHalls(bundleDir) && ok;
    Layout const race = RaceLayout();
    std::pair<char const*, SvmFile> const pieces[] = {
        {"st_e0_a", Straight(kRoad, kGrass)},
        {"st02_e0_a", Straight(kRoad, kGravel)},
        {"st_e1_a", Tunnel()},
        {"d_e0_a", Plate(kRoad)},
        {"d_1x1_grass_e0_a", Plate(kGrass)},
        {"o_st_wall_f1_a", Wall()},
        {"bb", Backdrop(race.width, race.height)},
    };
    for (auto const& piece : pieces) ok = WriteSvm(meshes + piece.first + ".svm", piece.second) && ok;
    return ok;
}

}  // namespace tools
