/*
 * Builds a car body as nine particles: eight box corners, with the lower four weighted GRIP and
 * the rest 1, plus one particle ahead of the lower front. One stick constraint ties them, and
 * eight spheres placed in the corner frame handle car-to-car contact. Each step the solver calls
 * updateSphereSet on its first node, which follows the next chain, and then interact on nearby
 * pairs. getTransform and isFlipped read the frame from corners 0, 1, 3 and 4.
 */
#include "PhysicsBox.h"

#include "ParticleSystem.h"
#include "PhysicsGlobals.h"
#include "PhysicsSolver.h"

#include <cmath>

namespace Physics {

// Every constructor resets these to 0; CarPhysicsSelf::Update writes them each frame.
float PhysicsBox::player_dx = 0.0f;
float PhysicsBox::player_dz = 0.0f;

// Relaxation runs in this order; changing it changes how the body settles.
int const PhysicsBox::kStickPairs[kSticks][2] = {
    {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
    {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 5}, {1, 4}, {2, 7}, {3, 6}, {0, 7}, {3, 4}, {2, 5}, {1, 6},
    {0, 6}, {1, 7}, {2, 4}, {3, 5}, {2, 8}, {3, 8}, {6, 8}, {7, 8}, {0, 8}, {1, 8}, {4, 8}, {5, 8}};

float const PhysicsBox::kSphereOffsets[kSpheres][3] = {
    {0.25f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.5f}, {0.25f, 0.25f, 0.5f},
    {0.25f, 0.5f, 0.25f},  {0.5f, 0.5f, 0.25f},  {0.5f, 0.5f, 0.5f},  {0.25f, 0.5f, 0.5f}};

namespace {

// Each row holds tile x, tile z, point x, point z and curve segment, copied into each body's
// resync arrays.
int const kResyncTable[PhysicsBox::kResyncRows][5] = {
    {15, 36, 59392, 149504, 11},   {11, 26, 46918, 108358, 42},   {9, 28, 37960, 115784, 53},
    {6, 33, 25910, 137145, 68},    {6, 22, 30464, 92160, 101},    {71, 24, 295845, 100273, 348},
    {70, 29, 285786, 120910, 363}, {56, 32, 230972, 133216, 419}, {53, 37, 218819, 153387, 437}};

// Below this squared distance two sphere centres give no direction to part along.
constexpr float kCoincident = 1e-6f;

}  // namespace

// The inverse sizes divide by width, height and length, so all three must be nonzero for Axes to
// stay finite.
PhysicsBox::PhysicsBox(float a, float b, float c, float x, float y, float z, float floorDamping,
                       float wallFriction)
    : dynamicCollision(0),
      resyncCount(kResyncRows),
      resyncTileX(new int[kResyncRows]),
      resyncTileZ(new int[kResyncRows]),
      resyncPointX(new int[kResyncRows]),
      resyncPointZ(new int[kResyncRows]),
      resyncSegment(new int[kResyncRows]),
      player(false),
      constraintArray(new Constraint*[1]),
      width(a),
      height(b),
      length(c),
      invWidth(1.0f / a),
      invHeight(1.0f / b),
      invLength(1.0f / c) {
    // Creating any body clears the heading last published here.
    player_dx = 0.0f;
    player_dz = 0.0f;
    for (int r = 0; r < kResyncRows; ++r) {
        resyncTileX[r] = kResyncTable[r][0];
        resyncTileZ[r] = kResyncTable[r][1];
        resyncPointX[r] = kResyncTable[r][2];
        resyncPointZ[r] = kResyncTable[r][3];
        resyncSegment[r] = kResyncTable[r][4];
    }

    // Rows 0-3 are the lower face and 4-7 the upper face, with corner i + 4 above corner i. Corner
    // 0 is at -x -z, so corner 1 lies along width, 3 along length and 4 along height; Axes relies
    // on this layout.
    float const rest[kParticles][4] = {
        {x - a / 2, y - b / 2, z - c / 2, PhysicsGlobals::GRIP}, {x + a / 2, y - b / 2, z - c / 2, PhysicsGlobals::GRIP},
        {x + a / 2, y - b / 2, z + c / 2, PhysicsGlobals::GRIP}, {x - a / 2, y - b / 2, z + c / 2, PhysicsGlobals::GRIP},
        {x - a / 2, y + b / 2, z - c / 2, 1.0f},                 {x + a / 2, y + b / 2, z - c / 2, 1.0f},
        {x + a / 2, y + b / 2, z + c / 2, 1.0f},                 {x - a / 2, y + b / 2, z + c / 2, 1.0f},
        {x, y - 0.4f * b, z + 0.7f * c, 1.0f}};
    // All three position slots start equal, so the body begins with no velocity.
    float* particles = new float[kParticles * kParticleFloats];
    for (int i = 0; i < kParticles; ++i) {
        float* p = particles + i * kParticleFloats;
        p[kWeight] = rest[i][3];
        for (int k = 0; k < 3; ++k) p[kRest + k] = p[kPosition + k] = p[kPrevious + k] = rest[i][k];
    }
    // The array's single slot is filled just below; the ParticleSystem constructor only stores the
    // pointer.
    system = new ParticleSystem(particles, kParticles * kParticleFloats, floorDamping, wallFriction, constraintArray, 1);
    int* pairs = new int[2 * kSticks];
    for (int s = 0; s < kSticks; ++s) {
        // Pairs are stored as record offsets (index times 10), as DistanceMassConstraint reads
        // them.
        pairs[2 * s] = kStickPairs[s][0] * kParticleFloats;
        pairs[2 * s + 1] = kStickPairs[s][1] * kParticleFloats;
    }
    constraintArray[0] = new DistanceMassConstraint(system, pairs, 2 * kSticks);

    // One radius from the size sum: a 200 × 100 × 400 box gives r = 700 / 5.5 ≈ 127.3, so radiusSq
    // ≈ 16198. Sphere k pushes the position field of corner k, although the sphere itself is
    // placed by its offset from corner 0.
    float const r = (a + b + c) / 5.5f;
    float* radiusSq = new float[kSpheres];
    float* offsets = new float[3 * kSpheres];
    int* ids = new int[kSpheres];
    float const size[3] = {a, b, c};
    for (int k = 0; k < kSpheres; ++k) {
        radiusSq[k] = r * r;
        for (int d = 0; d < 3; ++d) offsets[3 * k + d] = kSphereOffsets[k][d] * size[d];
        ids[k] = k * kParticleFloats + kPosition;
    }
    sphereSet = new SphereSet(system, radiusSq, kSpheres, offsets, 3 * kSpheres, ids, kSpheres);
    sphereSet->owner = this;
}

PhysicsBox::~PhysicsBox() {
    delete sphereSet;
    delete system;  // frees the constraint array and its stick constraint
    delete[] resyncTileX;
    delete[] resyncTileZ;
    delete[] resyncPointX;
    delete[] resyncPointZ;
    delete[] resyncSegment;
}

void PhysicsBox::add2Physics(PhysicsSolver* solver) {
    solver->addParticleSystem(system);
    solver->addDynamicCollision(this);
}

// Treats m as three rows of a 3 × 4 transform applied to each rest position. Writing the same
// value to previous clears the velocity.
void PhysicsBox::setTransformation(SelvaEngine::SVMath::Matrix matrix) {
    float const* m = matrix.m;
    for (int i = 0; i < kParticles; ++i) {
        float* p = system->particles + i * kParticleFloats;
        float const x = p[kRest];
        float const y = p[kRest + 1];
        float const z = p[kRest + 2];
        for (int row = 0; row < 3; ++row) {
            float const v = m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z + m[4 * row + 3];
            p[kPosition + row] = v;
            p[kPrevious + row] = v;
        }
    }
}

// Edge vectors from corner 0 are divided by the rest sizes, so an unstretched body gives unit axes
// and any stretch shows up in their length.
void PhysicsBox::Axes(float* right, float* up, float* dir) const {
    float const* p = system->particles;
    for (int k = 0; k < 3; ++k) {
        float const origin = p[kPosition + k];
        right[k] = (p[1 * kParticleFloats + kPosition + k] - origin) * invWidth;
        up[k] = (p[4 * kParticleFloats + kPosition + k] - origin) * invHeight;
        dir[k] = (p[3 * kParticleFloats + kPosition + k] - origin) * invLength;
    }
}

// Copies the column-major 12-float frame into the first three rows of the returned matrix.
SelvaEngine::SVMath::Matrix PhysicsBox::getTransform(SelvaEngine::SVMath::Matrix) const {
    float frame[12];
    getTransform(frame);
    SelvaEngine::SVMath::Matrix m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) m.m[4 * row + column] = frame[3 * column + row];
    }
    return m;
}

void PhysicsBox::getTransform(float* out) const {
    Axes(out, out + 3, out + 6);
    for (int k = 0; k < 3; ++k) out[9 + k] = system->particles[kPosition + k];
}

// Half the sizes: the centre as an offset from corner 0 along the box axes, not a world position.
SelvaEngine::SVMath::Vector PhysicsBox::getCenter() const {
    return SelvaEngine::SVMath::Vector(width * 0.5f, height * 0.5f, length * 0.5f);
}

// The triple product right · (up × dir) turns negative only when the frame's handedness reverses,
// which no rotation can cause.
bool PhysicsBox::isFlipped() const {
    float r[3], u[3], d[3];
    Axes(r, u, d);
    float const cx = u[1] * d[2] - u[2] * d[1];
    float const cy = u[2] * d[0] - u[0] * d[2];
    float const cz = u[0] * d[1] - u[1] * d[0];
    return r[0] * cx + r[1] * cy + r[2] * cz < 0.0f;
}

// Places every sphere at corner 0 plus its offset along the current axes, then follows the chain
// so one call on the list head updates every body.
void PhysicsBox::updateSphereSet() {
    float r[3], u[3], d[3];
    Axes(r, u, d);
    float const* origin = system->particles + kPosition;
    for (int s = 0; s < sphereSet->idCount; ++s) {
        float const* o = sphereSet->offsets + 3 * s;
        for (int k = 0; k < 3; ++k) sphereSet->positions[3 * s + k] = origin[k] + r[k] * o[0] + u[k] * o[1] + d[k] * o[2];
    }
    if (next) next->updateSphereSet();
}

// Tests every sphere pair and resolves only the first overlap, then returns, so at most one pair
// is pushed per call. Overlap means the squared distance is below the sum of the squared radii.
// Example: radiusSq 100 each and distSq 150 give gap -50 and k = -1/6, so each particle moves d /
// 6 away from the other.
void PhysicsBox::interact(SphereSet* other) {
    if (!other || !other->system) return;
    SphereSet* mine = sphereSet;
    for (int i = 0; i < other->idCount; ++i) {
        float const* ci = other->positions + 3 * i;
        for (int j = 0; j < mine->idCount; ++j) {
            float const* cj = mine->positions + 3 * j;
            float d[3] = {ci[0] - cj[0], ci[1] - cj[1], ci[2] - cj[2]};
            float const distSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            float const gap = distSq - other->radiusSq[i] - mine->radiusSq[j];
            if (!(gap < 0.0f)) continue;
            float* pi = other->system->particles + other->ids[i];
            float* pj = system->particles + mine->ids[j];
            if (distSq < kCoincident) {
                // Centres on one point: part them along +x to the contact distance.
                float const half = 0.5f * std::sqrt(other->radiusSq[i] + mine->radiusSq[j]);
                pi[0] += half;
                pj[0] -= half;
            } else {
                float const k = 0.5f * gap / distSq;
                for (int a = 0; a < 3; ++a) {
                    pi[a] -= k * d[a];
                    pj[a] += k * d[a];
                }
            }
            // A car contact clears the wall-contact flag of both bodies for this step.
            other->system->touchedStatic = false;
            system->touchedStatic = false;
            PhysicsBox* body = dynamic_cast<PhysicsBox*>(other->owner);
            // Contact counters are raised only when the player's body is involved, and only while
            // a counter is 0 or below.
            if (player) {
                if (body && body->dynamicCollision <= 0) body->dynamicCollision = 1;
                if (dynamicCollision <= 0) dynamicCollision = 1;
            } else if (body && body->player) {
                if (dynamicCollision <= 0) dynamicCollision = 1;
            }
            return;
        }
    }
}

}  // namespace Physics
