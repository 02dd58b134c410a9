/*
 * Maps world x and z to tile indices, walks the tiles that cover a square around a point and hands
 * out each tile's collision set moved onto that tile, answers ground-height queries, and draws the
 * tiles near the camera. Every collision lookup goes through LookUp, which checks the grid bounds,
 * the tile array and the set index. The iterator state lives in the object, so there is one walk
 * at a time and It_setCollisionPos must come before It_getNextCollision. Tiles may share a set, so
 * each hand-out or getY rewrites the shapes' world coordinates, which hold only until the next
 * one.
 */
#include "TileWorld.h"

#include <cmath>
#include <cstdio>

#include "PaintCanvas.h"
#include "PhysicsGlobals.h"
#include "StaticCollisionNode.h"

namespace Physics {

int TileIndex(float coordinate) {
    // Shifting by TILE_HALF before dividing by TILE_SIZE moves every tile boundary TILE_HALF below
    // a multiple of TILE_SIZE.
    return SelvaEngine::SVMath::TruncateToInt((static_cast<double>(coordinate) + TILE_HALF) / TILE_SIZE);
}

namespace {

// Forces v into 0..size-1; callers must pass a size of at least 1.
int Clamp(int v, int size) {
    if (v > size - 1) v = size - 1;
    if (v < 0) v = 0;
    return v;
}

constexpr float kBehindCamera = 2896.0f;
constexpr float kSideMargin = 5792.0f;
// A tile whose transform has this value has nothing to draw.
constexpr unsigned kNoTransform = 0xFFFFFFFFu;

}  // namespace

// With lastX and lastZ at -1 the iterator reports done until a position is set.
TileWorld::TileWorld(unsigned* tileTransforms, short* tileSets, Array<CollisionSet*>* sets, int w, int h,
                     int radius, SelvaEngine::PaintCanvas* paintCanvas, short)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      viewRadius(radius),
      transforms(tileTransforms),
      collisionSets(sets),
      tileSet(tileSets),
      firstX(0),
      firstZ(0),
      lastX(-1),
      lastZ(-1),
      currentX(0),
      currentZ(0),
      canvas(paintCanvas) {
    // Sized now, so that no race frame grows a draw queue when a view shows more tiles than any before.
    if (canvas && transforms) canvas->ReserveDrawQueues(transforms, static_cast<unsigned>(width * height));
}

void TileWorld::It_setCollisionPos(float x, float z, float radius) {
    if (width < 1 || height < 1) {
        // An empty grid yields nothing.
        firstX = firstZ = currentX = currentZ = 0;
        lastX = lastZ = -1;
        return;
    }
    // Clamping keeps a square that hangs off the grid to the tiles on it.
    firstX = Clamp(TileIndex(x - radius), width);
    lastX = Clamp(TileIndex(x + radius), width);
    firstZ = Clamp(TileIndex(z - radius), height);
    lastZ = Clamp(TileIndex(z + radius), height);
    currentX = firstX;
    currentZ = firstZ;
}

// Done only once x has passed the last column while on the last row.
bool TileWorld::It_isDone() const { return currentX > lastX && currentZ >= lastZ; }

CollisionSet* TileWorld::LookUp(int x, int z, bool report) const {
    if (x < 0 || z < 0 || x >= width || z >= height || !tileSet || !collisionSets) {
        if (report) std::fprintf(stderr, "\nFatal error:: There's no CollisionID: %i\n", z * width + x);
        return nullptr;
    }
    int const id = tileSet[z * width + x];
    if (id < 0 || static_cast<unsigned>(id) >= collisionSets->length) {
        if (report) std::fprintf(stderr, "\nFatal error:: The CollisionID is invalid: %i\n", id);
        return nullptr;
    }
    return collisionSets->elements[id];
}

CollisionSet* TileWorld::SetOfTile(int x, int z) const { return LookUp(x, z, false); }

CollisionSet const* TileWorld::It_getNextCollision() {
    if (It_isDone()) return nullptr;
    int const x = currentX;
    int const z = currentZ;
    // After the last column the walk wraps to the next row, except on the last row, where x stays
    // past lastX so It_isDone turns true. Columns 2..3 and rows 5..6 yield (2,5), (3,5), (2,6),
    // (3,6).
    ++currentX;
    if (currentX > lastX && currentZ < lastZ) {
        currentX = firstX;
        ++currentZ;
    }
    CollisionSet* set = LookUp(x, z, true);
    int originX = x;
    int originZ = z;
    if (!set) {
        // A bad tile falls back to the first tile's set, when that one is good.
        set = LookUp(0, 0, false);
        // The fallback set is placed at the origin tile, not at the bad one.
        originX = 0;
        originZ = 0;
        if (!set) return nullptr;
    }
    for (unsigned i = 0; i < set->length; ++i) {
        set->elements[i]->setCurrentOffset(static_cast<float>(originX * TILE_SIZE),
                                           static_cast<float>(originZ * TILE_SIZE));
    }
    return set;
}

float TileWorld::getY(float x, float z) {
    // Returned when the tile has no set; each shape takes the running value and may only keep or
    // raise it.
    float value = -50.0f;
    int const tx = TileIndex(x);
    int const tz = TileIndex(z);
    CollisionSet* set = LookUp(tx, tz, false);
    if (!set) return value;
    for (unsigned i = 0; i < set->length; ++i) {
        StaticCollisionNode* shape = set->elements[i];
        shape->setCurrentOffset(static_cast<float>(tx * TILE_SIZE), static_cast<float>(tz * TILE_SIZE));
        value = shape->getY(x, z, value);
    }
    return value;
}

void TileWorld::render() {
    if (!canvas || !transforms) return;
    SelvaEngine::SVMath::Matrix const& camera = canvas->CameraGetLocal(canvas->CameraGetCurrent());
    int const cx = TileIndex(camera.m[3]);
    int const cz = TileIndex(camera.m[11]);
    float const f = canvas->CameraGetCurrentFactor1();
    // Visits the square of tiles within viewRadius of the camera's tile, read from m[3] and m[11]
    // of its matrix, skipping tiles off the grid or without a transform.
    for (int x = cx - viewRadius; x <= cx + viewRadius; ++x) {
        for (int z = cz - viewRadius; z <= cz + viewRadius; ++z) {
            if (x < 0 || z < 0 || x >= width || z >= height) continue;
            unsigned const transform = transforms[z * width + x];
            if (transform == kNoTransform) continue;
            SelvaEngine::SVMath::Vector const local = SelvaEngine::SVMath::MatrixInverseTransformVector(
                camera, SelvaEngine::SVMath::Vector(static_cast<float>(x * TILE_SIZE), 0.0f,
                                                    static_cast<float>(z * TILE_SIZE)));
            // Tiles are culled by their origin in camera space: beyond kBehindCamera along z, or
            // farther to the side than f * |z| plus kSideMargin.
            if (local.z > kBehindCamera) continue;
            if (std::fabs(local.x) - kSideMargin > std::fabs(f * local.z)) continue;
            canvas->DrawTransform(transform, nullptr);
        }
    }
}

}  // namespace Physics
