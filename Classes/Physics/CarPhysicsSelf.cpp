/*
 * Runs the user's car each frame: Gearbox picks or applies a gear and its force, SlideBySteer
 * takes speed off while a hard steer is held, and Update then pushes the wheel corners of the body
 * along a steered and a straight vector scaled to the current speed and weighted by each side's
 * grip. Wall and car contacts reported by the body pull speed toward the speed measured from
 * particle motion. TrackProgress then advances the control point index along the track curve.
 * Update clears steer at its end, so SteerLeft or SteerRight must be called before every Update
 * that should turn.
 */
#include "CarPhysicsSelf.h"

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "ParticleSystem.h"
#include "PhysicsBox.h"
#include "PhysicsGlobals.h"
#include "Race/Spline.h"

namespace Physics {

using SelvaEngine::SVMath::Vector;

namespace {

// Speed at which the slide loss stops growing; SlideBySteer clamps speed to this before scaling
// the loss.
constexpr float kSlideTopSpeed = 0.3846154f;

// Only NaN counts here; Update checks for an infinite steer length separately.
bool IsBad(float v) { return std::isnan(v); }

}  // namespace

CarPhysicsSelf::CarPhysicsSelf()
    : accelLoad(0.85f),
      coastLoad(0.55f),
      correctDirection(true),
      surfaceA(0),
      surfaceB(0),
      gripA(1.0f),
      gripB(1.0f),
      gripHistoryA(),
      gripHistoryB(),
      gripIndex(0),
      gripFull(false),
      scrapeCount(0) {}

// Sets the same gear loads as the constructor after the base setup has run.
void CarPhysicsSelf::Initialize(SelvaEngine::PaintCanvas* c, Spline* track, Spline* collision, float width,
                                float height, float length, float x, float y, float z, unsigned t) {
    CarPhysics::Initialize(c, track, collision, width, height, length, x, y, z, t);
    accelLoad = 0.85f;
    coastLoad = 0.55f;
}

// Emptying the grip ring means the next SetSurface averages a single sample instead of mixing in
// surfaces from before the reset.
void CarPhysicsSelf::ResetData() {
    CarPhysics::ResetData();
    gripA = gripB = 1.0f;
    correctDirection = true;
    surfaceA = surfaceB = 0;
    resetRequested = false;
    stuckCount = 0;
    scrapeCount = 0;
    gripIndex = 0;
    gripFull = false;
}

// Steering weakens linearly with speed: the factor is 1 at speed 0 and 0.85 at maxSpeed. Example:
// maxSpeed 1, speed 0.5 gives 0.5 * 0.15 + 0.85 = 0.925, so x 1 with maxSteer 0.2 yields -0.185.
// The sign is flipped, and with the engine off the result grows by half again.
float CarPhysicsSelf::SteerValue(float x) const {
    float const factor = maxSpeed != 0.0f ? (maxSpeed - std::fabs(speed)) * 0.15f / maxSpeed + 0.85f : 1.0f;
    float v = -(x * maxSteer) * factor;
    if (engineOff) v *= 1.5f;
    return v;
}

// Clamps from below only: a value under -limit is raised to -limit, and a positive value passes
// unchanged. With the engine off the bound widens to 3.5 times maxSteer.
void CarPhysicsSelf::SteerRight(float x) {
    float const limit = engineOff ? 3.5f * maxSteer : maxSteer;
    steer = std::max(SteerValue(x), -limit);
}

// Mirror of SteerRight: clamps from above only, so a negative value passes unchanged.
void CarPhysicsSelf::SteerLeft(float x) {
    float const limit = engineOff ? 3.5f * maxSteer : maxSteer;
    steer = std::min(SteerValue(x), limit);
}

// Types outside 1..3 are stored as 0, and Update treats a wall contact with both sides nonzero as
// scraping. Grip goes into a 25-slot ring, and the mean covers only the filled slots until the
// ring first wraps. After the increment, n is at least 1, so the division never sees zero.
void CarPhysicsSelf::SetSurface(int typeA, int typeB) {
    surfaceA = static_cast<unsigned char>(typeA >= 1 && typeA <= 3 ? typeA : 0);
    surfaceB = static_cast<unsigned char>(typeB >= 1 && typeB <= 3 ? typeB : 0);
    gripHistoryA[gripIndex] = GripOf(typeA);
    gripHistoryB[gripIndex] = GripOf(typeB);
    if (++gripIndex == kGripHistory) {
        gripIndex = 0;
        gripFull = true;
    }
    int const n = gripFull ? kGripHistory : gripIndex;
    float sumA = 0.0f, sumB = 0.0f;
    for (int i = 0; i < n; ++i) {
        sumA += gripHistoryA[i];
        sumB += gripHistoryB[i];
    }
    gripA = sumA / n;
    gripB = sumB / n;
}

void CarPhysicsSelf::Gearbox(bool holdStill) {
    // Manual mode keeps the gear the player chose: a change since the last frame starts a shift
    // time of 120, and gas drives backward in gear -1 and forward otherwise.
    if (GameData::manual_gear_change) {
        if (gear != prevGear) shiftTime = 120;
        if (gas) {
            if (gear == -1) {
                Backward(0);
            } else {
                Accelerate(maxSpeed);
            }
        } else if (brake) {
            Brake();
        } else {
            // With neither gas nor brake, manual mode only decays speed by this factor per call.
            speed *= 0.99995f;
        }
        return;
    }
    // Automatic mode with gas: when speed fell since prevSpeed2, the gear is chosen at the lighter
    // 0.65 load, otherwise at accelLoad.
    if (!holdStill && gas && !engineOff) {
        float const load = speed < prevSpeed2 ? 0.65f : accelLoad;
        int const next = DetermineCurrentGear(speed, load, true);
        if (next != gear) shiftTime = 120;
        gear = next;
        Accelerate(maxSpeed);
        return;
    }
    // Coasting, braking or engine off choose the gear at coastLoad. A drop into reverse with the
    // engine running starts the longer 240 shift time.
    int const next = DetermineCurrentGear(speed, coastLoad, false);
    if (!engineOff && next == -1 && gear != -1) shiftTime = 240;
    gear = next;
    if (brake || engineOff) Backward(0);
}

// Keeps a ring of recent steer values with a running sum, adjusted by the value falling out.
// Steers under 35% of maxSteer count as 0. A mean at or above 75% of maxSteer marks sliding and
// costs speed. Example: slideSpeed 0.2, speed 0.3, m 1 gives span ≈ 0.1846 and loss = 0.015 * 1 *
// 0.1 / 0.1846 ≈ 0.0081, so speed drops about 0.8%. Larger m is capped by the 0.985 floor.
void CarPhysicsSelf::SlideBySteer() {
    // At or below slideSpeed, and also when speed is NaN, the history is cleared, so a slide must
    // rebuild from fresh samples.
    if (!(speed > slideSpeed)) {
        ClearSteerHistory();
        return;
    }
    float const v = std::fabs(steer) >= 0.35f * maxSteer ? steer : 0.0f;
    if (steerFull) steerSum -= steerHistory[steerIndex];
    steerHistory[steerIndex] = v;
    steerSum += v;
    if (++steerIndex == kSteerHistory) {
        steerIndex = 0;
        steerFull = true;
    }
    // Before the ring first wraps, the mean covers only the samples written; steerIndex is at
    // least 1 here.
    float const mean = steerFull ? steerSum / kSteerHistory : steerSum / steerIndex;
    float const m = maxSteer != 0.0f ? std::fabs(mean / maxSteer) : 0.0f;
    slidingBySteer = m >= 0.75f;
    float const span = kSlideTopSpeed - slideSpeed;
    if (slidingBySteer && span > 0.0f) {
        float const loss = 0.014999986f * (m - 0.75f) * 4.0f * (std::min(speed, kSlideTopSpeed) - slideSpeed) / span;
        speed *= std::max(1.0f - loss, 0.985f);
    }
}

// Returns the gear and, with no body, returns it without moving anything.
int CarPhysicsSelf::Update(unsigned dt, bool holdStill) {
    if (!body) return gear;
    // Stores the z-axis column of worldMatrix in the statics shared with PhysicsBox, where other
    // code can read the user's heading.
    PhysicsBox::player_dx = worldMatrix.m[2];
    PhysicsBox::player_dz = worldMatrix.m[10];

    Gearbox(holdStill);
    SlideBySteer();

    float* const p0 = Particle(0);
    float* const p1 = Particle(1);
    float* const p2 = Particle(2);
    float* const p3 = Particle(3);
    // Corner 0 to corner 1 is the right edge and corner 0 to corner 3 the forward edge. The
    // steered vector bends forward by steer times right and is then rescaled to the forward edge's
    // length, so steering turns the push without changing its size.
    Vector const origin(p0[0], p0[1], p0[2]);
    Vector const right = Vector(p1[0], p1[1], p1[2]) - origin;
    Vector const direction = Vector(p3[0], p3[1], p3[2]) - origin;
    float const lengthD = SelvaEngine::SVMath::VectorLength(direction);
    steerVector = direction + right * steer;
    Vector straight = direction;
    float lengthS = SelvaEngine::SVMath::VectorLength(steerVector);
    if (lengthS > 0.0f) steerVector = steerVector * (lengthD / lengthS);
    // A NaN component zeroes both vectors and requests a reset, so no NaN reaches the particles
    // this frame.
    if (IsBad(steerVector.x) || IsBad(steerVector.y) || IsBad(steerVector.z)) {
        steerVector = straight = Vector(0.0f, 0.0f, 0.0f);
        resetRequested = true;
    }
    lengthS = SelvaEngine::SVMath::VectorLength(steerVector);
    // An infinite length is replaced by 1 so the later division stays finite.
    if (std::isinf(lengthS)) {
        lengthS = 1.0f;
        resetRequested = true;
    }

    // Averages each particle's displacement over the last step (previous minus position) and
    // scales its length by 0.0025. The result has no sign; GetCurrentSpeed takes the sign from
    // speed.
    float const* particles = body->system->particles;
    Vector moved(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < PhysicsBox::kParticles; ++i) {
        float const* q = particles + i * kParticleFloats;
        moved = moved + Vector(q[kPrevious] - q[kPosition], q[kPrevious + 1] - q[kPosition + 1],
                               q[kPrevious + 2] - q[kPosition + 2]);
    }
    measuredSpeed = SelvaEngine::SVMath::VectorLength(moved * (1.0f / PhysicsBox::kParticles)) * 0.0025f;

    // After a wall contact, a speed above twice maxSpeed is replaced by the measured one. A
    // positive speed instead blends toward the measured speed with a weight of half the speed.
    // Example: speed 0.4 and measured 0.1 give 0.4 * 0.8 + 0.1 * 0.2 = 0.34.
    if (!resetRequested && body->system->touchedStatic) {
        staticCollision = true;
        if (speed > 2.0f * maxSpeed) {
            speed = measuredSpeed;
        } else if (speed > 0.0f) {
            speed = speed * (1.0f - 0.5f * speed) + measuredSpeed * 0.5f * speed;
        }
    }
    // Counts consecutive frames of wall contact with a surface type on both sides; any other frame
    // resets the count to 0.
    scrapeCount = (staticCollision && surfaceA != 0 && surfaceB != 0) ? scrapeCount + 1 : 0;

    // The body sets 1 on a new car contact. This takes 2.5% off a speed above 65% of maxSpeed
    // once, then counts the value down each frame, stopping at -1000.
    if (body->dynamicCollision == 1) {
        dynamicCollision = true;
        if (speed > 0.65f * maxSpeed) speed *= 0.975f;
        body->dynamicCollision = 0;
    } else if (body->dynamicCollision > -1000) {
        --body->dynamicCollision;
    }

    // Both vectors are scaled by speed over the steered length, so the push follows speed. A zero
    // or NaN length leaves the car unpushed.
    if (lengthS == 0.0f || IsBad(lengthS)) {
        steerVector = straight = Vector(0.0f, 0.0f, 0.0f);
    } else {
        steerVector = steerVector * (speed / lengthS);
        straight = straight * (speed / lengthS);
    }

    // Without gas or brake, speed drifts toward 0 by 0.00025 per frame and never crosses it.
    if (!gas && !brake) speed = speed > 0.0f ? std::max(speed - 0.00025f, 0.0f) : std::min(speed + 0.00025f, 0.0f);

    // Front corners 2 and 3 take the steered vector and rear corners 1 and 0 the straight one.
    // Side A (corners 1 and 2) uses gripA and needs corner 2 on the floor; side B (corners 0 and
    // 3) uses gripB and needs corner 3. Moving only the position also adds velocity through the
    // next integration step.
    float const step = static_cast<float>(dt) * 0.5f;
    if (OnFloor(2)) {
        // Once the car has scraped a wall for more than 10 frames, the steered push on side A
        // grows by 35%.
        if (scrapeCount > 10) steerVector = steerVector * 1.35f;
        for (int k = 0; k < 3; ++k) {
            p2[k] += step * steerVector[k] * gripA;
            p1[k] += step * straight[k] * gripA;
        }
    }
    if (OnFloor(3)) {
        for (int k = 0; k < 3; ++k) {
            p3[k] += step * steerVector[k] * gripB;
            p0[k] += step * straight[k] * gripB;
        }
    }

    TrackProgress(direction);

    PublishFrame(true);
    steer = 0.0f;
    lastX = worldMatrix.m[3];
    lastZ = worldMatrix.m[11];
    // 0 when the gear is unchanged, 1 after an upshift, 2 after a downshift.
    shiftIndicator = gear == prevGear ? 0 : (gear > prevGear ? 1 : 2);
    prevGear = gear;
    return gear;
}

// Returns early when splineId is out of range, which includes having no track curve (count 0). A
// cosine below -0.5 between the forward edge and the way to the current control point, more than
// 120 degrees apart, marks the car as going the wrong way.
void CarPhysicsSelf::TrackProgress(Vector const& direction) {
    int const count = trackSpline ? trackSpline->getCPCount() : 0;
    if (splineId < 0 || splineId >= count) return;
    float const* p0 = Particle(0);
    float cp[3];
    trackSpline->getCP(splineId, cp);
    Vector const toPoint(cp[0] - p0[0], cp[1] - p0[1], cp[2] - p0[2]);
    float const lengthTo = SelvaEngine::SVMath::VectorLength(toPoint);
    float const lengthD = SelvaEngine::SVMath::VectorLength(direction);
    float const dot = (lengthTo > 0.0f && lengthD > 0.0f)
                          ? SelvaEngine::SVMath::VectorDot(toPoint, direction) / (lengthTo * lengthD)
                          : 0.0f;
    correctDirection = !(dot < -0.5f);

    bool resynced = false;
    // On track 0 the body's tile is matched against the resync rows; a row whose point lies within
    // kProgressBox of corner 0 on x and z sets splineId to that row's segment.
    if (GameData::current_track == 0) {
        // The body may be NaN or far off in the update that asks for its reset.
        int const tileX = TileIndex(p0[0]);
        int const tileZ = TileIndex(p0[2]);
        for (int r = 0; r < body->resyncCount && !resynced; ++r) {
            if (body->resyncTileX[r] != tileX || body->resyncTileZ[r] != tileZ) continue;
            // Table points are stored shifted by TILE_HALF relative to world coordinates.
            float const x = static_cast<float>(body->resyncPointX[r] - TILE_HALF);
            float const z = static_cast<float>(body->resyncPointZ[r] - TILE_HALF);
            if (std::fabs(x - p0[0]) < kProgressBox && std::fabs(z - p0[2]) < kProgressBox) {
                // A row naming a point past this curve's end is not ours.
                if (body->resyncSegment[r] < count) splineId = body->resyncSegment[r];
                resynced = true;
            }
        }
    }
    // Otherwise, reaching the current control point within kProgressBox on x and z advances the
    // index. Passing the last point wraps it to 0 and sets passedLastSplineId.
    if (!resynced && std::fabs(p0[0] - cp[0]) < kProgressBox && std::fabs(p0[2] - cp[2]) < kProgressBox) {
        if (++splineId >= count) {
            splineId = 0;
            passedLastSplineId = true;
        }
    }
    // Runs updateSplinePos four times per frame, each time feeding the curve its own segment and
    // segmentT fields.
    if (collisionSpline && collisionSpline->getCPCount() >= 2) {
        for (int i = 0; i < 4; ++i) {
            collisionSpline->updateSplinePos(p0[0], p0[1], p0[2], collisionSpline->segment, collisionSpline->segmentT);
        }
    }
}

}  // namespace Physics
