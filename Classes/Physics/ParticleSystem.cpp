/*
 * Keeps particles as flat ten-float records and relaxes constraints over their positions.
 * initialize copies each rest position into current and previous, so the system starts at rest,
 * and lets every constraint recompute its rest data. satisfyConstraints then runs the constraints
 * once each, in array order. The system owns its particle array, the constraint pointer array and
 * each constraint in it, and a stick constraint owns its pair table.
 */
#include "ParticleSystem.h"

namespace Physics {

// particleCount is floatCount / 10 rounded down, so a trailing partial record is ignored. onFloor
// always gets at least one zeroed slot.
ParticleSystem::ParticleSystem(float* particleArray, int floatCount, float floorDampingShare,
                               float wallFrictionShare, Constraint** constraintArray, int constraintTotal)
    : particles(particleArray),
      next(nullptr),
      constraints(constraintArray),
      floorDamping(floorDampingShare),
      wallFriction(wallFrictionShare),
      particleCount(floatCount > 0 ? floatCount / kParticleFloats : 0),
      constraintCount(constraintTotal > 0 ? constraintTotal : 0),
      onFloor(new bool[particleCount > 0 ? particleCount : 1]()),
      touchedStatic(false),
      active(true),
      collisionSetsActive(false) {}

ParticleSystem::~ParticleSystem() {
    delete[] particles;
    if (constraints) {
        for (int i = 0; i < constraintCount; ++i) delete constraints[i];
    }
    delete[] constraints;
    delete[] onFloor;
}

void ParticleSystem::initialize() {
    for (int i = 0; i < particleCount; ++i) {
        float* p = particles + i * kParticleFloats;
        for (int k = 0; k < 3; ++k) {
            p[kPosition + k] = p[kRest + k];
            p[kPrevious + k] = p[kRest + k];
        }
        onFloor[i] = false;
    }
    for (int i = 0; constraints && i < constraintCount; ++i) constraints[i]->initialize();
}

void ParticleSystem::satisfyConstraints() {
    if (!constraints) return;
    for (int i = 0; i < constraintCount; ++i) constraints[i]->satisfy();
}

// stickCount is intCount / 2 rounded down; an odd trailing entry is ignored.
DistanceMassConstraint::DistanceMassConstraint(ParticleSystem* owner, int* pairTable, int intCount)
    : system(owner),
      pairs(pairTable),
      restLengthSq(nullptr),
      stickCount(intCount > 0 ? intCount / 2 : 0) {
    restLengthSq = new float[stickCount > 0 ? stickCount : 1]();
}

DistanceMassConstraint::~DistanceMassConstraint() {
    delete[] pairs;
    delete[] restLengthSq;
}

// Rest lengths are kept squared, taken from the rest fields, so initialize must run before satisfy
// does any correcting.
void DistanceMassConstraint::initialize() {
    float const* p = system->particles;
    for (int s = 0; s < stickCount; ++s) {
        float const* a = p + pairs[2 * s] + kRest;
        float const* b = p + pairs[2 * s + 1] + kRest;
        float const dx = b[0] - a[0];
        float const dy = b[1] - a[1];
        float const dz = b[2] - a[2];
        restLengthSq[s] = dx * dx + dy * dy + dz * dz;
    }
}

// Approximates the length correction without a square root: k = (L² / (L² + d²) - 0.5) / mean
// weight, and each end moves by its own weight times k. Example: rest length 2 (L² 4), current
// length 4 (d² 16), weights 1 give k = -0.3, so each end moves 0.3 of the gap inward and the
// length becomes 1.6. Each stick sees positions already moved by earlier sticks.
void DistanceMassConstraint::satisfy() {
    float* p = system->particles;
    for (int s = 0; s < stickCount; ++s) {
        float* a = p + pairs[2 * s];
        float* b = p + pairs[2 * s + 1];
        float const dx = b[kPosition] - a[kPosition];
        float const dy = b[kPosition + 1] - a[kPosition + 1];
        float const dz = b[kPosition + 2] - a[kPosition + 2];
        float const lenSq = restLengthSq[s];
        float const sum = lenSq + dx * dx + dy * dy + dz * dz;
        float const weights = (a[kWeight] + b[kWeight]) * 0.5f;
        // Weightless ends or a collapsed zero-length stick have nothing to correct.
        if (sum == 0.0f || weights == 0.0f) continue;
        float const k = (lenSq / sum - 0.5f) / weights;
        float const ka = a[kWeight] * k;
        float const kb = b[kWeight] * k;
        a[kPosition] -= ka * dx;
        a[kPosition + 1] -= ka * dy;
        a[kPosition + 2] -= ka * dz;
        b[kPosition] += kb * dx;
        b[kPosition + 1] += kb * dy;
        b[kPosition + 2] += kb * dz;
    }
}

// The pair table is copied so each constraint frees its own. The copy's rest lengths stay zero
// until its initialize runs.
Constraint* DistanceMassConstraint::copy(ParticleSystem* other) {
    int* table = new int[stickCount > 0 ? 2 * stickCount : 1];
    for (int i = 0; i < 2 * stickCount; ++i) table[i] = pairs[i];
    return new DistanceMassConstraint(other, table, 2 * stickCount);
}

}  // namespace Physics
