// The slalom and the brake test on the sample data, driven in 33 ms frames by
// a look-ahead driver that sees what a player sees: the pins where they stand
// drawn, and the paint on the floor at points ahead of or behind the car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "RaceAutopilot.h"
#include "RaceFixture.h"

namespace {

namespace SVMath = SelvaEngine::SVMath;
using testing_support::RaceAutopilot;

constexpr int kFrame = 33;
// How far before a pin the driver turns for the next one, as a player swings early.
constexpr float kTurnEarly = 2500.0f;

class HallDrive : public ::testing::TestWithParam<testing_support::Pipeline> {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    MRace& race() { return *rig.race; }
    void Load(int type) {
        GameData::race_type = static_cast<signed char>(type);
        rig.Load();
    }
    void Start(int type) {
        GameData::steer_mode = 0;
        GameData::auto_gas = true;
        GameData::manual_gear_change = false;
        Load(type);
        rig.StartRacing();
    }
    Car& car() { return rig.player(); }
    RoundRace& rules() { return *static_cast<RoundRace*>(race().PlayerRules()); }
    // One frame steering toward (tx, tz), the brake held by a finger when asked.
    void Frame(float tx, float tz, bool brake) {
        float const angle = RaceAutopilot::AngleTo(*car().drive_model, tx, tz);
        rig.Tilt(-std::clamp(angle / 0.35f, -1.0f, 1.0f));
        GUI::Area const& a = race().gui->brake;
        if (brake != braking_) {
            if (brake) race().OnTouchBegin(a.x + a.w / 2, a.y + a.h / 2, &brakeFinger_);
            else race().OnTouchEnd(a.x + a.w / 2, a.y + a.h / 2, &brakeFinger_);
        }
        braking_ = brake;
        rig.Frame(kFrame);
    }
    // The surface code the race reads `along` units ahead of the car's centre (behind when negative).
    int CodeAlong(float along) {
        SVMath::Matrix m;
        car().GetWorldMatrix(m);
        SVMath::Vector const at = SVMath::MatrixGetPosition(m) + SVMath::MatrixGetDir(m) * along;
        return car().GetFriction(race().level, at);
    }
    void SwipeUp() { rig.SwipeUp(&swiper_); }  // first gear

    // Every `every` frames a chase-camera frame, saved when VELMIRA_TEST_FRAMES names a folder.
    void Shot(int frame, int every, char const* name) {
        if (frame % every != 0) return;
        rig.Frame(1, true);
        rig.Grab(std::string(name) + "_" + std::to_string(frame / every));
    }

    testing_support::Log log;  // outlives the modules the manager deletes
    race_test::RaceRig rig{GetParam()};
    int brakeFinger_ = 0, swiper_ = 0;
    bool braking_ = false;
};

// Round the pins as drawn, first on the south side, then alternating: every gate clean.
TEST_P(HallDrive, TheSlalomDrivenRoundThePinsPassesEveryGateCleanly) {
    Start(1);
    RLevel& level = *race().level;
    int const n = level.GetNumPins();
    float passing = 1e9f;  // x of the pin being passed
    float side = -1.0f, lastZ = car().GetWorldZ();
    for (int i = 0; i < 6000 && !race().Has(MRace::kFinished); ++i) {
        float const cx = car().GetWorldX();
        // The drawn pins (the row the level draws); the nearest ahead is the next to pass.
        int const first = level.row < 0 ? 0 : level.row;
        bool found = false;
        SVMath::Vector pin;
        for (int k = first; k < first + n; ++k) {
            SVMath::Vector const p = SVMath::MatrixGetPosition(rig.canvas().TransformGetLocal(level.pinTransforms[std::size_t(k)]));
            if (p.x < cx - kTurnEarly && (!found || p.x > pin.x)) {
                pin = p;
                found = true;
            }
        }
        if (found && pin.x != passing) {
            if (passing != 1e9f) side = -side;
            passing = pin.x;
            lastZ = pin.z;
        }
        Frame(found ? pin.x : cx - 4000.0f, found ? pin.z + side * 2800.0f : lastZ, car().GetSpeed(650) > 60);
        Shot(i, 120, "slalom");
    }
    ASSERT_TRUE(race().Has(MRace::kFinished));
    EXPECT_EQ(12, rules().GetGatesPassed());
    EXPECT_EQ(12, race().gui->feedback_counts[2]) << race().gui->feedback_counts[1] << " missed, "
                                                  << race().gui->feedback_counts[3] << " hit";
}

// No input at all: the car runs down the line of pins, misses every other gate
// and knocks the pins it passes; the penalties are in its time.
TEST_P(HallDrive, AStraightRunMissesEveryOtherGate) {
    Start(1);
    for (int i = 0; i < 6000 && !race().Has(MRace::kFinished); ++i) Frame(car().GetWorldX() - 4000.0f, car().GetWorldZ(), false);
    ASSERT_TRUE(race().Has(MRace::kFinished));
    EXPECT_EQ(6, race().gui->feedback_counts[1]);
    EXPECT_EQ(6, race().gui->feedback_counts[2] + race().gui->feedback_counts[3]);
    EXPECT_GE(rules().GetCurrentLapTime(), 6u * 10000u);
}

// Down the strip's middle at a steady speed, braking once the floor at a given
// point beside the car turns orange: a stop with the whole car on orange
// finishes, wherever in the zone; a stop short of it does not.
TEST_P(HallDrive, AStopOnTheOrangeFinishesTheBrakeTest) {
    struct Case {
        char const* name;
        float look;  // where the driver watches the floor, along the car from its centre
        bool finishes;
    } const cases[] = {
        {"the whole car just on the orange", -450.0f, true},
        {"deep in the orange", -2500.0f, true},
        {"short of the orange", 2500.0f, false},
    };
    Start(2);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {  // race again from the start
            race().ResetData();
            rig.StartRacing();
        }
        SwipeUp();
        float const z = car().GetWorldZ();
        bool stopping = false;
        int still = 0;
        for (int i = 0; i < 3000 && !race().Has(MRace::kFinished) && still < 60; ++i) {
            stopping = stopping || CodeAlong(c.look) == 4;
            Frame(car().GetWorldX() - 3000.0f, z, stopping || car().GetSpeed(650) > 60);
            if (&c == cases + 1) Shot(i, 60, "brake");
            still = stopping && car().GetSpeed(650) == 0 ? still + 1 : 0;
        }
        EXPECT_EQ(c.finishes, race().Has(MRace::kFinished));
        EXPECT_FALSE(rules().IsDisqualified());
        EXPECT_EQ(c.finishes, CodeAlong(-300) == 4 && CodeAlong(300) == 4) << car().GetWorldX();
        Frame(car().GetWorldX() - 3000.0f, z, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, HallDrive, ::testing::Values(testing_support::Pipeline::ES2, testing_support::Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
