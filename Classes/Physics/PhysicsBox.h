#pragma once
// The physical body of a race car: the eight corners of a box plus one
// particle ahead of its front face, 36 sticks, eight contact spheres, and the
// track re-synchronisation table.

#include "SVMath.h"
#include "SphereSet.h"

namespace Physics {

class Constraint;
class PhysicsSolver;

class PhysicsBox : public DynamicCollisionNode {
public:
    static constexpr int kParticles = 9;
    static constexpr int kSticks = 36;
    static constexpr int kSpheres = 8;
    static constexpr int kResyncRows = 9;
    // Sphere offsets from particle 0, as fractions of the box size.
    static float const kSphereOffsets[kSpheres][3];
    static int const kStickPairs[kSticks][2];

    PhysicsBox(float width, float height, float length, float x, float y, float z, float floorDamping,
               float wallFriction);
    ~PhysicsBox() override;
    PhysicsBox(PhysicsBox const&) = delete;
    PhysicsBox& operator=(PhysicsBox const&) = delete;

    void add2Physics(PhysicsSolver* solver);
    void setPlayer(bool on) { player = on; }
    // Places all particles at m applied to their rest positions, at rest.
    void setTransformation(SelvaEngine::SVMath::Matrix m);
    // The box frame: columns right, up, direction, origin (particle 0).
    SelvaEngine::SVMath::Matrix getTransform(SelvaEngine::SVMath::Matrix) const;
    void getTransform(float* out) const;
    SelvaEngine::SVMath::Vector getCenter() const;
    bool isFlipped() const;

    void updateSphereSet() override;
    void interact(SphereSet* other) override;

    int dynamicCollision;
    int resyncCount;
    int* resyncTileX;
    int* resyncTileZ;
    int* resyncPointX;
    int* resyncPointZ;
    int* resyncSegment;
    bool player;
    Constraint** constraintArray;  // handed to the particle system, which frees it
    float width, height, length;
    float invWidth, invHeight, invLength;

    static float player_dx;
    static float player_dz;

private:
    void Axes(float* right, float* up, float* dir) const;
};

}  // namespace Physics
