// A race against a computer car, set by the test (no screen selects it), on a
// real context: the opponent as the race leaves it (its car unmarked, so it
// gets the player's drive model and no input), places ranked every second,
// and the player driven by the race tests' autopilot to the finish.
#include <gtest/gtest.h>

#include "Physics/CarPhysicsSelf.h"
#include "Race/RoundRace.h"
#include "Race/RoundRaceKI.h"
#include "RaceAutopilot.h"
#include "RaceFixture.h"

namespace {

using ComputerRace = race_test::RaceTest;

TEST_F(ComputerRace, TwoCarsRaceToThePlayersFinish) {
    GameData::steer_mode = 0;
    GameData::auto_gas = true;
    Load(4);
    MRace& r = race();
    ASSERT_EQ(1, r.opponent_count);
    ASSERT_EQ(2u, r.cars->length);
    ASSERT_EQ(2u, r.race_rules->length);
    EXPECT_EQ(2, r.lap_count);
    RaceInterface* player = (*r.race_rules)[0];
    auto* opponentRules = dynamic_cast<RoundRaceKI*>((*r.race_rules)[1]);
    ASSERT_NE(nullptr, dynamic_cast<RoundRace*>(player));
    ASSERT_NE(nullptr, opponentRules);
    Car& opponent = *(*r.cars)[1];
    // The race never marks its opponent: the player's model, which the rules' caps do not reach.
    EXPECT_FALSE(opponent.is_computer);
    ASSERT_NE(nullptr, dynamic_cast<Physics::CarPhysicsSelf*>(opponent.drive_model));

    rig.StartRacing();
    testing_support::RaceAutopilot pilot(r);
    int ticks = 0, previousTimer = r.place_timer_ms;
    long long const startClock = r.race_clock_ms;
    bool ranked = false;
    for (int frame = 0; frame < 16000 && !r.Has(MRace::kFinished); ++frame) {
        bool brake = false;  // it brakes only in the brake test
        rig.Tilt(pilot.Steer(brake));
        rig.Frame(33, frame % 500 == 0);
        if (r.place_timer_ms > previousTimer) {
            ++ticks;
            // Once the player is off the grid, every ranking puts it first.
            if (player->getCurrentSplineId() > opponentRules->getCurrentSplineId() + 2) {
                ASSERT_EQ(0, player->getCurrentPlace()) << frame;
                ASSERT_EQ(1, opponentRules->getCurrentPlace()) << frame;
                ranked = true;
            }
            // Places hold between rankings.
            opponentRules->setCurrentPlace(7);
        } else if (ticks > 0) {
            ASSERT_EQ(7, opponentRules->getCurrentPlace()) << frame;
        }
        previousTimer = r.place_timer_ms;
        // No input reaches the opponent: it never drives off (the player may nudge it).
        ASSERT_EQ(0.0f, opponent.drive_model->speed) << frame;
    }
    ASSERT_TRUE(r.Has(MRace::kFinished));
    EXPECT_TRUE(player->raceFinished());
    EXPECT_EQ(2, player->getCurrentRound());
    EXPECT_TRUE(ranked);
    // A ranking each time the second's count-down, in 33 ms frames, runs out.
    long long const period = (1000 + 32) / 33 * 33;
    EXPECT_NEAR(double((r.race_clock_ms - startClock) / period), double(ticks), 1.0);
    // The opponent stayed at the start, its rules running on.
    EXPECT_LE(opponentRules->getCurrentSplineId(), 3);
    EXPECT_FALSE(opponentRules->raceFinished());
    EXPECT_EQ(0, opponentRules->getCurrentRound());
    EXPECT_GT(opponentRules->getRaceTime(), 0);
    EXPECT_NE(-1, opponentRules->behaviour);
}

}  // namespace
