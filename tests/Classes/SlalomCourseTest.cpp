/*
 * Drives RLevel's slalom logic on a 12-pin course that the Course helper rebuilds for each case,
 * holding race type 1 while the level exists. Gate checks go through CheckGateIntersection. The
 * tests read its result as 2 for a clean pass, 1 for a line crossed beyond the gate, 3 for a pin
 * hit and 0 for nothing. Effects are then read from the level's public row, nextGate and
 * pin-flight fields, which move on only through update(dt) and go back to the start with
 * ResetData.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "Race/RLevel.h"
#include "ScriptedCar.h"

using testing_support::RaceTypeScope;

namespace {

// The slalom course without a level file: the layout is fixed.
struct Course {
    // Declared before level, so the race type is set while the level is built and lasts until
    // after the level is destroyed.
    RaceTypeScope scope{1};
    RLevel level;
    Course() {
        GameData::temp_num_pins = 12;
        level.loadLevel(0, SelvaEngine::String("data/tracks/no-such-slalom.w2b", false), nullptr, 3);
    }
    // Pins step 6400 down in x: pin 0 stands at 104000 and pin 11 at 104000 - 6400*11 = 33600.
    static int PinX(int k) { return 104000 - 6400 * k; }
    // Crosses gate k's line at z, driving west.
    int Pass(int k, int z, int speed = 100) { return level.CheckGateIntersection(PinX(k) - 100, z, PinX(k) + 100, z, 200, speed); }
};

}  // namespace

// The z of gate 0's pass picks the row. 14500 lies between the pin line at 16500 and 12500, giving
// row 0; 18500 lies toward 20500, giving 12. nextGate ends at 3 in every case, even when a result
// is 1 or 3.
TEST(SlalomCourseTest, TheFirstPinChoosesTheRowAndGatesReportTheirResult) {
    struct Step {
        int gate, z, want;
    };
    struct Case {
        char const* name;
        Step steps[3];
        int wantRow;
    };
    Case const cases[] = {
        {"row 0 by passing toward 12500", {{0, 14500, 2}, {1, 18500, 2}, {2, 14500, 2}}, 0},
        {"row 1 by passing toward 20500", {{0, 18500, 2}, {1, 14500, 2}, {2, 18500, 2}}, 12},
        {"line crossed beyond the gate", {{0, 25000, 1}, {1, 18500, 2}, {2, 25000, 1}}, 0},
        {"pin hit", {{0, 16500, 3}, {1, 18500, 2}, {2, 16500, 3}}, 0},
        {"wrong side in row 0", {{0, 14500, 2}, {1, 14500, 1}, {2, 14500, 2}}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        for (Step const& s : c.steps) EXPECT_EQ(s.want, course.Pass(s.gate, s.z));
        EXPECT_EQ(c.wantRow, course.level.row);
        EXPECT_EQ(3, course.level.nextGate);
    }
}

// Twelve clean passes alternate between 14500 and 18500. Afterwards a repeat crossing reports 0
// and starts nothing, but a pass at a pin's own z still sets that pin flying.
TEST(SlalomCourseTest, AfterTheLastGateNothingIsReportedButPassedPinsCanStillBeKnocked) {
    Course course;
    for (int k = 0; k < 12; ++k) ASSERT_EQ(2, course.Pass(k, k % 2 ? 18500 : 14500)) << k;
    EXPECT_EQ(0, course.Pass(11, 14500));
    EXPECT_FALSE(course.level.pinAnimating);
    // Driving back through pin 3 sends it flying; nothing is reported.
    EXPECT_EQ(0, course.Pass(3, 16500));
    EXPECT_TRUE(course.level.pinAnimating);
    EXPECT_EQ(3, course.level.animatedPin);
}

TEST(SlalomCourseTest, ClippingAnEarlierPinStartsItsFlightWithoutChangingTheResult) {
    Course course;
    ASSERT_EQ(2, course.Pass(0, 14500));
    // A diagonal movement through pin 0 that crosses no gate line.
    int const x = Course::PinX(0);
    // The movement runs from (x-50, 16450) to (x+50, 16550), straight through the pin at (x,
    // 16500) but not along a line of constant z, so nextGate stays at 1.
    EXPECT_EQ(0, course.level.CheckGateIntersection(x - 50, 16450, x + 50, 16550, 200, 100));
    EXPECT_TRUE(course.level.pinAnimating);
    EXPECT_EQ(0, course.level.animatedPin);
    EXPECT_EQ(1, course.level.nextGate);
}

TEST(SlalomCourseTest, LineCircleIntersections) {
    struct Case {
        char const* name;
        float x1, z1, x2, z2;
        bool hit;
    };
    // A circle of radius 10 at the origin.
    Case const cases[] = {
        {"crossing", -20, 0, 20, 0, true},   {"ending inside", -20, 0, 0, 0, true},
        {"tangent", -20, 10.5f, 20, 10.5f, false}, {"missing", -20, 30, 20, 30, false},
        {"short of it", -40, 0, -20, 0, false}, {"no length", 0, 0, 0, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded at 99, outside the circle, so a reported hit must have written a point within
        // radius 10; the 10.01 bound allows for float rounding.
        float ox = 99, oz = 99;
        EXPECT_EQ(c.hit, RLevel::LineCircleIntersect(c.x1, c.z1, c.x2, c.z2, 0, 0, 10, ox, oz));
        if (c.hit) {
            EXPECT_LE(std::hypot(ox, oz), 10.01f);
        }
    }
}

// peakHeight and verticalSpeed are checked right after the hit, before any update, so they depend
// on speed and not on frame length. In both speed cases the rise is a fifth of the peak: 280/5 =
// 56 and 63/5 = 12.6. The 1000-frame cap makes a flight that never ends fail instead of hang.
TEST(SlalomCourseTest, APinFliesByTheCarsSpeedAndComesToRest) {
    struct Case {
        int speed, dt;
        float peak, rise;
    };
    Case const cases[] = {{500, 16, 280.0f, 56.0f}, {500, 33, 280.0f, 56.0f}, {100, 33, 63.0f, 12.6f}, {100, 16, 63.0f, 12.6f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.speed * 100 + c.dt);
        Course course;
        ASSERT_EQ(3, course.Pass(0, 16500, c.speed));
        EXPECT_NEAR(c.peak, course.level.peakHeight, 1e-3);
        EXPECT_NEAR(c.rise, course.level.verticalSpeed, 1e-3);
        EXPECT_FLOAT_EQ(1.005f, course.level.speedFactor);
        int frames = 0;
        while (course.level.pinAnimating && frames < 1000) {
            course.level.update(c.dt);
            ++frames;
        }
        EXPECT_LT(frames, 1000);
        EXPECT_TRUE(course.level.pinDone);
        float const height = course.level.pinMatrix.m[7];
        // Either resting height passes, but restHeight must be 20 exactly when the matrix shows
        // 20.
        EXPECT_TRUE(height == 20.0f || height == 51.0f) << height;
        EXPECT_EQ(height == 20.0f ? 1 : 0, course.level.restHeight == 20);
        // The gate went with the pin, westward.
        int px, pz, ex, ez;
        course.level.GetSlalomCoords(0, px, pz, ex, ez);
        EXPECT_LT(px, Course::PinX(0));
        course.level.update(0);  // a frame of no time changes nothing
    }
}

TEST(SlalomCourseTest, ASecondHitEndsTheFirstFlightAndResetPutsThePinsBack) {
    Course course;
    ASSERT_EQ(3, course.Pass(0, 16500, 300));
    // Two 33 ms frames leave pin 0 still in flight, so the hit on pin 1 takes the animation over
    // partway through.
    course.level.update(33);
    course.level.update(33);
    EXPECT_FALSE(course.level.pinDone);
    ASSERT_EQ(3, course.Pass(1, 16500, 300));
    EXPECT_EQ(1, course.level.animatedPin);
    int px, pz, ex, ez;
    course.level.GetSlalomCoords(0, px, pz, ex, ez);
    EXPECT_NE(Course::PinX(0), px);  // pin 0 stays where its flight ended

    course.level.ResetData();
    EXPECT_EQ(-1, course.level.row);
    EXPECT_EQ(0, course.level.nextGate);
    EXPECT_FALSE(course.level.pinAnimating);
    for (int i : {0, 12, 13}) {
        course.level.GetSlalomCoords(i, px, pz, ex, ez);
        // Index i is pin k of row j. (k + j) % 2 swaps the gate's far end between rows, so index 0
        // ends at 12500 and index 12 at 20500.
        int const k = i % 12, j = i / 12;
        EXPECT_EQ(Course::PinX(k), px);
        EXPECT_EQ(16500, pz);
        EXPECT_EQ((k + j) % 2 == 0 ? 12500 : 20500, ez);
    }
}

TEST(SlalomCourseTest, AHitPinIsHeardOnTheLoopbackDevice) {
    menu_test::HeardSound heard;
    ASSERT_TRUE(heard.ready());
    Course course;
    ASSERT_EQ(2, course.Pass(0, 14500, 300));
    // A clean pass must stay silent, so sound 38 after the hit can only come from the pin.
    EXPECT_LT(heard.Level(), 1e-6);
    ASSERT_EQ(3, course.Pass(1, 16500, 300));
    EXPECT_TRUE(heard.sound.isPlaying(38));
    EXPECT_GT(heard.Level(), 1e-4);  // far from the listener at the origin, faint but there
    course.level.update(33);  // the sound follows the flying pin
    EXPECT_TRUE(heard.sound.isPlaying(38));
}
