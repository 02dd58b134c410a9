#include "SampleTracks.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "SampleCourse.h"
#include "SampleHalls.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "TrackGround.h"

namespace tools {

namespace {

constexpr int kTile = 4096;
constexpr int kHalf = 2048;
constexpr float kRoadHalf = 800.0f;
constexpr float kKerbHalf = 1000.0f;
constexpr float kTunnelWall = 1150.0f;
constexpr float kTunnelRoof = 600.0f;
constexpr float kWallInner = 1900.0f;
constexpr float kWallHeight = 400.0f;


// A straight along local z: road, kerbs and `verge` out to the tile edge.
SvmFile Straight(Surface road, Surface verge) {
    GroundBuilder m;
    m.Ground(-kRoadHalf, kRoadHalf, -kHalf, kHalf, road);
    m.Ground(-kKerbHalf, -kRoadHalf, -kHalf, kHalf, kKerb);
    m.Ground(kRoadHalf, kKerbHalf, -kHalf, kHalf, kKerb);
    m.Ground(-kHalf, -kKerbHalf, -kHalf, kHalf, verge);
    m.Ground(kKerbHalf, kHalf, -kHalf, kHalf, verge);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Tunnel() {
    GroundBuilder m;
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
    GroundBuilder m;
    m.Ground(-kHalf, kHalf, -kHalf, kHalf, s);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Wall() {
    GroundBuilder m;
    m.Face(kWallInner, -kHalf, kHalf, kWallHeight, -1, kWallFace);
    m.Ceiling(kWallInner, kHalf, -kHalf, kHalf, kWallHeight, kWallFace);
    m.Ground(kWallInner, kHalf, -kHalf, kHalf, kWallFace, kWallHeight);
    return m.File(kWallInner + 74, kWallHeight / 2, 0, kTileSphere);
}

// The land beyond the race grid's walls, a little below the tiles; every tile
// inside has ground of its own, so nothing is drawn twice.
SvmFile Backdrop(int width, int height) {
    GroundBuilder m;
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
void SurfaceColour(float u, float w, std::uint8_t* rgba) {
    auto set = [rgba](int r, int g, int b) {
        rgba[0] = std::uint8_t(r);
        rgba[1] = std::uint8_t(g);
        rgba[2] = std::uint8_t(b);
        rgba[3] = 255;
    };
    if (u >= 0.75f && w > 0.8f) return set(40, 40, 48);  // tunnel
    if (u > 0.1426f && u <= 0.1709f && w < 0.123f) return set(200, 40, 40);  // kerb
    if (u > 0.5f && u < 0.5293f && w <= 0.0703f) return set(180, 160, 110);  // gravel
    if (u >= 0.171875f && u < 0.5f && w <= 0.124f) return set(70, 150, 60);  // grass
    if (u >= 0.33f && u <= 0.36f && w >= 0.128f && w <= 0.152f) return set(235, 235, 235);  // road marking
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

// The pieces every level may place, with their meshes.
std::vector<CoursePiece> const& FixedPieces() {
    static std::vector<CoursePiece> const pieces = {
        {kPieceStraight, "st_e0_a", Straight(kRoad, kGrass)},
        {kPieceGravelStraight, "st02_e0_a", Straight(kRoad, kGravel)},
        {kPieceTunnel, "st_e1_a", Tunnel()},
        {kPieceFullRoad, "d_e0_a", Plate(kRoad)},
        {kPieceGrass, "d_1x1_grass_e0_a", Plate(kGrass)},
        {kPieceWall, "o_st_wall_f1_a", Wall()},
        {kPieceBackdrop, "bb", Backdrop(RaceCourse().level.width, RaceCourse().level.height)},
    };
    return pieces;
}

}  // namespace

LevelFileContent SampleLevel(int kind) { return kind == 1 || kind == 2 ? SampleHallLevel(kind) : RaceCourse().level; }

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
