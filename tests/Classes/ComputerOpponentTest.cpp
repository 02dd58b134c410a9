// A computer-marked car and its race rules, stepped as the race's frame loop
// steps computer cars, against a scripted player at a steady pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ComputerCar.h"
#include "Race/RoundRaceKI.h"
#include "SVRandom.h"

namespace {

using testing_support::ComputerRace;

using ComputerOpponent = testing_support::ComputerCarTest;

// A player that moves along the track curve's control polygon at a fixed
// distance per physics step; its progress counts control points as a car's
// does: the first point ahead outside the 2500 box around it.
struct ScriptedPlayer {
    explicit ScriptedPlayer(Spline const* curve) : curve(curve), n(curve->getCPCount()) {
        cumulative.push_back(0.0);
        for (int i = 1; i <= n; ++i) cumulative.push_back(cumulative.back() + Gap(i - 1, i % n));
    }
    double Gap(int a, int b) const {
        float p[3], q[3];
        curve->getCP(a, p);
        curve->getCP(b, q);
        return std::hypot(q[0] - p[0], q[2] - p[2]);
    }
    int Progress() const {
        double const lap = cumulative[n];
        int const laps = static_cast<int>(std::floor(distance / lap));
        double const s = distance - laps * lap;
        int seg = 0;
        while (cumulative[seg + 1] < s) ++seg;
        float a[3], b[3];
        curve->getCP(seg, a);
        curve->getCP((seg + 1) % n, b);
        double const t = (s - cumulative[seg]) / (cumulative[seg + 1] - cumulative[seg]);
        double const x = a[0] + (b[0] - a[0]) * t, z = a[2] + (b[2] - a[2]) * t;
        int j = seg + 1;
        for (;; ++j) {
            float c[3];
            curve->getCP(j % n, c);
            if (std::fabs(c[0] - x) >= 2500 || std::fabs(c[2] - z) >= 2500) break;
        }
        return laps * n + j;
    }
    Spline const* curve;
    int n;
    std::vector<double> cumulative;
    double distance = 0.0;
};

TEST_F(ComputerOpponent, FallsBackWhenAheadAndCatchesUpFromFarBehind) {
    ComputerRace r(0);
    Car& car = r.computer;
    Physics::CarPhysicsKI& m = r.ki();
    m.random->setSeed(2);
    float const top = car.GetPhysicsMaxSpeed();
    RoundRaceKI rules(&r.race.level, &car, 3);
    rules.SetRaceBehaviourStats(2, top);
    // The player model's measured speed is its step's travel times 0.0025.
    ScriptedPlayer player(r.race.level.getTrackSpline());
    double const perStep = 0.8 * top / 0.0025;
    player.distance = -8000;  // the computer car starts a few points ahead

    struct Sample {
        int round;
        int behaviour;
        int gap;  // the computer car's progress minus the player's
    };
    std::vector<Sample> samples;
    long long clock = 0;
    int placeTimer = 1000;
    int const frame = 25;  // one physics step per frame
    for (int f = 0; f < 20000 && !rules.raceFinished(); ++f) {
        clock += frame;
        placeTimer -= frame;
        int const ahead = rules.getCurrentSplineId() > player.Progress();
        if (placeTimer <= 0) {
            placeTimer = 1000;
            rules.setLastPlace(rules.getCurrentPlace());
            rules.setCurrentPlace(ahead ? 0 : 1);
        }
        rules.update(clock);
        rules.UpdateRaceBehaviour(ahead ? 1 : 0, player.Progress());
        // What each behaviour hands the car.
        switch (rules.behaviour) {
            case 1:
                ASSERT_EQ(rules.slowSpeed, m.fakeMaxSpeed) << f;
                ASSERT_EQ(200, m.laneRange) << f;
                break;
            case 4:
                ASSERT_EQ(rules.farSpeed, m.fakeMaxSpeed) << f;
                ASSERT_EQ(0.85f, m.baseLoad) << f;
                break;
            default: break;
        }
        float const before = m.speed;
        bool const shifting = m.shiftTime > 0;  // the last acceleration carries on uncapped while the gearbox shifts
        car.UpdatePhysics(80, false);
        r.race.solver.solve(80);
        player.distance += perStep;
        car.Update(frame);
        // Never driven above the cap; a cap just lowered below the speed is not braked to.
        if (!shifting) {
            ASSERT_LE(m.speed, std::max(m.fakeMaxSpeed, before)) << f;
        }
        samples.push_back({rules.getCurrentRound(), rules.behaviour, rules.getCurrentSplineId() - player.Progress()});
    }
    ASSERT_TRUE(rules.raceFinished());
    EXPECT_EQ(3, rules.getCurrentRound());

    // Runs of one behaviour: how the gap moved while it held.
    struct Run {
        int round, behaviour, from, to, low, frames;
    };
    std::vector<Run> runs;
    for (Sample const& s : samples) {
        if (runs.empty() || runs.back().behaviour != s.behaviour) {
            runs.push_back({s.round, s.behaviour, s.gap, s.gap, s.gap, 0});
        }
        runs.back().to = s.gap;
        runs.back().low = std::min(runs.back().low, s.gap);
        ++runs.back().frames;
    }
    // A few points ahead, capped and weaving, it loses its lead.
    auto first = std::find_if(runs.begin(), runs.end(), [](Run const& run) { return run.frames >= 20; });
    ASSERT_EQ(1, first->behaviour);
    EXPECT_GE(first->from, 3);
    EXPECT_LT(first->to, first->from);
    // Far behind at full load it gains on the steady player.
    auto far = std::find_if(runs.begin(), runs.end(), [](Run const& run) { return run.behaviour == 4; });
    ASSERT_NE(runs.end(), far);
    EXPECT_LE(far->low, -12);
    EXPECT_GE(far->to - far->low, 5);
    // Lap after lap the race stays close: under the near cap it drops back, under
    // the little-behind cap it closes in again; it neither runs away nor falls off.
    for (int round = 1; round < 3; ++round) {
        int dropped = 0, closed = 0, nearRuns = 0, behindRuns = 0;
        for (Run const& run : runs) {
            if (run.round != round) continue;
            if (run.behaviour == 0) {
                ++nearRuns;
                dropped += run.from - run.to;
            } else if (run.behaviour == 3) {
                ++behindRuns;
                closed += run.to - run.from;
            }
        }
        EXPECT_GT(nearRuns, 10) << round;
        EXPECT_GT(behindRuns, 10) << round;
        EXPECT_GT(dropped, 0) << round;
        EXPECT_GT(closed, 0) << round;
    }
    for (Sample const& s : samples) {
        if (s.round == 0) continue;
        ASSERT_LT(s.gap, 3) << s.round;
        ASSERT_GT(s.gap, -10) << s.round;
    }
}

}  // namespace
