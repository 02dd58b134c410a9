// The drive model on the generated race course, on both pipelines, with the
// ground read from the drawn pieces as the race reads it: a driver that sees
// only the surface codes ahead finishes the time-trial lap, and a car driven
// off the road at full throttle slows on the grass and stops at the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CarDrawFixture.h"
#include "FrameGrab.h"
#include "Race/RoundRace.h"

namespace {

using SelvaEngine::SVMath::Vector;

class CourseDrive : public CarDrawFixture {
protected:
    // Steps the car as the race does, with the ground under its wheels.
    void Step(testing_support::CarOnTrack& t, RLevel& level) {
        t.car().UpdateUnderground(&level);
        t.Step(80);
    }
    // A frame from behind the car, saved as a PNG when VELMIRA_TEST_FRAMES names a folder.
    void SaveChaseFrame(RLevel& level, Car& car, std::string const& name) {
        if (!std::getenv("VELMIRA_TEST_FRAMES")) return;
        LookAt(car, 450, true);
        Frame(level, {&car});
        std::string const suffix = GetParam() == Pipeline::ES2 ? "_es2" : "_es1";
        testing_support::GrabFrame(*gl->engine, canvas(), name + suffix);
    }
    static float LowestWheel(Physics::CarPhysics const& model) {
        float y = 1e9f;
        for (int i = 0; i < 4; ++i) y = std::min(y, model.Particle(i)[1]);
        return y;
    }
};

// Sees nothing but the surface code under points ahead: of the rays fanned out
// in front of the car it steers along the one that stays longest on road, and
// brakes when none reaches far while fast.
struct SurfaceDriver {
    void Step(Car& car, RLevel& level, Physics::CarPhysicsSelf& model) {
        float const* p0 = model.Particle(0);
        float const* p1 = model.Particle(1);
        float const* p2 = model.Particle(2);
        float const* p3 = model.Particle(3);
        float dx = p3[0] - p0[0], dz = p3[2] - p0[2];
        float rx = p1[0] - p0[0], rz = p1[2] - p0[2];
        float const dl = std::sqrt(dx * dx + dz * dz), rl = std::sqrt(rx * rx + rz * rz);
        dx /= dl, dz /= dl, rx /= rl, rz /= rl;
        float const fx = (p2[0] + p3[0]) * 0.5f, fz = (p2[2] + p3[2]) * 0.5f;
        float bestAngle = 0.0f, bestRun = -1.0f;
        for (int k = 0; k <= 2 * kRays; ++k) {
            // Middle ray first, then outward alternately, so a tie keeps the straighter line.
            int const ray = (k % 2 == 0 ? 1 : -1) * ((k + 1) / 2);
            float const a = float(ray) * kFan / float(kRays);
            float const ux = dx * std::cos(a) + rx * std::sin(a), uz = dz * std::cos(a) + rz * std::sin(a);
            float run = 0.0f;
            while (run < kSight && car.GetFriction(&level, Vector(fx + ux * (run + kPace), 0, fz + uz * (run + kPace))) == 0)
                run += kPace;
            if (run > bestRun + kPace * 0.5f) {
                bestRun = run;
                bestAngle = a;
            }
        }
        // Brakes when the road in sight is shorter than the car can stop in.
        float const share = model.speed / model.maxSpeed;
        bool const brake = share > 0.5f && bestRun < kBrakeRun * share * share;
        model.SetDrivingStates(!brake, brake);
        float const s = std::clamp(bestAngle / 0.3f, -1.0f, 1.0f);
        model.SteerLeft(-s);
    }
    static constexpr int kRays = 9;
    static constexpr float kFan = 0.8f;     // radians either side
    static constexpr float kPace = 300.0f;  // between points along a ray
    static constexpr float kSight = 12000.0f;
    static constexpr float kBrakeRun = 11000.0f;
};

TEST_P(CourseDrive, ADriverSeeingOnlyTheGroundFinishesTheTimeTrialLap) {
    RLevel& level = Level(0);
    level.SetFinishLineCoords(99846, 143230, 99846, 152170);  // where the race puts the finish
    auto& t = AddCar(0, 0, level);
    RoundRace rules(&level, &t.car(), 1);
    SurfaceDriver driver;
    long long clock = 0;
    int offRoad = 0, steps = 0, shown = -1;
    for (; steps < 12000 && !rules.raceFinished(); ++steps) {
        driver.Step(t.car(), level, t.model());
        Step(t, level);
        clock += 80;
        rules.update(clock);
        offRoad += t.car().surface_a != 0 && t.car().surface_b != 0;
        ASSERT_GT(LowestWheel(t.model()), -30.0f) << "step " << steps;
        int const tenth = t.model().splineId * 10 / level.getTrackSpline()->getCPCount();
        if (tenth > shown && !rules.raceFinished()) SaveChaseFrame(level, t.car(), "lap_" + std::to_string(shown = tenth));
    }
    ASSERT_TRUE(rules.raceFinished()) << "stuck at control point " << t.model().splineId << " after " << steps << " steps";
    unsigned const* stages = rules.GetStageRecords();
    for (int i = 0; i < 3; ++i) EXPECT_NE(0xFFFFFFFFu, stages[i]) << "split " << i;
    EXPECT_LT(offRoad, steps / 20) << "both front wheels off the road too often";
}

TEST_P(CourseDrive, OffTheRoadGrassSlowsTheCarAndTheEdgeWallHoldsIt) {
    RLevel& level = Level(0);
    Spline* curve = level.getTrackSpline();
    // A control point on the run south (x 278528) and one on the run north (x 135168), mid-leg.
    auto pointOn = [&](float x, float z) {
        int best = 0;
        float bestD = 1e12f;
        for (int i = 0; i < curve->getCPCount(); ++i) {
            float const d = std::fabs(curve->getCPComp(i, 0) - x) + std::fabs(curve->getCPComp(i, 2) - z);
            if (d < bestD) bestD = d, best = i;
        }
        return best;
    };
    // Speed on the speedometer after `distance` units driven straight at full throttle.
    auto run = [&](testing_support::CarOnTrack& t, float heading, int point, float distance, int& steps) {
        t.car().SetInitialPath(level.getWorld(), 0, 0, heading, point);
        for (int i = 0; i < 10; ++i) Step(t, level);
        float const x0 = t.model().Particle(0)[0], z0 = t.model().Particle(0)[2];
        for (steps = 0; steps < 2000; ++steps) {
            t.model().SetDrivingStates(true, false);
            Step(t, level);
            float const* p = t.model().Particle(0);
            if (std::hypot(p[0] - x0, p[2] - z0) >= distance) break;
        }
        return t.car().GetSpeed(650);
    };
    auto& road = AddCar(0, 0, level);
    int roadSteps = 0, grassSteps = 0;
    int const onRoad = run(road, 32768.0f, pointOn(135168.0f, 112000.0f), 24000.0f, roadSteps);  // north, on the road
    cars.clear();
    auto& t = AddCar(0, 0, level);
    int const onGrass = run(t, 16384.0f, pointOn(278528.0f, 60000.0f), 24000.0f, grassSteps);  // east, over the grass
    EXPECT_EQ(3, t.car().surface_a);
    EXPECT_GT(onRoad, 60);
    EXPECT_LT(onGrass, onRoad * 3 / 4) << "road " << onRoad << " grass " << onGrass;
    EXPECT_GT(grassSteps, roadSteps);
    // On into the wall at the grid's east edge, throttle held: it stays inside and on the ground.
    float const edge = float(level.getWidth() * 4096 - 2048);
    float highestX = 0.0f, lowest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        t.model().SetDrivingStates(true, false);
        Step(t, level);
        for (int k = 0; k < 9; ++k) highestX = std::max(highestX, t.model().Particle(k)[0]);
        lowest = std::min(lowest, LowestWheel(t.model()));
    }
    EXPECT_LT(highestX, edge) << "a particle went past the grid's edge";
    EXPECT_GT(highestX, edge - 800.0f) << "the car never reached the wall";
    EXPECT_GT(lowest, -30.0f);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CourseDrive, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
