/*
 * Implements the shared drive model: Accelerate, Brake and Backward change the scalar speed from
 * the gear tables, DetermineCurrentGear maps a speed to a gear, and PostUpdate ages the brake and
 * shift timers and puts back a car whose pose stays bad. Initialize must run first, because it
 * creates the physics box that the pose queries read. SetDrivingAttributes then supplies the gear
 * tables, which are indexed by gear - 1 and read only while gear lies in 1..gearCount.
 * PublishFrame reads the pose back into worldMatrix and hands it to the canvas.
 */
#include "CarPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameData.h"
#include "PaintCanvas.h"
#include "ParticleSystem.h"
#include "PhysicsBox.h"
#include "Race/Spline.h"
#include "TileWorld.h"

namespace Physics {

using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// How long, in ms, a bad pose must last before Recover runs.
constexpr int kRecoverDelayMs = 2500;
// A car whose four wheel particles have not all touched the floor for longer than this counts as
// being in a bad pose.
constexpr int kMaxAirTimeMs = 3500;

// The engine curve of gear g at r (0..10 across the gear's band), in tenths.
double GearCurve(int g, int gearCount, double r) {
    double const r2 = r * r, r3 = r2 * r, r4 = r3 * r, r5 = r4 * r;
    // Gears below 1 or above 7 give 0, and gear 4 uses its own curve in a five-gear box. Example:
    // gear 3 at r = 5 gives 2.9998 + 1.8335 + 3.75 - 2.0875 ≈ 6.50 tenths.
    switch (g) {
        case 1: return 6.0017 - 0.0667 * r + 0.7418 * r2 - 0.1588 * r3 + 0.0082 * r4;
        case 2: return 0.4707 + 0.6552 * r + 0.7424 * r2 - 0.1768 * r3 + 0.0174 * r4 - 0.000046998 * r5;
        case 3: return 2.9998 + 0.3667 * r + 0.15 * r2 - 0.0167 * r3 - 0.0000000084779 * r4;
        case 4:
            if (gearCount == 5) return 4.00002 - 0.2762 * r + 0.4873 * r2 - 0.0863 * r3 + 0.0038 * r4;
            return 4.0 + 0.5952 * r - 0.0198 * r2 - 0.004 * r3;
        case 5: return 3.0 + 0.1885 * r + 0.0903 * r2 - 0.0109 * r3;
        case 6:
        case 7: return 2.5 + 0.9024 * r - 0.0714 * r2 - 0.0024 * r3;
        default: return 0.0;
    }
}

}  // namespace

CarPhysics::CarPhysics()
    : canvas(nullptr),
      trackSpline(nullptr),
      collisionSpline(nullptr),
      body(nullptr),
      transform(0xFFFFFFFFu),
      maxSpeed(0.0f),
      speed(0.0f),
      steer(0.0f),
      maxSteer(0.0f),
      prevSpeed(0.0f),
      prevSpeed2(0.0f),
      gearCount(0),
      gear(0),
      prevGear(0),
      shiftTime(0),
      gearLow(nullptr),
      gearHigh(nullptr),
      gearAccel(nullptr),
      highestAcceleration(0.0f),
      brakeForce(0.0f),
      lastAcceleration(0.0f),
      splineId(0),
      passedLastSplineId(false),
      engineOff(false),
      grip(1.0f),
      surface(0),
      airTime(0),
      resetCountdown(kRecoverDelayMs),
      resetRequested(false),
      stuckCount(0),
      gas(false),
      brake(false),
      brakeTime(0),
      reversing(false),
      lastX(0.0f),
      lastZ(0.0f),
      measuredSpeed(0.0f),
      dynamicCollision(false),
      staticCollision(false),
      shiftIndicator(0),
      steerSum(0.0f),
      steerHistory(),
      steerIndex(0),
      steerFull(false),
      slidingBySteer(false),
      slideSpeed(0.0f) {}

// The box and the three gear arrays are owned here; the canvas and the splines are not freed.
CarPhysics::~CarPhysics() {
    delete body;
    delete[] gearLow;
    delete[] gearHigh;
    delete[] gearAccel;
}

void CarPhysics::Initialize(SelvaEngine::PaintCanvas* c, Spline* track, Spline* collision, float width, float height,
                            float length, float x, float y, float z, unsigned t) {
    // A repeated Initialize replaces the old box.
    delete body;
    body = new PhysicsBox(width, height, length, x, y, z, 0.1f, 0.25f);
    body->system->activateCollisionSets(true);
    body->setPlayer(true);
    canvas = c;
    trackSpline = track;
    collisionSpline = collision;
    transform = t;
    // A gearCount of 0 turns off the gear lookups until SetDrivingAttributes runs again; the
    // arrays themselves are kept.
    gearCount = 0;
    maxSpeed = 0.0f;
    ResetData();
}

void CarPhysics::ClearSteerHistory() {
    steerSum = 0.0f;
    for (float& v : steerHistory) v = 0.0f;
    steerIndex = 0;
    steerFull = false;
    slidingBySteer = false;
}

void CarPhysics::ResetData() {
    speed = steer = prevSpeed = prevSpeed2 = lastAcceleration = 0.0f;
    ClearSteerHistory();
    splineId = 0;
    passedLastSplineId = engineOff = resetRequested = false;
    steerVector = Vector(0.0f, 0.0f, 0.0f);
    stuckCount = airTime = 0;
    // A fresh car waits the full delay before a pose it starts in can put it back.
    resetCountdown = kRecoverDelayMs;
    gear = prevGear = shiftTime = 0;
    shiftIndicator = 0;
    gas = brake = reversing = false;
    brakeTime = 0;
    dynamicCollision = staticCollision = false;
    grip = 1.0f;
    surface = 0;
    if (collisionSpline) {
        collisionSpline->segment = 0;
        collisionSpline->segmentT = 0.0f;
    }
    if (body) {
        // lastX and lastZ come from the translation cells m[3] and m[11].
        worldMatrix = body->getTransform(worldMatrix);
        lastX = worldMatrix.m[3];
        lastZ = worldMatrix.m[11];
    }
}

void CarPhysics::SetDrivingAttributes(float top, float steering, int gears, float* low, float* high, float* accel,
                                      float brakeValue, float slide) {
    // An array passed in again is kept rather than freed, so sending the same tables twice is
    // allowed.
    if (low != gearLow) delete[] gearLow;
    if (high != gearHigh) delete[] gearHigh;
    if (accel != gearAccel) delete[] gearAccel;
    maxSpeed = top;
    maxSteer = steering;
    // A missing array or a count below 1 leaves gearCount at 0, and the gear lookups then treat
    // the car as having no gears.
    gearCount = (low && high && accel && gears > 0) ? gears : 0;
    gearLow = low;
    gearHigh = high;
    gearAccel = accel;
    brakeForce = brakeValue;
    slideSpeed = slide;
    highestAcceleration = 0.0f;
    for (int i = 0; i < gearCount; ++i) highestAcceleration = std::max(highestAcceleration, gearAccel[i]);
    // The current gear is lowered to the new count when it lies above it.
    gear = std::min(gear, gearCount);
}

void CarPhysics::SetInitialPath(TileWorld* world, float offsetX, float offsetZ, float heading, int id) {
    if (!trackSpline) return;
    int const count = trackSpline->getCPCount();
    if (count < 1) return;
    // A bad index falls back to the first control point instead of failing.
    if (id < 0 || id >= count) {
        std::printf("SetInitialPath: control point %d of %d, using 0\n", id, count);
        id = 0;
    }
    splineId = id;
    trackSpline->segment = 0;
    Vector const p = TrackPoint(id);
    // A computer car heads on from the point it starts at.
    target = p;
    // The heading counts 65536 units per full turn, so 16384 is a quarter turn (π/2).
    float const theta = heading / 65536.0f * kTwoPi;
    Matrix m;
    SelvaEngine::SVMath::MatrixSetRotation(m, 0.0f, theta, 0.0f);
    // The car rests half its height above the ground, or 20 when it has no box yet.
    float const half = body ? body->height * 0.5f : 20.0f;
    float const ground = world ? world->getY(p.x, p.z) : p.y;
    // The offset is rotated by the heading before it is added: offsetX 10 at a quarter turn (c 0,
    // s 1) moves the car 10 along z.
    float const c = std::cos(theta), s = std::sin(theta);
    SelvaEngine::SVMath::MatrixSetTranslation(m, p.x + offsetX * c - offsetZ * s, ground + half,
                                              p.z + offsetX * s + offsetZ * c);
    if (body) body->setTransformation(m);
    PublishFrame(false);
    passedLastSplineId = false;
}

void CarPhysics::Add2Physics(PhysicsSolver* solver) {
    if (body && solver) body->add2Physics(solver);
}

void CarPhysics::SetDrivingStates(bool gasOn, bool brakeOn) {
    brake = brakeOn;
    // Brake wins over gas, so holding both brakes.
    gas = brakeOn ? false : gasOn;
}

void CarPhysics::ShiftGearUp() {
    if (gear < gearCount) ++gear;
}

void CarPhysics::ShiftGearDown() {
    // Down-shifting stops at -1, the same gear DetermineCurrentGear returns for a negative speed;
    // ShiftGearUp stops at gearCount.
    if (gear >= 0) --gear;
}

void CarPhysics::EngineOff() {
    engineOff = true;
    // With the full brake time already set, BrakeStep applies twice brakeForce from the first
    // step: the ramped part at its maximum plus the engine-off part.
    brakeTime = kFullBrakeMs;
}

float CarPhysics::GripOf(int type) {
    switch (type) {
        case 2: return 0.9f;
        case 3: return 0.55f;
        default: return 1.0f;
    }
}

void CarPhysics::SetSurface(int type) {
    grip = GripOf(type);
    // Only types 1 to 3 are stored; every other value is stored as 0 with grip 1.
    surface = static_cast<unsigned char>(type >= 1 && type <= 3 ? type : 0);
}

int CarPhysics::DetermineCurrentGear(float v, float load, bool accelerating) const {
    // Loads above 1 are clamped, so a threshold never passes its gear's top.
    load = std::min(load, 1.0f);
    // A gear's threshold lies between its low and high speed, chosen by the load l.
    auto threshold = [&](int i, float l) { return maxSpeed * (gearLow[i] + (gearHigh[i] - gearLow[i]) * l); };
    if (accelerating) {
        bool full = false;
        for (int i = 0; i < gearCount; ++i) {
            // Once the speed is below the next gear's start, the full band is used. Example:
            // maxSpeed 100, low {0, 0.3}, high {0.4, 0.8}, load 0.5. At v 25, 30 > 25 sets full,
            // the threshold is 40, and the result is gear 1. At v 35, gear 1's threshold is 20,
            // the last gear uses 80, and the result is 2.
            if (i + 1 < gearCount && maxSpeed * gearLow[i + 1] > v) full = true;
            float const l = (full || i == gearCount - 1) ? 1.0f : load;
            if (v <= threshold(i, l)) return v < 0.0f ? -1 : i + 1;
        }
        // A speed above every threshold gives 0.
        return 0;
    }
    if (v < 0.0f) return -1;
    // Coasting keeps the current gear while the speed reaches its threshold. Otherwise it returns
    // the highest lower gear whose threshold the speed still reaches, and 0 below all of them.
    int const g = std::min(gear < 1 ? 0 : gear, gearCount);
    if (g >= 1 && v >= threshold(g - 1, load)) return g;
    for (int i = g - 2; i >= 0; --i) {
        if (v >= threshold(i, load)) return i + 1;
    }
    return 0;
}

void CarPhysics::Accelerate(float limit) {
    if (engineOff) return;
    // During a shift the gear curve is not read; the last acceleration keeps being added and fades
    // by 10% per call.
    if (shiftTime > 0) {
        speed += lastAcceleration;
        lastAcceleration *= 0.9f;
        return;
    }
    float a = 0.0f;
    float b = 0.0f;
    if (gear >= 1 && gear <= gearCount) {
        float const low = maxSpeed * gearLow[gear - 1];
        float const band = maxSpeed * gearHigh[gear - 1] - low;
        // p is the position in the gear's band in percent and b is the same in tenths, the curve's
        // input: speed 60 in a band of 40..80 gives p 50 and b 5.
        float const p = band != 0.0f ? (speed - low) * 100.0f / band : 0.0f;
        b = p * 0.1f;
        float const r = std::min(std::max(b, 0.0f), 100.0f);
        float v = static_cast<float>(GearCurve(gear, gearCount, r) * 0.1);
        // Below the band the pull fades linearly (b = -5 halves it) and reaches 0 at b = -10 or
        // lower; above b = 10 it is 0.
        if (b < 0.0f) {
            v = b > -10.0f ? v * (b + 10.0f) / 10.0f : 0.0f;
            v = std::min(v, 1.0f);
        } else if (b > 10.0f) {
            v = 0.0f;
        } else {
            v = std::min(v, 1.0f);
        }
        a = v * gearAccel[gear - 1];
    } else if (gear <= 0 && gearCount > 0) {
        // Without a forward gear the speed gains only when it is negative, by 0.45 of first gear's
        // acceleration.
        a = speed < 0.0f ? gearAccel[0] * 0.45f : 0.0f;
    }
    // The speed decays by 0.05% per call, or by 0.5% with the manual gearbox when b is past 11.
    float const k = (GameData::manual_gear_change && b > 11.0f) ? 0.995f : 0.9995f;
    speed = std::min(speed * k + a, limit);
    lastAcceleration = a;
}

void CarPhysics::BrakeStep() {
    // The force grows with the time the brake has been held. Example: brakeTime 175 and brakeForce
    // 0.2 give 0.1 per call.
    float const force = brakeTime * brakeForce / kFullBrakeMs + (engineOff ? brakeForce : 0.0f);
    // Braking stops at 0 and never reverses the direction.
    if (speed > 0.0f) {
        speed = std::max(speed - force, 0.0f);
    } else if (speed < 0.0f) {
        speed = std::min(speed + force, 0.0f);
    }
}

void CarPhysics::Brake() {
    // No braking while a shift is running.
    if (shiftTime > 0) return;
    BrakeStep();
}

void CarPhysics::Backward(int) {
    if (shiftTime > 0) return;
    // While the car still moves forward, reverse acts as a brake.
    if (speed > 0.0f) {
        BrakeStep();
        return;
    }
    if (engineOff || gearCount < 1) return;
    reversing = true;
    float const floor = -0.25f * maxSpeed;
    // Each call moves 0.4 of first gear's acceleration toward a floor of a quarter of the top
    // speed backwards: maxSpeed 40 gives -10.
    if (speed > floor) speed = std::max(speed - 0.4f * gearAccel[0], floor);
}

void CarPhysics::PostUpdate(unsigned dt) {
    int const ms = static_cast<int>(dt);
    // The brake ramps up by the step time while held, up to kFullBrakeMs, and drops straight to 0
    // when released.
    bool const holding = brake || engineOff || (GameData::manual_gear_change && gas && gear == -1);
    brakeTime = holding ? std::min(brakeTime + ms, static_cast<int>(kFullBrakeMs)) : 0;
    if (shiftTime > 0) shiftTime -= ms;
    if (body) {
        // The air time runs until all four wheel particles are on the floor together.
        airTime = (OnFloor(0) && OnFloor(1) && OnFloor(2) && OnFloor(3)) ? 0 : airTime + ms;
        // The car counts as on its side when particle 4 is less than 20 above particle 0.
        bool const onSide = Particle(4)[1] < Particle(0)[1] + 20.0f;
        if (onSide || body->isFlipped() || resetRequested || airTime > kMaxAirTimeMs) {
            resetCountdown -= ms;
            if (resetCountdown < 0) Recover();
        } else {
            resetCountdown = kRecoverDelayMs;
        }
    }
    reversing = false;
    prevSpeed2 = prevSpeed;
    prevSpeed = speed;
}

void CarPhysics::Recover() {
    // A fresh countdown makes the next Recover wait the full delay again.
    resetCountdown = kRecoverDelayMs;
    int const count = trackSpline ? trackSpline->getCPCount() : 0;
    if (count >= 2) {
        int const s = (splineId >= 0 && splineId < count) ? splineId : 0;
        // The previous point wraps to the last one when the car heads for point 0.
        int const p = s == 0 ? count - 1 : s - 1;
        Vector const from = TrackPoint(p);
        Vector const delta = TrackPoint(s) - from;
        // Two equal points give no heading: leave the car where it is.
        if (SelvaEngine::SVMath::VectorLength(delta) > 0.0f) {
            Vector const d = SelvaEngine::SVMath::VectorNormalize(delta);
            // The rotation comes from the unit segment direction d, and the translation puts the
            // car 50 above the previous control point.
            Matrix m(d.z, 0.0f, d.x, from.x, 0.0f, 1.0f, d.y, from.y + 50.0f, -d.x, 0.0f, d.z, from.z);
            body->setTransformation(m);
            PublishFrame(false);
        }
    }
    // The speed and air time are cleared even when the car is not moved.
    speed = 0.0f;
    airTime = 0;
    resetRequested = false;
}

Vector CarPhysics::TrackPoint(int i) const {
    float p[3];
    trackSpline->getCP(i, p);
    return Vector(p[0], p[1], p[2]);
}

void CarPhysics::PublishFrame(bool orthonormalise) {
    if (!body) return;
    worldMatrix = body->getTransform(worldMatrix);
    if (orthonormalise) ComputeMatrix(worldMatrix);
    if (canvas) canvas->TransformSetLocal(transform, worldMatrix);
}

int CarPhysics::GetCurrentSpeedPercent() const {
    if (maxSpeed == 0.0f) return 0;
    float const v = GetCurrentSpeed() * 100.0f / maxSpeed;
    // A percent of 100 or more, or a NaN, returns 100; reversing gives a negative percent.
    if (!(v < 100.0f)) return 100;
    return static_cast<int>(v);
}

int CarPhysics::GetCurrentSteerPercent() const {
    if (maxSteer == 0.0f) return 0;
    return static_cast<int>(steer * 100.0f / maxSteer);
}

float CarPhysics::GetCurrentGearPercent() const {
    if (gear < 1 || gear > gearCount) return 0.0f;
    float const low = maxSpeed * gearLow[gear - 1];
    float const band = maxSpeed * gearHigh[gear - 1] - low;
    if (band == 0.0f) return 0.0f;
    return std::min(std::max((speed - low) * 100.0f / band, 0.0f), 100.0f);
}

float CarPhysics::SoundGetGearPercent() const {
    if (gear < 1 || gear > gearCount) {
        if (maxSpeed == 0.0f) return 0.0f;
        // Outside the gears the sound follows the reverse speed: at the reverse floor of -0.25 ×
        // maxSpeed it gives 70.
        return std::min(speed * -70.0f / (0.25f * maxSpeed), 100.0f);
    }
    // The band starts at 90% of the previous gear's top. Example: maxSpeed 100, tops 0.4 and 0.8,
    // gear 2: bottom 36, band 44, and speed 58 gives 50%.
    float const bottom = gear == 1 ? 0.0f : 0.9f * maxSpeed * gearHigh[gear - 2];
    float const band = maxSpeed * gearHigh[gear - 1] - bottom;
    if (band == 0.0f) return 0.0f;
    return std::min(std::max((speed - bottom) * 100.0f / band, 0.0f), 100.0f);
}

float* CarPhysics::Particle(int i) const {
    // Each particle takes kParticleFloats floats, and its position starts at offset kPosition.
    return body->system->particles + i * kParticleFloats + kPosition;
}

bool CarPhysics::OnFloor(int i) const { return body->system->onFloor[i]; }

float CarPhysics::GetDistanceToNextSplinePoint() const {
    if (!body || !trackSpline || splineId < 0 || splineId >= trackSpline->getCPCount()) return 0.0f;
    Vector const c = TrackPoint(splineId);
    float const* p0 = Particle(0);
    // This is the larger of the x and z gaps; height is ignored.
    return std::max(std::fabs(p0[0] - c.x), std::fabs(p0[2] - c.z));
}

bool CarPhysics::IsLeftFromSpline() const {
    if (!body || !trackSpline || splineId < 0 || splineId >= trackSpline->getCPCount()) return false;
    Vector const c = TrackPoint(splineId);
    float const* p0 = Particle(0);
    float const* p1 = Particle(1);
    Vector const right(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
    // The result is true when the control point lies against the direction from particle 0 to
    // particle 1.
    return SelvaEngine::SVMath::VectorDot(c - Vector(p0[0], p0[1], p0[2]), right) < 0.0f;
}

void CarPhysics::GetWorldMatrix(float* out) const {
    if (body) body->getTransform(out);
}

Vector CarPhysics::GetCenterOffset() const { return body ? body->getCenter() : Vector(0.0f, 0.0f, 0.0f); }

Vector CarPhysics::GetWorldPosition() const {
    if (!body) return Vector(0.0f, 0.0f, 0.0f);
    float const* p0 = Particle(0);
    float const* p3 = Particle(3);
    // The point lies half the particle 0 to 3 span beyond particle 0, on the side away from
    // particle 3.
    return Vector(p0[0] - (p3[0] - p0[0]) * 0.5f, p0[1] - (p3[1] - p0[1]) * 0.5f, p0[2] - (p3[2] - p0[2]) * 0.5f);
}

void CarPhysics::ComputeMatrix(Matrix& m) {
    using namespace SelvaEngine::SVMath;
    dirAxis = VectorNormalize(MatrixGetDir(m));
    rightAxis = VectorNormalize(MatrixGetRight(m));
    // Up is the normalised cross product of dir and right, so it stands at a right angle to both.
    upAxis = VectorNormalize(VectorCross(dirAxis, rightAxis));
    Vector const* columns[3] = {&rightAxis, &upAxis, &dirAxis};
    for (int c = 0; c < 3; ++c) {
        // Right, up and dir go into columns 0 to 2 of the upper 3×3, and the translation cells are
        // left unchanged.
        m.m[c] = columns[c]->x;
        m.m[4 + c] = columns[c]->y;
        m.m[8 + c] = columns[c]->z;
    }
}

}  // namespace Physics
