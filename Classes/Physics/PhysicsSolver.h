#pragma once
// Advances every registered particle system by one fixed step: gravity,
// body-against-body contacts, static shapes of the tile world, sticks.

#include "SVMath.h"

namespace Physics {

class DynamicCollisionNode;
class ParticleSystem;
class TileWorld;

class LocalForce {
public:
    virtual ~LocalForce() {}
};

class PhysicsSolver {
public:
    PhysicsSolver();
    ~PhysicsSolver();
    PhysicsSolver(PhysicsSolver const&) = delete;
    PhysicsSolver& operator=(PhysicsSolver const&) = delete;

    void ResetData();
    void addParticleSystem(ParticleSystem* system);
    void addDynamicCollision(DynamicCollisionNode* node);
    void setWorld(TileWorld* tileWorld) { world = tileWorld; }
    void initialize();
    void solve(long long dt);

    ParticleSystem* systems;
    SelvaEngine::SVMath::Vector gravity;
    LocalForce* localForce;
    TileWorld* world;
    DynamicCollisionNode* dynamicNodes;
};

}  // namespace Physics
