#pragma once
// Point particles integrated by position (Verlet) and held by sticks.
// A particle is ten floats: weight, rest x y z, position x y z, previous x y z.

namespace Physics {

class ParticleSystem;

// Record offsets of the fields inside one particle.
enum ParticleField { kWeight = 0, kRest = 1, kPosition = 4, kPrevious = 7, kParticleFloats = 10 };

class Constraint {
public:
    virtual ~Constraint() {}
    virtual void satisfy() = 0;
    virtual void initialize() = 0;
    virtual Constraint* copy(ParticleSystem* system) = 0;
};

class ParticleSystem {
public:
    // Takes ownership of both arrays (allocated with new[]) and the constraints.
    ParticleSystem(float* particles, int floatCount, float floorDamping, float wallFriction,
                   Constraint** constraints, int constraintCount);
    ~ParticleSystem();
    ParticleSystem(ParticleSystem const&) = delete;
    ParticleSystem& operator=(ParticleSystem const&) = delete;

    void initialize();
    void satisfyConstraints();
    bool isActive() const { return active; }
    void activateCollisionSets(bool on) { collisionSetsActive = on; }

    float* particles;
    ParticleSystem* next;
    Constraint** constraints;
    float floorDamping;
    float wallFriction;
    int particleCount;
    int constraintCount;
    bool* onFloor;
    bool touchedStatic;
    bool active;
    bool collisionSetsActive;
};

// Sticks between particle pairs, relaxed one after another without square roots.
class DistanceMassConstraint : public Constraint {
public:
    // Takes ownership of `pairs`: two record offsets (10 * i) per stick.
    DistanceMassConstraint(ParticleSystem* system, int* pairs, int intCount);
    ~DistanceMassConstraint() override;
    DistanceMassConstraint(DistanceMassConstraint const&) = delete;
    DistanceMassConstraint& operator=(DistanceMassConstraint const&) = delete;

    void satisfy() override;
    void initialize() override;
    Constraint* copy(ParticleSystem* system) override;

    ParticleSystem* system;
    int* pairs;
    float* restLengthSq;
    int stickCount;
};

}  // namespace Physics
