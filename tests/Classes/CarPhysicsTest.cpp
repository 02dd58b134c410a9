// The drive models without a canvas: gears, throttle, brake and reverse, the
// recovery, steering, sliding, wheel pushes and progress, and whole laps of
// the sample race track.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameDataReset.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/StaticCollisionNode.h"
#include "PhysicsWorld.h"
#include "Race/CarSetup.h"
#include "SampleRace.h"

namespace {

using Physics::CarPhysicsSelf;
using Physics::kParticleFloats;
using Physics::kPosition;
using Physics::kPrevious;
using testing_support::PhysicsWorld;
using testing_support::SampleRace;

// Returns a fresh new[] array holding the first n values, so each model gets its own gear tables
// instead of pointing into the shared setup; whoever receives the array must free it with
// delete[].
template <typename T>
T* Copy(T const* values, int n) {
    T* out = new T[n];
    std::copy(values, values + n, out);
    return out;
}

// A model with car `car`'s tuning on the given curves, its body added to `solver`.
std::unique_ptr<CarPhysicsSelf> MakeModel(int car, Spline* track, Spline* collision, Physics::PhysicsSolver* solver) {
    // Every tuning value comes from this one setup, so the tests cover exactly the cars the game
    // defines.
    CarSetup const& c = CarSetupFor(car);
    auto m = std::make_unique<CarPhysicsSelf>();
    // The height passed on is at least 200, whatever the setup gives.
    m->Initialize(nullptr, track, collision, c.width, std::max(c.height, 200.0f), c.length, 0, 0, 0, 0);
    // Each gear table is copied with exactly c.gears entries, the count SetDrivingAttributes is
    // told.
    m->SetDrivingAttributes(c.topSpeed, c.steering, c.gears, Copy(c.gearLow, c.gears), Copy(c.gearHigh, c.gears),
                            Copy(c.gearAccel, c.gears), c.brake, c.corneringSpeed);
    // Tests of the gear, throttle and steering arithmetic pass a null solver and never step
    // physics. Otherwise the body must be added before the solver is initialized.
    if (solver) {
        m->Add2Physics(solver);
        solver->initialize();
    }
    return m;
}

// Checks three coordinates of particles 0 to 8 and the model speed, so a diverging step fails the
// test at once instead of spreading NaNs through later steps.
bool Finite(CarPhysicsSelf const& m) {
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(m.Particle(i)[k])) return false;
        }
    }
    return std::isfinite(m.speed);
}

// Restores the game data after every test, so a flag one test sets, such as manual gear change,
// cannot leak into the next.
class CarDriveModel : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ResetGameData(); }
};

// Car 0 on a flat 3 x 3 grid (walls where `sets` say), its body in the solver.
struct FlatGround {
    // Members are declared level, solver, model, so the level exists before the body runs. The
    // solver gets its world before MakeModel, which adds the body and initializes the solver. With
    // curves false the model gets no track or collision curve.
    explicit FlatGround(std::vector<std::vector<Physics::StaticCollisionNode*>> sets = {}, int height = 3,
                        bool curves = false)
        : level(3, height, 0, std::move(sets)) {
        solver.setWorld(level.world.get());
        model = MakeModel(0, curves ? &level.curve : nullptr, curves ? &level.curve : nullptr, &solver);
    }
    // Places the box centre at (x, 100, z), turned by `heading` radians, at rest.
    void Place(float x, float z, float heading = 0.0f) {
        // Rotation is set before translation on the same matrix. The centre is 100 above the
        // ground.
        SelvaEngine::SVMath::Matrix m;
        SelvaEngine::SVMath::MatrixSetRotation(m, 0, heading, 0);
        SelvaEngine::SVMath::MatrixSetTranslation(m, x, 100, z);
        model->body->setTransformation(m);
    }
    PhysicsWorld level;
    Physics::PhysicsSolver solver;
    std::unique_ptr<CarPhysicsSelf> model;
};

// ---- Gears, throttle, brake ----

TEST_F(CarDriveModel, PicksTheGearOfTheSpeedBand) {
    // Each row is a share of top speed, a load, whether the throttle is on, the gear before and
    // the gear expected. Any negative speed picks reverse (-1). Anything above top speed picks
    // neutral. Braking from fifth can drop several bands in one call, for example 0.3 of top goes
    // straight to third.
    auto m = MakeModel(0, nullptr, nullptr, nullptr);
    float const top = m->maxSpeed;
    struct Row {
        float speedShare, load;
        bool accelerating;
        int current, gear;
    } const rows[] = {
        {-0.01f, 0.85f, true, 1, -1},   {0.0f, 0.85f, true, 0, 1},     {0.05f, 0.85f, true, 0, 1},
        // Above the next gear's start the load picks the shift point: 0.224 * 0.85.
        {0.18f, 0.85f, true, 0, 1},     {0.2f, 0.85f, true, 0, 2},
        // 0.12 + (0.632 - 0.12) * 0.5 in gear 4.
        {0.37f, 0.5f, true, 0, 4},      {0.38f, 0.5f, true, 0, 5},     {1.001f, 0.85f, true, 7, 0},
        {-0.01f, 0.55f, false, 3, -1},  {0.6f, 0.55f, false, 5, 5},    {0.5f, 0.55f, false, 5, 4},
        {0.3f, 0.55f, false, 5, 3},     {0.13f, 0.55f, false, 5, 1},   {0.01f, 0.55f, false, 5, 0},
        {0.3f, 0.55f, false, 0, 0},
    };
    // The result depends on the gear already engaged, so it is set before every call.
    for (Row const& r : rows) {
        m->gear = r.current;
        EXPECT_EQ(r.gear, m->DetermineCurrentGear(r.speedShare * top, r.load, r.accelerating))
            << r.speedShare << " " << r.load << " " << r.accelerating << " from " << r.current;
    }
}

// Full brake from speed on the sample track: the gear steps down one band at
// a time and shows N only once the model's own speed is below first gear's
// coasting threshold. The speedometer reads the particles, which lag behind
// the model's speed while braking, so it still reads more when N comes.
TEST_F(CarDriveModel, BrakingStepsTheGearDownToNeutralBelowFirstGearsBand) {
    // A new race per car keeps one car's solver state out of the next.
    for (int car = 0; car < kCarCount; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        SampleRace race(0);
        ASSERT_TRUE(race.ok);
        auto m = MakeModel(car, race.level.getTrackSpline(), race.level.getCollisionSpline(), &race.solver);
        m->SetInitialPath(race.level.getWorld(), 0, 0, race.StartHeading(), 1);
        auto step = [&](bool gas, bool brake) {
            m->SetDrivingStates(gas, brake);
            // Steers in proportion to the angle to the point three ahead, clamped to [-1, 1], so
            // an angle of 0.125 gives half lock and 0.25 or more gives full lock.
            m->SteerLeft(-std::fmax(-1.0f, std::fmin(1.0f, testing_support::AngleToPoint(*m, 3) / 0.25f)));
            // The order is Update, then the solver step, then PostUpdate, each over 80 ms, the
            // same as the game loop used by the lap test.
            m->Update(80, false);
            race.solver.solve(80);
            m->PostUpdate(80);
        };
        // Drives on throttle until the model is at half top speed, with at most 2000 steps to get
        // there.
        for (int i = 0; i < 2000 && m->speed < 0.5f * m->maxSpeed; ++i) step(true, false);
        ASSERT_GE(m->speed, 0.5f * m->maxSpeed);
        // Neutral is expected 55% of the way into first gear's band. For a band from 0 to 0.224 of
        // top speed, that is 0.1232 of top.
        float const neutralBelow = m->maxSpeed * (m->gearLow[0] + (m->gearHigh[0] - m->gearLow[0]) * 0.55f);
        int gear = m->GetCurrentGear();
        int neutralAt = -1;
        for (int i = 0; i < 1000 && m->speed > 0.0f; ++i) {
            // The speed read before the step is the one the gear decision is made from, so the
            // neutral check compares against it.
            float const before = m->speed;  // what the gearbox sees
            step(false, true);
            int const now = m->GetCurrentGear();
            // Within one step the gear may stay or drop by one, never more.
            EXPECT_TRUE(now == gear || now == gear - 1) << "step " << i << ": " << gear << " to " << now;
            EXPECT_EQ(now == 0, before < neutralBelow) << "step " << i;
            if (now == 0 && neutralAt < 0) {
                neutralAt = i;
                // The particle speed lags the model speed, so the speedometer still reads more
                // than the gearbox saw.
                EXPECT_GT(m->GetCurrentSpeed(), before);
            }
            gear = now;
        }
        // Braking must reach neutral within the 1000 steps.
        EXPECT_GE(neutralAt, 0);
    }
}

TEST_F(CarDriveModel, AcceleratesByTheGearCurve) {
    auto m = MakeModel(0, nullptr, nullptr, nullptr);
    float const top = m->maxSpeed;
    float const a0 = m->gearAccel[0];
    // The band is first gear's width as a share of top speed. The row comments' b counts ten per
    // band: 1.05 bands is 10.5, -0.05 is -0.5 and -1.2 is -12.
    float const band1 = top * 0.224f;
    struct Row {
        int gear;
        float speed;
        float expected;  // acceleration added (speed * 0.9995 removed)
    } const rows[] = {
        {1, 0.0f, 0.60017f * a0},
        {1, band1 * 1.05f, 0.0f},                                    // b > 10
        {1, -band1 * 0.05f, 0.60017f * a0 * 0.95f},                  // b = -0.5 scales by 0.95
        {1, -band1 * 1.2f, 0.0f},                                    // b <= -10
        {0, -0.01f, a0 * 0.45f},                                     // rolling back in neutral
        {0, 0.01f, 0.0f},
    };
    // shiftTime is zeroed on each row so the gear's own curve applies instead of the fading push
    // from a shift.
    for (Row const& r : rows) {
        m->gear = r.gear;
        m->speed = r.speed;
        m->shiftTime = 0;
        m->Accelerate(1.0f);
        float const tolerance = 1e-6f;
        // The 0.9995 damping is subtracted out, so only the acceleration the gear added is
        // compared.
        EXPECT_NEAR(r.expected, m->speed - r.speed * 0.9995f, tolerance) << r.gear << " " << r.speed;
        EXPECT_NEAR(r.expected, m->lastAcceleration, tolerance);
    }
    // While shifting the last push carries on, fading.
    m->gear = 1;
    m->speed = 0.0f;
    m->lastAcceleration = 0.001f;
    m->shiftTime = 120;
    m->Accelerate(1.0f);
    EXPECT_FLOAT_EQ(0.001f, m->speed);
    EXPECT_FLOAT_EQ(0.0009f, m->lastAcceleration);
    // The limit holds, and an engine that is off does nothing.
    m->shiftTime = 0;
    m->speed = 0.0f;
    m->Accelerate(0.0001f);
    EXPECT_FLOAT_EQ(0.0001f, m->speed);
    m->EngineOff();
    m->Accelerate(1.0f);
    EXPECT_FLOAT_EQ(0.0001f, m->speed);
}

// At b = 12, above the band, automatic gears keep 0.9995 of the speed and manual gears only 0.995.
// ScopedGameData puts the manual flag back afterwards.
TEST_F(CarDriveModel, ManualGearsDampHarderAboveTheBand) {
    testing_support::ScopedGameData scoped;
    auto m = MakeModel(0, nullptr, nullptr, nullptr);
    m->gear = 1;
    m->speed = m->maxSpeed * 0.224f * 1.2f;  // b = 12
    float const before = m->speed;
    m->Accelerate(1.0f);
    EXPECT_FLOAT_EQ(before * 0.9995f, m->speed);
    GameData::manual_gear_change = true;
    m->speed = before;
    m->Accelerate(1.0f);
    EXPECT_FLOAT_EQ(before * 0.995f, m->speed);
}

TEST_F(CarDriveModel, FullBrakeRampsInOver350Milliseconds) {
    FlatGround ground;
    auto& m = ground.model;
    m->speed = 0.3f;
    // Pressing gas and brake together keeps only the brake.
    m->SetDrivingStates(true, true);
    EXPECT_FALSE(m->gas);
    EXPECT_TRUE(m->brake);
    // Brake force scales with how long the brake has been held, which is still zero here.
    m->Brake();
    EXPECT_FLOAT_EQ(0.3f, m->speed);  // nothing held yet
    // Each 80 ms PostUpdate adds 80 ms of held time, up to 350.
    int const expected[] = {80, 160, 240, 320, 350, 350};
    for (int held : expected) {
        m->PostUpdate(80);
        EXPECT_EQ(held, m->GetBrakeVal());
    }
    float before = m->speed;
    m->Brake();
    // At 350 ms held the full brakeForce comes off in one call.
    EXPECT_FLOAT_EQ(before - m->brakeForce, m->speed);
    m->speed = 0.001f;
    m->Brake();
    // The brake never drives the speed below zero, so a small speed ends at exactly 0.
    EXPECT_EQ(0.0f, m->speed);  // floored at standstill
    m->SetDrivingStates(false, false);
    // Releasing resets the held time on the next PostUpdate, even a short one of 16 ms.
    m->PostUpdate(16);
    EXPECT_EQ(0, m->GetBrakeVal());
    // An engine that is off brakes at once, one extra force per step.
    m->speed = 0.3f;
    m->EngineOff();
    m->Brake();
    // The held time is zero here, yet an engine that is off still loses two brake forces in one
    // call.
    EXPECT_FLOAT_EQ(0.3f - 2 * m->brakeForce, m->speed);
}

TEST_F(CarDriveModel, ReverseStopsAtAQuarterOfTopSpeed) {
    auto m = MakeModel(2, nullptr, nullptr, nullptr);
    // Car 2 backs up by 0.4 of its first-gear acceleration per call.
    float const step = 0.4f * m->gearAccel[0];
    m->Backward(0);
    EXPECT_FLOAT_EQ(-step, m->speed);  // one step per call
    EXPECT_TRUE(m->reversing);
    // 500 calls are more than enough to reach the -0.25 top-speed cap, so this checks the cap, not
    // the ramp.
    for (int i = 0; i < 500; ++i) m->Backward(0);
    EXPECT_FLOAT_EQ(-0.25f * m->maxSpeed, m->speed);
    EXPECT_TRUE(m->IsDrivingBackwards());
    m->shiftTime = 10;
    m->speed = -0.01f;
    m->Backward(0);
    EXPECT_FLOAT_EQ(-0.01f, m->speed);  // nothing while shifting
    // Gear down from neutral reaches reverse and stops there.
    m->gear = 0;
    // Two downshifts from neutral end in reverse: the second one does not go below -1.
    m->ShiftGearDown();
    m->ShiftGearDown();
    EXPECT_EQ(-1, m->gear);
}

TEST_F(CarDriveModel, PercentGettersGuardAnUnsetCar) {
    // A model given only dimensions has no driving attributes, and all four getters then return
    // zero.
    CarPhysicsSelf m;
    m.Initialize(nullptr, nullptr, nullptr, 250, 200, 550, 0, 0, 0, 0);
    EXPECT_EQ(0, m.GetCurrentSpeedPercent());
    EXPECT_EQ(0, m.GetCurrentSteerPercent());
    EXPECT_EQ(0.0f, m.GetCurrentGearPercent());
    EXPECT_EQ(0.0f, m.SoundGetGearPercent());
    auto c = MakeModel(0, nullptr, nullptr, nullptr);
    c->gear = 2;
    // Speed a quarter of the way through gear 2's band, from 0.052 to 0.336 of top, reads 25
    // percent.
    c->speed = c->maxSpeed * (0.052f + (0.336f - 0.052f) * 0.25f);
    EXPECT_NEAR(25.0f, c->GetCurrentGearPercent(), 0.01f);
    c->speed = -0.25f * c->maxSpeed;
    c->gear = -1;
    // Full reverse speed, a quarter of top, makes the sound gear read 70 percent.
    EXPECT_FLOAT_EQ(70.0f, c->SoundGetGearPercent());
}

// ---- Placement and recovery ----

TEST_F(CarDriveModel, StartsOnTheControlPointFacingTheHeading) {
    FlatGround ground({}, 3, true);
    auto& m = ground.model;
    auto& level = ground.level;
    // Heading units run 16384 to a quarter turn, so 65536 is a full turn.
    m->SetInitialPath(level.world.get(), 0, 0, 16384, 1);  // a quarter turn: along +x
    float cp[3];
    level.curve.getCP(1, cp);
    // World matrix entries 2 and 10 are the x and z of the facing axis: (1, 0) here, facing +x.
    EXPECT_NEAR(1.0f, m->worldMatrix.m[2], 1e-5f);
    EXPECT_NEAR(0.0f, m->worldMatrix.m[10], 1e-5f);
    SelvaEngine::SVMath::Vector const c = m->GetCenterOffset();
    float const* p0 = m->Particle(0);
    // Particle 0 is the corner; the box centre stands on the point, its floor on the ground.
    EXPECT_NEAR(cp[0], p0[0] + c.z, 0.01f);
    EXPECT_NEAR(cp[2], p0[2] - c.x, 0.01f);
    EXPECT_NEAR(0.0f, p0[1], 0.01f);
    EXPECT_EQ(1, m->GetCurrentSplineId());
    // Previous and current positions match for every particle, so the model starts with no
    // velocity.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m->Particle(i)[0], m->Particle(i)[kPrevious - kPosition]);
    // An offset along local x moves by (cos, sin) of the heading; a control point past the end uses point 0.
    m->SetInitialPath(level.world.get(), 100, 0, 16384, 99);
    level.curve.getCP(0, cp);
    EXPECT_NEAR(cp[0], m->Particle(0)[0] + c.z, 0.01f);
    EXPECT_NEAR(cp[2] + 100, m->Particle(0)[2] - c.x, 0.01f);
    EXPECT_EQ(0, m->GetCurrentSplineId());
}

// A car on its roof is put back after 2500 ms. One with no wheel on the floor gets 3500 ms
// airborne and then the same 2500 ms.
TEST_F(CarDriveModel, ACarOnItsRoofOrLongAirborneIsPutBackFacingTheNextPoint) {
    FlatGround ground({}, 3, true);
    auto& m = ground.model;
    auto& level = ground.level;
    // Point 0's previous point is the last one, so the recovered heading wraps around the track.
    int const last = level.curve.getCPCount() - 1;
    struct Case {
        const char* what;
        int splineId;
        bool roof;
    } const cases[] = {{"roof", 2, true}, {"roof at point 0", 0, true}, {"airborne", 1, false}};
    for (Case const& c : cases) {
        m->ResetData();
        m->SetInitialPath(level.world.get(), 0, 0, 0, c.splineId);
        if (c.roof) {
            SelvaEngine::SVMath::Matrix upsideDown;
            // A half turn about x puts the body on its roof, away from the curve, at (4096, 100,
            // 4096).
            SelvaEngine::SVMath::MatrixSetRotation(upsideDown, 3.14159265f, 0, 0);
            SelvaEngine::SVMath::MatrixSetTranslation(upsideDown, 4096, 100, 4096);
            m->body->setTransformation(upsideDown);
        }
        m->speed = 0.2f;
        int elapsed = 0;
        bool recovered = false;
        // Airborne: the wheels never touch (no solver step runs); 3500 ms then 2500 ms more.
        int const limit = c.roof ? 2500 : 3500 + 2500;
        // Steps of 20 ms with 100 ms of slack. Recovery shows as the speed dropping to zero.
        while (elapsed <= limit + 100 && !recovered) {
            // The floor flags are written before every PostUpdate because nothing else sets them
            // without a solver step. The roof case touches the floor, so it is not also airborne.
            for (int i = 0; i < 4; ++i) m->body->system->onFloor[i] = !c.roof ? false : true;
            m->PostUpdate(20);
            elapsed += 20;
            recovered = m->speed == 0.0f;
        }
        ASSERT_TRUE(recovered) << c.what;
        // Airborne recovery may finish one 20 ms step before the summed limit. Roof recovery may
        // not finish early at all.
        EXPECT_GT(elapsed, limit - (c.roof ? 0 : 20)) << c.what;
        int const previous = c.splineId == 0 ? last : c.splineId - 1;
        float from[3], to[3];
        level.curve.getCP(previous, from);
        level.curve.getCP(c.splineId, to);
        // The expected facing is the unit direction from the previous control point to the car's
        // own point.
        float const dx = to[0] - from[0], dz = to[2] - from[2];
        float const len = std::sqrt(dx * dx + dz * dz);
        EXPECT_NEAR(dx / len, m->worldMatrix.m[2], 1e-4f) << c.what;
        EXPECT_NEAR(dz / len, m->worldMatrix.m[10], 1e-4f) << c.what;
        EXPECT_FALSE(m->body->isFlipped()) << c.what;
        EXPECT_EQ(0, m->airTime);
        float const* p0 = m->Particle(0);
        EXPECT_EQ(p0[0], p0[kPrevious - kPosition]) << c.what;  // at rest
    }
    // Upright and on the floor the countdown keeps restarting.
    m->ResetData();
    m->SetInitialPath(level.world.get(), 0, 0, 0, 1);
    for (int i = 0; i < 4; ++i) m->body->system->onFloor[i] = true;
    m->speed = 0.2f;
    for (int i = 0; i < 500; ++i) m->PostUpdate(80);
    EXPECT_EQ(2500, m->resetCountdown);
    EXPECT_FLOAT_EQ(0.2f, m->speed);
}

// ---- The player's model ----

TEST_F(CarDriveModel, WheelsPushFrontAlongTheSteerAndRearStraight) {
    // Each case sets the two front floor flags and an optional scrape. Particles 0 and 1 are the
    // rear, 2 and 3 the front.
    FlatGround ground;
    auto& m = ground.model;
    struct Case {
        bool frontRightOnFloor, frontLeftOnFloor;
        int scrape;
    } const cases[] = {{true, true, 0}, {false, true, 0}, {true, false, 0}, {true, true, 11}};
    for (Case const& c : cases) {
        ground.Place(4096, 4096);
        m->speed = 0.2f;
        m->gear = m->prevGear = 0;
        // The speed is set to 0.2 and the gear to neutral, so the push comes only from the speed.
        m->gas = m->brake = true;  // no coasting loss; brake time 0 brakes nothing
        m->brakeTime = 0;
        m->body->system->onFloor[2] = c.frontRightOnFloor;
        m->body->system->onFloor[3] = c.frontLeftOnFloor;
        m->body->system->touchedStatic = c.scrape > 0;
        m->surfaceA = m->surfaceB = c.scrape > 0 ? 2 : 0;
        // The count starts at scrape - 1. The expectation uses 1.35 on the front wheels only for
        // scrape 11, that is, a count of 10 before the update.
        m->scrapeCount = c.scrape > 0 ? c.scrape - 1 : 0;
        float before[4][3];
        for (int i = 0; i < 4; ++i) std::copy(m->Particle(i), m->Particle(i) + 3, before[i]);
        m->Update(80, false);
        float const speed = m->speed;
        // Each wheel on the floor moves by 80 ms × speed × 0.5 along +z: with speed 0.2 that is 8
        // units. No steer is set, so x stays still.
        float const push = 80 * speed * 0.5f;
        float const front = c.scrape > 10 ? 1.35f : 1.0f;
        // Each rear particle is pushed only when the front wheel listed here is on the floor:
        // particle 0 follows the front-left flag, particle 1 the front-right.
        float const expectZ[4] = {c.frontLeftOnFloor ? push : 0, c.frontRightOnFloor ? push : 0,
                                  c.frontRightOnFloor ? push * front : 0, c.frontLeftOnFloor ? push * front : 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(expectZ[i], m->Particle(i)[2] - before[i][2], 0.01f) << i << " case " << &c - cases;
            EXPECT_NEAR(0.0f, m->Particle(i)[0] - before[i][0], 0.01f) << i;
        }
    }
}

// SteerRight gives a negative steer and SteerLeft with a negative argument a positive one.
TEST_F(CarDriveModel, SteeringWeakensWithSpeedAndWidensWithTheEngineOff) {
    auto m = MakeModel(0, nullptr, nullptr, nullptr);
    float const s = m->maxSteer;
    m->SteerRight(1.0f);
    EXPECT_FLOAT_EQ(-s, m->steer);
    m->speed = m->maxSpeed;
    m->SteerRight(1.0f);
    // At top speed full lock gives only 0.85 of maxSteer.
    EXPECT_FLOAT_EQ(-0.85f * s, m->steer);
    m->SteerLeft(-1.0f);
    EXPECT_FLOAT_EQ(0.85f * s, m->steer);
    m->speed = 0.0f;
    // With the engine on, an argument above 1 still gives at most maxSteer.
    m->SteerRight(3.0f);
    EXPECT_FLOAT_EQ(-s, m->steer);  // limited
    m->EngineOff();
    m->SteerRight(1.0f);
    // With the engine off, an argument of 1 gives 1.5 × maxSteer and an argument of 3 gives 3.5 ×,
    // either way.
    EXPECT_FLOAT_EQ(-1.5f * s, m->steer);
    m->SteerRight(3.0f);
    EXPECT_FLOAT_EQ(-3.5f * s, m->steer);
    m->SteerLeft(-3.0f);
    EXPECT_FLOAT_EQ(3.5f * s, m->steer);
}

TEST_F(CarDriveModel, AHardSteerHeldAtSpeedSlidesAndCostsSpeed) {
    FlatGround ground;
    auto& m = ground.model;
    ground.Place(4096, 4096);
    // Gas and brake both on, with no held brake time, avoid both the coasting loss and any
    // braking, so only steering changes the speed.
    m->gas = m->brake = true;
    auto step = [&](float speed, float steerShare) {
        m->speed = speed;
        m->steer = steerShare * m->maxSteer;
        m->brakeTime = 0;
        m->gear = m->prevGear = 0;
        m->Update(80, false);
    };
    // Ten steps at full lock and 0.3 speed build enough steer history to slide.
    for (int i = 0; i < 10; ++i) step(0.3f, 1.0f);
    EXPECT_TRUE(m->IsSlidingBySteer());
    // Twenty steps at a fifth of lock clear the slide.
    for (int i = 0; i < 20; ++i) step(0.3f, 0.2f);  // small steers count as 0
    EXPECT_FALSE(m->IsSlidingBySteer());
    for (int i = 0; i < 30; ++i) step(0.3f, 1.0f);
    ASSERT_TRUE(m->IsSlidingBySteer());
    // Sliding at this speed keeps 0.985 of it.
    step(0.3846154f, 1.0f);
    EXPECT_NEAR(0.3846154f * 0.985f, m->speed, 1e-6f);  // m = 1: the whole loss
    // At 0.1, below the slide speed, the steer history index returns to zero at once.
    step(0.1f, 1.0f);  // below the slide speed the history empties
    EXPECT_FALSE(m->IsSlidingBySteer());
    EXPECT_EQ(0, m->steerIndex);
    EXPECT_EQ(0.0f, m->steer);  // every update resets the steer
}

TEST_F(CarDriveModel, GripPerSideIsTheMeanOfTheLastValues) {
    auto m = MakeModel(0, nullptr, nullptr, nullptr);
    // Surface 3 gives 0.55 grip. Surface 9 gives full grip and is stored as surface 0.
    m->SetSurface(3, 9);
    EXPECT_FLOAT_EQ(0.55f, m->gripA);
    EXPECT_FLOAT_EQ(1.0f, m->gripB);
    EXPECT_EQ(0, m->surfaceB);
    m->SetSurface(1, 2);
    // Each side's grip is the mean of its recent values: after two calls, the mean of the two.
    EXPECT_FLOAT_EQ((0.55f + 1.0f) / 2, m->gripA);
    EXPECT_FLOAT_EQ((1.0f + 0.9f) / 2, m->gripB);
    // Twenty-five equal calls push every earlier value out of each side's mean.
    for (int i = 0; i < 25; ++i) m->SetSurface(2, 1);
    EXPECT_FLOAT_EQ(0.9f, m->gripA);
    EXPECT_FLOAT_EQ(1.0f, m->gripB);
    // The base-class single-surface call does no averaging: the grip jumps straight to the new
    // value, and surface 7 reads as 0 with full grip.
    m->Physics::CarPhysics::SetSurface(3);
    EXPECT_FLOAT_EQ(0.55f, m->grip);
    m->Physics::CarPhysics::SetSurface(7);
    EXPECT_FLOAT_EQ(1.0f, m->grip);
    EXPECT_EQ(0, m->surface);
}

TEST_F(CarDriveModel, ProgressAdvancesWrapsAndResyncs) {
    SampleRace race(0);
    ASSERT_TRUE(race.ok);
    Spline* curve = race.level.getTrackSpline();
    int const n = curve->getCPCount();
    auto m = MakeModel(0, curve, race.level.getCollisionSpline(), &race.solver);
    // Puts particle 0 (the rear corner) at (x, z).
    auto placeAt = [&](float x, float z, float heading) {
        SelvaEngine::SVMath::Matrix place;
        SelvaEngine::SVMath::MatrixSetRotation(place, 0, heading, 0);
        SelvaEngine::SVMath::MatrixSetTranslation(place, 0, 200, 0);
        m->body->setTransformation(place);
        float const dx = x - m->Particle(0)[0], dz = z - m->Particle(0)[2];
        SelvaEngine::SVMath::MatrixSetTranslation(place, dx, 200, dz);
        m->body->setTransformation(place);
    };
    float cp[3];
    // Inside the box of the last point: wraps to 0 and marks the lap.
    curve->getCP(n - 1, cp);
    m->splineId = n - 1;
    // 1000 in x from the last point is close enough to move on: the id wraps to 0 and the lap flag
    // is set.
    placeAt(cp[0] + 1000, cp[2], 0);
    m->Update(80, true);
    EXPECT_EQ(0, m->GetCurrentSplineId());
    EXPECT_TRUE(m->HasPassedLastSplineId());
    // Far from it nothing moves; facing away flips the direction flag.
    curve->getCP(5, cp);
    m->splineId = 5;
    // 6000 away the point is not reached. The direction flag only follows whether the body faces
    // the point.
    placeAt(cp[0] - 6000, cp[2], -1.5707963f);  // facing -x, the point lies at +x
    m->Update(80, true);
    EXPECT_EQ(5, m->GetCurrentSplineId());
    EXPECT_FALSE(m->IsCorrectDirection());
    placeAt(cp[0] - 6000, cp[2], 1.5707963f);
    m->Update(80, true);
    EXPECT_TRUE(m->IsCorrectDirection());
    // A resync row (tile 15, 36; point 59392 - 2048, 149504 - 2048) sets its segment.
    m->splineId = 200;
    // 2400 from the row's corner is inside its window and sets segment 11. 2600, just beyond,
    // leaves the id at 200.
    placeAt(57344 + 2400, 147456 + 100, 0);
    m->Update(80, true);
    EXPECT_EQ(11, m->GetCurrentSplineId());
    m->splineId = 200;
    placeAt(57344 + 2600, 147456 + 100, 0);  // the window is strict
    m->Update(80, true);
    EXPECT_EQ(200, m->GetCurrentSplineId());
}

TEST_F(CarDriveModel, ABodyCornerOffEveryGridLeavesProgressAloneOnTheResyncTrack) {
    ASSERT_EQ(0, GameData::current_track);  // the track whose resync rows are looked up by tile
    struct Case {
        float value;
        bool reset;
        int tile;  // the body's tile on either axis, as the rows are searched
    };
    // Each value goes into particle 0's x and z. TileIndex maps NaN to tile 0, +infinity to
    // INT_MAX and -3e38 to INT_MIN.
    for (Case c : {Case{NAN, true, 0}, Case{INFINITY, true, INT_MAX}, Case{-3.0e38f, false, INT_MIN}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.tile, Physics::TileIndex(c.value));
        SampleRace race(0);
        ASSERT_TRUE(race.ok);
        auto m = MakeModel(0, race.level.getTrackSpline(), race.level.getCollisionSpline(), &race.solver);
        m->splineId = 5;
        m->resetRequested = false;
        // k takes 0 and 2, so only x and z are written and y keeps its height.
        for (int k = 0; k < 3; k += 2) m->Particle(0)[k] = c.value;
        m->Update(80, true);
        EXPECT_EQ(5, m->GetCurrentSplineId());
        // Only the NaN and infinite corners must request a reset. Progress must stay at 5 in all
        // three cases.
        if (c.reset) {
            EXPECT_TRUE(m->resetRequested);
        }
    }
}

TEST_F(CarDriveModel, DrivenIntoAWallItSlidesAlongIt) {
    // Column 1's wall face is world x = 4096 + 1000.
    FlatGround ground({{new Physics::BlockSquareDir(1000, 2048, -2048, 2048, 0)}}, 6);
    // Column 1 is set in all six rows, so the wall runs the whole length the car drives.
    for (int z = 0; z < 6; ++z) ground.level.SetTile(1, z, 1);
    auto& m = ground.model;
    // Starts 2000 short of the wall face, turned 0.5 rad so it meets the wall at an angle while
    // running along +z.
    ground.Place(4096 - 1000, 4096, 0.5f);  // heading into the wall and along +z
    m->SetDrivingStates(true, false);
    bool touched = false;
    for (int step = 0; step < 300; ++step) {
        m->Update(80, false);
        ground.solver.solve(80);
        m->PostUpdate(80);
        ASSERT_TRUE(Finite(*m)) << step;
        touched = touched || m->IsCollidingWithStaticCollision();
        // Collision states are cleared after each step, so touched records contact seen during a
        // step, not a flag carried over.
        m->ResetCollisionStates();
        // Particles 4 to 7 may press at most 60 past the face at x = 5096.
        for (int i = 4; i < 8; ++i) ASSERT_LT(m->Particle(i)[0], 5096.0f + 60.0f) << step;
    }
    EXPECT_TRUE(touched);
    EXPECT_GT(m->Particle(0)[2], 4096 + 6000);  // it went on along the wall
    EXPECT_LT(m->speed, m->maxSpeed);
}

// Each car must finish a lap within 12000 steps of 80 ms, staying finite, upright and never
// airborne for 3500 ms or more.
TEST_F(CarDriveModel, EachCarLapsTheSampleTrackShiftingUp) {
    for (int car = 0; car < kCarCount; ++car) {
        SampleRace race(0);
        ASSERT_TRUE(race.ok);
        auto m = MakeModel(car, race.level.getTrackSpline(), race.level.getCollisionSpline(), &race.solver);
        m->SetInitialPath(race.level.getWorld(), 0, 0, race.StartHeading(), 1);
        int highest = 0, shiftsUp = 0, steps = 0;
        double measureError = 0.0;
        int measured = 0;
        for (; steps < 12000 && !m->HasPassedLastSplineId(); ++steps) {
            testing_support::DriveStep(*m);
            m->Update(80, false);
            race.solver.solve(80);
            m->PostUpdate(80);
            ASSERT_TRUE(Finite(*m)) << "car " << car << " step " << steps;
            ASSERT_FALSE(m->body->isFlipped()) << "car " << car << " step " << steps;
            ASSERT_LT(m->airTime, 3500) << "car " << car << " step " << steps;
            highest = std::max(highest, m->GetCurrentGear());
            // A shift up shows IsShifting() as 1. A lap must contain at least five of them, and
            // the car must reach its top gear or the one below.
            shiftsUp += m->IsShifting() == 1;
            // The measured speed is compared only when going faster than 0.2, not shifting and not
            // steering. Over more than 100 such steps, its mean relative gap to the model speed
            // must stay under 10%.
            if (m->speed > 0.2f && !m->IsShifting() && m->GetCurrentSteering() == 0.0f) {
                measureError += std::fabs(m->measuredSpeed - m->speed) / m->speed;
                ++measured;
            }
        }
        EXPECT_TRUE(m->HasPassedLastSplineId()) << "car " << car << " after " << steps << " steps";
        EXPECT_GE(highest, CarSetupFor(car).gears - 1) << "car " << car;
        EXPECT_GE(shiftsUp, 5) << "car " << car;
        // On the straights the particles move as fast as the model says.
        ASSERT_GT(measured, 100) << "car " << car;
        EXPECT_LT(measureError / measured, 0.1) << "car " << car;
    }
}

}  // namespace
