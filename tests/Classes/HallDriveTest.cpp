// The slalom and the brake test on the sample data, driven in 33 ms frames by
// a look-ahead driver that sees what a player sees: the pins where they stand
// drawn, and the paint on the floor at points ahead of or behind the car. The
// halls as the program shows them here: pins that read from three seconds
// away, the brake boards that a full stop from works out, the opening shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EaseInOut.h"
#include "Race/CarSetup.h"
#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "RaceAutopilot.h"
#include "RaceFixture.h"
#include "SampleCars.h"
#include "SampleHalls.h"
#include "SampleTracks.h"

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

// Where brake board i stands: the x of its face toward the approaching car.
float BoardX(int i) {
    for (tools::LevelModelRecord const& m : tools::SampleLevel(2).models) {
        if (m.mesh != tools::kBrakeBoards[i]) continue;
        tools::SvmFile const mesh = tools::HallPieceMesh(tools::kBrakeBoards[i]);
        float face = -1e9f;
        for (std::size_t v = 0; v < mesh.blocks[0].positions.size(); v += 3) face = std::max(face, mesh.blocks[0].positions[v]);
        return face + float(m.tileX) * 4096.0f;
    }
    ADD_FAILURE() << "board " << i << " not placed";
    return 0.0f;
}

class BrakeBoards : public HallDrive {};

// The fastest car driven down the strip at a steady speed and braked fully
// (the brake held by a finger) from level with a board: from its top speed at
// the first board, from 150 and 100 mph at the two nearer ones. It stops in the
// middle half of the orange, and the test finishes.
TEST_P(BrakeBoards, AFullStopFromEachBoardEndsInTheZone) {
    struct Case {
        int board;
        float mph;  // 0: the car's top speed
    } const cases[] = {{0, 0.0f}, {1, 150.0f}, {2, 100.0f}};
    GameData::current_car = testing_support::FastestCar();
    GameData::steer_mode = 0;
    GameData::auto_gas = false;  // no throttle: the test holds the speed
    Load(2);
    RLevel& level = *race().level;
    float const lineX = float(level.brakeLine[0]), zoneEnd = float(level.getBrakeTargetX() + 4096);
    float const middle = (lineX + zoneEnd) / 2.0f, z = float(level.getBrakeTargetZ());
    float const heading = -level.getStartRot() / 360.0f * 65536.0f;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.board);
        race().ResetData();
        rig.StartRacing();
        float const speed = c.mph == 0.0f ? car().GetPhysicsMaxSpeed() : c.mph / race().speed_unit_factor;
        float const board = BoardX(c.board);
        ASSERT_GT(board, zoneEnd);
        // A long run-up from the strip's east end, so the car rolls at the speed when it reaches the board.
        car().SetInitialPath(level.getWorld(), 0, 0, heading, 2);
        ASSERT_GT(car().GetWorldX(), board + 20000.0f);
        float atBoard = -1.0f;
        int still = 0;
        for (int i = 0; i < 4000 && !race().Has(MRace::kFinished) && still < 60; ++i) {
            bool const braking = car().GetWorldX() <= board;
            if (!braking) car().drive_model->speed = speed;
            else if (atBoard < 0.0f) atBoard = car().GetPhysicsSpeed();
            Frame(car().GetWorldX() - 3000.0f, z, braking);
            still = braking && car().GetSpeed(650) == 0 ? still + 1 : 0;
        }
        EXPECT_NEAR(speed, atBoard, 0.02f * speed);
        EXPECT_TRUE(race().Has(MRace::kFinished));
        EXPECT_FALSE(rules().IsDisqualified());
        EXPECT_LT(std::fabs(car().GetWorldX() - middle), (zoneEnd - lineX) / 4.0f) << car().GetWorldX();
        Frame(car().GetWorldX() - 3000.0f, z, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, BrakeBoards, ::testing::Values(testing_support::Pipeline::ES2),
                         testing_support::PipelineName);

// The halls at the full view range the program takes on this machine.
class HallSight : public HallDrive {
protected:
    void SetUp() override {
        HallDrive::SetUp();
        GameData::renderQuality = 6;
    }
    // The frame as drawn now, saved as a PNG when VELMIRA_TEST_FRAMES names a folder.
    testing_support::Frame Look(std::string const& name) {
        rig.Draw();
        return testing_support::Frame{rig.Grab(name)};
    }
    static void Rgb(testing_support::Frame const& f, int x, int y, int& r, int& g, int& b) {
        unsigned const p = f.At(x, y);
        r = int(p >> 24);
        g = int((p >> 16) & 0xFF);
        b = int((p >> 8) & 0xFF);
    }
};

// Driven at 100 mph beside the row of pins, a pin three seconds ahead (as far
// as the car covers in three seconds at 100 mph, measured) is drawn at least
// 12 pixels tall in orange and white: the pixels that change when that pin
// alone is taken away.
TEST_P(HallSight, APinThreeSecondsAheadAt100MphStandsOut) {
    Start(1);
    Look("slalom_from_the_start");
    RLevel& level = *race().level;
    float const lane = 16500.0f - 2800.0f;
    std::vector<float> xs;
    int pin = -1;
    float perHundred = 0.0f;  // units per ms at 100 mph
    for (int i = 0; i < 3000 && pin < 0 && !race().Has(MRace::kFinished); ++i) {
        float const mph = car().GetPhysicsSpeed() * race().speed_unit_factor;
        float const before = car().GetWorldX();
        Frame(before - 4000.0f, lane, mph > 100.0f);
        float const x = car().GetWorldX();
        xs.push_back(x);
        if (xs.size() < 9 || std::fabs(mph - 100.0f) > 3.0f) continue;
        perHundred = (xs[xs.size() - 9] - x) / (8.0f * kFrame) * 100.0f / mph;
        float const ahead = 3000.0f * perHundred;
        for (int k = 0; k < level.GetNumPins(); ++k) {
            int px, pz, ex, ez;
            level.GetSlalomCoords(k, px, pz, ex, ez);
            if (before - float(px) > ahead && x - float(px) <= ahead) pin = k;
        }
    }
    ASSERT_GE(pin, 0) << "never at 100 mph three seconds before a pin";
    EXPECT_GT(perHundred, 1.0f);

    testing_support::Frame const shown = Look("slalom_pin_3s");
    unsigned const transform = level.pinTransforms[std::size_t(pin)];
    SVMath::Matrix const at = rig.canvas().TransformGetLocal(transform);
    SVMath::Matrix away = at;
    SVMath::MatrixSetTranslation(away, SVMath::Vector(0.0f, -100000.0f, 0.0f));
    rig.canvas().TransformSetLocal(transform, away);
    testing_support::Frame const without = Look("slalom_pin_3s_taken_away");
    rig.canvas().TransformSetLocal(transform, at);

    int top = shown.image.height, bottom = -1, changed = 0;
    for (int y = 0; y < shown.image.height; ++y) {
        for (int x = 0; x < shown.image.width; ++x) {
            int r, g, b, r0, g0, b0;
            Rgb(shown, x, y, r, g, b);
            Rgb(without, x, y, r0, g0, b0);
            if (std::abs(r - r0) + std::abs(g - g0) + std::abs(b - b0) < 90) continue;
            ++changed;
            bool const orange = r > g + 50 && r > b + 90;
            bool const white = std::min({r, g, b}) > 170;
            if (!orange && !white) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(bottom - top + 1, 12) << changed << " pixels changed";
}

// The brake test's opening shot circles the rules' target low over the
// orange: every clear frame of it shows the white box at the target (or the
// zone's white edge) in the lower half of the view, not orange alone. From
// the start, the near boards and the far ones are in sight.
TEST_P(HallSight, TheBrakeTestOpensOnTheTargetsBoxAndItsBoardsShowFromTheStart) {
    Load(2);
    ASSERT_EQ(-10, race().intro_shot);
    int clear = 0;
    for (int i = 0; i < 300 && race().intro_shot == -10; ++i) {
        rig.Frame(40, true);
        if (race().intro_shot != -10 || race().fade->GetValue() > 16.0f) continue;
        testing_support::Frame const f = Look("brake_intro_" + std::to_string(clear++));
        int const w = f.image.width, h = f.image.height;
        int white = 0;
        for (int y = h / 2; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int r, g, b;
                Rgb(f, x, y, r, g, b);
                white += std::min({r, g, b}) > 140 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
            }
        }
        EXPECT_GT(white, w * h / 40) << "frame " << clear - 1;
    }
    EXPECT_GT(clear, 10);

    rig.StartRacing();
    testing_support::Frame const start = Look("brake_boards_from_the_start");
    int const w = start.image.width, h = start.image.height;
    int outer = 0, middle = 0;  // red bar pixels at the sides (the first boards) and toward the middle
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            Rgb(start, x, y, r, g, b);
            if (r < 150 || g > 70 || b > 70) continue;
            (x < w / 4 || x >= 3 * w / 4 ? outer : middle) += 1;
        }
    }
    EXPECT_GT(outer, 200);
    EXPECT_GT(middle, 20);
}

// What is drawn here is data, the same on both pipelines.
INSTANTIATE_TEST_SUITE_P(Pipelines, HallSight, ::testing::Values(testing_support::Pipeline::ES2),
                         testing_support::PipelineName);

}  // namespace
