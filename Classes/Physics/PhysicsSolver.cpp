/*
 * Advances all registered particle systems by one step in a fixed order: Verlet integration with
 * gravity, car-to-car sphere contacts, static shapes from the tile world, then one pass of
 * constraints. Systems and collision nodes form singly linked lists through their own next fields,
 * pushed at the head, so the most recently added is visited first.
 */
#include "PhysicsSolver.h"

#include "ParticleSystem.h"
#include "PhysicsGlobals.h"
#include "SphereSet.h"
#include "StaticCollisionNode.h"
#include "TileWorld.h"

namespace Physics {

PhysicsSolver::PhysicsSolver()
    : systems(nullptr), gravity(0.0f, -0.75f, 0.0f), localForce(nullptr), world(nullptr), dynamicNodes(nullptr) {}

PhysicsSolver::~PhysicsSolver() { delete localForce; }

// Only forgets the lists; none of the systems or nodes are freed here.
void PhysicsSolver::ResetData() {
    systems = nullptr;
    dynamicNodes = nullptr;
    localForce = nullptr;
}

void PhysicsSolver::addParticleSystem(ParticleSystem* system) {
    system->next = systems;
    systems = system;
}

void PhysicsSolver::addDynamicCollision(DynamicCollisionNode* node) {
    node->next = dynamicNodes;
    dynamicNodes = node;
}

void PhysicsSolver::initialize() {
    for (ParticleSystem* s = systems; s; s = s->next) s->initialize();
}

// Gravity is scaled by dt² / 1000. Example: dt 16 gives 0.256 * -0.75 = -0.192 added to y per
// step. Integration sets position + (position - previous) + acceleration and keeps the old
// position as previous.
void PhysicsSolver::solve(long long dt) {
    float const f = static_cast<float>(dt);
    float const scale = f * f * 0.001f;
    float const ax = scale * gravity.x;
    float const ay = scale * gravity.y;
    float const az = scale * gravity.z;

    for (ParticleSystem* s = systems; s; s = s->next) {
        if (!s->active) continue;
        for (int i = 0; i < s->particleCount; ++i) {
            float* p = s->particles + i * kParticleFloats;
            float const a[3] = {ax, ay, az};
            for (int k = 0; k < 3; ++k) {
                float const old = p[kPosition + k];
                p[kPosition + k] = old + (old - p[kPrevious + k]) + a[k];
                p[kPrevious + k] = old;
            }
        }
        // Cleared each step so the flag reflects only this step's static contacts.
        s->touchedStatic = false;
    }

    // Called only on the head; PhysicsBox passes the call along its next chain.
    if (dynamicNodes) dynamicNodes->updateSphereSet();

    // Each unordered pair is tested once, but interact runs both ways so each body resolves its
    // own overlap. The broadphase compares corner 0 on x and z only.
    for (DynamicCollisionNode* a = dynamicNodes; a; a = a->next) {
        for (DynamicCollisionNode* b = a->next; b; b = b->next) {
            if (!a->system || !b->system || !a->system->active || !b->system->active) continue;
            if (a->system->particleCount < 1 || b->system->particleCount < 1) continue;
            float const dx = a->system->particles[kPosition] - b->system->particles[kPosition];
            float const dz = a->system->particles[kPosition + 2] - b->system->particles[kPosition + 2];
            if (dx > -DYNAMIC_COLLISION_BROADPHASE && dx < DYNAMIC_COLLISION_BROADPHASE &&
                dz > -DYNAMIC_COLLISION_BROADPHASE && dz < DYNAMIC_COLLISION_BROADPHASE) {
                a->interact(b->sphereSet);
                b->interact(a->sphereSet);
            }
        }
    }

    if (world) {
        for (ParticleSystem* s = systems; s; s = s->next) {
            if (!s->active || s->particleCount < 1) continue;
            world->It_setCollisionPos(s->particles[kPosition], s->particles[kPosition + 2],
                                      CAR_RADIUS_STATIC_COLLISION_BROADPHASE);
            while (!world->It_isDone()) {
                Array<StaticCollisionNode*> const* set = world->It_getNextCollision();
                if (!set) continue;
                for (int i = 0; i < s->particleCount; ++i) {
                    // Shapes are tried from the last element down, and the first that reports
                    // handling a particle ends the search for that particle.
                    for (int k = static_cast<int>(set->length) - 1; k >= 0; --k) {
                        if (set->elements[k]->processParticle(s, i * kParticleFloats)) break;
                    }
                }
            }
        }
    }

    for (ParticleSystem* s = systems; s; s = s->next) {
        if (s->active) s->satisfyConstraints();
    }
}

}  // namespace Physics
