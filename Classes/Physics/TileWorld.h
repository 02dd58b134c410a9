#pragma once
// The level's grid of tiles: which collision sets lie near a point, how high
// the ground is under a point, and which tiles to draw around the camera.

#include "Array.h"
#include "PhysicsGlobals.h"

namespace SelvaEngine {
class PaintCanvas;
}

namespace Physics {

class StaticCollisionNode;

using CollisionSet = Array<StaticCollisionNode*>;

class TileWorld {
public:
    // Owns none of the arrays; the last argument is not used. Sizes the canvas's
    // draw queues for all the tiles, so drawing them never grows a queue.
    TileWorld(unsigned* transforms, short* tileSet, Array<CollisionSet*>* sets, int width, int height,
              int viewRadius, SelvaEngine::PaintCanvas* canvas, short unused);

    // The one collision iterator over the tiles overlapping a square around (x, z).
    void It_setCollisionPos(float x, float z, float radius);
    bool It_isDone() const;
    // The current tile's set moved to the tile; null when there is none.
    CollisionSet const* It_getNextCollision();

    float getY(float x, float z);
    void render();

    // The set of tile (x, z), or null off the grid or for a bad set index.
    CollisionSet* SetOfTile(int x, int z) const;

    int width;
    int height;
    int viewRadius;
    unsigned* transforms;
    Array<CollisionSet*>* collisionSets;
    short* tileSet;
    int firstX, firstZ, lastX, lastZ, currentX, currentZ;
    SelvaEngine::PaintCanvas* canvas;

private:
    CollisionSet* LookUp(int x, int z, bool report) const;
};

}  // namespace Physics
