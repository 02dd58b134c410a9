// The computer drive model: laps of the sample race track under its speed
// cap, its settings, lane offsets, bumps and the stuck check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ComputerCar.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/StaticCollisionNode.h"
#include "PhysicsWorld.h"
#include "SVRandom.h"

namespace {

using Physics::CarPhysicsKI;
using SelvaEngine::SVMath::Vector;
using testing_support::ComputerRace;

class ComputerDrive : public testing_support::ComputerCarTest {
protected:
    void TearDown() override {
        Physics::PhysicsBox::player_dx = Physics::PhysicsBox::player_dz = 0.0f;
        ComputerCarTest::TearDown();
    }
};

Vector Point(Spline const* curve, int i) {
    float p[3];
    curve->getCP(i, p);
    return Vector(p[0], p[1], p[2]);
}

Vector Particle(CarPhysicsKI const& m, int i) {
    float const* p = m.Particle(i);
    return Vector(p[0], p[1], p[2]);
}

// The draw the model's generator gives next, without taking it.
int NextDraw(CarPhysicsKI const& m, int n) {
    SelvaEngine::SVRandom probe = *m.random;
    return probe.nextInt(n);
}

// The smallest x-z distance from p to the track curve's control points.
float DistanceToCurve(Spline const* curve, Vector const& p) {
    float best = 1e30f;
    for (int i = 0; i < curve->getCPCount(); ++i) {
        Vector const c = Point(curve, i);
        best = std::min(best, std::hypot(c.x - p.x, c.z - p.z));
    }
    return best;
}

TEST_F(ComputerDrive, DrivesTheSampleTrackLapAfterLapUnderItsCap) {
    struct Case {
        int car;
        float cap;  // fraction of top speed; 1 keeps the car's own
        bool upright;
    } const cases[] = {{0, 1.0f, true}, {4, 1.0f, true}, {3, 0.6f, true}, {3, 1.0f, false}};
    for (Case const& c : cases) {
        ComputerRace r(c.car);
        CarPhysicsKI& m = r.ki();
        m.random->setSeed(11);
        if (c.cap < 1.0f) m.SetFakeMaxSpeed(c.cap * m.maxSpeed, 1, 0.85f);
        float const cap = m.fakeMaxSpeed;
        int const count = m.trackSpline->getCPCount();
        int laps = 0, steps = 0, prevId = m.splineId, skipped = 0;
        float fastest = 0.0f, farthest = 0.0f;
        for (; steps < 12000 && laps < 2; ++steps) {
            r.Step();
            ASSERT_FALSE(m.resetRequested) << c.car << " step " << steps;
            // The fastest car flat out rolls in the tightest bend and is put back on the track.
            if (c.upright) {
                ASSERT_FALSE(m.body->isFlipped()) << c.car << " step " << steps;
            }
            fastest = std::max(fastest, m.speed);
            if (steps % 10 == 0) farthest = std::max(farthest, DistanceToCurve(m.trackSpline, Particle(m, 0)));
            // The target moves on point by point, in order.
            int const advanced = (m.splineId - prevId + count) % count;
            if (c.upright) {
                ASSERT_LE(advanced, 2) << c.car << " step " << steps;
            }
            skipped += advanced == 2;
            prevId = m.splineId;
            if (m.HasPassedLastSplineId()) {
                ++laps;
                m.SetPassedLastSplineId(false);
            }
        }
        EXPECT_EQ(2, laps) << c.car;
        EXPECT_LE(fastest, cap) << c.car;
        EXPECT_GT(fastest, 0.95f * cap) << c.car;
        EXPECT_LT(skipped, 5) << c.car;
        if (c.upright) {
            EXPECT_LT(farthest, 3000.0f) << c.car;  // never far off the curve
        }
        // The gears went up through the box on the way.
        EXPECT_GE(m.GetCurrentGear(), 3) << c.car;
    }
}

TEST_F(ComputerDrive, SettingsAndResetValues) {
    ComputerRace r(2);
    CarPhysicsKI& m = r.ki();
    EXPECT_EQ(m.maxSpeed, m.fakeMaxSpeed);  // the car's own top speed until the rules say otherwise
    EXPECT_EQ(0.85f, m.baseLoad);
    struct Case {
        float speed;
        int lanes;
        float load;
        int storedLanes;
        float storedLoad;
    } const cases[] = {
        {0.3f, 500, 0.9f, 200, 0.85f}, {0.25f, 1, 1.0f, 2, 0.85f}, {100.0f, 300, 0.0f, 200, 0.0f},
        {0.2f, -7, 0.85f, 2, 0.85f},   {0.4f, 100, 0.5f, 100, 0.5f},
    };
    for (Case const& c : cases) {
        m.SetFakeMaxSpeed(c.speed, c.lanes, c.load);
        EXPECT_EQ(c.speed, m.fakeMaxSpeed) << c.lanes;
        EXPECT_EQ(c.storedLanes, m.laneRange) << c.lanes;
        EXPECT_EQ(c.storedLoad, m.baseLoad) << c.lanes;
    }
    m.gas = false;
    m.brake = true;
    m.ignoreBump = true;
    m.shiftLoad = 0.3f;
    m.ResetData();
    EXPECT_TRUE(m.gas);
    EXPECT_FALSE(m.brake);
    EXPECT_FALSE(m.ignoreBump);
    EXPECT_EQ(0.9f, m.shiftLoad);
    EXPECT_EQ(2, m.laneRange);
    EXPECT_EQ(0.4f, m.fakeMaxSpeed);  // the cap stays for the rules to change
    // A changed gear draws the next shift load around the base load.
    m.SetFakeMaxSpeed(0.4f, 2, 0.8f);
    m.random->setSeed(3);
    int const n = NextDraw(m, 20);
    r.Step();
    ASSERT_EQ(1, m.GetCurrentGear());
    EXPECT_FLOAT_EQ((10 - n) * 0.01f + 0.8f, m.shiftLoad);
    EXPECT_EQ(1, m.IsShifting());
    // A cap lowered below the speed holds the car to it at once; with the engine off it brakes as before.
    m.speed = 0.35f;
    m.SetFakeMaxSpeed(0.2f, 2, 0.8f);
    r.Step();
    EXPECT_EQ(0.2f, m.speed);
    m.speed = 0.35f;
    r.computer.Stop();
    for (int i = 0; i < 6; ++i) r.Step();  // the last gear change's shift ends first
    EXPECT_GT(m.speed, 0.2f);
    EXPECT_LT(m.speed, 0.35f);
}

TEST_F(ComputerDrive, EachNewTargetLiesBesideItsPointByTheDrawnOffset) {
    // Lane range 2: draws 0, 1, 2, 3 give offsets 2, 1, 1 (not 0) and -1 along the curve's right axis.
    int const offsets[4] = {2, 1, 1, -1};
    bool seen[4] = {};
    ComputerRace r(1);
    CarPhysicsKI& m = r.ki();
    // Standing at its start point, the first step heads on: to the first point out of the box around the car.
    EXPECT_EQ(0, m.GetCurrentSplineId());
    float const* p0 = m.Particle(0);
    int next = 1;
    while (std::fabs(Point(m.trackSpline, next).x - p0[0]) < 2500 && std::fabs(Point(m.trackSpline, next).z - p0[2]) < 2500) ++next;
    for (long long seed = 1; seed < 64 && !(seen[0] && seen[1] && seen[2] && seen[3]); ++seed) {
        r.PlaceOnGrid();
        m.random->setSeed(seed * 1000003);  // near seeds give near first draws
        int const n = NextDraw(m, 4);
        m.Update(80, true);  // held: no gearbox draw, no push
        ASSERT_EQ(next, m.GetCurrentSplineId());
        float right[3];
        m.trackSpline->getRight(next, right);
        Vector const off = m.target - Point(m.trackSpline, next);
        // The target is a world point: a float there is good to about 1/64 of a unit.
        EXPECT_NEAR(offsets[n] * right[0], off.x, 0.02f) << n;
        EXPECT_FLOAT_EQ(0.0f, off.y) << n;
        EXPECT_NEAR(offsets[n] * right[2], off.z, 0.02f) << n;
        EXPECT_EQ(right[0], m.laneAxis.x);
        seen[n] = true;
    }
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(seen[n]) << n;
    // Out of the box around its target nothing changes.
    Vector const target = m.target;
    m.Update(80, true);
    EXPECT_EQ(next, m.GetCurrentSplineId());
    EXPECT_EQ(target.x, m.target.x);
    // A wide lane range spreads the targets up to 200 either side.
    m.SetFakeMaxSpeed(m.maxSpeed, 500, 0.85f);
    r.PlaceOnGrid();
    m.random->setSeed(5);
    int const n = NextDraw(m, 400);
    m.Update(80, true);
    float right[3];
    m.trackSpline->getRight(next, right);
    int const w = 200 - n == 0 ? 1 : 200 - n;
    EXPECT_NEAR(w * right[0], m.target.x - Point(m.trackSpline, next).x, 0.02f);
    EXPECT_NEAR(w * right[2], m.target.z - Point(m.trackSpline, next).z, 0.02f);
}

TEST_F(ComputerDrive, ABumpTurnsItOntoThePlayersHeadingForAStep) {
    struct Case {
        const char* what;
        float speedShare;  // of top speed
        bool ignore;
        bool slowed;
    } const cases[] = {{"fast", 0.8f, false, true}, {"slow", 0.5f, false, false}, {"ignored", 0.8f, true, false}};
    for (Case const& c : cases) {
        ComputerRace r(0);
        CarPhysicsKI& m = r.ki();
        Physics::PhysicsBox::player_dx = 0.6f;
        Physics::PhysicsBox::player_dz = -0.8f;
        for (int i = 0; i < 4; ++i) m.body->system->onFloor[i] = true;
        // A seed whose coin lands as the case wants (ignore when the draw is above 50).
        long long seed = 1;
        while ((NextDraw(m, 100) > 50) != c.ignore) m.random->setSeed(++seed);
        float const speed = c.speedShare * m.maxSpeed;
        m.speed = speed;
        m.body->dynamicCollision = 1;
        Vector const before = Particle(m, 2);
        Vector const toTarget = m.target - Particle(m, 0);
        m.Update(80, true);
        float const expected = c.slowed ? speed * 0.55f : speed;
        EXPECT_FLOAT_EQ(expected, m.speed) << c.what;
        EXPECT_TRUE(m.IsCollidingWithDynamicCollision()) << c.what;
        EXPECT_EQ(!c.ignore, m.IsCollidingWithStaticCollision()) << c.what;
        EXPECT_EQ(c.ignore, m.ignoreBump) << c.what;
        EXPECT_EQ(0, m.body->dynamicCollision) << c.what;
        Vector const moved = Particle(m, 2) - before;
        Vector const way = c.ignore ? SelvaEngine::SVMath::VectorNormalize(toTarget) : Vector(0.6f, 0.0f, -0.8f);
        float const step = 80.0f * expected;
        EXPECT_NEAR(way.x * step, moved.x, 0.01f) << c.what;
        EXPECT_NEAR(way.z * step, moved.z, 0.01f) << c.what;
        // The next step drives for the target again, at full speed.
        m.ResetCollisionStates();
        Vector const before2 = Particle(m, 2);
        Vector const toTarget2 = SelvaEngine::SVMath::VectorNormalize(m.target - Particle(m, 0));
        m.Update(80, true);
        Vector const moved2 = Particle(m, 2) - before2;
        EXPECT_FLOAT_EQ(expected, m.speed) << c.what;
        EXPECT_NEAR(toTarget2.x * step, moved2.x, 0.01f) << c.what;
        EXPECT_FALSE(m.IsCollidingWithDynamicCollision()) << c.what;
        EXPECT_FALSE(m.IsCollidingWithStaticCollision()) << c.what;
    }
}

TEST_F(ComputerDrive, HeldAgainstAWallItAsksForRecoveryOnlyAboveTheStuckSpeed) {
    struct Case {
        float cap;
        bool recovers;
    } const cases[] = {{0.2f, true}, {0.06f, false}};
    for (Case const& c : cases) {
        // Column 1's wall face is world x = 4096 + 1000.
        testing_support::PhysicsWorld level(3, 6, 0, {{new Physics::BlockSquareDir(1000, 2048, -2048, 2048, 0)}});
        for (int z = 0; z < 6; ++z) level.SetTile(1, z, 1);
        Physics::PhysicsSolver solver;
        solver.setWorld(level.world.get());
        CarSetup const& s = CarSetupFor(0);
        CarPhysicsKI m;
        m.Initialize(nullptr, &level.curve, &level.curve, s.width, 200, s.length, 0, 0, 0, 0);
        auto copy = [&](float const* v) { return std::copy(v, v + s.gears, new float[s.gears]) - s.gears; };
        m.SetDrivingAttributes(s.topSpeed, s.steering, s.gears, copy(s.gearLow), copy(s.gearHigh), copy(s.gearAccel),
                               s.brake, s.corneringSpeed);
        m.Add2Physics(&solver);
        solver.initialize();
        m.SetInitialPath(level.world.get(), 0, 0, 0, 1);
        SelvaEngine::SVMath::Matrix pose;
        SelvaEngine::SVMath::MatrixSetRotation(pose, 0, 1.5707964f, 0);
        SelvaEngine::SVMath::MatrixSetTranslation(pose, 3000, 100, 6000);
        m.body->setTransformation(pose);
        m.SetFakeMaxSpeed(c.cap, 2, 0.85f);
        m.random->setSeed(1);
        int checks = 0, firstAsk = -1;
        for (int step = 0; step < 200 && firstAsk < 0; ++step) {
            m.target = Vector(40000, 0, 6000);  // straight through the wall
            int const before = m.stuckCheckTime;
            m.Update(80, false);
            checks += before < 0;
            if (m.resetRequested) firstAsk = checks;
            solver.solve(80);
            m.PostUpdate(80);
            ASSERT_LT(m.Particle(3)[0], 5096.0f + 60.0f) << step;
        }
        if (c.recovers) {
            // Five checks in a row, 500 ms apart, find it stuck: the first ones were spent driving up.
            EXPECT_GT(firstAsk, 5);
            EXPECT_GT(m.stuckCount, 4);
        } else {
            EXPECT_EQ(-1, firstAsk);
            EXPECT_EQ(0, m.stuckCount);
            EXPECT_GT(checks, 20);
        }
    }
}

TEST_F(ComputerDrive, ACurveOfOnePointLeavesItStanding) {
    testing_support::PhysicsWorld level(3, 3, 0);
    Spline single;
    single.addCP(4096, 0, 4096);
    single.doCalc();
    Physics::PhysicsSolver solver;
    solver.setWorld(level.world.get());
    CarPhysicsKI m;
    m.Initialize(nullptr, &single, &level.curve, 200, 200, 400, 0, 0, 0, 0);
    m.SetDrivingAttributes(0.3f, 0.5f, 1, new float[1]{0}, new float[1]{1}, new float[1]{0.01f}, 0.01f, 0.2f);
    m.Add2Physics(&solver);
    solver.initialize();
    m.SetInitialPath(level.world.get(), 0, 0, 0, 0);
    Vector const start = Particle(m, 0);
    for (int i = 0; i < 50; ++i) {
        m.Update(80, false);
        solver.solve(80);
        m.PostUpdate(80);
    }
    EXPECT_EQ(0, m.GetCurrentSplineId());
    EXPECT_EQ(0.0f, m.speed);
    EXPECT_NEAR(start.x, Particle(m, 0).x, 1.0f);
    EXPECT_NEAR(start.z, Particle(m, 0).z, 1.0f);
}

}  // namespace
