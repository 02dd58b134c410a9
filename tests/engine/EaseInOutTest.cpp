/*
 * Tests EaseInOut, which moves a phase along a sine curve from 4.712389 (3 pi/2), where the value
 * is the minimum, to 7.853982 (5 pi/2), where it is the maximum. Increase and Decrease take
 * integer steps, and 32768 of them cover the whole range, so 16384 reach the midpoint. Each side
 * clamps the phase only at the end it moves towards. The ends are hit exactly, so callers can test
 * arrival with ==.
 */
#include "EaseInOut.h"

#include <gtest/gtest.h>

using SelvaEngine::EaseInOut;

namespace {

TEST(EaseInOut, StartsAtTheMinimumAndReachesBothEndsExactly) {
    EaseInOut e(10, 20);
    EXPECT_EQ(e.GetValue(), 10.0f);
    EXPECT_EQ(e.GetMinValue(), 10.0f);
    EXPECT_EQ(e.GetMaxValue(), 20.0f);

    // 16384 steps go a quarter turn, to sine 0, which is the midpoint 15 of 10 to 20.
    e.Increase(16384);
    EXPECT_NEAR(e.GetValue(), 15.0f, 1e-5f);
    e.Increase(16384);
    EXPECT_EQ(e.GetValue(), 20.0f);
    // More increases stay clamped at the maximum phase.
    for (int i = 0; i < 3; ++i) {
        e.Increase(5000);
        EXPECT_EQ(e.GetValue(), 20.0f);
        EXPECT_EQ(e.phase, 7.853982f);
    }
    e.Decrease(32768);
    EXPECT_EQ(e.GetValue(), 10.0f);
    e.Decrease(1);
    EXPECT_EQ(e.GetValue(), 10.0f);
    EXPECT_EQ(e.phase, 4.712389f);
}

// At 700 steps a move, a full sweep of 32768 takes about 47 moves. A reversed range (640 down to
// 0) and fractional ends must still land exactly.
TEST(EaseInOut, SmallStepsLandExactlyOnTheEnds) {
    // Menus step a little every frame and compare with == to know they have arrived.
    struct Range {
        float min, max;
    };
    for (Range const& r : {Range{0, 1}, Range{-3.5f, 0.25f}, Range{0.1f, 0.3f}, Range{640, 0}}) {
        EaseInOut e(r.min, r.max);
        int steps = 0;
        while (e.GetValue() != e.GetMaxValue() && steps < 1000) {
            e.Increase(700);
            ++steps;
        }
        EXPECT_LT(steps, 1000);
        while (e.GetValue() != e.GetMinValue() && steps < 2000) {
            e.Decrease(700);
            ++steps;
        }
        EXPECT_EQ(e.GetValue(), r.min);
        e.SetToMaxValue();
        EXPECT_EQ(e.GetValue(), e.GetMaxValue());
        e.SetToMinValue();
        EXPECT_EQ(e.GetValue(), r.min);
    }
}

// Eight steps of 2048 make 16384, so the value reaches 0.5 at i == 7. The step at i == 8 mirrors
// the one before it, so neither comparison is made there.
TEST(EaseInOut, MovesAlongTheSineCurve) {
    EaseInOut e(0, 1);
    float last = e.GetValue();
    float lastStep = 0;
    // Sixteen steps of 2048 cross the curve: speeding up in the first half, slowing down in the second.
    for (int i = 0; i < 16; ++i) {
        e.Increase(2048);
        float const step = e.GetValue() - last;
        EXPECT_GT(step, 0);
        if (i < 8) {
            EXPECT_GT(step, lastStep);
        } else if (i > 8) {
            EXPECT_LT(step, lastStep);
        }
        if (i == 7) {
            EXPECT_NEAR(e.GetValue(), 0.5f, 1e-6f);
        }
        lastStep = step;
        last = e.GetValue();
    }
    EXPECT_EQ(e.GetValue(), 1.0f);
}

// A negative Increase moves the phase below the minimum's phase without being clamped, and the
// value rises again above 0. SetRange puts the phase back at the minimum.
TEST(EaseInOut, ClampsOnItsOwnSideOnly) {
    EaseInOut e(0, 10);
    e.Increase(-8192);
    EXPECT_LT(e.phase, 4.712389f);
    EXPECT_GT(e.GetValue(), 0.0f);
    e.SetRange(5, 6);
    EXPECT_EQ(e.GetValue(), 5.0f);
    EXPECT_EQ(e.phase, 4.712389f);
    e.SetToMaxValue();
    // A negative Decrease from the top likewise goes past the maximum phase.
    e.Decrease(-8192);
    EXPECT_GT(e.phase, 7.853982f);
}

// With no arguments the range is 0 to 2 pi.
TEST(EaseInOut, DefaultRangeIsAFullTurn) {
    EaseInOut e;
    EXPECT_EQ(e.GetValue(), 0.0f);
    EXPECT_EQ(e.range, 6.2831855f);
    EXPECT_EQ(e.phase, 4.712389f);
    e.SetToMaxValue();
    EXPECT_EQ(e.GetValue(), 6.2831855f);
}

}  // namespace
