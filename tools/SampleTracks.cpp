/*
 * Builds meshes for the track pieces every level may place, using ground, ceiling and wall faces
 * on a 4096-unit tile. It also paints one terrain texture whose regions carry the surfaces those
 * faces use. WriteSampleTracks writes all of this into a bundle together with the race level and
 * the hall files. FixedPieces builds its meshes once; they are shared by the writer and by
 * SampleTrackPieceMesh, which looks pieces up by id, searching race-course pieces first.
 */
#include "SampleTracks.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "Raster.h"
#include "SampleCourse.h"
#include "SampleHalls.h"
#include "SampleScenery.h"
#include "SviWriter.h"
#include "SvmWriter.h"
#include "TrackGround.h"

namespace tools {

namespace {

// Meshes are centred on the tile, so every piece spans -kHalf to +kHalf in local x and z.
constexpr int kTile = 4096;
constexpr int kHalf = 2048;
constexpr float kRoadHalf = 800.0f;
constexpr float kKerbHalf = 1000.0f;
constexpr float kTunnelWall = 1150.0f;
constexpr float kTunnelHeight = 600.0f;
constexpr float kWallInner = 1900.0f;


// A straight along local z: road, kerbs and `verge` out to the tile edge.
SvmFile Straight(Surface road, Surface verge) {
    GroundBuilder m;
    // The five strips run the tile's full length and meet edge to edge: road 1600 wide, two kerbs
    // of 200 and two verges of 1048.
    m.Ground(-kRoadHalf, kRoadHalf, -kHalf, kHalf, road);
    m.Ground(-kKerbHalf, -kRoadHalf, -kHalf, kHalf, kKerb);
    m.Ground(kRoadHalf, kKerbHalf, -kHalf, kHalf, kKerb);
    m.Ground(-kHalf, -kKerbHalf, -kHalf, kHalf, verge);
    m.Ground(kKerbHalf, kHalf, -kHalf, kHalf, verge);
    return m.File(0, 0, 0, kTileSphere);
}

// Ground first: the surface lookup takes the first face under a point.
SvmFile Tunnel() {
    GroundBuilder m;
    m.Ground(-kKerbHalf, kKerbHalf, -kHalf, kHalf, kTunnel);
    m.Ground(-kHalf, -kKerbHalf, -kHalf, kHalf, kGrass);
    m.Ground(kKerbHalf, kHalf, -kHalf, kHalf, kGrass);
    m.Ceiling(-kTunnelWall, kTunnelWall, -kHalf, kHalf, kTunnelHeight, kTunnelRoof, 1024.0f);
    m.Ground(-kTunnelWall, kTunnelWall, -kHalf, kHalf, kConcreteTop, kTunnelHeight);  // the roof seen from above
    // Each side wall is 150 thick. The lining at ±1000 and the concrete at ±1150 on the same side
    // carry opposite signs, so the two faces of one wall point away from each other.
    m.Face(-kKerbHalf, -kHalf, kHalf, kTunnelHeight, 1, kTunnelLining, 512.0f);
    m.Face(kKerbHalf, -kHalf, kHalf, kTunnelHeight, -1, kTunnelLining, 512.0f);
    m.Face(-kTunnelWall, -kHalf, kHalf, kTunnelHeight, -1, kConcrete, 1024.0f);
    m.Face(kTunnelWall, -kHalf, kHalf, kTunnelHeight, 1, kConcrete, 1024.0f);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Plate(Surface s) {
    GroundBuilder m;
    m.Ground(-kHalf, kHalf, -kHalf, kHalf, s);
    return m.File(0, 0, 0, kTileSphere);
}

SvmFile Wall() {
    GroundBuilder m;
    // A single strip at x 1900 along the tile's length, with its normal along +x; along runs 0 to
    // 4096 down the strip.
    float const x[2] = {kWallInner, kWallInner}, z[2] = {-kHalf, kHalf}, nx[2] = {1, 1}, nz[2] = {0, 0};
    float const along[2] = {0, 2.0f * kHalf};
    m.WallStrip(kConcreteLook, x, z, nx, nz, along);
    return m.File(kWallInner + 74, kConcreteLook.height / 2, 0, kTileSphere);
}

// The land beyond the race grid's walls, a little below the tiles; every tile
// inside has ground of its own, so nothing is drawn twice.
SvmFile Backdrop(int width, int height) {
    GroundBuilder m;
    // For a grid width of 3, x2 is 12288. The north and south strips span the full width plus
    // margins, while the west and east strips cover only 0 to z2, so the four rectangles ring the
    // grid without overlap.
    float const x2 = float(width * kTile);
    float const z2 = float(height * kTile);
    float const beyond = 40000.0f;
    m.Ground(-beyond, x2 + beyond, -beyond, 0, kGrass, -20.0f);
    m.Ground(-beyond, x2 + beyond, z2, z2 + beyond, kGrass, -20.0f);
    m.Ground(-beyond, 0, 0, z2, kGrass, -20.0f);
    m.Ground(x2, x2 + beyond, 0, z2, kGrass, -20.0f);
    // The radius is half the grid's diagonal plus 1.5 margins. The outer corners lie at most about
    // 56600 beyond the grid's corners, so they fall inside.
    return m.File(x2 / 2, -20, z2 / 2, std::sqrt(x2 * x2 + z2 * z2) / 2 + beyond * 1.5f);
}

// ---- Terrain textures ----

constexpr int kTerrainSize = 256;

// The colour of a texture point, by the surface rectangles the race reads.
Rgba SurfaceColour(float u, float w) {
    // Checks run in order and the first match wins, so where rectangles overlap the earlier one
    // decides; a point outside all of them is road.
    if (u >= 0.75f && w > 0.8f) return {40, 40, 48, 255};  // tunnel
    if (u > 0.1426f && u <= 0.1709f && w < 0.123f) return {200, 40, 40, 255};  // kerb
    if (u > 0.5f && u < 0.5293f && w <= 0.0703f) return {180, 160, 110, 255};  // gravel
    if (u >= 0.171875f && u < 0.5f && w <= 0.124f) return {70, 150, 60, 255};  // grass
    if (u >= 0.33f && u <= 0.36f && w >= 0.128f && w <= 0.152f) return {235, 235, 235, 255};  // road marking
    return {96, 96, 104, 255};  // road
}

// A region's pixels: left, top, width, height.
struct Pixels {
    int x, y, w, h;
};
Pixels PixelsOf(TextureRegion const& r) {
    // Edges round to the nearest pixel and sizes are taken from the rounded edges, so regions that
    // share an edge meet without a gap; an edge at 0.5 lands on pixel 128.
    auto at = [](float f) { return int(std::lround(f * kTerrainSize)); };
    return {at(r.u0), at(r.w0), at(r.u1) - at(r.u0), at(r.w1) - at(r.w0)};
}

// One tyre-wall panel: stacked tyres behind a belt of red and white.
void PaintTyres(Raster& t) {
    Pixels const p = PixelsOf(kTyreWall);
    t.FillRect(p.x, p.y, p.w, p.h, Rgba{14, 14, 16, 255});
    int const rows = 4, columns = 4;
    // A 4 by 4 grid of tyres, each inset by one pixel in its cell so dark gaps separate them.
    float const rw = float(p.w) / columns, rh = float(p.h) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            float const x = p.x + c * rw, y = p.y + r * rh;
            t.RoundRect(int(x) + 1, int(y) + 1, int(rw) - 2, int(rh) - 2, rh * 0.4f, Rgba{46, 46, 50, 255});
            t.FillRect(int(x) + 3, int(y + rh / 2) - 1, int(rw) - 6, 2, Rgba{24, 24, 26, 255});  // the tread's groove
        }
    }
    // The belt covers the middle two fifths: with p.h 40 it starts 12 rows down and is 16 rows
    // high.
    int const beltTop = p.y + p.h * 3 / 10, beltHeight = p.h * 2 / 5;
    for (int half = 0; half < 2; ++half) {
        Rgba const paint = half == 0 ? Rgba{210, 30, 30, 255} : Rgba{235, 235, 235, 255};
        t.FillRect(p.x + half * p.w / 2, beltTop, p.w / 2, beltHeight, paint);
    }
    t.FillRect(p.x, beltTop, p.w, 1, Rgba{60, 60, 60, 255});
    t.FillRect(p.x, beltTop + beltHeight - 1, p.w, 1, Rgba{60, 60, 60, 255});
}

// The tunnel's side: pale tiles over a dark base.
void PaintLining(Raster& t) {
    Pixels const p = PixelsOf(kTunnelLining);
    t.FillRect(p.x, p.y, p.w, p.h, Rgba{120, 120, 116, 255});
    int const tiles = 4;
    // Square tiles of side p.w / 4 fill only the top three quarters; with p.w 32 and p.h 64 that
    // gives side 8 and 48 / 8 = 6 rows.
    for (int r = 0; r < p.h * 3 / 4 / (p.w / tiles); ++r) {
        for (int c = 0; c < tiles; ++c) {
            int const s = p.w / tiles;
            t.FillRect(p.x + c * s + 1, p.y + r * s + 1, s - 2, s - 2, Rgba{214, 210, 196, 255});
        }
    }
    t.FillRect(p.x, p.y + p.h * 3 / 4, p.w, p.h / 4, Rgba{52, 54, 60, 255});
    t.FillRect(p.x, p.y + p.h * 3 / 4, p.w, 2, Rgba{230, 190, 40, 255});
}

// The tunnel's roof: dark concrete with a row of lamps down the middle.
void PaintRoof(Raster& t) {
    Pixels const p = PixelsOf(kTunnelRoof);
    t.FillRect(p.x, p.y, p.w, p.h, Rgba{62, 62, 66, 255});
    t.FillRect(p.x, p.y + p.h / 2 - 3, p.w, 6, Rgba{90, 90, 92, 255});
    // Two lamps, each a quarter of the width and centred in its half: with p.w 64 they cover 8 to
    // 24 and 40 to 56.
    for (int k = 0; k < 2; ++k) t.FillRect(p.x + k * p.w / 2 + p.w / 8, p.y + p.h / 2 - 2, p.w / 4, 4, Rgba{255, 246, 200, 255});
}

SviFile Terrain() {
    Raster t(kTerrainSize, kTerrainSize);
    for (int y = 0; y < kTerrainSize; ++y) {
        for (int x = 0; x < kTerrainSize; ++x) {
            // Both pipelines sample row y for the point the surface lookup reads as (u, (y + 0.5) / size).
            t.Set(x, y, SurfaceColour((x + 0.5f) / kTerrainSize, (y + 0.5f) / kTerrainSize));
        }
    }
    // The detail panels paint over the surface colours in their regions, so they must come after
    // the per-pixel fill.
    PaintTyres(t);
    PaintConcrete(t, kConcrete, true);
    PaintLining(t);
    PaintRoof(t);
    // The tops of barriers and walls.
    auto patch = [&](Surface s, Rgba c) {
        // A 5 by 17 block centred on the surface's (u, w) point.
        int const x = int(s.u * kTerrainSize), y = int(s.w * kTerrainSize);
        t.FillRect(x - 2, y - 8, 5, 17, c);
    };
    patch(kTyreTop, Rgba{28, 28, 30, 255});
    patch(kConcreteTop, Rgba{160, 160, 164, 255});
    return TextureFile(t, false);
}

// The pieces every level may place, with their meshes.
std::vector<CoursePiece> const& FixedPieces() {
    // The backdrop is sized from the race course's level, so RaceCourse must be usable on the
    // first call.
    static std::vector<CoursePiece> const pieces = {
        {kPieceStraight, "st_e0_a", Straight(kRoad, kGrass)},
        {kPieceGravelStraight, "st02_e0_a", Straight(kRoad, kGravel)},
        {kPieceTunnel, "st_e1_a", Tunnel()},
        {kPieceFullRoad, "d_e0_a", Plate(kRoad)},
        {kPieceGrass, "d_1x1_grass_e0_a", Plate(kGrass)},
        {kPieceWall, "o_st_wall_f1_a", Wall()},
        {kPieceTyreWall, "o_st_wheels_f1_a", course::TyreWallPiece()},
        {kPieceBackdrop, "bb", Backdrop(RaceCourse().level.width, RaceCourse().level.height)},
    };
    return pieces;
}

}  // namespace

// Any kind other than 1 or 2 gives the race level, not only 0.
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
    // Each write sits before && ok, so it runs even after an earlier failure; ok only collects the
    // results.
    ok = WriteSvi(textures + "tex_track01_terrain_race.svi", Terrain()) && ok;
    ok = WriteSampleHalls(bundleDir) && ok;
    Course const& race = RaceCourse();
    // A course that failed to build returns false after the level, terrain and halls are written
    // but before any piece mesh.
    if (!race.ok) return false;
    for (CoursePiece const& piece : race.pieces) ok = WriteSvm(meshes + piece.stem + ".svm", piece.mesh) && ok;
    for (auto const& piece : FixedPieces()) ok = WriteSvm(meshes + piece.stem + ".svm", piece.mesh) && ok;
    return ok;
}

bool SampleTrackPieceMesh(unsigned short id, SvmFile& out) {
    for (CoursePiece const& piece : RaceCourse().pieces) {
        // Race-course pieces shadow fixed pieces with the same id. out is assigned only on a match
        // and left untouched otherwise.
        if (piece.id == id) return (out = piece.mesh), true;
    }
    for (CoursePiece const& piece : FixedPieces()) {
        if (piece.id == id) return (out = piece.mesh), true;
    }
    return false;
}

}  // namespace tools
