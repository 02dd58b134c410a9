// Whole races of each mode on the sample tracks at 480 x 320 and 33 ms frames,
// driven by the autopilot and by touches on the real buttons: intro, both
// explanations, countdown, resume countdown, finish, results, race again and
// leave; then a game state read from the saved file starts the next race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTurn.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "RaceAutopilot.h"
#include "RaceFixture.h"
#include "RecordingModule.h"
#include "SaveFile.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
using testing_support::RaceAutopilot;

constexpr int kFrame = 33;

class RacePlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.ready());
        rig.manager().RegisterApplicationModule(1, new testing_support::RecordingModule(log, "showroom"));
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
    }
    void TearDown() override { MVStat::Reset(); }

    MRace& race() { return *rig.race; }
    bool Is(unsigned bits) { return race().status.a == bits; }
    // Frames until the condition holds; false after `limit` frames.
    template <typename Cond>
    bool RunUntil(Cond cond, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            rig.Frame(kFrame);
        }
        return cond();
    }
    void Tap(int x, int y) {
        race().OnTouchBegin(x, y, &finger_);
        race().OnTouchEnd(x, y, &finger_);
    }
    void TapButton(MenuButton const* b) {
        Tap(b->area->x + b->area->width / 2, b->area->y + b->area->height / 2);
    }
    // The pause overlay's page is on screen and takes touches.
    bool PauseShown(std::uint64_t page) {
        return RunUntil([&] { return race().pause_overlay->status() == page; }, 60);
    }
    bool ResultsShown() {
        return RunUntil([&] { return race().results_overlay->status() == MenuIngameResults::RESULTS_PAGE; }, 60);
    }
    // One 33 ms frame under the autopilot; the brake is a finger held on the HUD's brake area.
    void Drive(RaceAutopilot& pilot) {
        bool brake = false;
        rig.Tilt(pilot.Steer(brake));
        // A slower run: a short brake every two seconds.
        if (slow_ && ++slowFrames_ % 60 < 15) brake = true;
        GUI::Area const& area = race().gui->brake;
        int const bx = area.x + area.w / 2, by = area.y + area.h / 2;
        if (brake && !braking_) race().OnTouchBegin(bx, by, &brakeFinger_);
        if (!brake && braking_) race().OnTouchEnd(bx, by, &brakeFinger_);
        braking_ = brake;
        rig.Frame(kFrame);
    }
    bool DriveToFinish(RaceAutopilot& pilot, int limit = 14000) {
        for (int i = 0; i < limit && !race().Has(MRace::kFinished); ++i) Drive(pilot);
        if (braking_) race().OnTouchEnd(0, 0, &brakeFinger_);
        braking_ = false;
        return race().Has(MRace::kFinished);
    }
    void SwipeUp() { rig.SwipeUp(&swiper_); }
    // Pixels of a game-screen rectangle of the last drawn frame: (green, red) counts.
    std::pair<int, int> Colours(int x0, int y0, int w, int h) {
        int green = 0, red = 0;
        auto& c = rig.canvas();
        for (int y = y0; y < y0 + h; y += 2) {
            for (int x = x0; x < x0 + w; x += 2) {
                int px = 0, py = 0;
                SelvaEngine::GameToPortrait(c.GetGameOrientation(), c.GetWidth(), c.GetHeight(), x, y, px, py);
                unsigned const p = rig.gl->ViewPixel(px, rig.gl->engine->backingHeight - 1 - py);
                int const r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
                if (g > 150 && r < 90 && b < 90) ++green;
                if (r > 150 && g < 90 && b < 90) ++red;
            }
        }
        return {green, red};
    }
    // The results' label row and time row: +1 all green, -1 all red, 0 mixed or empty.
    std::pair<int, int> ResultRows() {
        rig.Frame(kFrame, true);
        int const W = rig.canvas().GetWidth(), H = rig.canvas().GetHeight();
        auto hp = [](int n) { return MenuElements::hp(n); };
        int const left = int(W * 0.17 * 0.5) + hp(80);
        int const top = hp(72) + int(H * 0.15 * 0.5) + (H - hp(110) - hp(190) - hp(72) - int(H * 0.15)) / 2;
        auto verdict = [](std::pair<int, int> c) { return c.first > 0 && c.second == 0 ? 1 : c.second > 0 && c.first == 0 ? -1 : 0; };
        return {verdict(Colours(left, top, W / 3, hp(40))), verdict(Colours(W / 2, top + hp(85), W / 2 - left, hp(40)))};
    }
    int Count(std::string const& action) {
        int n = 0;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) n += a.name() == action ? a.count() : 0;
        return n;
    }

    // From the intro through both explanations and both countdowns into the race.
    void StartThroughExplanations() {
        ASSERT_TRUE(Is(MRace::kIntro));
        Tap(rig.canvas().GetWidth() / 2, rig.canvas().GetHeight() / 2);
        ASSERT_TRUE(Is(MRace::kPaused | MRace::kModeInfo));
        ASSERT_TRUE(PauseShown(MenuIngamePause::PAUSE_INTRO));
        TapButton(race().pause_overlay->introOkList->elements[0]);
        ASSERT_TRUE(RunUntil([&] { return Is(MRace::kCountdown); }, 40));
        // The countdown fades in from black (its first frame has already let a trace of the scene through).
        rig.Frame(kFrame, true);
        unsigned const centre = rig.gl->ViewPixel(rig.gl->engine->backingWidth / 2, rig.gl->engine->backingHeight / 2);
        for (int shift : {8, 16, 24}) EXPECT_LE((centre >> shift) & 0xFFu, 2u) << std::hex << centre;
        ASSERT_TRUE(RunUntil([&] { return race().Has(MRace::kControlsInfo); }, 200));
        ASSERT_TRUE(PauseShown(MenuIngamePause::PAUSE_CONTROLS_INFO));
        TapButton(race().pause_overlay->controlsOkList->elements[0]);
        ASSERT_TRUE(RunUntil([&] { return Is(MRace::kResumeCountdown); }, 40));
        // 3, 2, 1, then racing again.
        EXPECT_EQ(3, race().resume_timer_ms / 1000 + 1);
        ASSERT_TRUE(RunUntil([&] { return Is(MRace::kRacing); }, 120));
        EXPECT_TRUE(GameData::showed_tutorial_control_accel);
        EXPECT_TRUE(GameData::showed_tutorial_control_auto_gas_on);
    }
    // From racing to the results on screen; `slow` drives a worse run.
    void FinishRun(bool slow) {
        RaceAutopilot pilot(race());
        slow_ = slow && GameData::race_type != 2;
        if (GameData::race_type == 2) {
            SwipeUp();
            if (slow) pilot.brakeDistance = -6000.0f;  // through the line: disqualified
        }
        ASSERT_TRUE(DriveToFinish(pilot));
        // A tap during the finish wait brings the results at the next frame.
        Tap(rig.canvas().GetWidth() / 2, rig.canvas().GetHeight() / 2);
        rig.Frame(kFrame);
        ASSERT_TRUE(race().Has(MRace::kResults));
        ASSERT_TRUE(ResultsShown());
    }

    void PlayMode(int type, char const* action, int* const* records) {
        GameData::race_type = static_cast<signed char>(type);
        GameData::steer_mode = 0;
        GameData::auto_gas = true;
        GameData::manual_gear_change = false;
        for (bool* f : {&GameData::showed_tutorial_time_trial, &GameData::showed_tutorial_slalom,
                        &GameData::showed_tutorial_brake, &GameData::showed_tutorial_control_man_gear_on,
                        &GameData::showed_tutorial_control_man_gear_off, &GameData::showed_tutorial_control_auto_gas_on,
                        &GameData::showed_tutorial_control_auto_gas_off, &GameData::showed_tutorial_control_accel,
                        &GameData::showed_tutorial_control_digital}) {
            *f = false;
        }
        rig.Load();
        EXPECT_EQ(1, Count(action));
        StartThroughExplanations();
        FinishRun(false);
        if (type == 1) {
            // A clean weave: twelve gates, all passed cleanly.
            EXPECT_EQ(12, static_cast<RoundRace*>(race().PlayerRules())->GetGatesPassed());
            EXPECT_EQ(12, race().gui->feedback_counts[2]) << race().gui->feedback_counts[1] << " missed, "
                                                          << race().gui->feedback_counts[3] << " hit";
        }
        int const best = (*records)[GameData::current_car + GameData::current_track];
        EXPECT_GT(best, 0);
        EXPECT_EQ(best, GameData::last_driven_time);
        EXPECT_EQ(std::make_pair(1, 1), ResultRows()) << "new record: label and time in green";

        // Race again: no intro, straight into the countdown; a slower run is no record.
        TapButton(race().results_overlay->buttonList->elements[0]);
        ASSERT_TRUE(RunUntil([&] { return race().Has(MRace::kCountdown); }, 40));
        EXPECT_FALSE(race().Has(MRace::kIntro));
        EXPECT_EQ(2, Count(action));
        ASSERT_TRUE(RunUntil([&] { return Is(MRace::kRacing); }, 200));
        FinishRun(true);
        EXPECT_EQ(best, (*records)[GameData::current_car + GameData::current_track]);
        if (type == 2) {
            EXPECT_TRUE(static_cast<RoundRace*>(race().PlayerRules())->IsDisqualified());
            EXPECT_EQ(0, GameData::last_driven_time);
        }
        EXPECT_EQ(std::make_pair(-1, -1), ResultRows()) << "slower run: label and time (or text 218) in red";

        // Leave: module 1 a second later.
        TapButton(race().results_overlay->buttonList->elements[1]);
        ASSERT_TRUE(RunUntil([&] { return race().Has(MRace::kQuitting); }, 40));
        EXPECT_NE(1u, rig.manager().GetCurrentApplicationModule());
        for (int t = 0; t < 1000; t += kFrame) rig.Frame(kFrame);
        EXPECT_EQ(1u, rig.manager().GetCurrentApplicationModule());
        race().OnRelease();

        // A game state read from the saved file: the record in the HUD and no explanation.
        for (int* table : {GameData::time_trial_record, GameData::slalom_record, GameData::brake_record}) {
            for (int i = 0; i < 6; ++i) table[i] = -1;
        }
        for (bool* f : {&GameData::showed_tutorial_time_trial, &GameData::showed_tutorial_slalom,
                        &GameData::showed_tutorial_brake}) {
            *f = false;
        }
        RecordStoreRead();
        EXPECT_EQ(best, (*records)[GameData::current_car + GameData::current_track]);
        GameData::race_type = static_cast<signed char>(type);
        rig.Load();
        int const shown = type == 0 ? race().record_time_trial : type == 1 ? race().record_slalom : race().record_brake;
        EXPECT_EQ(best, shown);
        Tap(rig.canvas().GetWidth() / 2, rig.canvas().GetHeight() / 2);
        EXPECT_TRUE(Is(MRace::kCountdown));
    }

    testing_support::Log log;  // outlives the modules the manager deletes
    RaceRig rig{Pipeline::ES2, 320, 480, 1};
    int finger_ = 0, brakeFinger_ = 0, swiper_ = 0;
    bool braking_ = false;
    bool slow_ = false;
    int slowFrames_ = 0;
};

TEST_F(RacePlayThrough, TimeTrial) { PlayMode(0, "Mode TimeTrial", &GameData::time_trial_record); }

TEST_F(RacePlayThrough, Slalom) { PlayMode(1, "Mode Slalom", &GameData::slalom_record); }

TEST_F(RacePlayThrough, BrakeTest) { PlayMode(2, "Mode Brake", &GameData::brake_record); }

}  // namespace
