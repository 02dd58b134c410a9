// The computer car's race rules: laps measured behind the car, time from the
// second frame, the behaviour picked from leads and lags by difficulty and
// track, and what reaches the car when.
#include <gtest/gtest.h>

#include <vector>

#include "GameData.h"
#include "Race/RLevel.h"
#include "Race/RoundRaceKI.h"
#include "Race/Spline.h"
#include "SampleRace.h"
#include "ScriptedCar.h"

using testing_support::LapLevel;
using testing_support::RaceTypeScope;
using testing_support::ScriptedCar;

namespace {

constexpr float kTop = 0.5f;

struct Call {
    float speed;
    int lanes;
    float load;
};

// The rules' own progress is the car's control point (no track curve); the player's place is
// behind (1) when `ahead`, else level (0).
ScriptedCar::FakeMaxSpeed Pick(RoundRaceKI& rules, ScriptedCar& car, bool ahead, int gap) {
    car.splineId = 100 + (ahead ? gap : 0);
    rules.UpdateRaceBehaviour(ahead ? 1 : 0, 100 + (ahead ? 0 : gap));
    return car.fakeMaxSpeeds.back();
}

void ExpectCall(Call const& want, ScriptedCar::FakeMaxSpeed const& got, char const* what) {
    EXPECT_EQ(want.speed, got.speed) << what;
    EXPECT_EQ(want.lanes, got.laneRange) << what;
    EXPECT_EQ(want.load, got.load) << what;
}

}  // namespace

TEST(RoundRaceKITest, BehaviourByDifficultyLeadAndLag) {
    int const savedTrack = GameData::current_track;
    GameData::current_track = 0;
    struct Case {
        char const* what;
        signed char difficulty;
        bool ahead;
        int gap;  // lead when ahead, else lag
        Call want;
    } const cases[] = {
        // Difficulty 1: ahead near 0, far 4; behind near 3, far 15; slow 0.7, wobble 300, light load.
        {"1 lead -2", 1, true, -2, {0.72f * kTop * 0.95f, 1, 0.0f}},
        {"1 lead 0", 1, true, 0, {0.7f * kTop, 300, 0.0f}},
        {"1 lead 3", 1, true, 3, {0.7f * kTop, 300, 0.0f}},
        {"1 lead 4", 1, true, 4, {300.0f, 1, 0.0f}},
        {"1 lag 2", 1, false, 2, {0.72f * kTop * 0.95f, 1, 0.0f}},
        {"1 lag 3", 1, false, 3, {0.72f * kTop, 1, 0.0f}},
        {"1 lag 14", 1, false, 14, {0.72f * kTop, 1, 0.0f}},
        {"1 lag 15", 1, false, 15, {0.75f * kTop, 1, 1.0f}},
        // Difficulty 2: ahead 3 / 6, behind 5 / 10.
        {"2 lead 2", 2, true, 2, {0.76f * kTop * 0.95f, 1, 0.0f}},
        {"2 lead 3", 2, true, 3, {0.7f * kTop, 300, 0.0f}},
        {"2 lead 5", 2, true, 5, {0.7f * kTop, 300, 0.0f}},
        {"2 lead 6", 2, true, 6, {300.0f, 1, 0.0f}},
        {"2 lag -3", 2, false, -3, {0.76f * kTop * 0.95f, 1, 0.0f}},
        {"2 lag 4", 2, false, 4, {0.76f * kTop * 0.95f, 1, 0.0f}},
        {"2 lag 5", 2, false, 5, {0.76f * kTop, 1, 0.0f}},
        {"2 lag 9", 2, false, 9, {0.76f * kTop, 1, 0.0f}},
        {"2 lag 10", 2, false, 10, {0.86f * kTop, 1, 1.0f}},
        // Difficulty 3: the same gaps, slow 0.8, wobble 100, full load.
        {"3 lead 2", 3, true, 2, {0.85f * kTop * 0.95f, 1, 1.0f}},
        {"3 lead 3", 3, true, 3, {0.8f * kTop, 100, 1.0f}},
        {"3 lead 6", 3, true, 6, {100.0f, 1, 1.0f}},
        {"3 lag 4", 3, false, 4, {0.85f * kTop * 0.95f, 1, 1.0f}},
        {"3 lag 5", 3, false, 5, {0.85f * kTop, 1, 1.0f}},
        {"3 lag 10", 3, false, 10, {0.9f * kTop, 1, 1.0f}},
        // Out of range: as difficulty 2.
        {"0 lead 3", 0, true, 3, {0.7f * kTop, 300, 0.0f}},
        {"7 lag 10", 7, false, 10, {0.86f * kTop, 1, 1.0f}},
    };
    for (Case const& c : cases) {
        ScriptedCar car;
        RoundRaceKI rules(nullptr, &car, 2);
        rules.SetRaceBehaviourStats(c.difficulty, kTop);
        ExpectCall(c.want, Pick(rules, car, c.ahead, c.gap), c.what);
        EXPECT_EQ(1u, car.fakeMaxSpeeds.size()) << c.what;
    }
    GameData::current_track = savedTrack;
}

TEST(RoundRaceKITest, TrackColumnsOfTheSpeedTable) {
    int const savedTrack = GameData::current_track;
    struct Case {
        int track;
        signed char difficulty;
        float nearShare, farShare;
    } const cases[] = {
        {1, 1, 0.76f, 0.78f}, {5, 1, 0.825f, 0.8f},   {3, 3, 0.925f, 1.0f}, {4, 3, 0.925f, 0.925f},
        {2, 2, 0.825f, 0.925f}, {6, 2, 0.76f, 0.86f}, {-1, 3, 0.85f, 0.9f},
    };
    for (Case const& c : cases) {
        GameData::current_track = c.track;
        ScriptedCar car;
        RoundRaceKI rules(nullptr, &car, 2);
        rules.SetRaceBehaviourStats(c.difficulty, kTop);
        EXPECT_EQ(c.nearShare * kTop, rules.nearSpeed) << c.track;
        EXPECT_EQ(c.farShare * kTop, rules.farSpeed) << c.track;
    }
    GameData::current_track = savedTrack;
}

TEST(RoundRaceKITest, TheCarHearsOnlyOfAChangeAndFirstAfterAReset) {
    ScriptedCar car;
    RoundRaceKI rules(nullptr, &car, 2);
    rules.SetRaceBehaviourStats(2, kTop);
    EXPECT_EQ(-1, rules.behaviour);
    // Lags 0, 0, 6, 7, 0: behaviours 0, 0, 3, 3, 0.
    int const lags[] = {0, 0, 6, 7, 0};
    for (int lag : lags) Pick(rules, car, false, lag);
    ASSERT_EQ(3u, car.fakeMaxSpeeds.size());
    EXPECT_EQ(0.76f * kTop, car.fakeMaxSpeeds[1].speed);
    // After a reset the same behaviour is handed on again.
    rules.ResetData();
    EXPECT_EQ(-1, rules.behaviour);
    Pick(rules, car, false, 0);
    EXPECT_EQ(4u, car.fakeMaxSpeeds.size());
    // New settings (the end of a pause) wait for the next change.
    Pick(rules, car, false, 6);
    rules.SetRaceBehaviourStats(3, kTop);
    Pick(rules, car, false, 6);
    ASSERT_EQ(5u, car.fakeMaxSpeeds.size());
    EXPECT_EQ(0.76f * kTop, car.fakeMaxSpeeds.back().speed);
    Pick(rules, car, false, 10);
    ASSERT_EQ(6u, car.fakeMaxSpeeds.size());
    ExpectCall({0.9f * kTop, 1, 1.0f}, car.fakeMaxSpeeds.back(), "difficulty 3 far behind");
    // A finished car's rules pick nothing.
    rules.setRaceFinished(true);
    Pick(rules, car, false, 0);
    EXPECT_EQ(6u, car.fakeMaxSpeeds.size());
}

TEST(RoundRaceKITest, LapsAreCountedBehindTheCarAndTimeFromTheSecondFrame) {
    RaceTypeScope scope(4);
    RLevel level;
    LapLevel(level);
    ScriptedCar car;
    car.x = car.z = 90000;  // the look-at point is not what counts
    RoundRaceKI rules(&level, &car, 2);
    long long clock = 4000;
    auto at = [&](int x, int z) {
        car.worldX = float(x);
        car.worldZ = float(z);
        clock += 40;
        rules.update(clock);
    };
    at(500, 0);
    EXPECT_EQ(0, rules.getRaceTime());  // the first frame adds nothing
    at(400, 0);
    EXPECT_EQ(40, rules.getRaceTime());
    struct Leg {
        std::vector<std::vector<int>> path;
        int round;
        int checkpoint;
        bool finished;
    } const legs[] = {
        {{{100, 0}, {-100, 0}}, 0, 0, false},  // the line alone counts nothing
        {{{10000, 10000}, {20000, 10000}}, 0, 2, false},
        {{{20000, 20000}}, 0, 3, false},
        {{{100, 0}, {-100, 0}}, 1, 0, false},
        {{{10000, 10000}, {20000, 10000}, {20000, 20000}, {100, 0}, {-100, 0}}, 2, 0, true},
    };
    for (Leg const& leg : legs) {
        car.passedLast = true;
        for (auto const& p : leg.path) at(p[0], p[1]);
        EXPECT_EQ(leg.round, rules.getCurrentRound());
        EXPECT_EQ(leg.checkpoint, rules.checkpointIndex);
        EXPECT_EQ(leg.finished, rules.raceFinished());
        EXPECT_EQ(leg.path.size() < 5 && leg.round == 0, car.passedLast);  // each lap clears the car's wrap
    }
    EXPECT_EQ(1, car.stops);
    long long const time = rules.getRaceTime();
    EXPECT_EQ(40 * 13, time);
    at(10000, 10000);
    EXPECT_EQ(time, rules.getRaceTime());  // finished: no more time, no more checkpoints
    EXPECT_EQ(0, rules.checkpointIndex);
    // A restart counts from the second frame again.
    rules.ResetData();
    at(500, 0);
    EXPECT_EQ(0, rules.getRaceTime());
    EXPECT_EQ(0, rules.getCurrentRound());
    EXPECT_FALSE(rules.raceFinished());
}

TEST(RoundRaceKITest, AlmostThereOnePointBeforeThePlayersRules) {
    testing_support::SampleRace race(0);
    ASSERT_TRUE(race.ok);
    int const n = race.level.getTrackSpline()->getCPCount();
    ScriptedCar car;
    RoundRaceKI rules(&race.level, &car, 2);
    car.splineId = 5;
    car.passedLast = true;
    rules.round = 1;
    EXPECT_EQ(2 * n + 5, rules.getCurrentSplineId());
    struct Case {
        int round, point;
        bool almost;
    } const cases[] = {{1, n - 3, false}, {1, n - 2, true}, {1, n - 1, true}, {0, n - 1, false}, {2, n - 1, false}};
    for (Case const& c : cases) {
        rules.round = c.round;
        car.splineId = c.point;
        EXPECT_EQ(c.almost, rules.IsAlmostThere()) << c.round << " " << c.point;
    }
}
