#pragma once
// Tuning values shared by the race physics.

namespace Physics {

struct PhysicsGlobals {
    // Weight of the lower (wheel) corners of a car body.
    static constexpr float GRIP = 0.45f;
};

// Half size of the square around a body's first particle whose tiles are
// searched for static shapes.
constexpr float CAR_RADIUS_STATIC_COLLISION_BROADPHASE = 800.0f;
// Bodies interact only when their first particles are closer than this on x and z.
constexpr float DYNAMIC_COLLISION_BROADPHASE = 850.0f;
// Tiles of the level grid are this wide; tile (i, j) is centred on (i, j) * TILE_SIZE.
constexpr int TILE_SIZE = 4096;
constexpr int TILE_HALF = 2048;

// A world coordinate as a tile index (truncated toward zero, NaN gives 0).
int TileIndex(float coordinate);

}  // namespace Physics
