// The accelerometer stand-in: keys and stick tilt y, x stays still, and the
// gravity estimate follows the raw reading through the device's low-pass.
#include <gtest/gtest.h>

#include <cmath>

#include "window/Tilt.h"

namespace {

TEST(Tilt, ControlsGiveTheYTiltInBothOrientations) {
    struct Case {
        bool left, right;
        float stick;
        bool landscapeRight;
        double y;
    };
    Case const cases[] = {
        {false, false, 0.0f, false, 0.0},  {true, false, 0.0f, false, -0.5}, {false, true, 0.0f, false, 0.5},
        {true, true, 0.0f, false, 0.0},    {false, false, 0.75f, false, 0.75}, {false, false, -1.7f, false, -1.0},
        {true, false, -0.9f, false, -1.0}, {true, false, 0.0f, true, 0.5},   {false, false, 0.25f, true, -0.25},
    };
    for (Case const& c : cases) {
        kits::ScriptedTiltInput input;
        input.controls = {c.left, c.right, c.stick};
        kits::Tilt tilt(input);
        tilt.Update(c.landscapeRight);
        EXPECT_DOUBLE_EQ(tilt.Raw()[0], 0.0);
        EXPECT_DOUBLE_EQ(tilt.Raw()[1], c.y) << c.left << c.right << c.stick << c.landscapeRight;
        // The device is held as a whole: the vector keeps length 1, screen up.
        EXPECT_NEAR(std::hypot(tilt.Raw()[1], tilt.Raw()[2]), 1.0, 1e-12);
        EXPECT_LE(tilt.Raw()[2], 0.0);
    }
}

TEST(Tilt, GravityIsTheLowPassedReadingStartingLevel) {
    kits::ScriptedTiltInput input;
    kits::Tilt tilt(input);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], 0.0);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[2], -1.0);
    input.controls.left = true;
    tilt.Update(false);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], -0.5 * 0.05);
    tilt.Update(false);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[1], -0.5 * 0.05 * 0.95 - 0.5 * 0.05);
    for (int i = 0; i < 400; ++i) tilt.Update(false);
    EXPECT_NEAR(tilt.Gravity()[1], -0.5, 1e-6);
    EXPECT_DOUBLE_EQ(tilt.Gravity()[0], 0.0);
    input.controls.left = false;
    for (int i = 0; i < 400; ++i) tilt.Update(false);
    EXPECT_NEAR(tilt.Gravity()[1], 0.0, 1e-6);
    EXPECT_NEAR(tilt.Gravity()[2], -1.0, 1e-6);
}

}  // namespace
