// The race HUD's logic with image sizes set by hand: control areas, the gear
// swipe, two fingers on the arrows, the start lamps, the gauge and gear pop,
// and the time display's glyph layout.
#include <gtest/gtest.h>

#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FModSound.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "Race/GUI.h"
#include "audio/FakeEventSystem.h"

namespace {

struct Rect {
    int x, y, w, h;
};

void ExpectArea(GUI::Area const& a, Rect r, std::string const& what) {
    EXPECT_EQ(r.x, a.x) << what;
    EXPECT_EQ(r.y, a.y) << what;
    EXPECT_EQ(r.w, a.w) << what;
    EXPECT_EQ(r.h, a.h) << what;
}

class Hud : public ::testing::Test {
protected:
    // A HUD without a canvas on a screen of w x h, large layout or not.
    void Make(int w, int h, bool large, int steerMode, bool autoGas) {
        gui.reset(new GUI());
        gui->SetImageSize(432, 50, 60);  // brake pedal
        gui->SetImageSize(433, 60, 70);  // gas pedal
        gui->SetImageSize(404, 40, 40);  // arrow
        gui->SetImageSize(431, 50, 50);  // pause
        for (int id = 408; id <= 417; ++id) gui->SetImageSize(id, 10, 14);
        gui->SetImageSize(418, 4, 14);
        gui->SetImageSize(465, 8, 14);
        gui->SetImageSize(466, 8, 14);
        gui->SetImageSize(406, 120, 30);
        gui->large = large;
        gui->manager = &manager;
        gui->Layout(w, h);
        gui->steer_mode = steerMode;
        gui->auto_gas = autoGas;
        gui->ResetData();
        gui->SetControls(steerMode, autoGas);
    }
    void At(long long ms) { manager.appTimeMillis = ms; }

    testing_support::ScopedGameData state;
    SelvaEngine::Engine engine;  // no GL: only the manager's clock is used
    SelvaEngine::ApplicationManager manager{&engine};
    std::unique_ptr<GUI> gui;
};

TEST_F(Hud, ControlAreasByScreenSteerModeAndAutomaticGas) {
    struct Case {
        int w, h;
        bool large;
        int mode;
        bool autoGas;
        Rect brake, gas, left, right, pause;
    } const cases[] = {
        // 320 x 480: pedal 60 + 40 = 100 high.
        {480, 320, false, 1, true, {0, 220, 480, 100}, {0, 0, 0, 0}, {0, 70, 150, 150}, {330, 70, 150, 150}, {4, 5, 60, 60}},
        {480, 320, false, 0, true, {0, 120, 480, 200}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {4, 5, 60, 60}},
        // Gas pedal 70 + 40 = 110 high.
        {480, 320, false, 1, false, {0, 210, 240, 110}, {240, 210, 240, 110}, {0, 70, 150, 140}, {330, 70, 150, 140},
         {4, 5, 60, 60}},
        // 960 x 640: pedal 70 + 80 = 150, gas 160; everything doubled.
        {960, 640, true, 1, false, {0, 490, 480, 150}, {480, 490, 480, 160}, {0, 140, 300, 350}, {660, 140, 300, 350},
         {8, 10, 120, 120}},
        {960, 640, true, 0, false, {0, 340, 480, 300}, {480, 320, 480, 320}, {0, 0, 0, 0}, {0, 0, 0, 0}, {8, 10, 120, 120}},
    };
    for (Case const& c : cases) {
        Make(c.w, c.h, c.large, c.mode, c.autoGas);
        std::string const what = std::to_string(c.w) + " mode " + std::to_string(c.mode) + (c.autoGas ? " auto" : "");
        ExpectArea(gui->brake, c.brake, what + " brake");
        ExpectArea(gui->gas, c.gas, what + " gas");
        ExpectArea(gui->left, c.left, what + " left");
        ExpectArea(gui->right, c.right, what + " right");
        ExpectArea(gui->pause, c.pause, what + " pause");
        // Strictly inside only.
        EXPECT_TRUE(gui->TouchedPause(c.pause.x + 1, c.pause.y + 1, this, 1));
        EXPECT_FALSE(gui->TouchedPause(c.pause.x, c.pause.y + 1, this, 1));
    }
    // In tilt steering a touch above the pedals does nothing.
    Make(480, 320, false, 0, true);
    int finger = 0;
    EXPECT_FALSE(gui->TouchedControls(240, 100, &finger, 1));
    EXPECT_TRUE(gui->TouchedControls(240, 300, &finger, 1));
    EXPECT_TRUE(gui->BrakeTouched());
}

TEST_F(Hud, GearSwipesCountOnceAndSlowTouchesPressThePedal) {
    GameData::manual_gear_change = true;
    struct Case {
        char const* what;
        int moveBy;      // y movement of the one move (negative: up)
        int moveAfter;   // ms until it
        int holdAfter;   // ms between the move and the release (Update in between)
        int swipe;       // recognised direction
        bool brake;      // the touch pressed the brake instead
    } const cases[] = {
        {"12 px up, released at once", -12, 10, 0, 1, false},
        {"12 px down", 12, 10, 0, 2, false},
        {"8 px", -8, 10, 0, 0, false},
        {"held 100 ms without moving", 0, 0, 110, 0, true},
        {"a slow 1 px slide", 1, 60, 0, 0, true},
    };
    for (Case const& c : cases) {
        Make(480, 320, false, 0, false);
        int finger = 0;
        int const x = 100, y = 280;  // over the brake pedal
        At(1000);
        ASSERT_TRUE(gui->TouchedControls(x, y, &finger, 1)) << c.what;
        EXPECT_FALSE(gui->BrakeTouched()) << c.what;
        if (c.moveBy != 0) {
            At(1000 + c.moveAfter);
            gui->Update(c.moveAfter);
            gui->TouchedControls(x, y + c.moveBy, &finger, 2);
        }
        for (int t = 0; t < c.holdAfter; t += 10) gui->Update(10);
        gui->TouchedControls(x, y + c.moveBy, &finger, 3);
        EXPECT_EQ(c.swipe, gui->SwipeTouched()) << c.what;
        EXPECT_EQ(0, gui->SwipeTouched()) << c.what;  // once
        if (c.brake) {
            // The pedal was pressed at the start point (and let go at the end).
            EXPECT_EQ(100, gui->brake.knob_x) << c.what;
        }
    }
    // A finger still sliding after 150 ms is recognised without lifting.
    {
        Make(480, 320, false, 0, false);
        int finger = 0;
        At(0);
        gui->TouchedControls(100, 280, &finger, 1);
        for (int i = 1; i <= 8; ++i) {
            At(20 * i);
            gui->Update(20);
            gui->TouchedControls(100, 280 - 3 * i, &finger, 2);
        }
        gui->Update(20);
        EXPECT_EQ(1, gui->SwipeTouched());
        gui->TouchedControls(100, 250, &finger, 3);
        EXPECT_EQ(0, gui->SwipeTouched());
    }
    // The held tap presses the brake while the finger stays.
    Make(480, 320, false, 0, false);
    int finger = 0;
    gui->TouchedControls(100, 280, &finger, 1);
    for (int i = 0; i < 11; ++i) gui->Update(10);
    EXPECT_TRUE(gui->BrakeTouched());
    gui->TouchedControls(100, 280, &finger, 3);
    EXPECT_FALSE(gui->BrakeTouched());
}

TEST_F(Hud, AShiftKeyIsASwipeOnlyWithManualGears) {
    Make(480, 320, false, 0, true);
    for (bool manual : {false, true}) {
        GameData::manual_gear_change = manual;
        for (int direction : {1, 2}) {
            gui->SwipeByKey(direction);
            EXPECT_EQ(manual ? direction : 0, gui->SwipeTouched()) << manual << " " << direction;
            EXPECT_EQ(0, gui->SwipeTouched());  // once
        }
    }
}

TEST_F(Hud, TheLaterFingerOnTheArrowsWinsAndEachEndReleasesItsOwn) {
    Make(480, 320, false, 1, true);
    int a = 0, b = 0;
    EXPECT_TRUE(gui->TouchedControls(20, 150, &a, 1));
    EXPECT_TRUE(gui->DigiLeftTouched());
    EXPECT_TRUE(gui->TouchedControls(460, 150, &b, 1));
    EXPECT_TRUE(gui->DigiRightTouched());
    EXPECT_FALSE(gui->DigiLeftTouched());
    EXPECT_TRUE(gui->TouchedControls(20, 150, &a, 3));
    EXPECT_TRUE(gui->DigiRightTouched());
    EXPECT_TRUE(gui->TouchedControls(460, 150, &b, 3));
    EXPECT_FALSE(gui->DigiRightTouched());
    // A touch outside the arrows' band is not used.
    EXPECT_FALSE(gui->TouchedControls(20, 40, &a, 1));
}

TEST_F(Hud, StartLampsLightOneACallWithTheirSounds) {
    audio::FakeKit kit;
    for (int id = 0; id < FModSound::kNumEvents; ++id) kit.addEvent(id, 2);
    GameData::sound = new FModSound(kit);
    GameData::sound->init();
    Make(480, 320, false, 0, true);
    struct Step {
        int remaining;
        bool lamps[4];
    } const steps[] = {
        {4500, {false, false, false, false}}, {3900, {true, false, false, false}},
        {3800, {true, false, false, false}},  {1500, {true, true, false, false}},   // a long frame: one lamp
        {900, {true, true, false, true}},     {-200, {true, true, false, true}},
    };
    for (Step const& s : steps) {
        gui->UpdateCountdown(0, s.remaining);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.lamps[i], gui->lamps[i]) << s.remaining << " lamp " << i;
    }
    EXPECT_EQ(2, kit.countCalls("start 5"));
    EXPECT_EQ(1, kit.countCalls("start 0"));
    // Frame by frame all four light in turn, each once.
    gui->ResetData();
    for (int remaining = 4100; remaining > -100; remaining -= 50) gui->UpdateCountdown(50, remaining);
    for (bool lamp : gui->lamps) EXPECT_TRUE(lamp);
    EXPECT_EQ(2 + 3, kit.countCalls("start 5"));
    EXPECT_EQ(1 + 1, kit.countCalls("start 0"));
    // After a reset the lamps go out and light again.
    gui->ResetData();
    gui->UpdateCountdown(0, 4000);
    EXPECT_TRUE(gui->lamps[0]);
    GameData::sound->release();
    delete GameData::sound;
    GameData::sound = nullptr;
}

TEST(HudGauge, SegmentsGearPopAndMap) {
    EXPECT_EQ(1, GUI::GaugeSegments(0));
    EXPECT_EQ(10, GUI::GaugeSegments(50));
    EXPECT_EQ(18, GUI::GaugeSegments(100));
    EXPECT_EQ(18, GUI::GaugeSegments(250));
    // The pop: small, over-large, settling.
    EXPECT_FLOAT_EQ(0.8f, GUI::GearPopScale(150));
    EXPECT_FLOAT_EQ(1.14f, GUI::GearPopScale(100));
    EXPECT_FLOAT_EQ(1.3f, GUI::GearPopScale(75));
    EXPECT_FLOAT_EQ(1.15f, GUI::GearPopScale(1));
    EXPECT_FLOAT_EQ(1.0f, GUI::GearPopScale(0));
    EXPECT_EQ(441, GUI::GearImage(-3));
    EXPECT_EQ(450, GUI::GearImage(0));
    EXPECT_EQ(444, GUI::GearImage(7));
    EXPECT_EQ(444, GUI::GearImage(12));
    int dx, dz;
    EXPECT_FALSE(GUI::MapPoint(200, 100, 0, 0, 1000.0f, 1000.0f, dx, dz));
    EXPECT_TRUE(GUI::MapPoint(200, 100, 10, 5, 2048.0f * 10, 4096.0f, dx, dz));
    EXPECT_EQ(100, dx);
    EXPECT_EQ(20, dz);
}

// Digit images read back as text: ids 408..417 are 0..9, 418 ':', 465 '+', 466 '-'.
std::string Read(GUI::TimeLayout const& l) {
    std::string s;
    for (int i = 0; i < l.count; ++i) {
        unsigned short const id = l.glyphs[i].image;
        s += id == 418 ? ':' : id == 465 ? '+' : id == 466 ? '-' : char('0' + (id - 408));
    }
    return s;
}

TEST_F(Hud, TimesReadAsMinutesSecondsAndHundredths) {
    Make(480, 320, false, 0, true);
    struct Case {
        int time;
        bool hours, sign;
        char const* text;
        int width;
    } const cases[] = {
        {83456, false, false, "01:23:45", 62},
        {0, false, false, "--:--:--", 6 * 9 + 2 * 4},
        {3723000, false, false, "02:03:00", 62},
        {3723000, true, false, "01:02:03", 17 + 4 + 17 + 4 + 17},
        {-1500, true, true, "-00:00:01", 9 + 17 + 4 + 17 + 4 + 17},
        {-1500, false, true, "-00:01:50", 9 + 62},
        {1500, false, true, "+00:01:50", 9 + 62},
        // 100 hours and more: two digits each, never past the digit images.
        {360000000 + 61000, true, false, "00:01:01", 59},
        {-2147483647 - 1, false, true, "-", 0},
    };
    for (Case const& c : cases) {
        GUI::TimeLayout l;
        gui->LayoutTimes(c.time, 100, false, 0, c.hours, c.sign, true, l);
        std::string const text = Read(l);
        if (c.width == 0) {
            // The smallest int: every glyph a real image.
            for (char ch : text) EXPECT_TRUE(ch == '-' || ch == ':' || (ch >= '0' && ch <= '9')) << text;
            continue;
        }
        EXPECT_EQ(c.text, text) << c.time;
        EXPECT_EQ(c.width, l.width) << c.time;
        EXPECT_EQ(100, l.glyphs[0].x);
    }
    GUI::TimeLayout l;
    gui->LayoutTimes(-1500, 100, false, 0, false, true, false, l);
    EXPECT_EQ(109, l.glyphs[1].x);  // the digits start after the sign and one pixel
    // The stage time is centred by the measure of a signed time.
    EXPECT_EQ(71, gui->measure_width);
    EXPECT_EQ(gui->panel_x + (120 - 71) / 2, gui->stage_text_x);
}

}  // namespace
