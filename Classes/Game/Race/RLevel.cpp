/*
 * Builds a race level from parsed level-file data and answers the race's spatial questions.
 * loadLevel reads the file and hands the result to build; build frees the previous level through
 * reset, then fills the per-tile model transforms, the collision sets, the tile map and the
 * cameras, feeds the track and collision curves, and finally creates the TileWorld over those
 * arrays. The finish line, the brake-test line and the slalom gates are all tested with
 * LineLineIntersect, and the slalom hall tints the car through HasLightConesOnTrack. Every
 * coordinate handed in from outside, as well as the curve points and cone centres, is shifted by
 * half a tile into the same frame.
 */
#include "RLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "GameData.h"
#include "LevelFile.h"
#include "PaintCanvas.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/Spline.h"

using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;

namespace {

constexpr int kTile = Physics::TILE_SIZE;
constexpr int kHalf = Physics::TILE_HALF;

// The slalom hall's lamps, in the frame of the curves (shifted on use).
int const kConeCentres[14][2] = {{92118, 17800}, {87998, 18830}, {83888, 17800}, {77605, 18830}, {71618, 18830},
                                 {67513, 18830}, {63458, 18830}, {59330, 18830}, {55228, 18830}, {51149, 18830},
                                 {47054, 18830}, {38961, 17800}, {34739, 18830}, {30620, 17800}};
// Cones light the track out to this distance, fading linearly towards the rim.
constexpr float kConeRadius = 1410.0f;

constexpr unsigned short kExtraLevelMesh = 8304;

// Maps one file node to a new collision shape that the caller owns: types 2 to 5 share a shape
// with different direction arguments, and so do triangles 6 to 9. Circles also read values 4 to 6,
// and only type 10 passes true. Unknown types give nullptr.
Physics::StaticCollisionNode* MakeShape(LevelNode const& node) {
    short const* v = node.values;
    float const x1 = v[0], x2 = v[1], z1 = v[2], z2 = v[3];
    switch (node.type) {
        case 1: return new Physics::BlockSquare(x1, x2, z1, z2);
        case 2: return new Physics::BlockSquareDir(x1, x2, z1, z2, 2);
        case 3: return new Physics::BlockSquareDir(x1, x2, z1, z2, 3);
        case 4: return new Physics::BlockSquareDir(x1, x2, z1, z2, 0);
        case 5: return new Physics::BlockSquareDir(x1, x2, z1, z2, 1);
        case 6: return new Physics::CollisionTriangle(x1, x2, z1, z2, 0);
        case 7: return new Physics::CollisionTriangle(x1, x2, z1, z2, 2);
        case 8: return new Physics::CollisionTriangle(x1, x2, z1, z2, 3);
        case 9: return new Physics::CollisionTriangle(x1, x2, z1, z2, 1);
        case 10: return new Physics::CollisionCircle(x1, x2, z1, z2, v[6], v[4], v[5], true);
        case 11:
        case 20: return new Physics::CollisionCircle(x1, x2, z1, z2, v[6], v[4], v[5], false);
        default: return nullptr;  // read and skipped
    }
}

// Half-open bounds, so a tile index equal to width or height is rejected.
bool OnGrid(int x, int z, int width, int height) { return x >= 0 && z >= 0 && x < width && z < height; }

}  // namespace

RLevel::RLevel()
    : canvas(nullptr),
      checkpoints{},
      width(0),
      height(0),
      start{},
      startRotation(0),
      header(0),
      brakeTargetX(0),
      brakeTargetZ(0),
      brakeLine{},
      collisionSets(nullptr),
      trackSpline(nullptr),
      collisionSpline(nullptr),
      world(nullptr),
      extraTransform(kNone),
      finishLine{},
      finishLineSet(false),
      coneCount(0),
      coneRadius(0.0f),
      coneColor{},
      pinCount(0),
      gates(nullptr),
      nextGate(0),
      row(-1),
      pinAnimating(false),
      animatedPin(0),
      peakHeight(0.0f),
      verticalSpeed(0.0f),
      speedFactor(0.0f),
      pinAngle(0.0f),
      pinDone(true),
      restHeight(51) {}

RLevel::~RLevel() { reset(); }

void RLevel::release(int, SelvaEngine::PaintCanvas*) { reset(); }

// The world is deleted before the vectors it points into are cleared. The nodes of every set are
// deleted first, then the set itself, then the outer array.
void RLevel::reset() {
    if (collisionSets) {
        for (unsigned i = 0; i < collisionSets->length; ++i) {
            Array<Physics::StaticCollisionNode*>* set = collisionSets->elements[i];
            for (unsigned k = 0; k < set->length; ++k) delete set->elements[k];
            delete set;
        }
        delete collisionSets;
        collisionSets = nullptr;
    }
    delete world;
    world = nullptr;
    delete trackSpline;
    trackSpline = nullptr;
    delete collisionSpline;
    collisionSpline = nullptr;
    width = height = 0;
    modelMeshes.clear();
    modelTileX.clear();
    modelTileZ.clear();
    modelQuarterTurns.clear();
    modelHeights.clear();
    tileTransforms.clear();
    cameraHandles.clear();
    cameraTypes.clear();
    cameraVectors.clear();
    tileMap.clear();
    extraTransform = kNone;
    ReleaseSlalom();
}

// Picks a base material id by race type (default 16101, type 1 gives 16104, type 2 gives 16107)
// and uses base, base+1 and base+2 for the plain, alpha and additive slots. For race type 1 these
// are 16104, 16105 and 16106. A slot already holding its wanted id is left alone.
void RLevel::SwapTrackMaterials() {
    unsigned short first = 16101;
    if (GameData::race_type == 1) first = 16104;
    if (GameData::race_type == 2) first = 16107;
    unsigned short* slots[2] = {&GameData::last_set_material_id, &GameData::last_set_material_alpha_id};
    for (int i = 0; i < 2; ++i) {
        unsigned short const wanted = static_cast<unsigned short>(first + i);
        if (*slots[i] != wanted) {
            // The global slot is updated even without a canvas, so a later call with a canvas
            // compares against the new id.
            if (canvas) canvas->MeshResourceChangeAllMaterial(*slots[i], wanted);
            *slots[i] = wanted;
        }
    }
    unsigned short const additive = static_cast<unsigned short>(first + 2);
    unsigned short const held = static_cast<unsigned short>(GameData::last_set_material_add_id);
    if (held != additive) {
        if (canvas) canvas->MeshResourceChangeAllMaterial(held, additive);
        GameData::last_set_material_add_id = additive;
    }
}

// The cone centres are moved by half a tile into the frame used by the curves and the finish line.
void RLevel::SetUpLightCones() {
    coneCount = 14;
    coneX.resize(14);
    coneZ.resize(14);
    for (int i = 0; i < 14; ++i) {
        coneX[i] = kConeCentres[i][0] - kHalf;
        coneZ[i] = kConeCentres[i][1] - kHalf;
    }
    coneRadius = kConeRadius;
    coneColor[0] = 0.4f;
    coneColor[1] = 0.4f;
    coneColor[2] = 0.2f;
}

// On failure the level is still left usable: empty curves, so the curve getters never return null,
// an empty world, and slalom gates when the race type needs them.
bool RLevel::loadLevel(int track, SelvaEngine::String path, SelvaEngine::PaintCanvas* paintCanvas,
                       unsigned short viewRadius) {
    canvas = paintCanvas;
    LevelData data;
    int const result = ReadLevelFile(path, data);
    if (result != kLevelOk) {
        char* name = path.GetSVChar();
        std::printf("Error: level file %s cannot be loaded (%d)\n", name, result);
        // The name buffer from GetSVChar is released here with delete[].
        delete[] name;
        coneCount = 0;
        SwapTrackMaterials();
        // reset runs before the new curves are allocated, because it deletes the curves.
        reset();
        trackSpline = new Spline();
        collisionSpline = new Spline();
        EmptyWorld(viewRadius);
        if (GameData::race_type == 1) BuildSlalom();
        ResetData();
        return false;
    }
    build(track, data, paintCanvas, viewRadius);
    return true;
}

void RLevel::EmptyWorld(unsigned short viewRadius) {
    collisionSets = new Array<Array<Physics::StaticCollisionNode*>*>();
    world = new Physics::TileWorld(nullptr, nullptr, collisionSets, 0, 0, viewRadius, canvas, 0);
}

// Order matters here. reset must precede every allocation, the collision curve must exist before
// BuildCollisionSets because each floor node keeps its pointer, start must be set before
// BuildCameras places type-5 cameras, and the world is created last over the finished arrays.
void RLevel::build(int track, LevelData const& data, SelvaEngine::PaintCanvas* paintCanvas,
                   unsigned short viewRadius) {
    canvas = paintCanvas;
    coneCount = 0;
    // Cones are set up only for race type 1. reset does not touch them, so calling this before
    // reset keeps them.
    if (GameData::race_type == 1) SetUpLightCones();
    SwapTrackMaterials();
    reset();
    trackSpline = new Spline();
    collisionSpline = new Spline();

    header = data.header;
    width = data.width;
    height = data.height;
    tileTransforms.assign(static_cast<std::size_t>(width * height), kNone);
    for (LevelModel const& m : data.models) {
        modelMeshes.push_back(static_cast<unsigned short>(m.mesh & 0xFFFF));
        modelTileX.push_back(m.tileX);
        modelTileZ.push_back(m.tileZ);
        modelQuarterTurns.push_back(m.quarterTurns);
        modelHeights.push_back(m.y);
    }

    BuildCollisionSets(data);
    tileMap.assign(static_cast<std::size_t>(width * height), 0);
    for (LevelTileEntry const& e : data.tileEntries) {
        // A negative set marks a tile without a set and is skipped without a warning.
        if (e.set < 0) continue;
        if (!OnGrid(e.tileX, e.tileZ, width, height) || e.set >= static_cast<int>(data.sets.size())) {
            std::printf("Warning: tile entry (%d, %d) with set %d skipped\n", e.tileX, e.tileZ, e.set);
            continue;
        }
        // File set i sits at slot i+1 of collisionSets, after the floor-only set at slot 0, so the
        // stored value matches that slot. Tiles with no entry keep 0.
        tileMap[static_cast<std::size_t>(e.tileZ * width + e.tileX)] = static_cast<short>(e.set + 1);
    }

    start[0] = data.start[0];
    start[1] = data.start[1];
    start[2] = data.start[2];
    if (track == 1) {
        start[0] -= 256;
        start[2] -= 650;
    } else if (track == 2) {
        start[0] -= 1020;
        start[2] -= 2248;
    }
    startRotation = static_cast<short>(data.startRotation - 180);

    BuildTiles(data);
    // Checkpoints come from the file as tile indices and are scaled to world units.
    for (int i = 0; i < 6; ++i) checkpoints[i] = data.checkpoints[i] * kTile;
    BuildCameras(data);

    for (auto const& p : data.trackPoints) {
        trackSpline->addCP(float(p[0] - kHalf), float(p[1]), float(p[2] - kHalf));
    }
    trackSpline->doCalc();
    if (data.collisionPoints.empty()) {
        std::printf("Error: Collision-Spline not found in track!\n");
    }
    for (auto const& p : data.collisionPoints) {
        collisionSpline->addCP(float(p[0] - kHalf), float(p[1]), float(p[2] - kHalf));
    }
    collisionSpline->doCalc();

    // The world receives raw pointers into tileTransforms and tileMap, so those vectors must not
    // be resized while it exists. The set count passed leaves out the floor-only slot.
    world = new Physics::TileWorld(tileTransforms.data(), tileMap.data(), collisionSets, width, height, viewRadius,
                                   canvas, static_cast<short>(data.sets.size()));

    // This extra mesh is added only on track 0 in race type 0, and only when there is a canvas.
    if (track == 0 && GameData::race_type == 0 && canvas) {
        canvas->TransformCreate(extraTransform);
        canvas->TransformAddMesh(extraTransform, kExtraLevelMesh, false);
        Matrix m;
        SelvaEngine::SVMath::MatrixSetTranslation(m, -kHalf, 0, -kHalf);
        canvas->TransformSetLocal(extraTransform, m);
    }
    if (GameData::race_type == 1) BuildSlalom();
    ResetData();
}

// Slot 0 holds a set with only a curve-following floor. Every file set follows with its shapes and
// then a floor of its own, so each set has ground under it.
void RLevel::BuildCollisionSets(LevelData const& data) {
    collisionSets = new Array<Array<Physics::StaticCollisionNode*>*>();
    auto floor = [this]() {
        return new Physics::CollisionSplineFloor(-kHalf, kHalf, -kHalf, kHalf, collisionSpline);
    };
    auto* onlyFloor = new Array<Physics::StaticCollisionNode*>();
    ArrayAdd<Physics::StaticCollisionNode*>(floor(), *onlyFloor);
    ArrayAdd(onlyFloor, *collisionSets);
    for (auto const& nodes : data.sets) {
        auto* set = new Array<Physics::StaticCollisionNode*>();
        for (LevelNode const& node : nodes) {
            if (Physics::StaticCollisionNode* shape = MakeShape(node)) ArrayAdd(shape, *set);
        }
        ArrayAdd<Physics::StaticCollisionNode*>(floor(), *set);
        ArrayAdd(set, *collisionSets);
    }
}

// Without a canvas no transforms are made and every tileTransforms entry stays kNone.
void RLevel::BuildTiles(LevelData const& data) {
    if (!canvas) return;
    for (LevelModel const& m : data.models) {
        if (!OnGrid(m.tileX, m.tileZ, width, height)) {
            std::printf("Warning: model on tile (%d, %d) off the grid skipped\n", m.tileX, m.tileZ);
            continue;
        }
        unsigned& tile = tileTransforms[static_cast<std::size_t>(m.tileZ * width + m.tileX)];
        // One parent transform per tile is created for the first model found there, at the tile
        // corner and that model's height. Later models on the same tile reuse it, and their
        // heights are ignored.
        if (tile == kNone) {
            canvas->TransformCreate(tile);
            Matrix place;
            SelvaEngine::SVMath::MatrixSetTranslation(place, float(m.tileX * kTile), float(m.y), float(m.tileZ * kTile));
            canvas->TransformSetLocal(tile, place);
        }
        unsigned child = kNone;
        canvas->TransformCreate(child);
        canvas->TransformAddChild(tile, child);
        canvas->TransformAddMesh(child, static_cast<unsigned short>(m.mesh & 0xFFFF), false);
        Matrix turn;
        // A quarter turn is 16384 of 65536 units of a full turn, so one quarter turn gives an
        // angle of -pi/2.
        float const angle = -float(m.quarterTurns) * 16384.0f / 65536.0f * 2.0f * float(M_PI);
        SelvaEngine::SVMath::MatrixSetRotation(turn, 0.0f, angle, 0.0f);
        canvas->TransformSetLocal(child, turn);
    }
}

// Every on-grid camera records its type, even without a canvas. Only types 2 to 5 get a camera
// handle, and type 2 keeps its default local matrix.
void RLevel::BuildCameras(LevelData const& data) {
    std::size_t const tiles = static_cast<std::size_t>(width * height);
    cameraHandles.assign(tiles, kNone);
    cameraTypes.assign(tiles, 0);
    cameraVectors.assign(tiles * 3, 0);
    for (LevelCamera const& c : data.cameras) {
        if (!OnGrid(c.tileX, c.tileZ, width, height)) {
            std::printf("Warning: camera on tile (%d, %d) off the grid skipped\n", c.tileX, c.tileZ);
            continue;
        }
        std::size_t const tile = static_cast<std::size_t>(c.tileZ * width + c.tileX);
        cameraTypes[tile] = c.type;
        if (c.type < 2 || c.type > 5 || !canvas) continue;
        int const* v = c.values;
        if (c.type == 5) {
            // The type-5 vector is the file vector scaled by -4, stored as three ints per tile.
            cameraVectors[tile * 3] = -4 * v[0];
            cameraVectors[tile * 3 + 1] = -4 * v[1];
            cameraVectors[tile * 3 + 2] = -4 * v[2];
        }
        unsigned& camera = cameraHandles[tile];
        canvas->CameraCreate(camera);
        Matrix m;
        if (c.type == 3) {
            // File values are scaled by 4, and x and z are offset by 8192. For example, v[0] =
            // 2048 gives x = 0.
            SelvaEngine::SVMath::MatrixSetTranslation(m, 4.0f * v[0] - 8192, 4.0f * v[1], 4.0f * v[2] - 8192);
            canvas->CameraSetLocal(camera, m);
        } else if (c.type == 4) {
            m = SelvaEngine::SVMath::MatrixGetLookAt(Vector(4.0f * v[0] - 8192, 4.0f * v[1], 4.0f * v[2] - 8192),
                                                     Vector(4.0f * v[3] - 8192, 4.0f * v[4], 4.0f * v[5] - 8192),
                                                     Vector(0, 65536, 0));
            canvas->CameraSetLocal(camera, m);
        } else if (c.type == 5) {
            SelvaEngine::SVMath::MatrixSetTranslation(m, float(start[0]), 600.0f, float(start[2]));
            canvas->CameraSetLocal(camera, m);
        }
        canvas->CameraSetPerspective(camera, 12288, 100, 565536);
    }
}

// The brake target and brake line are set only for race type 2. In other race types they keep
// their earlier values. The line runs along x = 47500 from z 14000 to z 19000.
void RLevel::ResetData() {
    pinAnimating = false;
    if (GameData::race_type == 1) ResetSlalom();
    if (GameData::race_type == 2) {
        brakeTargetX = 49152;
        brakeTargetZ = 16381;
        brakeLine[0] = 47500;
        brakeLine[1] = 14000;
        brakeLine[2] = 47500;
        brakeLine[3] = 19000;
    }
}

void RLevel::SetFinishLineCoords(int x1, int z1, int x2, int z2) {
    finishLine[0] = x1 - kHalf;
    finishLine[1] = z1 - kHalf;
    finishLine[2] = x2 - kHalf;
    finishLine[3] = z2 - kHalf;
    finishLineSet = true;
}

// Gives all zeros until SetFinishLineCoords has been called.
void RLevel::GetFinishLineCoords(int& x1, int& z1, int& x2, int& z2) const {
    x1 = finishLineSet ? finishLine[0] : 0;
    z1 = finishLineSet ? finishLine[1] : 0;
    x2 = finishLineSet ? finishLine[2] : 0;
    z2 = finishLineSet ? finishLine[3] : 0;
}

// Returns 2 when segment A (p1 to p2) meets segment B (p4 to p3), 1 when A crosses B's line
// outside segment B, and 0 otherwise. tA is the parameter along A and tB the parameter along B
// measured from p4.
int RLevel::LineLineIntersect(int x1, int z1, int x2, int z2, int x3, int z3, int x4, int z4) {
    // 64-bit products: coordinates of a few hundred thousand overflow 32 bits.
    using W = long long;
    W const denom = W(z2 - z1) * (x3 - x4) - W(x2 - x1) * (z3 - z4);
    W const numA = W(x3 - x4) * (z4 - z1) - W(x4 - x1) * (z3 - z4);
    W const numB = W(x2 - x1) * (z4 - z1) - W(z2 - z1) * (x4 - x1);
    if (denom == 0) {
        if (numA != 0 || numB != 0) return 0;
        // Collinear: a movement of zero length crosses nothing; otherwise the
        // two must overlap along their common line.
        if (x1 == x2 && z1 == z2) return 0;
        // The overlap is measured on the axis along which A moves more, so a segment parallel to z
        // is not projected onto a single x.
        bool const alongX = std::llabs(W(x2) - x1) >= std::llabs(W(z2) - z1);
        W const a1 = alongX ? x1 : z1, a2 = alongX ? x2 : z2;
        W const b1 = alongX ? x3 : z3, b2 = alongX ? x4 : z4;
        bool const overlap = std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
        return overlap ? 2 : 0;
    }
    float const tA = float(numA) / float(denom);
    float const tB = float(numB) / float(denom);
    bool const inA = tA >= 0.0f && tA <= 1.0f;
    if (tB < 0.0f || tB > 1.0f) return inA ? 1 : 0;
    if (!inA) return 0;
    // The hit point is recomputed along B on x unless B spans 2 units or less in x, in which case
    // z is used so the range test is not degenerate. A point outside B's extent is reported as 1.
    if (std::abs(x4 - x3) > 2) {
        W const x = x4 + W(float(x3 - x4) * tB);
        return x >= std::min(x3, x4) && x <= std::max(x3, x4) ? 2 : 1;
    }
    W const z = z4 + W(float(z3 - z4) * tB);
    return z >= std::min(z3, z4) && z <= std::max(z3, z4) ? 2 : 1;
}

bool RLevel::DoesIntersectFinishLine(int x1, int z1, int x2, int z2) const {
    // With no finish line set, every movement counts as crossing it.
    if (!finishLineSet) return true;
    return LineLineIntersect(x1, z1, x2, z2, finishLine[2], finishLine[3], finishLine[0], finishLine[1]) == 2;
}

bool RLevel::PassedBrakeTutorialLine(int x, int z, int prevX, int prevZ) const {
    return LineLineIntersect(prevX, prevZ, x, z, brakeLine[0], brakeLine[1], brakeLine[2], brakeLine[3]) == 2;
}

// Each cone in reach adds its colour weighted by (radius - distance) / radius, and the sum is
// divided by the number of cones reached. One cone at distance 705 gives a share of 0.5, so r =
// 0.2.
bool RLevel::HasLightConesOnTrack(int x, int z, float& r, float& g, float& b) const {
    r = g = b = 0.0f;
    int reached = 0;
    for (int i = 0; i < coneCount; ++i) {
        double const dx = double(x) - coneX[i];
        double const dz = double(z) - coneZ[i];
        float const d = float(std::sqrt(dx * dx + dz * dz));
        if (!(d < coneRadius)) continue;
        float const share = (coneRadius - d) / coneRadius;
        r += share * coneColor[0];
        g += share * coneColor[1];
        b += share * coneColor[2];
        ++reached;
    }
    if (!reached) return false;
    r /= float(reached);
    g /= float(reached);
    b /= float(reached);
    return true;
}

void RLevel::render(int, int, SelvaEngine::PaintCanvas* paintCanvas) {
    if (!paintCanvas) return;
    if (extraTransform != kNone) paintCanvas->DrawTransform(extraTransform, nullptr);
    if (GameData::race_type == 1 && gates) {
        // Before a row is chosen both rows stand on the same spots.
        int const first = row < 0 ? 0 : row;
        for (int i = first; i < first + pinCount && i < static_cast<int>(pinTransforms.size()); ++i) {
            if (pinTransforms[i] != kNone) paintCanvas->DrawTransform(pinTransforms[i], nullptr);
        }
    }
    // The world is drawn last, after the extra transform and the pins.
    if (world) world->render();
}

