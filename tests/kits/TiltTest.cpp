// The accelerometer stand-in: keys and stick tilt y, x stays still, and the
// gravity estimate follows the raw reading through the device's low-pass. A
// held arrow ramps by the frame clock from gentle to the full tilt.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "window/Tilt.h"

namespace {

// Held time counts from the reading where a key first shows, not from zero: with the first reading
// at 5000, a press at that reading still gives the gentle 0.25 rather than the full tilt.
constexpr long long kStart = 5000;  // the frame clock is not zero at launch

TEST(Tilt, ControlsGiveTheYTiltInBothOrientations) {
    struct Case {
        bool left, right;
        float stick;
        bool landscapeRight;
        double y;  // at the first reading, a key just pressed
    };
    // Left alone gives -0.25 and both keys cancel to 0. The stick passes as it stands, and -1.7 is
    // capped at -1. Left plus stick -0.9 is -1.15, capped to -1. Right plus stick -0.5 gives 0.25
    // - 0.5 = -0.25. Landscape right flips the sign, so left gives +0.25 and stick 0.25 gives
    // -0.25.
    Case const cases[] = {
        {false, false, 0.0f, false, 0.0},   {true, false, 0.0f, false, -0.25}, {false, true, 0.0f, false, 0.25},
        {true, true, 0.0f, false, 0.0},     {false, false, 0.75f, false, 0.75}, {false, false, -1.7f, false, -1.0},
        {true, false, -0.9f, false, -1.0},  {true, false, 0.0f, true, 0.25},    {false, false, 0.25f, true, -0.25},
        {false, true, -0.5f, false, -0.25},
    };
    for (Case const& c : cases) {
        kits::ScriptedTiltInput input;
        input.controls = {c.left, c.right, c.stick};
        kits::Tilt tilt(input);
        tilt.Update(kStart, c.landscapeRight);
        EXPECT_DOUBLE_EQ(tilt.Raw()[0], 0.0);
        EXPECT_DOUBLE_EQ(tilt.Raw()[1], c.y) << c.left << c.right << c.stick << c.landscapeRight;
        // The device is held as a whole: the vector keeps length 1, screen up.
        EXPECT_NEAR(std::hypot(tilt.Raw()[1], tilt.Raw()[2]), 1.0, 1e-12);
        EXPECT_LE(tilt.Raw()[2], 0.0);
    }
}

TEST(Tilt, HeldArrowRampsByHeldTimeToTheFullTilt) {
    struct Case {
        long long heldMillis;
        double y;
    } const cases[] = {{0, 0.25}, {60, 0.4}, {150, 0.625}, {240, 0.85}, {300, 1.0}, {301, 1.0}, {5000, 1.0}};
    for (bool right : {false, true}) {
        for (Case const& c : cases) {
            kits::ScriptedTiltInput input;
            input.controls.left = !right;
            input.controls.right = right;
            kits::Tilt tilt(input);
            // The first reading sees the key go down; the second measures the held time from it.
            tilt.Update(kStart, false);
            tilt.Update(kStart + c.heldMillis, false);
            EXPECT_NEAR(tilt.Raw()[1], right ? c.y : -c.y, 1e-12) << right << " held " << c.heldMillis;
        }
    }
    // Read every few milliseconds it only grows, and never past 1 g.
    kits::ScriptedTiltInput input;
    input.controls.right = true;
    kits::Tilt tilt(input);
    double last = 0.0;
    // A 7 ms step does not divide 300 or 1000, so readings fall between the ramp's round points.
    // The last one is at 994 ms, well past full tilt.
    for (long long t = 0; t <= 1000; t += 7) {
        tilt.Update(kStart + t, false);
        EXPECT_GE(tilt.Raw()[1], last) << t;
        EXPECT_LE(tilt.Raw()[1], 1.0) << t;
        last = tilt.Raw()[1];
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
}

TEST(Tilt, KeySequences) {
    struct Step {
        long long t;  // since the script's start
        bool left, right;
        double y;
        float stick = 0.0f;
    };
    struct Script {
        char const* what;
        std::vector<Step> steps;
    } const scripts[] = {
        {"a tap steers a little, letting go levels at once",
         {{0, true, false, -0.25}, {40, false, false, 0.0}}},
        {"a release from full tilt levels at once, a new press starts gentle again",
         {{0, true, false, -0.25}, {400, true, false, -1.0}, {425, false, false, 0.0}, {450, true, false, -0.25}}},
        {"the newest arrow wins and ramps anew; letting it go hands back to the older one, ramping anew",
         {{0, true, false, -0.25},
          {400, true, false, -1.0},
          {425, true, true, 0.25},
          {725, true, true, 1.0},
          {750, true, false, -0.25},
          {1050, true, false, -1.0}}},
        {"swapping arrows between two readings turns at once to a gentle other side",
         {{0, false, true, 0.25}, {400, false, true, 1.0}, {425, true, false, -0.25}}},
        {"both pressed together cancel; letting one go ramps the other from then",
         {{0, true, true, 0.0}, {300, true, true, 0.0}, {325, true, false, -0.25}, {625, true, false, -1.0}}},
        {"the stick reads as it stands and adds to a key",
         {{0, false, false, 0.5, 0.5f},
          {1, false, false, -1.0, -1.0f},
          {25, true, false, -0.25 + 0.5, 0.5f},
          {325, true, false, -0.5, 0.5f},
          {350, false, false, 0.5, 0.5f}}},
    };
    for (Script const& s : scripts) {
        SCOPED_TRACE(s.what);
        kits::ScriptedTiltInput input;
        kits::Tilt tilt(input);
        for (Step const& step : s.steps) {
            // Controls are set before each Update, because that reading is the one that sees the
            // change.
            input.controls = {step.left, step.right, step.stick};
            tilt.Update(kStart + step.t, false);
            EXPECT_NEAR(tilt.Raw()[1], step.y, 1e-12) << "at " << step.t;
        }
    }
}

// Frame times come from integer division. At 60 fps they are 0, 16, 33, 50; at 120 fps they are 0,
// 8, 16, 25. Every held value is a multiple of 50, so both rates land on it exactly. Equal results
// show the ramp follows held time, not the number of updates.
TEST(Tilt, HeldArrowGivesTheSameTiltAtAnyFrameRate) {
    // A frame at every millisecond (i * 1000 / fps) the frame clock gives.
    auto tiltAt = [](int fps, long long heldMillis) {
        kits::ScriptedTiltInput input;
        input.controls.left = true;
        kits::Tilt tilt(input);
        long long t = 0;
        for (int i = 0; t < heldMillis; ++i) {
            t = static_cast<long long>(i) * 1000 / fps;
            tilt.Update(kStart + t, false);
        }
        // This guards that the last frame hit the held time exactly, so the two rates compare the
        // same moment.
        EXPECT_EQ(t, heldMillis) << fps;
        return tilt.Raw()[1];
    };
    for (long long held : {50LL, 100LL, 200LL, 250LL, 500LL}) {
        EXPECT_DOUBLE_EQ(tiltAt(60, held), tiltAt(120, held)) << held;
    }
}

// Each 25 ms update moves gravity 5% toward the raw reading: g = 0.95 g + 0.05 raw. From 0 with
// raw -0.5, that gives -0.025, then -0.025 * 0.95 - 0.025 = -0.04875. After about 400 updates the
// leftover is 0.95^400, around 1e-9, well inside 1e-6.
TEST(Tilt, GravityIsTheLowPassedReadingStartingLevel) {
    kits::ScriptedTiltInput input;
    kits::Tilt tilt(input);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], 0.0);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[2], -1.0);
    long long t = kStart;
    input.controls.stick = -0.5f;
    tilt.Update(t += 25, false);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], -0.5 * 0.05);
    tilt.Update(t += 25, false);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], -0.5 * 0.05 * 0.95 - 0.5 * 0.05);
    for (int i = 0; i < 400; ++i) tilt.Update(t += 25, false);
    EXPECT_NEAR(tilt.Gravity()[1], -0.5, 1e-6);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[0], 0.0);
    input.controls.stick = 0.0f;
    for (int i = 0; i < 400; ++i) tilt.Update(t += 25, false);
    EXPECT_NEAR(tilt.Gravity()[1], 0.0, 1e-6);
    EXPECT_NEAR(tilt.Gravity()[2], -1.0, 1e-6);
}

}  // namespace
