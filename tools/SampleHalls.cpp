#include "SampleHalls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontFace.h"
#include "MeshBuilder.h"
#include "SampleScenery.h"
#include "SviWriter.h"
#include "TrackGround.h"

namespace tools {

namespace {

constexpr int kTile = 4096;
constexpr int kHalf = 2048;
constexpr float kPi = 3.14159265f;

// Where the race rules put the slalom pins and gates and the brake test's
// target and line; the halls are laid out round them.
constexpr int kPinCount = 12;
constexpr int kPinStep = 6400;
int PinX(int k) { return 104000 - kPinStep * k; }
constexpr int kPinZ = 16500;
constexpr int kGateNear = 12500, kGateFar = 20500;
constexpr int kBrakeLineX = 47500, kBrakeLineZ1 = 14000, kBrakeLineZ2 = 19000;
constexpr int kBrakeTargetX = 49152, kBrakeTargetZ = 16381;
constexpr int kBrakeLimit = 4096;  // the judged box without the hint box
// The slalom's start; where the race puts its finish line (x, less the level's shift).
constexpr int kSlalomStartX = 114688;
constexpr int kSlalomFinishX = 24851 - 2048;

// The brake zone as drawn: from the line to the near edge of the judged box,
// as wide as the line.
constexpr int kZoneX1 = kBrakeLineX, kZoneX2 = kBrakeTargetX + kBrakeLimit;
constexpr int kZoneZ1 = kBrakeLineZ1, kZoneZ2 = kBrakeLineZ2;
constexpr int kZoneTileX = 12, kZoneTileZ = 3;  // first of the 2 x 3 tiles it covers

// The brake boards' signs stand low beside the car's way, first on the left,
// then alternately right and left, so that a nearer sign hides no part of
// the next one and the chase view keeps each in sight, clear of the HUD,
// until the car is almost level with it.
constexpr float kSignNear = 700.0f, kSignFar = 1800.0f;  // its span from the strip's middle
constexpr float kSignLow = 150.0f, kSignHigh = 930.0f;
constexpr float kSignFrame = 60.0f;  // the red frame round the sign
constexpr float kPostHalf = 30.0f;
bool SignOnTheLeft(int j) { return j % 2 == 0; }

// The slalom's painted weave: a sine through the gates, kWeaveSwing either side
// of the pin row. Its sharpest bend, at each pin, has a radius of
// (kPinStep / pi)^2 / kWeaveSwing = 8300: the fastest sample car at full steer
// turns on 5200 at 100 mph and 6500 at 190 mph, the most it reaches by the last
// pin at automatic gas. The car's middle passes 330 clear of the widest car's pin circle (167).
constexpr float kWeaveSwing = 500.0f;
constexpr float kWeaveHalf = 60.0f;  // half its width

constexpr float kWallFace = 1900.0f;  // the wall's inner face from the tile centre
constexpr float kWallHeight = 400.0f;
constexpr float kLine = 40.0f;        // half the width of a painted line
constexpr float kMarkY = 4.0f;        // markings lie just above the floor,
constexpr float kWeaveY = 2.0f;       // over the weave where they cross it

int TileOf(int world) { return (world + kHalf) / kTile; }

struct Rect {
    float x1, x2, z1, z2;
};

// A quadrilateral painted `p`, its corners in order round it, counter-clockwise seen from its front.
void Patch(MeshBuilder& m, std::array<Vec3, 4> const& c, HallPaint p) {
    std::uint16_t v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = m.Vertex(c[i], p.u, 1.0f - p.v);
    m.Quad(v[0], v[1], v[2], v[3]);
}

// A flat rectangle facing up, wound the way the surface lookup finds it.
void Ground(MeshBuilder& m, Rect r, HallPaint p, float y = 0.0f) {
    Patch(m, {Vec3{r.x1, y, r.z1}, Vec3{r.x1, y, r.z2}, Vec3{r.x2, y, r.z2}, Vec3{r.x2, y, r.z1}}, p);
}

// A vertical face on the plane x = at between z1 and z2, from y1 up to y2, facing -x or +x.
void Face(MeshBuilder& m, float at, float z1, float z2, float y1, float y2, bool facingPlusX, HallPaint p) {
    if (facingPlusX) Patch(m, {Vec3{at, y1, z1}, Vec3{at, y2, z1}, Vec3{at, y2, z2}, Vec3{at, y1, z2}}, p);
    else Patch(m, {Vec3{at, y1, z1}, Vec3{at, y1, z2}, Vec3{at, y2, z2}, Vec3{at, y2, z1}}, p);
}

// A vertical face on the plane z = at between x1 and x2, from y1 up to y2, facing -z or +z.
void FaceZ(MeshBuilder& m, float at, float x1, float x2, float y1, float y2, bool facingPlusZ, HallPaint p) {
    if (facingPlusZ) Patch(m, {Vec3{x1, y1, at}, Vec3{x2, y1, at}, Vec3{x2, y2, at}, Vec3{x1, y2, at}}, p);
    else Patch(m, {Vec3{x1, y1, at}, Vec3{x1, y2, at}, Vec3{x2, y2, at}, Vec3{x2, y1, at}}, p);
}

// A flat quadrilateral, its corners (x, z) given in order round it either way, facing up.
void Flat(MeshBuilder& m, std::array<std::array<float, 2>, 4> const& c, HallPaint p, float y) {
    float const turn = (c[1][1] - c[0][1]) * (c[2][0] - c[1][0]) - (c[1][0] - c[0][0]) * (c[2][1] - c[1][1]);
    std::array<Vec3, 4> q;
    for (std::size_t i = 0; i < 4; ++i) {
        std::array<float, 2> const& k = c[turn > 0 ? i : (4 - i) % 4];
        q[i] = Vec3{k[0], y, k[1]};
    }
    Patch(m, q, p);
}

// A rectangle's outline on the floor, its line `line` wide inside the rectangle.
void Outline(MeshBuilder& m, Rect r, float line, HallPaint p, float y) {
    Ground(m, {r.x1, r.x2, r.z1, r.z1 + line}, p, y);
    Ground(m, {r.x1, r.x2, r.z2 - line, r.z2}, p, y);
    Ground(m, {r.x1, r.x1 + line, r.z1 + line, r.z2 - line}, p, y);
    Ground(m, {r.x2 - line, r.x2, r.z1 + line, r.z2 - line}, p, y);
}

SvmFile File(MeshBuilder const& m) {
    SvmFile f;
    f.flags = 0x17;
    f.blocks.push_back(m.Block());
    return f;
}

Rect const kWholeTile{-kHalf, kHalf, -kHalf, kHalf};

// A tile's floor with `inner` (clipped to the tile) painted `p`: the inner
// rectangle first, then the floor around it, no two overlapping.
SvmFile FloorWith(Rect inner, HallPaint p) {
    MeshBuilder m;
    Rect const in{std::max(inner.x1, -float(kHalf)), std::min(inner.x2, float(kHalf)),
                  std::max(inner.z1, -float(kHalf)), std::min(inner.z2, float(kHalf))};
    Ground(m, in, p);
    if (in.x1 > -kHalf) Ground(m, {-kHalf, in.x1, -kHalf, kHalf}, kHallFloorPaint);
    if (in.x2 < kHalf) Ground(m, {in.x2, kHalf, -kHalf, kHalf}, kHallFloorPaint);
    if (in.z1 > -kHalf) Ground(m, {in.x1, in.x2, -kHalf, in.z1}, kHallFloorPaint);
    if (in.z2 < kHalf) Ground(m, {in.x1, in.x2, in.z2, kHalf}, kHallFloorPaint);
    return File(m);
}

SvmFile Plate(HallPaint p, float y) {
    MeshBuilder m;
    Ground(m, kWholeTile, p, y);
    return File(m);
}

// The walls' concrete panel in the terrain texture, clear of every paint point.
constexpr TextureRegion kHallConcrete{0.04f, 0.36f, 0.62f, 0.96f};
constexpr float kConcretePanel = 1024.0f;

// A wall face on the plane x = at from z1 to z2, 0 up to kWallHeight, one concrete
// panel of the texture per kConcretePanel along it.
void ConcreteFace(MeshBuilder& m, float at, float z1, float z2, bool facingPlusX) {
    TextureRegion const& r = kHallConcrete;
    for (float z = z1; z < z2 - 0.5f; z += kConcretePanel) {
        float const e = std::min(z + kConcretePanel, z2), u1 = r.u0 + (r.u1 - r.u0) * (e - z) / kConcretePanel;
        // Seen from its front the panel runs left to right whichever way the face looks.
        float const ua = facingPlusX ? u1 : r.u0, ub = facingPlusX ? r.u0 : u1;
        std::uint16_t const a = m.Vertex({at, 0.0f, z}, ua, 1.0f - r.w1), b = m.Vertex({at, kWallHeight, z}, ua, 1.0f - r.w0);
        std::uint16_t const c = m.Vertex({at, kWallHeight, e}, ub, 1.0f - r.w0), d = m.Vertex({at, 0.0f, e}, ub, 1.0f - r.w1);
        if (facingPlusX) m.Quad(a, b, c, d);
        else m.Quad(a, d, c, b);
    }
}

SvmFile WallMesh() {
    MeshBuilder m;
    ConcreteFace(m, kWallFace, -kHalf, kHalf, false);
    ConcreteFace(m, kHalf, -kHalf, kHalf, true);
    Ground(m, {kWallFace, kHalf, -kHalf, kHalf}, kWallPaint, kWallHeight);
    return File(m);
}

// The weave's z at x: straight from the start, easing out to pass pin 0 on
// the side of its row-0 gate, then through every gate alternately, and back
// to the middle after the last pin.
float WeaveZ(float x) {
    float const first = float(PinX(0)), last = float(PinX(kPinCount - 1)), step = float(kPinStep);
    float const lastSide = kPinCount % 2 == 0 ? -1.0f : 1.0f;  // cos of pi times the last pin's index
    if (x >= first + step || x <= last - step) return float(kPinZ);
    if (x >= first) return float(kPinZ) - kWeaveSwing * (1.0f - std::cos(kPi * (first + step - x) / step)) / 2.0f;
    if (x <= last) return float(kPinZ) - kWeaveSwing * lastSide * (1.0f + std::cos(kPi * (last - x) / step)) / 2.0f;
    return float(kPinZ) - kWeaveSwing * std::cos(kPi * (first - x) / step);
}

// The weave as a painted ribbon from world x `from` west to `to`, in the frame of tile (tileX, tileZ).
void Weave(MeshBuilder& m, float from, float to, float tileX, float tileZ) {
    int const steps = std::max(1, int(std::lround((from - to) / 100.0f)));
    auto side = [&](float x, float sign) -> std::array<float, 2> {
        float const dx = -1.0f, dz = (WeaveZ(x - 1.0f) - WeaveZ(x + 1.0f)) / 2.0f;  // along the way west
        float const len = std::hypot(dx, dz);
        return {x + sign * -dz / len * kWeaveHalf - tileX, WeaveZ(x) + sign * dx / len * kWeaveHalf - tileZ};
    };
    for (int i = 0; i < steps; ++i) {
        float const x0 = from + (to - from) * float(i) / float(steps), x1 = from + (to - from) * float(i + 1) / float(steps);
        Flat(m, {side(x0, 1.0f), side(x1, 1.0f), side(x1, -1.0f), side(x0, -1.0f)}, kWhitePaint, kWeaveY);
    }
}

// Pin k's marking on its tile in row 4: a line from gate end to gate end
// through the pin's spot, with a bar across each end; then the weave from
// halfway from the previous pin (from the start for the first) to halfway to
// the next (to the finish for the last).
SvmFile GateMark(int k) {
    MeshBuilder m;
    float const tileX = float(TileOf(PinX(k)) * kTile);
    float const x = float(PinX(k)) - tileX;
    float const zc = float(TileOf(kPinZ) * kTile);
    float const near = kGateNear - zc, far = kGateFar - zc;
    Ground(m, {x - kLine, x + kLine, near, far}, kMarkingPaint, kMarkY);
    for (float end : {near, far}) Ground(m, {x - 400, x + 400, end - kLine, end + kLine}, kMarkingPaint, kMarkY);
    Ground(m, {x - 150, x + 150, kPinZ - zc - 150, kPinZ - zc + 150}, kMarkingPaint, kMarkY);
    float const from = k == 0 ? float(kSlalomStartX) : float(PinX(k) + kPinStep / 2);
    float const to = k == kPinCount - 1 ? float(kSlalomFinishX - 400) : float(PinX(k) - kPinStep / 2);
    Weave(m, from, to, tileX, zc);
    return File(m);
}

// Brake-zone floor i of the 2 x 3 tiles from (kZoneTileX, kZoneTileZ), row by row.
SvmFile ZoneFloor(int i) {
    float const cx = float((kZoneTileX + i % 2) * kTile), cz = float((kZoneTileZ + i / 2) * kTile);
    return FloorWith({kZoneX1 - cx, kZoneX2 - cx, kZoneZ1 - cz, kZoneZ2 - cz}, kBrakeZonePaint);
}

// The brake line; a white edge round the zone's other three sides, just
// outside it; and a car-sized white box at the rules' target, which the
// test's opening shot circles.
SvmFile BrakeLineMesh() {
    MeshBuilder m;
    float const cx = float(TileOf(kBrakeLineX) * kTile), cz = float(TileOf(16384) * kTile);
    Ground(m, {kBrakeLineX - kLine - cx, kBrakeLineX + kLine - cx, kBrakeLineZ1 - cz, kBrakeLineZ2 - cz}, kMarkingPaint,
           kMarkY);
    float const x1 = kZoneX1 - kLine - cx, x2 = kZoneX2 - cx, z1 = kZoneZ1 - cz, z2 = kZoneZ2 - cz;
    float const gap = 20.0f, edge = 2 * kLine;
    Ground(m, {x1, x2 + gap + edge, z1 - gap - edge, z1 - gap}, kWhitePaint, kMarkY);
    Ground(m, {x1, x2 + gap + edge, z2 + gap, z2 + gap + edge}, kWhitePaint, kMarkY);
    Ground(m, {x2 + gap, x2 + gap + edge, z1 - gap, z2 + gap}, kWhitePaint, kMarkY);
    float const tx = kBrakeTargetX - cx, tz = kBrakeTargetZ - cz;
    Outline(m, {tx - 500, tx + 500, tz - 300, tz + 300}, 2 * kLine, kWhitePaint, kMarkY);
    return File(m);
}

// The brake terrain's size, and the sign of brake board j on it: a cell of
// the column at its right edge, clear of every paint.
constexpr int kBrakeTerrainSize = 512;
constexpr int kSignX = 392, kSignW = 120, kSignH = 85;

// Board j's cell in texture points, a texel inside its edges so that no
// neighbour bleeds in.
struct Cell {
    float u1, u2, v1, v2;
};
Cell SignCell(int j) {
    float const t = 1.0f / float(kBrakeTerrainSize), inset = 1.5f * t;
    return {float(kSignX) * t + inset, float(kSignX + kSignW) * t - inset, float(j * kSignH) * t + inset,
            float((j + 1) * kSignH) * t - inset};
}

// The pieces' boards: piece i places boards 2i and 2i + 1 from the tile of their middle.
int BoardTileX(int piece) { return TileOf((kBrakeBoardSigns[2 * piece].x + kBrakeBoardSigns[2 * piece + 1].x) / 2); }

// A box from (x1, y1, z1) to (x2, y2, z2) painted `p`, its four sides and top.
void Box(MeshBuilder& m, float x1, float x2, float y1, float y2, float z1, float z2, HallPaint p) {
    Face(m, x2, z1, z2, y1, y2, true, p);
    Face(m, x1, z1, z2, y1, y2, false, p);
    FaceZ(m, z1, x1, x2, y1, y2, false, p);
    FaceZ(m, z2, x1, x2, y1, y2, true, p);
    Ground(m, {x1, x2, z1, z2}, p, y2);
}

// Brake piece i: its two boards, each a sign in a red frame on two posts,
// facing the approaching car, and a white line across the strip level with
// it, in sight until the car's nose reaches it.
SvmFile BrakeBoardMesh(int piece) {
    MeshBuilder m;
    float const tileX = float(BoardTileX(piece) * kTile);
    for (int j = 2 * piece; j < 2 * piece + 2; ++j) {
        float const at = float(kBrakeBoardSigns[j].x) - tileX;
        // The strip's middle is the middle of the row the piece stands on;
        // seen by the approaching car, +z is on the left.
        float const z1 = SignOnTheLeft(j) ? kSignNear : -kSignFar, z2 = z1 + (kSignFar - kSignNear), f = kSignFrame;
        Cell const cell = SignCell(j);
        std::uint16_t const v[4] = {m.Vertex({at, kSignLow + f, z1 + f}, cell.u2, 1.0f - cell.v2),
                                    m.Vertex({at, kSignHigh - f, z1 + f}, cell.u2, 1.0f - cell.v1),
                                    m.Vertex({at, kSignHigh - f, z2 - f}, cell.u1, 1.0f - cell.v1),
                                    m.Vertex({at, kSignLow + f, z2 - f}, cell.u1, 1.0f - cell.v2)};
        m.Quad(v[0], v[1], v[2], v[3]);
        Face(m, at, z1, z2, kSignLow, kSignLow + f, true, kBoardBarPaint);
        Face(m, at, z1, z2, kSignHigh - f, kSignHigh, true, kBoardBarPaint);
        Face(m, at, z1, z1 + f, kSignLow + f, kSignHigh - f, true, kBoardBarPaint);
        Face(m, at, z2 - f, z2, kSignLow + f, kSignHigh - f, true, kBoardBarPaint);
        Face(m, at - 20.0f, z1, z2, kSignLow, kSignHigh, false, kWallPaint);
        FaceZ(m, z1, at - 20.0f, at, kSignLow, kSignHigh, false, kWallPaint);
        FaceZ(m, z2, at - 20.0f, at, kSignLow, kSignHigh, true, kWallPaint);
        Ground(m, {at - 20.0f, at, z1, z2}, kWallPaint, kSignHigh);
        for (float post : {z1 + 150.0f, z2 - 150.0f}) {
            Box(m, at - 20.0f - 2 * kPostHalf, at - 20.0f, 0.0f, kSignHigh, post - kPostHalf, post + kPostHalf, kWallPaint);
        }
        float const across = float(kBrakeLineZ2 - kBrakeLineZ1) / 2.0f;
        Ground(m, {at - 2 * kLine, at, -across, across}, kWhitePaint, kMarkY);
    }
    return File(m);
}

// ---- Terrain ----

struct Rgb {
    int r, g, b;
};

bool In(float u, float v, float u1, float u2, float v1, float v2) { return u >= u1 && u <= u2 && v >= v1 && v <= v2; }

// The colour of texture point (u, v): every paint a region a few texels round its point.
Rgb HallColour(float u, float v, bool brakeTest) {
    if (In(u, v, 0.4492f, 0.5908f, 0.25f, 0.375f)) return brakeTest ? Rgb{235, 120, 30} : Rgb{120, 124, 134};
    if (In(u, v, 0.60f, 0.74f, 0.0f, 0.11f)) return {255, 96, 0};      // pin
    if (In(u, v, 0.60f, 0.74f, 0.11f, 0.21f)) return {250, 250, 250};  // pin band
    if (In(u, v, 0.60f, 0.74f, 0.21f, 0.31f)) return {255, 225, 40};   // markings
    if (In(u, v, 0.60f, 0.74f, 0.31f, 0.43f)) return {200, 200, 210};  // walls
    if (In(u, v, 0.60f, 0.74f, 0.43f, 0.55f)) return {248, 248, 248};  // white paint
    if (In(u, v, 0.60f, 0.74f, 0.55f, 0.66f)) return {210, 20, 30};    // board frames
    if (In(u, v, 0.18f, 0.46f, 0.0f, 0.12f)) return {70, 150, 60};     // grass outside
    return brakeTest ? Rgb{96, 96, 104} : Rgb{120, 124, 134};          // floor
}

// Board j's sign: its speed in mph over the same in km/h, on white, the
// figures on the side toward the strip's middle.
void PaintSign(Raster& r, int j) {
    static std::unique_ptr<FontFace> const face = FontFace::Open(kLatinBoldFontPath);
    int const y = j * kSignH, units = 42;
    int const unitX = kSignX + (SignOnTheLeft(j) ? 0 : kSignW - units);
    int const figureX = kSignX + (SignOnTheLeft(j) ? units : 0);
    r.FillRect(kSignX, y, kSignW, kSignH, Rgba{248, 248, 248, 255});
    if (!face) return;
    int const mph = kBrakeBoardSigns[j].mph;
    Rgba const red{200, 16, 28, 255}, dark{30, 30, 36, 255};
    face->DrawFitted(r, unitX + 3, y + 16, units - 6, 22, "mph", red, 22);
    face->DrawFitted(r, unitX + 3, y + 56, units - 6, 20, "km/h", dark, 20);
    face->DrawFitted(r, figureX + 2, y + 3, kSignW - units - 4, 48, std::to_string(mph), red, 60);
    face->DrawFitted(r, figureX + 4, y + 52, kSignW - units - 8, 30, std::to_string(BrakeBoardKmh(mph)), dark, 40);
}

}  // namespace

int BrakeBoardKmh(int mph) { return int(std::lround(mph * 1.609344)); }

SviFile HallTerrain(bool brakeTest) {
    // The brake test's is finer, for the signs' figures.
    int const size = brakeTest ? kBrakeTerrainSize : 128;
    Raster r(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Row y holds the points the surface lookup reads as v = (y + 0.5) / size.
            Rgb const c = HallColour((x + 0.5f) / float(size), (y + 0.5f) / float(size), brakeTest);
            r.Set(x, y, Rgba{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        }
    }
    PaintConcrete(r, kHallConcrete, false);
    for (int j = 0; brakeTest && j < kBrakeBoardCount; ++j) PaintSign(r, j);
    return TextureFile(r, false);
}

namespace {

// ---- Layouts ----

struct Hall {
    int width, height;
    int x0, x1;  // the hall's tile columns; rows 3 to 5
    int startX, startIndex;
    bool slalom;
};
constexpr int kRow0 = 3, kRow1 = 5, kMiddleZ = 4 * kTile;

Hall HallOf(int kind) {
    if (kind == 1) return {31, 11, 4, 28, kSlalomStartX, 0, true};
    return {30, 10, 6, 26, 86016, 11, false};
}

// A closed curve: down the hall's middle to the west wall, a half circle out
// behind the north wall, back east and round again. Points at most 2048 apart.
std::vector<std::array<int, 2>> HallCurve(Hall const& h) {
    int const east = h.x1 * kTile + kHalf, west = h.x0 * kTile - kHalf;
    int const radius = 2 * kTile;
    std::vector<std::array<int, 2>> points;
    auto leg = [&](int from, int to, int z) {
        int const steps = (std::abs(to - from) + kHalf - 1) / kHalf;
        for (int k = 0; k < steps; ++k) points.push_back({from + (to - from) * k / steps, z});
    };
    auto turn = [&](int x, int side) {  // side -1 west end, +1 east end
        int const steps = 13;
        for (int k = 0; k < steps; ++k) {
            float const a = kPi * float(k) / float(steps);
            float const cz = float(kMiddleZ + radius);
            int const dir = side < 0 ? 1 : -1;  // west end runs north, east end south
            points.push_back({x + int(std::lround(side * radius * std::sin(a))),
                              int(std::lround(cz - dir * radius * std::cos(a)))});
        }
    };
    leg(east, west, kMiddleZ);
    turn(west, -1);
    leg(west, east, kMiddleZ + 2 * radius);
    turn(east, 1);
    // The start becomes control point `startIndex`.
    std::size_t at = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i][0] == h.startX && points[i][1] == kMiddleZ) at = i;
    }
    std::rotate(points.begin(), points.begin() + long(at), points.end());
    std::rotate(points.rbegin(), points.rbegin() + h.startIndex, points.rend());
    return points;
}

LevelFileContent Build(Hall const& h) {
    LevelFileContent level;
    level.width = std::int8_t(h.width);
    level.height = std::int8_t(h.height);
    auto model = [&](unsigned short mesh, int x, int z, int turns) {
        level.models.push_back({mesh, std::uint8_t(x), std::uint8_t(z), std::uint8_t(turns), 0});
    };
    auto inHall = [&](int x, int z) { return x >= h.x0 && x <= h.x1 && z >= kRow0 && z <= kRow1; };

    // Sides of a wall: bit 0 +x, 1 +z, 2 -x, 3 -z, which is also the wall piece's quarter turns.
    std::map<int, int> setOfSides;
    for (int z = 0; z < h.height; ++z) {
        for (int x = 0; x < h.width; ++x) {
            if (!inHall(x, z)) {
                bool near = false;
                for (int ox = -2; ox <= 2; ++ox)
                    for (int oz = -2; oz <= 2; ++oz) near = near || inHall(x + ox, z + oz);
                if (near) model(kHallOutside, x, z, 0);
                continue;
            }
            // The floor decides the surface, so it is the tile's first model.
            int const zone = (x - kZoneTileX) + 2 * (z - kZoneTileZ);
            bool const zoneTile = !h.slalom && x - kZoneTileX >= 0 && x - kZoneTileX < 2 && zone >= 0 && zone < 6;
            model(zoneTile ? kBrakeZoneFloors[zone] : static_cast<unsigned short>(kHallFloor), x, z, 0);
            int const sides = (x == h.x1 ? 1 : 0) | (z == kRow1 ? 2 : 0) | (x == h.x0 ? 4 : 0) | (z == kRow0 ? 8 : 0);
            for (int turns = 0; turns < 4; ++turns) {
                if (sides & (1 << turns)) model(kHallWall, x, z, turns);
            }
            if (sides == 0) continue;
            auto found = setOfSides.find(sides);
            if (found == setOfSides.end()) {
                // Each wall box reaches well past the tile's edge, so a fast car cannot pass through it.
                std::vector<LevelNodeRecord> set;
                if (sides & 1) set.push_back({4, {1900, 6000, -2048, 2048}});
                if (sides & 2) set.push_back({2, {-2048, 2048, 1900, 6000}});
                if (sides & 4) set.push_back({5, {-6000, -1900, -2048, 2048}});
                if (sides & 8) set.push_back({3, {-2048, 2048, -6000, -1900}});
                level.sets.push_back(set);
                found = setOfSides.emplace(sides, int(level.sets.size()) - 1).first;
            }
            level.tiles.push_back({std::int16_t(found->second), std::int8_t(x), std::int8_t(z)});
        }
    }
    if (h.slalom) {
        for (int k = 0; k < kPinCount; ++k) model(kGateMarks[k], TileOf(PinX(k)), TileOf(kPinZ), 0);
    } else {
        model(kBrakeLine, TileOf(kBrakeLineX), TileOf(kMiddleZ), 0);
        for (int i = 0; i < 3; ++i) model(kBrakeBoards[i], BoardTileX(i), TileOf(kMiddleZ), 0);
    }

    for (auto const& p : HallCurve(h)) level.trackPoints.push_back({{p[0] + kHalf, 0, p[1] + kHalf}});
    level.collisionPoints = level.trackPoints;
    level.start[0] = h.startX;
    level.start[1] = 0;
    level.start[2] = kMiddleZ;
    level.startRotation = 270;  // driven west
    int const mid = (h.x0 + h.x1) / 2;
    std::int8_t const checkpoints[6] = {std::int8_t(h.x1 - 1), 4, std::int8_t(mid), 4, std::int8_t(h.x0 + 1), 4};
    std::copy(checkpoints, checkpoints + 6, level.checkpoints);
    // One overview camera over the start (values in quarter units, offset by two tiles).
    int const sx = (h.startX + 8192) / 4, sz = (kMiddleZ + 8192) / 4;
    level.cameras = {{4, std::int8_t(h.startX / kTile), std::int8_t(kMiddleZ / kTile), {sx - 500, 400, sz - 500, sx, 0, sz}}};
    return level;
}

}  // namespace

LevelFileContent SampleHallLevel(int kind) { return Build(HallOf(kind)); }

SvmFile SlalomPinMesh() {
    MeshBuilder m;
    // Orange with two white bands, standing on its base at -51: tall enough
    // that a pin three seconds ahead at 100 mph still stands out.
    float const height = 430.0f;
    float const bands[6] = {0.0f, 0.3f, 0.42f, 0.62f, 0.74f, 1.0f};
    for (int b = 0; b < 5; ++b) {
        HallPaint const p = b % 2 == 1 ? kPinBandPaint : kPinPaint;
        m.Grid(2, 17, true, [&](int i, int j, Vec3& q, float& u, float& v) {
            float const t = bands[b + i], a = 2 * kPi * float(j) / 16.0f, r = 40.0f * (1.0f - t) + 8.0f * t;
            q = {std::sin(a) * r, -51.0f + height * t, std::cos(a) * r};
            u = p.u;
            v = 1.0f - p.v;
        });
    }
    Ground(m, {-48, 48, -48, 48}, kPinPaint, -50.0f);
    return File(m);
}

SvmFile HallPieceMesh(unsigned short id) {
    switch (id) {
        case kHallFloor: return Plate(kHallFloorPaint, 0.0f);
        case kHallOutside: return Plate(kOutsidePaint, -5.0f);
        case kHallWall: return WallMesh();
        case kBrakeLine: return BrakeLineMesh();
        default: break;
    }
    for (int k = 0; k < kPinCount; ++k) {
        if (kGateMarks[k] == id) return GateMark(k);
    }
    for (int i = 0; i < 6; ++i) {
        if (kBrakeZoneFloors[i] == id) return ZoneFloor(i);
    }
    for (int i = 0; i < 3; ++i) {
        if (kBrakeBoards[i] == id) return BrakeBoardMesh(i);
    }
    return SvmFile{};
}

bool WriteSampleHalls(std::string const& bundleDir) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string const tracks = bundleDir + "/data/tracks/";
    std::string const meshes = bundleDir + "/data/meshes/";
    std::string const textures = bundleDir + "/data/textures/tracks/";
    for (std::string const& dir : {tracks, meshes + "track01/", textures}) {
        fs::create_directories(dir, error);
        if (error) return false;
    }
    bool ok = WriteLevelFile(tracks + "track01_slalom.w2b", SampleHallLevel(1));
    ok = WriteLevelFile(tracks + "track01_brake.w2b", SampleHallLevel(2)) && ok;
    ok = WriteSvi(textures + "tex_track01_terrain_slalom.svi", HallTerrain(false)) && ok;
    ok = WriteSvi(textures + "tex_track01_terrain_brake.svi", HallTerrain(true)) && ok;
    ok = WriteSvm(meshes + "pin.svm", SlalomPinMesh()) && ok;
    // The file names the resource list gives these ids.
    std::pair<unsigned short, char const*> const pieces[] = {
        {kHallFloor, "boxengasse_straight_a"}, {kHallWall, "boxengasse_straight_b"},
        {kHallOutside, "boxengasse_straight_h"}, {kBrakeLine, "boxengasse_straight_k"},
        {1300, "boxengasse_a"}, {1302, "boxengasse_b"}, {1304, "boxengasse_c"}, {1306, "boxengasse_d"},
        {1308, "boxengasse_e"}, {1310, "boxengasse_f"}, {1340, "boxengasse_g"}, {1324, "boxengasse_straight_c"},
        {1326, "boxengasse_straight_d"}, {1328, "boxengasse_straight_e"}, {1330, "boxengasse_straight_f"},
        {1332, "boxengasse_straight_g"}, {2601, "2601bg_brake_fin"}, {2602, "2602bg_brake_start"},
        {2603, "2603bg_brake_straight_a"}, {2604, "2604bg_brake_straight_b"}, {2605, "2605bg_brake_straight_c"},
        {2606, "2606bg_brake_straight_d"}, {2744, "2744boxengasse_straight_a"}, {2745, "2745boxengasse_straight_b"},
        {2746, "2746boxengasse_straight_c"},
    };
    for (auto const& piece : pieces) {
        ok = WriteSvm(meshes + "track01/" + piece.second + ".svm", HallPieceMesh(piece.first)) && ok;
    }
    return ok;
}

}  // namespace tools
