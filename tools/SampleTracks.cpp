#include "SampleTracks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "SampleCourse.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "TrackGround.h"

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

// The land beyond the race grid's walls, a little below the tiles; every tile
// inside has ground of its own, so nothing is drawn twice.
SvmFile Backdrop(int width, int height) {
    MeshBuilder m;
    float const x2 = float(width * kTile);
    float const z2 = float(height * kTile);
    float const beyond = 40000.0f;
    m.Ground(-beyond, x2 + beyond, -beyond, 0, kGrass, -20.0f);
    m.Ground(-beyond, x2 + beyond, z2, z2 + beyond, kGrass, -20.0f);
    m.Ground(-beyond, 0, 0, z2, kGrass, -20.0f);
    m.Ground(x2, x2 + beyond, 0, z2, kGrass, -20.0f);
    return m.File(x2 / 2, -20, z2 / 2, std::sqrt(x2 * x2 + z2 * z2) / 2 + beyond * 1.5f);
}

// ---- Terrain textures ----

// The colour of a texture point, by the surface rectangles the race reads.
void SurfaceColour(float u, float w, bool brakeTest, std::uint8_t* rgba) {
    auto set = [rgba](int r, int g, int b) {
        rgba[0] = std::uint8_t(r);
        rgba[1] = std::uint8_t(g);
        rgba[2] = std::uint8_t(b);
        rgba[3] = 255;
    };
    if (u >= 0.75f && w > 0.8f) return set(40, 40, 48);  // tunnel
    if (brakeTest && u >= 0.4492f && u <= 0.5908f && w >= 0.25f && w <= 0.375f) return set(210, 120, 40);
    if (u > 0.1426f && u <= 0.1709f && w < 0.123f) return set(200, 40, 40);  // kerb
    if (u > 0.5f && u < 0.5293f && w <= 0.0703f) return set(180, 160, 110);  // gravel
    if (u >= 0.171875f && u < 0.5f && w <= 0.124f) return set(70, 150, 60);  // grass
    if (u >= 0.33f && u <= 0.36f && w >= 0.128f && w <= 0.152f) return set(235, 235, 235);  // road marking
    if (u > 0.59f && u < 0.75f && w > 0.6f) return set(170, 170, 180);  // walls
    set(96, 96, 104);  // road
}

SviFile Terrain(bool brakeTest) {
    SviFile file;
    file.format = 1;
    file.width = 128;
    file.height = 128;
    file.fontSection = false;
    file.payload.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Both pipelines sample row y for the point the surface lookup reads as (u, (y + 0.5) / 128).
            SurfaceColour((x + 0.5f) / 128.0f, (y + 0.5f) / 128.0f, brakeTest, &file.payload[(y * 128 + x) * 4]);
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

Layout SlalomLayout() {
    Layout l;
    l.width = 31;
    l.height = 11;
    // The hall on rows 3 to 5 driven west along row 4; the way back on row 9.
    l.route.corners = {{29, 4}, {3, 4}, {3, 9}, {29, 9}};
    l.start = {114688, 16384};
    l.startRotation = 270;
    l.checkpoints[0] = {15, 4};
    l.checkpoints[1] = {3, 7};
    l.checkpoints[2] = {15, 9};
    for (int x = 4; x <= 28; ++x) {
        for (int z = 3; z <= 5; ++z) l.fullRoad.insert({x, z});
        l.wallSide[{x, 3}] = 3;
        l.wallSide[{x, 5}] = 1;
    }
    return l;
}

Layout BrakeLayout() {
    Layout l;
    l.width = 30;
    l.height = 10;
    // Driven west along row 4 from control point 11 into the brake zone.
    l.route.corners = {{27, 4}, {5, 4}, {5, 8}, {27, 8}};
    l.start = {86016, 16384};
    l.startIndex = 11;
    l.startRotation = 270;
    l.checkpoints[0] = {16, 4};
    l.checkpoints[1] = {5, 6};
    l.checkpoints[2] = {16, 8};
    for (int x = 11; x <= 13; ++x) l.special[{x, 4}] = kPieceBrakeStraight;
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

Layout LayoutOf(int kind) { return kind == 1 ? SlalomLayout() : BrakeLayout(); }

// The pieces every level may place, with their meshes.
std::vector<CoursePiece> const& FixedPieces() {
    static std::vector<CoursePiece> const pieces = {
        {kPieceStraight, "st_e0_a", Straight(kRoad, kGrass)},
        {kPieceGravelStraight, "st02_e0_a", Straight(kRoad, kGravel)},
        {kPieceTunnel, "st_e1_a", Tunnel()},
        {kPieceBrakeStraight, "2603bg_brake_straight_a", Straight(kBrakeZone, kGrass)},
        {kPieceFullRoad, "d_e0_a", Plate(kRoad)},
        {kPieceGrass, "d_1x1_grass_e0_a", Plate(kGrass)},
        {kPieceWall, "o_st_wall_f1_a", Wall()},
        {kPieceBackdrop, "bb", Backdrop(RaceCourse().level.width, RaceCourse().level.height)},
    };
    return pieces;
}

}  // namespace

LevelFileContent SampleLevel(int kind) { return kind == 1 || kind == 2 ? Build(LayoutOf(kind)) : RaceCourse().level; }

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
    char const* const words[3] = {"race", "slalom", "brake"};
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind) {
        ok = WriteLevelFile(tracks + "track01_" + words[kind] + ".w2b", SampleLevel(kind)) && ok;
        ok = WriteSvi(textures + "tex_track01_terrain_" + words[kind] + ".svi", Terrain(kind == 2)) && ok;
    }
    Course const& race = RaceCourse();
    if (!race.ok) return false;
    for (CoursePiece const& piece : race.pieces) ok = WriteSvm(meshes + piece.stem + ".svm", piece.mesh) && ok;
    for (auto const& piece : FixedPieces()) ok = WriteSvm(meshes + piece.stem + ".svm", piece.mesh) && ok;
    return ok;
}

bool SampleTrackPieceMesh(unsigned short id, SvmFile& out) {
    for (CoursePiece const& piece : RaceCourse().pieces) {
        if (piece.id == id) return (out = piece.mesh), true;
    }
    for (CoursePiece const& piece : FixedPieces()) {
        if (piece.id == id) return (out = piece.mesh), true;
    }
    return false;
}

}  // namespace tools
