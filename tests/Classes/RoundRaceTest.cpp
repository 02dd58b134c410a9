/*
 * Tests RoundRace's lap, stage, slalom-gate, brake-test and progress rules by driving a
 * ScriptedCar over an RLevel. The level is prepared by LapLevel, by a level load or by ResetData.
 * Each frame moves the car, advances a millisecond clock and calls update with the absolute time.
 * The test then reads rounds, times, stop counts and flags. RaceTypeScope fixes the race type for
 * one test, and each rule only holds under its own type, so every test sets the type it needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CarRace.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "Race/Spline.h"
#include "SampleRace.h"
#include "ScriptedCar.h"

using testing_support::LapLevel;
using testing_support::RaceTypeScope;
using testing_support::ScriptedCar;

namespace {

// One scripted frame: the car's x and z and whether it counts as heading the right way.
struct Pos {
    int x, z;
    bool rightWay;
};

// Drives the path one 33 ms frame per position.
void Drive(RoundRace& rules, ScriptedCar& car, std::vector<Pos> const& path, long long& clock) {
    // The clock is shared across calls, so a later leg keeps counting from where the earlier one
    // stopped; update always receives the running total, never a delta.
    for (Pos const& p : path) {
        car.x = float(p.x);
        car.z = float(p.z);
        car.correctDirection = p.rightWay;
        clock += 33;
        rules.update(clock);
    }
}

// Shared legs: kStart puts the car at x 500, kCheckpoints meets the three checkpoints in order,
// and kCross crosses the finish from x 100 to x -100.
std::vector<Pos> const kStart = {{500, 0, true}};
std::vector<Pos> const kCheckpoints = {{10000, 10000, true}, {20000, 10000, true}, {20000, 20000, true}};
std::vector<Pos> const kCross = {{100, 0, true}, {-100, 0, true}};

}  // namespace

// A lap counts only after all three checkpoints are met in order while heading the right way;
// "third met the wrong way" stays at round 0 until the third checkpoint is met again correctly and
// the line is crossed once more.
TEST(RoundRaceTest, LapsNeedTheCheckpointsInTheRightDirection) {
    RaceTypeScope scope(4);
    struct Case {
        char const* name;
        std::vector<std::vector<Pos>> legs;
        int rounds;
        int wantRound;
        bool wantFinished;
    };
    std::vector<Pos> wrongWayThird = {{10000, 10000, true}, {20000, 10000, true}, {20000, 20000, false}};
    std::vector<Pos> thirdAgain = {{20000, 20000, true}};
    Case const cases[] = {
        {"one lap", {kStart, kCheckpoints, kCross}, 1, 1, true},
        {"first of two laps", {kStart, kCheckpoints, kCross}, 2, 1, false},
        {"two laps", {kStart, kCheckpoints, kCross, kCheckpoints, kCross}, 2, 2, true},
        {"finish unarmed", {kStart, kCross}, 1, 0, false},
        {"checkpoints out of order", {kStart, {kCheckpoints[1], kCheckpoints[0]}, kCross}, 1, 0, false},
        {"third met the wrong way", {kStart, wrongWayThird, kCross}, 1, 0, false},
        {"third met again the right way", {kStart, wrongWayThird, kCross, thirdAgain, kCross}, 1, 1, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RLevel level;
        LapLevel(level);
        ScriptedCar car;
        // passedLast starts set so the check below can show that a counted lap clears it.
        car.passedLast = true;
        RoundRace rules(&level, &car, c.rounds);
        long long clock = 0;
        for (auto const& leg : c.legs) Drive(rules, car, leg, clock);
        EXPECT_EQ(c.wantRound, rules.getCurrentRound());
        EXPECT_EQ(c.wantFinished, rules.raceFinished());
        // Finishing stops the car exactly once, and only then does the last lap time equal the
        // current one; otherwise it stays 0.
        EXPECT_EQ(c.wantFinished ? 1 : 0, car.stops);
        EXPECT_EQ(c.wantFinished ? rules.GetCurrentLapTime() : 0u, rules.GetLastLapTime());
        if (c.wantRound > 0) {
            EXPECT_FALSE(car.passedLast);
        }
    }
}

TEST(RoundRaceTest, FirstUpdateCountsTheWholeClockAndCrossesNothing) {
    RaceTypeScope scope(0);
    RLevel level;
    LapLevel(level);
    ScriptedCar car;
    RoundRace rules(&level, &car, 1);
    long long clock = 0;
    Drive(rules, car, {{500, 0, true}}, clock);
    Drive(rules, car, kCheckpoints, clock);
    // Restart from the far side of the line: the first frame crosses nothing.
    rules.ResetData();
    // Arming by hand and starting past the line shows that the first frame after a reset has
    // nothing to cross from, so update returns 0 and the round stays 0.
    rules.lapArmed = true;
    car.x = -100;
    EXPECT_EQ(0, rules.update(5000));
    // The first update after the reset counts the whole 5000 ms as race time.
    EXPECT_EQ(5000, rules.getRaceTime());
    EXPECT_EQ(0, rules.getCurrentRound());
    // A finished car's rules no longer count time.
    rules.setRaceFinished(true);
    rules.update(9000);
    EXPECT_EQ(5000, rules.getRaceTime());
}

TEST(RoundRaceTest, StagesOfTheTimeTrialAreTimedAndReportedOnce) {
    RaceTypeScope scope(0);
    RLevel level;
    LapLevel(level);
    ScriptedCar car;
    RoundRace rules(&level, &car, 1);
    long long clock = 0;
    // -5 is a marker so the test can see GetCurrentStageRecord overwrite index.
    int index = -5;
    Drive(rules, car, {{118700, 132541, true}}, clock);
    // Stage 1 before stage 0 counts nothing.
    Drive(rules, car, {{200600, 2600, true}, {200800, 2600, true}}, clock);
    // -1 means no stage time is waiting to be reported, since stage 1 was crossed before stage 0.
    EXPECT_EQ(-1, rules.GetCurrentStageRecord(index));
    Drive(rules, car, {{118700, 140000, true}}, clock);
    struct Stage {
        Pos before, after;
    };
    Stage const stages[] = {{{118700, 132541, true}, {118800, 132541, true}},
                            {{200600, 2600, true}, {200800, 2600, true}},
                            {{280534, 126900, true}, {280534, 127000, true}}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Drive(rules, car, {stages[k].before, stages[k].after}, clock);
        // Each stage crossing stores that frame's clock as the stage record and reports it once
        // through GetCurrentStageRecord, which also sets index to the stage number; the next call
        // returns -1.
        EXPECT_EQ(unsigned(clock), rules.GetStageRecords()[k]);
        EXPECT_EQ(int(clock), rules.GetCurrentStageRecord(index));
        EXPECT_EQ(k, index);
        EXPECT_EQ(-1, rules.GetCurrentStageRecord(index));
    }
    rules.ResetData();
    // ResetData returns every stage record to 0xFFFFFFFF.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(0xFFFFFFFFu, rules.GetStageRecords()[k]);
}

TEST(RoundRaceTest, OtherRaceTypesHaveNoStages) {
    RaceTypeScope scope(4);
    RLevel level;
    LapLevel(level);
    ScriptedCar car;
    RoundRace rules(&level, &car, 1);
    long long clock = 0;
    int index = 0;
    Drive(rules, car, {{118700, 132541, true}, {118800, 132541, true}}, clock);
    // Under this race type crossing stage 0's line neither stores nor reports a time.
    EXPECT_EQ(-1, rules.GetCurrentStageRecord(index));
    EXPECT_EQ(0xFFFFFFFFu, rules.GetStageRecords()[0]);
}

TEST(RoundRaceTest, SlalomGatesAddTheirPenaltiesToBothTimes) {
    RaceTypeScope scope(1);
    GameData::temp_num_pins = 12;
    RLevel level;
    // The track path does not exist, yet the level still ends up with 12 pins, the count set in
    // GameData just above.
    level.loadLevel(0, SelvaEngine::String("data/tracks/no-such-slalom.w2b", false), nullptr, 3);
    ASSERT_EQ(12, level.GetNumPins());
    // The finish line is set by hand; the car later crosses x 20000 at z 16500 to end the race.
    level.finishLine[0] = 20000;
    level.finishLine[1] = 0;
    level.finishLine[2] = 20000;
    level.finishLine[3] = 40000;
    level.finishLineSet = true;
    ScriptedCar car;
    car.speed = 100;
    RoundRace rules(&level, &car, 1);
    long long clock = 0;
    Drive(rules, car, {{108000, 14500, true}}, clock);
    struct Gate {
        int z;  // where the car crosses the gate's line
        int want;
        unsigned penalty;
    };
    // Row 0: gate k ends toward 12500 when k is even, else toward 20500.
    Gate const gates[] = {{14500, 2, 0}, {18500, 2, 0}, {16500, 3, 3000}, {24000, 1, 10000}, {14500, 2, 0}};
    unsigned penalties = 0;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // Gate k's line lies at x 104000 - 6400k; for gate 2 that is 91200, so the car moves from
        // 94200 to 91100 across it in two frames.
        int const pinX = 104000 - 6400 * k;
        car.x = float(pinX + 3000);
        car.z = float(gates[k].z);
        clock += 33;
        // The frame before the line returns 0; the crossing frame returns the gate's result code.
        EXPECT_EQ(0, rules.update(clock));
        car.x = float(pinX - 100);
        clock += 33;
        EXPECT_EQ(gates[k].want, rules.update(clock));
        penalties += gates[k].penalty;
        // Penalties add to both times; after gate 3 the race time is clock + 3000 + 10000 = clock
        // + 13000.
        EXPECT_EQ(clock + penalties, rules.getRaceTime());
        EXPECT_EQ(unsigned(clock) + penalties, rules.GetCurrentLapTime());
        EXPECT_EQ(k + 1, rules.GetGatesPassed());
    }
    EXPECT_FALSE(rules.raceFinished());
    Drive(rules, car, {{20100, 16500, true}, {19900, 16500, true}}, clock);
    EXPECT_TRUE(rules.raceFinished());
    EXPECT_EQ(1, car.stops);
}

namespace {

// Brake-test fixture: ResetData places the brake target and line, and the tutorial box is off. At
// moves the car and advances the clock by dt, 33 ms by default.
struct BrakeRun {
    RLevel level;
    ScriptedCar car;
    RoundRace rules{&level, &car, 1};
    long long clock = 0;
    BrakeRun() {
        level.ResetData();  // the brake target and line
        rules.SetShowExtraTutorialBox(false);
    }
    int At(int x, int z, int dt = 33) {
        car.x = float(x);
        car.z = float(z);
        clock += dt;
        return rules.update(clock);
    }
};

}  // namespace

TEST(RoundRaceTest, BrakeTestFinishesOnAStopInTheZoneAndDisqualifiesAnOvershoot) {
    RaceTypeScope scope(2);
    {
        SCOPED_TRACE("overshoot");
        BrakeRun run;
        run.At(52000, 16381);
        run.At(48000, 16381);
        run.At(47000, 16381);
        EXPECT_TRUE(run.rules.raceFinished());
        EXPECT_TRUE(run.rules.IsDisqualified());
        // A disqualified run ends with race time 4294967295, the largest unsigned 32-bit value.
        EXPECT_EQ(4294967295LL, run.rules.getRaceTime());
        EXPECT_EQ(1, run.car.stops);
    }
    {
        SCOPED_TRACE("stopped on the brake surface");
        BrakeRun run;
        run.At(49200, 16381);
        // Standing still on the brake surface finishes the run within eight frames, and the race
        // time equals the clock.
        for (int i = 0; i < 7 && !run.rules.raceFinished(); ++i) run.At(49200, 16381);
        EXPECT_TRUE(run.rules.raceFinished());
        EXPECT_FALSE(run.rules.IsDisqualified());
        EXPECT_EQ(run.clock, run.rules.getRaceTime());
    }
    {
        SCOPED_TRACE("still rolling");
        BrakeRun run;
        run.At(51000, 16381);
        for (int i = 0; i < 10; ++i) run.At(51000 - 100 * (i + 1), 16381);
        EXPECT_FALSE(run.rules.raceFinished());
    }
    {
        SCOPED_TRACE("one wheel off the brake surface");
        BrakeRun run;
        // With wheel 2's friction at 1, standing still does not finish, and after the one-unit
        // move prevX still holds 49200.
        run.car.friction[2] = 1;
        run.At(49200, 16381);
        for (int i = 0; i < 5; ++i) run.At(49200, 16381);
        run.At(49201, 16381);  // closes the window
        EXPECT_FALSE(run.rules.raceFinished());
        EXPECT_EQ(49200, run.rules.prevX);
    }
    {
        SCOPED_TRACE("two frames on one clock tick");
        BrakeRun run;
        run.At(49200, 16381);
        // A frame with dt 0 must leave the stop-speed sum finite rather than infinite or NaN.
        run.At(49210, 16381, 0);
        EXPECT_TRUE(std::isfinite(run.rules.stopSpeedSum));
        for (int i = 0; i < 7; ++i) run.At(49210, 16381);
        EXPECT_TRUE(run.rules.raceFinished());
    }
}

TEST(RoundRaceTest, BrakeTestHintsFollowTheCar) {
    RaceTypeScope scope(2);
    BrakeRun run;
    run.rules.SetShowExtraTutorialBox(true);
    // Frames of 1000 ms: after one second standing there is no hint, and after two seconds hint 0
    // appears.
    run.At(60000, 16381, 1000);
    EXPECT_EQ(-1, run.rules.ActivateExtraTutorialBox());
    run.At(60000, 16381, 1000);
    EXPECT_EQ(0, run.rules.ActivateExtraTutorialBox());  // standing for two seconds
    run.car.speed = 10;
    run.At(59000, 16381);
    EXPECT_EQ(-1, run.rules.ActivateExtraTutorialBox());
    run.At(56000, 16381);
    // At speed 10, x 59000 gives no hint but x 56000 gives hint 1.
    EXPECT_EQ(1, run.rules.ActivateExtraTutorialBox());  // inside the wider zone
}

TEST(RoundRaceTest, ProgressCountsLapsAndTheCarsControlPoint) {
    RaceTypeScope scope(0);
    testing_support::SampleRace race(0);
    ASSERT_TRUE(race.ok);
    int const n = race.level.getTrackSpline()->getCPCount();
    ASSERT_GT(n, 2);
    ScriptedCar car;
    RoundRace rules(&race.level, &car, 3);
    car.splineId = 5;
    EXPECT_EQ(5, rules.getCurrentSplineId());
    rules.round = 1;
    car.passedLast = true;
    // With round 1 and passedLast set, splineId 5 yields 2*n+5, so progress grows with laps as
    // well as control points.
    EXPECT_EQ(2 * n + 5, rules.getCurrentSplineId());
    EXPECT_FALSE(rules.IsAlmostThere());
    rules.round = 2;
    car.splineId = n - 2;
    EXPECT_FALSE(rules.IsAlmostThere());
    car.splineId = n - 1;
    // IsAlmostThere holds only once round 2 of 3 is reached and the car is at the last control
    // point n-1; n-2 is not enough.
    EXPECT_TRUE(rules.IsAlmostThere());
}
