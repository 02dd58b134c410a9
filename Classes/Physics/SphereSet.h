#pragma once
// Collision spheres bound to particles of one system, and the moving
// collider that owns them.

namespace Physics {

class ParticleSystem;
class DynamicCollisionNode;

class SphereSet {
public:
    // Takes ownership of the three arrays (new[]); `ids` hold the float offset
    // of each bound particle's position (10 * i + 4).
    SphereSet(ParticleSystem* system, float* radiusSq, int radiusCount, float* offsets, int offsetCount, int* ids,
              int idCount);
    ~SphereSet();
    SphereSet(SphereSet const&) = delete;
    SphereSet& operator=(SphereSet const&) = delete;

    int getIDLength() const { return idCount; }

    int* ids;
    float* positions;  // world centres, three per sphere
    ParticleSystem* system;
    float* radiusSq;
    float* offsets;  // three local coordinates per sphere
    int radiusCount;
    int offsetCount;
    int idCount;
    // The collider that owns this set, so a contact can reach the other body.
    DynamicCollisionNode* owner = nullptr;
};

class DynamicCollisionNode {
public:
    virtual ~DynamicCollisionNode() {}
    // Resolves overlaps between this node's spheres and the other node's.
    virtual void interact(SphereSet* other) = 0;
    // Recomputes this node's sphere centres, then the next node's.
    virtual void updateSphereSet() = 0;

    SphereSet* sphereSet = nullptr;
    DynamicCollisionNode* next = nullptr;
    ParticleSystem* system = nullptr;
};

}  // namespace Physics
