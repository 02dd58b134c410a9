// The drive model on the generated race course, on both pipelines, with the
// ground read from the drawn pieces as the race reads it: a driver that sees
// only the surface codes ahead finishes the time-trial lap, a car that runs off
// the road glances off the barrier beside it, and a car out on the field slows
// on the grass and stops at the grid's edge wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "CarDrawFixture.h"
#include "FrameGrab.h"
#include "Race/RoundRace.h"
#include "SampleCourse.h"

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
    // Speed on the speedometer after `distance` units driven straight at full throttle,
    // starting `ahead` units along the heading from the control point.
    auto run = [&](testing_support::CarOnTrack& t, float heading, int point, float distance, int& steps, float ahead) {
        t.car().SetInitialPath(level.getWorld(), 0, -ahead, heading, point);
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
    int const onRoad = run(road, 32768.0f, pointOn(135168.0f, 112000.0f), 24000.0f, roadSteps, 0);  // north, on the road
    cars.clear();
    auto& t = AddCar(0, 0, level);
    // East over the grass, from beyond the barrier beside the road.
    int const onGrass = run(t, 16384.0f, pointOn(278528.0f, 60000.0f), 24000.0f, grassSteps, 5000.0f);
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

// Cars run off the road at speed, at a slant and without steering, on straights
// along an axis and slanting, and straight on where the first bend turns away: each
// meets the barrier a short way past the kerb, glances off it keeping most of its
// speed, and runs on along the road, never past the barrier and never the wrong way.
TEST_P(CourseDrive, ACarRunningOffTheRoadGlancesOffTheBarrierAndRunsOn) {
    RLevel& level = Level(0);
    Spline* curve = level.getTrackSpline();
    int const n = curve->getCPCount();
    // The road's unit heading and a point on it, near the car.
    struct Road {
        float x, z, ux, uz;
        float Lateral(float const* p) const { return ux * (p[2] - z) - uz * (p[0] - x); }
        float Along(float const* p) const { return ux * (p[0] - x) + uz * (p[2] - z); }
        // The heading's angle from the road's, positive toward positive lateral.
        float Angle(Physics::CarPhysics const& m) const {
            float const hx = m.Particle(3)[0] - m.Particle(0)[0], hz = m.Particle(3)[2] - m.Particle(0)[2];
            return std::atan2(ux * hz - uz * hx, ux * hx + uz * hz) * 180.0f / float(M_PI);
        }
    };
    auto roadAt = [&](float x, float z) {
        int point = 0;
        float best = 1e12f;
        for (int i = 0; i < n; ++i) {
            float const d = std::hypot(curve->getCPComp(i, 0) - x, curve->getCPComp(i, 2) - z);
            if (d < best) best = d, point = i;
        }
        float here[3], next[3];
        curve->getCP(point, here);
        curve->getCP((point + 1) % n, next);
        float const dx = next[0] - here[0], dz = next[2] - here[2], l = std::hypot(dx, dz);
        return std::make_pair(point, Road{here[0], here[2], dx / l, dz / l});
    };
    struct Case {
        char const* where;
        float x, z;   // near the control point the car starts from
        float slant;  // degrees off the road's heading
        float kept = 0.6f;  // share of its speed a car keeps
        // In a tight bend, entered westward at x = bendX, the barrier is measured from the
        // bend's middle, not from a straight.
        float bendX = 0, bendZ = 0, bendRadius = 0;
    };
    Case const cases[] = {
        {"the long run west (boxes)", 150000, 163840, 10},     {"the long run west (boxes)", 150000, 163840, -10},
        {"the slanting start (triangles)", 100352, 143360, 10}, {"the slanting start (triangles)", 100352, 143360, -10},
        {"straight on at the first bend (circle)", 118000, 132000, 0},
        // The hairpin turns away so sharply that a car going straight on meets its gravel
        // trap's tyre wall at about 40 degrees, twice the first bend's slant.
        {"straight on into the hairpin's gravel trap (circle)", 95000, 163840, 0, 0.5f, 89000, 157840, 6000},
    };
    for (int carIndex : {0, 3}) {
        for (Case const& c : cases) {
            cars.clear();
            auto& t = AddCar(carIndex, 0, level);
            Physics::CarPhysicsSelf& m = t.model();
            auto const [point, start] = roadAt(c.x, c.z);
            float const heading = std::atan2(start.ux, start.uz) + c.slant * float(M_PI) / 180.0f;
            t.car().SetInitialPath(level.getWorld(), 0, 0, heading / (2.0f * float(M_PI)) * 65536.0f, point);
            int contact = -1, step = 0;
            float speedIn = 0, angleIn = 0, side = 0, alongIn = 0, widest = 0;
            Road road = start, roadIn = start;
            bool wrongWay = false;
            for (; step < 1500 && (contact < 0 || step <= contact + 6); ++step) {
                float const speed = float(t.car().GetSpeed(404));
                road = roadAt(m.Particle(0)[0], m.Particle(0)[2]).second;
                float const angle = road.Angle(m);
                m.SetDrivingStates(true, false);
                Step(t, level);
                wrongWay = wrongWay || !m.IsCorrectDirection();
                for (int k = 0; k < 8; ++k) {
                    float const* p = m.Particle(k);
                    float const lateral = c.bendRadius > 0 && p[0] < c.bendX ? std::hypot(p[0] - c.bendX, p[2] - c.bendZ) - c.bendRadius
                                                           : std::fabs(road.Lateral(p));
                    widest = std::max(widest, lateral);
                }
                if (contact < 0 && m.body->system->touchedStatic) {
                    contact = step;
                    speedIn = speed;
                    side = road.Lateral(m.Particle(0)) > 0 ? 1.0f : -1.0f;
                    angleIn = angle * side;
                    roadIn = road;
                    alongIn = road.Along(m.Particle(0));
                }
            }
            std::string const what = std::string(c.where) + " slant " + std::to_string(int(c.slant)) + " car " + std::to_string(carIndex);
            ASSERT_GE(contact, 0) << what << ": never met the barrier";
            // Half a second after the contact.
            float const speedOut = float(t.car().GetSpeed(404)), angleOut = road.Angle(m) * side;
            float const on = roadIn.Along(m.Particle(0)) - alongIn;
            EXPECT_LT(widest, float(tools::course::kBarrierOffset) + 100.0f) << what << ": past the barrier";
            EXPECT_GT(speedOut, c.kept * speedIn) << what;
            EXPECT_LT(angleOut, angleIn) << what << ": not turned back along the road";
            EXPECT_GT(on, 200.0f) << what << ": did not run on";
            EXPECT_FALSE(wrongWay) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CourseDrive, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
