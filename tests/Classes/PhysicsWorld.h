#pragma once
// A small flat level for physics tests: a grid of tiles whose every set ends
// with the floor on a flat closed collision curve, and sets made of shapes
// the test hands in.

#include <memory>
#include <vector>

#include "Array.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/Spline.h"

namespace testing_support {

class PhysicsWorld {
public:
    // Set 0 is the floor alone; every other set is the given shapes plus a floor.
    PhysicsWorld(int width, int height, float groundY, std::vector<std::vector<Physics::StaticCollisionNode*>> sets = {})
        : tileSet(width * height, 0), transforms(width * height, 0xFFFFFFFFu) {
        float const w = float(width * Physics::TILE_SIZE);
        float const h = float(height * Physics::TILE_SIZE);
        curve.addCP(-2048, groundY, -2048);
        curve.addCP(w / 2, groundY, -2048);
        curve.addCP(w, groundY, -2048);
        curve.addCP(w, groundY, h);
        curve.addCP(-2048, groundY, h);
        curve.doCalc();
        sets.insert(sets.begin(), std::vector<Physics::StaticCollisionNode*>());
        for (auto& shapes : sets) {
            auto* set = new Physics::CollisionSet();
            for (auto* shape : shapes) ArrayAdd(shape, *set);
            ArrayAdd<Physics::StaticCollisionNode*>(new Physics::CollisionSplineFloor(-2048, 2048, -2048, 2048, &curve),
                                                    *set);
            ArrayAdd(set, collisionSets);
        }
        world.reset(new Physics::TileWorld(transforms.data(), tileSet.data(), &collisionSets, width, height, 1,
                                           nullptr, 0));
    }
    ~PhysicsWorld() {
        for (unsigned i = 0; i < collisionSets.length; ++i) {
            Physics::CollisionSet* set = collisionSets.elements[i];
            for (unsigned k = 0; k < set->length; ++k) delete set->elements[k];
            delete set;
        }
    }
    void SetTile(int x, int z, short set) { tileSet[z * world->width + x] = set; }

    Spline curve;
    Array<Physics::CollisionSet*> collisionSets;
    std::vector<short> tileSet;
    std::vector<unsigned> transforms;
    std::unique_ptr<Physics::TileWorld> world;
};

}  // namespace testing_support
