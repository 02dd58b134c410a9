// Where the race's touches go in each phase, what its 3D pass shows while
// paused, and a race whose level file is damaged: it loads, pauses and leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EaseInOut.h"
#include "Menu/MenuIngamePause.h"
#include "Race/Car.h"
#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "RaceFixture.h"

namespace {

using race_test::Bits;
using race_test::RaceRig;
using testing_support::Pipeline;

class RaceTouch : public race_test::RaceTest {
protected:
    void Tap(int x, int y) {
        race().OnTouchBegin(x, y, &finger_);
        race().OnTouchEnd(x, y, &finger_);
    }
    void TapPause() {
        GUI::Area const& p = race().gui->pause;
        Tap(p.x + p.w / 2, p.y + p.h / 2);
    }
    void TapMiddle() { Tap(rig.canvas().GetWidth() / 2, rig.canvas().GetHeight() / 2); }
    // The player's gear after a vertical stroke of dy pixels in the middle of the screen.
    int Stroke(int dy) {
        int const x = rig.canvas().GetWidth() / 2, y = rig.canvas().GetHeight() / 2;
        int const before = rig.player().GetGear();
        race().OnTouchBegin(x, y, &finger_);
        rig.Frame(20);
        race().OnTouchMove(x, y + dy / 2, &finger_);
        race().OnTouchMove(x, y + dy, &finger_);
        race().OnTouchEnd(x, y + dy, &finger_);
        return rig.player().GetGear() - before;
    }
    void Intro() {
        // The intro is entered as if it had followed the countdown, matching how a reset race
        // starts.
        race().SetStatus(MRace::kIntro);
        race().OnStatusChange(Bits(MRace::kIntro), Bits(MRace::kCountdown));
    }
    int finger_ = 0;
};

TEST_F(RaceTouch, TouchesGoWhereThePhaseSends) {
    Load(0);
    {
        SCOPED_TRACE("the pause button in the intro pauses, it doesn't start");
        Intro();
        TapPause();
        EXPECT_EQ(MRace::kPaused, race().status.a);
        // The pause remembers the intro so that resuming returns to it.
        EXPECT_EQ(MRace::kIntro, race().saved_status.a);
    }
    {
        SCOPED_TRACE("a tap in the intro: the explanation first, then the countdown");
        race().ResetData();
        Intro();
        // The tutorial flag alone decides whether a tap shows the mode explanation or starts the
        // countdown.
        GameData::showed_tutorial_time_trial = false;
        TapMiddle();
        EXPECT_EQ(MRace::kPaused | MRace::kModeInfo, race().status.a);
        race().ResetData();
        Intro();
        GameData::showed_tutorial_time_trial = true;
        TapMiddle();
        EXPECT_EQ(MRace::kCountdown, race().status.a);
    }
    {
        SCOPED_TRACE("a tap in the resume countdown ends it");
        race().SetStatus(MRace::kResumeCountdown);
        race().resume_timer_ms = 2000;
        TapMiddle();
        EXPECT_EQ(0, race().resume_timer_ms);
    }
    {
        SCOPED_TRACE("a tap in the finish wait brings the results");
        race().SetStatus(MRace::kFinished);
        race().finish_timer_ms = 3000;
        TapMiddle();
        EXPECT_EQ(0, race().finish_timer_ms);
    }
    {
        SCOPED_TRACE("paused: the overlay takes the touch");
        race().OnSuspend();
        ASSERT_TRUE(race().Has(MRace::kPaused));
        // A touch at (5, 5) lies away from the HUD controls. The overlay's fader keeps the finger
        // as its active touch until the touch ends.
        int const x = 5, y = 5;
        race().OnTouchBegin(x, y, &finger_);
        EXPECT_EQ(&finger_, race().pause_overlay->fader.activeTouch);
        race().OnTouchEnd(x, y, &finger_);
        EXPECT_EQ(nullptr, race().pause_overlay->fader.activeTouch);
    }
}

TEST_F(RaceTouch, ARaceAgainstAComputerCarNeverShowsTheExplanation) {
    // Type 4 races against a computer car, and it goes straight to the countdown even with the
    // time trial tutorial unseen.
    Load(4);
    GameData::showed_tutorial_time_trial = false;
    Intro();
    TapMiddle();
    EXPECT_EQ(MRace::kCountdown, race().status.a);
}

TEST_F(RaceTouch, ARestartFromThePauseEndsBlackAtTheCountdownWithTheCarsOnTheGrid) {
    Load(0);
    // The grid position is read before the start, so after the restart only x and z are compared,
    // each within 1 unit.
    SelvaEngine::SVMath::Vector const grid = rig.player().GetWorldPosition();
    rig.StartRacing();
    for (int i = 0; i < 60; ++i) rig.Frame(33);
    race().OnSuspend();
    race().pause_overlay->currentCommand = MenuIngamePause::kRestart;
    rig.Frame(33);
    EXPECT_EQ(MRace::kCountdown, race().status.a);
    EXPECT_EQ(5000, race().countdown_ms);
    EXPECT_EQ(0, race().race_clock_ms);
    EXPECT_EQ(-1, race().exit_module);
    // A fade value of 255 means the restart ends on a fully black screen.
    EXPECT_FLOAT_EQ(255.0f, race().fade->GetValue());
    SelvaEngine::SVMath::Vector const again = rig.player().GetWorldPosition();
    EXPECT_NEAR(grid.x, again.x, 1.0f);
    EXPECT_NEAR(grid.z, again.z, 1.0f);
}

TEST_F(RaceTouch, AStrokeUpShiftsUpAnyOtherDownAndATapShiftsNothing) {
    Load(0);
    GameData::manual_gear_change = true;
    race().ResetData();
    rig.StartRacing();
    // Each upward stroke adds one gear, a downward stroke removes one, and a stroke of 0 pixels
    // changes nothing.
    EXPECT_EQ(1, Stroke(-40));
    EXPECT_EQ(1, Stroke(-40));
    EXPECT_EQ(-1, Stroke(40));
    EXPECT_EQ(0, Stroke(0));
}

TEST_F(RaceTouch, ThePausedSceneIsDarkened) {
    Load(0);
    rig.StartRacing();
    rig.Frame(100);
    // The 3D pass is rendered alone, and the red, green and blue of the pixel a third of the way
    // up the view are summed.
    auto centre = [&] {
        rig.gl->engine->PreUpdate();
        race().OnRender3D();
        unsigned const p = rig.gl->ViewPixel(rig.gl->engine->backingWidth / 2, rig.gl->engine->backingHeight / 3);
        return int(p >> 24) + int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF);
    };
    int const lit = centre();
    race().OnSuspend();
    int const dark = centre();
    EXPECT_GT(lit, 0);
    // Paused, the scene keeps about 175/255 of its brightness. For example, a lit sum of 300
    // should read near 206, within 18.
    EXPECT_NEAR(lit * (255 - 80) / 255.0, dark, lit * 0.05 + 3);
}

TEST_F(RaceTouch, ADamagedLevelStillLoadsPausesAndLeaves) {
    // A level file in the writable root hides the bundle's: this one is cut short.
    std::string const tracks = rig.home.path() + "/Velmira/data/tracks";
    std::filesystem::create_directories(tracks);
    // The level file holds only three bytes, which are too short to load.
    std::ofstream(tracks + "/track01_slalom.w2b", std::ios::binary) << "W2B";
    // Module 1 is registered so that quitting has a module to switch to.
    rig.manager().RegisterApplicationModule(1, new testing_support::RecordingModule(log, "showroom"));
    testing::internal::CaptureStdout();
    Load(1);
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("cannot be loaded"));
    ASSERT_TRUE(race().loaded);
    EXPECT_EQ(0, race().level->getWidth());
    rig.StartRacing();
    // Only every tenth frame is drawn, enough to show that drawing an empty level works.
    for (int i = 0; i < 30; ++i) rig.Frame(33, i % 10 == 0);
    race().OnSuspend();
    race().pause_overlay->currentCommand = MenuIngamePause::kQuit;
    // 40 frames of 33 ms give 1320 ms, which passes the quit wait so that the switch to module 1
    // happens.
    for (int i = 0; i < 40; ++i) rig.Frame(33, i % 10 == 0);
    EXPECT_EQ(1u, rig.manager().GetCurrentApplicationModule());
}

}  // namespace
