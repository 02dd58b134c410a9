/*
 * Drives a computer car toward a target point on the track curve. Each Update runs the automatic
 * gearbox and turns the direction to the target, or a push after a bump, into a velocity whose
 * length is the speed. It moves the front wheel particles by that velocity and moves the target on
 * once the car is near it. Each new target is shifted sideways by a random lane amount. PostUpdate
 * counts down timers that pace the stuck check and the re-orthonormalising of the frame.
 */
#include "CarPhysicsKI.h"

#include <algorithm>
#include <cmath>

#include "ParticleSystem.h"
#include "PhysicsBox.h"
#include "Race/Spline.h"
#include "SVRandom.h"

namespace Physics {

using SelvaEngine::SVMath::Vector;

CarPhysicsKI::CarPhysicsKI()
    : fakeMaxSpeed(0.0f),
      baseLoad(0.85f),
      laneRange(2),
      reorthoTime(0),
      stuckCheckTime(0),
      ignoreBump(false),
      shiftLoad(0.9f) {}

CarPhysicsKI::~CarPhysicsKI() = default;

void CarPhysicsKI::Initialize(SelvaEngine::PaintCanvas* c, Spline* track, Spline* collision, float width,
                              float height, float length, float x, float y, float z, unsigned t) {
    CarPhysics::Initialize(c, track, collision, width, height, length, x, y, z, t);
    // The generator is created here; Gearbox, Heading and NextTarget use it, so Initialize must
    // run before Update.
    random = std::make_unique<SelvaEngine::SVRandom>();
}

void CarPhysicsKI::ResetData() {
    CarPhysics::ResetData();
    // A computer car starts with the throttle on.
    gas = true;
    brake = false;
    ignoreBump = false;
    shiftLoad = 0.9f;
    laneRange = 2;
}

void CarPhysicsKI::SetDrivingAttributes(float top, float steering, int gears, float* low, float* high, float* accel,
                                        float brakeValue, float slide) {
    CarPhysics::SetDrivingAttributes(top, steering, gears, low, high, accel, brakeValue, slide);
    fakeMaxSpeed = top;
}

void CarPhysicsKI::SetFakeMaxSpeed(float top, int lanes, float load) {
    fakeMaxSpeed = top;
    // The lane range is held to 2..200 and the base load is capped at 0.85.
    laneRange = std::min(std::max(lanes, 2), 200);
    baseLoad = std::min(load, 0.85f);
}

void CarPhysicsKI::PostUpdate(unsigned dt) {
    CarPhysics::PostUpdate(dt);
    stuckCheckTime -= static_cast<int>(dt);
    reorthoTime -= static_cast<int>(dt);
}

void CarPhysicsKI::Gearbox() {
    if (gas && speed < fakeMaxSpeed) {
        int const next = DetermineCurrentGear(speed, shiftLoad, true);
        if (next != gear) {
            // The shift pause lasts 120 ms, and Accelerate coasts on the last acceleration
            // meanwhile.
            shiftTime = 120;
            // Each change picks a new load, so the shift points vary a little.
            shiftLoad = (10 - random->nextInt(20)) * 0.01f + baseLoad;
        }
        gear = next;
        Accelerate(fakeMaxSpeed);
        return;
    }
    // Off the gas, or at the fake top speed, the gear is picked for coasting; the load of 1.1 is
    // clamped to 1 inside.
    int const next = DetermineCurrentGear(speed, 1.1f, false);
    if (next == -1 && gear != -1) shiftTime = 240;
    gear = next;
    // With the engine off, Backward brakes the forward motion.
    if (engineOff) Backward(0);
}

Vector CarPhysicsKI::Heading() {
    // A counter of exactly 1 flags the collision and draws again whether this bump is ignored.
    if (body->dynamicCollision == 1) {
        dynamicCollision = true;
        ignoreBump = random->nextInt(100) > 50;
    }
    Vector heading;
    if (body->dynamicCollision > 0 && !ignoreBump) {
        staticCollision = true;
        // A bump above 65% of top speed cuts the speed to 55%.
        if (speed > 0.65f * maxSpeed) speed *= 0.55f;
        heading = Vector(PhysicsBox::player_dx, 0.0f, PhysicsBox::player_dz);
    } else {
        float const* p0 = Particle(0);
        heading = target - Vector(p0[0], p0[1], p0[2]);
    }
    float const length = SelvaEngine::SVMath::VectorLength(heading);
    // The direction is scaled to the length speed; a zero or NaN length gives no push.
    heading = (length == 0.0f || std::isnan(length)) ? Vector(0.0f, 0.0f, 0.0f) : heading * (speed / length);
    // The body's bump counter drops by one per step.
    if (body->dynamicCollision > 0) --body->dynamicCollision;
    return heading;
}

void CarPhysicsKI::NextTarget() {
    float const* p0 = Particle(0);
    auto near = [&] { return std::fabs(p0[0] - target.x) < kTargetBox && std::fabs(p0[2] - target.z) < kTargetBox; };
    if (!near()) return;
    int const count = trackSpline->getCPCount();
    // Points closer together than the box are skipped; a curve that lies
    // wholly inside it ends the search at its first point.
    bool found = false;
    // The search tries up to count + 1 points, so it ends even when every point is near.
    for (int i = 0; i <= count && !found; ++i) {
        if (++splineId >= count) {
            splineId = 0;
            passedLastSplineId = true;
        }
        target = TrackPoint(splineId);
        found = !near();
    }
    if (!found) {
        splineId = 0;
        passedLastSplineId = true;
        target = TrackPoint(0);
    }
    float axis[3];
    trackSpline->getRight(splineId, axis);
    laneAxis = Vector(axis[0], axis[1], axis[2]);
    // The offset is w steps along the point's right axis. A result of 0 becomes 1: lane range 2
    // with a draw of 2 gives w = 1.
    int const n = random->nextInt(2 * laneRange);
    int w = laneRange - n;
    if (w == 0) w = 1;
    target += laneAxis * static_cast<float>(w);
}

void CarPhysicsKI::StuckCheck() {
    if (stuckCheckTime >= 0) return;
    stuckCheckTime = kStuckCheckMs;
    // The stuck check runs once per kStuckCheckMs. A move under 10 in x and under 20 in z while
    // the speed is above 0.07 counts once, and the fifth count in a row requests a reset, which
    // PostUpdate's countdown carries out.
    float const x = worldMatrix.m[3], z = worldMatrix.m[11];
    if (std::fabs(x - lastX) < 10.0f && std::fabs(z - lastZ) < 20.0f && speed > 0.07f) {
        if (++stuckCount > 4) resetRequested = true;
    } else {
        stuckCount = 0;
    }
}

int CarPhysicsKI::Update(unsigned dt, bool holdStill) {
    if (!body) return gear;
    // A curve of fewer than two points gives nothing to drive to: the car stands.
    bool const drives = trackSpline && trackSpline->getCPCount() >= 2 && body->system->isActive();
    if (drives) {
        if (!holdStill) Gearbox();
        Vector const heading = Heading();
        // The push scales with the step time and the surface grip: dt 16 with grip 0.55 moves the
        // wheels 8.8 times the heading.
        float const step = static_cast<float>(dt) * grip;
        // Only the front wheels pull; the sticks drag the rest of the box along.
        for (int i = 2; i <= 3; ++i) {
            if (!OnFloor(i)) continue;
            float* p = Particle(i);
            for (int k = 0; k < 3; ++k) p[k] += step * heading[k];
        }
        NextTarget();
    }
    // The frame is re-orthonormalised only when its timer has run out, and the timer then
    // restarts.
    bool const reortho = reorthoTime < 1;
    if (reortho) reorthoTime = kReorthoMs;
    PublishFrame(reortho);
    StuckCheck();
    // These are stored after the stuck check, so the next check compares against this step's
    // position.
    lastX = worldMatrix.m[3];
    lastZ = worldMatrix.m[11];
    // The indicator is 1 for a shift up, 2 for a shift down and 0 for no change.
    shiftIndicator = gear == prevGear ? 0 : (gear > prevGear ? 1 : 2);
    prevGear = gear;
    return gear;
}

}  // namespace Physics
