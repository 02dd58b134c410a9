#pragma once
// Static shapes of a tile's collision set, in tile-local coordinates with a
// world copy for the tile they are currently moved to. Walls push particles
// out and return 0; the floor lifts particles onto the collision curve and
// returns 1, which skips the rest of the set for that particle.

class Spline;

namespace Physics {

class ParticleSystem;

class StaticCollisionNode {
public:
    virtual ~StaticCollisionNode() {}
    virtual int processParticle(ParticleSystem* system, int particleOffset) = 0;
    virtual void setCurrentOffset(float tileX, float tileZ) = 0;
    virtual float getY(float x, float z, float currentY) = 0;

    // After a wall moved particle p onto its surface with outward normal (nx, nz):
    // drops the velocity into the wall, slows fast particles, marks the contact.
    static void applyBoundaryCollisionFriction(ParticleSystem* system, int particleOffset, float nx, float nz);
};

// A box with local bounds, a centre point, and their world copies; all tests are strict.
class BoxShape : public StaticCollisionNode {
public:
    BoxShape(float x1, float x2, float z1, float z2, float cx = 0.0f, float cz = 0.0f);
    void setCurrentOffset(float tileX, float tileZ) override;
    float getY(float, float, float currentY) override { return currentY; }

    bool Inside(float x, float z) const { return x1 < x && x < x2 && z1 < z && z < z2; }

    float localX1, localX2, localZ1, localZ2;
    float x1, x2, z1, z2;
    float localCx, localCz, cx, cz;
};

class BlockSquare : public BoxShape {
public:
    BlockSquare(float x1, float x2, float z1, float z2) : BoxShape(x1, x2, z1, z2) {}
    int processParticle(ParticleSystem* system, int particleOffset) override;
};

class BlockSquareDir : public BoxShape {
public:
    // dir: 0 pushes to -x, 1 to +x, 2 to -z, 3 to +z.
    BlockSquareDir(float x1, float x2, float z1, float z2, short dir) : BoxShape(x1, x2, z1, z2), dir(dir) {}
    int processParticle(ParticleSystem* system, int particleOffset) override;
    short dir;
};

class CollisionCircle : public BoxShape {
public:
    // inside true: a solid disc; false: particles are kept within the circle.
    CollisionCircle(float x1, float x2, float z1, float z2, float radius, float cx, float cz, bool inside);
    int processParticle(ParticleSystem* system, int particleOffset) override;

    float radius;
    bool inside;
};

class CollisionTriangle : public BoxShape {
public:
    // The half of the box behind the diagonal's normal is solid; orientation 0..3.
    CollisionTriangle(float x1, float x2, float z1, float z2, short orientation);
    int processParticle(ParticleSystem* system, int particleOffset) override;

    float dx, dz, nx, nz;
};

class CollisionSplineFloor : public BoxShape {
public:
    // The curve is not owned.
    CollisionSplineFloor(float x1, float x2, float z1, float z2, Spline* spline) : BoxShape(x1, x2, z1, z2), spline(spline) {}
    int processParticle(ParticleSystem* system, int particleOffset) override;
    float getY(float x, float z, float currentY) override;

    Spline* spline;
};

}  // namespace Physics
