/*
 * Checks Spline, a closed curve through its control points. Helpers add points with addCP and then
 * call doCalc before any length, position or tracking query. Segment i runs from point i to point
 * i+1, and the last segment runs back to point 0. Position queries return six floats, the position
 * in 0 to 2 and the tangent in 3 to 5. Tracking moves a (segment, t) cursor toward a target, and
 * the tests expect t to stay in [0, 1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Race/Spline.h"

namespace {

using SelvaEngine::SVMath::Vector;

// Four corners of a square with side 2*half in the y = 0 plane, taken in order round the square.
void Square(Spline& s, float half) {
    s.addCP(-half, 0, -half);
    s.addCP(half, 0, -half);
    s.addCP(half, 0, half);
    s.addCP(-half, 0, half);
    s.doCalc();
}

void Circle(Spline& s, int n, float r, float slope = 0.0f) {
    for (int i = 0; i < n; ++i) {
        double const a = 2.0 * M_PI * i / n;
        s.addCP(static_cast<float>(r * std::cos(a)), slope * static_cast<float>(std::sin(a)) * r,
                static_cast<float>(r * std::sin(a)));
    }
    s.doCalc();
}

TEST(Spline, PassesThroughItsPointsWithHalfDiagonalTangents) {
    Spline s;
    Square(s, 1000);
    ASSERT_EQ(s.getCPCount(), 4);
    for (int i = 0; i < 4; ++i) {
        float cp[3], next[3];
        s.getCP(i, cp);
        s.getCP((i + 1) % 4, next);
        float const* start = s.getPositionTangentOnSplineSegment(0.0f, i);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(start[k], cp[k], 1e-3) << i;
        float const* end = s.getPositionTangentOnSplineSegment(1.0f, i);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(end[k], next[k], 1e-3) << i;  // segment 3 ends at point 0
    }
    // Tangent at point 1 = (point 2 - point 0) / 2 = (0, 0, 1000) * ... direction (0, 0, 1) normalised.
    float const* at1 = s.getPositionTangentOnSplineSegment(0.0f, 1);
    // Point 2 minus point 0 is (2000, 0, 2000); halved it is (1000, 0, 1000), and once normalised
    // x and z are both 0.7071.
    EXPECT_NEAR(at1[3], 0.7071f, 1e-4);
    EXPECT_NEAR(at1[5], 0.7071f, 1e-4);
    EXPECT_NEAR(at1[3] * at1[3] + at1[4] * at1[4] + at1[5] * at1[5], 1.0f, 1e-5);
    float right[3] = {9, 9, 9};
    s.getRight(1, right);  // the components swapped, as the computer cars expect
    EXPECT_NEAR(right[0], 0.7071f, 1e-4);
    EXPECT_NEAR(right[2], 0.7071f, 1e-4);
}

TEST(Spline, LengthsIn3DAndInThePlane) {
    Spline flat;
    Circle(flat, 64, 10000);
    EXPECT_NEAR(flat.getTotalLength(), 2 * M_PI * 10000, 2 * M_PI * 10000 * 0.005);
    // The fraction of total length through the end of segment 62 covers 63 of the 64 near-equal
    // segments.
    EXPECT_NEAR(flat.getCumulative(62), 63.0 / 64.0, 1e-3);
    Spline sloped;
    sloped.addCP(0, 0, 0);
    sloped.addCP(1000, 1000, 0);
    sloped.addCP(1000, 1000, 1000);
    sloped.addCP(0, 0, 1000);
    sloped.doCalc();
    // Segment 0 climbs 1000 over 1000: the 3D length is about sqrt 2 times the flat one.
    EXPECT_NEAR(sloped.getSegmentLength(0) / sloped.getSegmentLengthXZ(0), std::sqrt(2.0f), 0.05);
}

TEST(Spline, DegenerateInputStaysFinite) {
    Spline one;
    one.addCP(5, 5, 5);
    one.doCalc();
    EXPECT_EQ(one.getTotalLength(), 0.0f);
    Spline same;  // every segment of zero length: the length search must end
    for (int i = 0; i < 4; ++i) same.addCP(7, 0, 7);
    same.doCalc();
    EXPECT_EQ(same.getTotalLength(), 0.0f);
    EXPECT_EQ(same.getCumulative(1), 0.0f);
    int seg = 2;
    float t = 0.5f;
    // Although no segment has any length, the cursor must still come back inside its range.
    same.updateSplinePos(100, 0, 100, seg, t);
    EXPECT_TRUE(t >= 0.0f && t < 1.0f);
    float const* tangent = same.getPositionTangentOnSplineSegment(0.5f, 0);
    // With no direction to follow, x and z of the tangent are both expected at 0.7071.
    EXPECT_FLOAT_EQ(tangent[3], 0.70710677f);
    EXPECT_FLOAT_EQ(tangent[5], 0.70710677f);

    Spline repeat;  // one zero-length segment among good ones is stepped over
    repeat.addCP(0, 0, 0);
    repeat.addCP(1000, 0, 0);
    repeat.addCP(1000, 0, 0);
    repeat.addCP(1000, 0, 1000);
    repeat.addCP(0, 0, 1000);
    repeat.doCalc();
    seg = 0;
    t = 0.5f;
    // Segment 1 runs from (1000, 0, 0) to the same point. The target (1000, 0, 500) lies on
    // segment 2, and the cursor must not be left on segment 1.
    repeat.updateSplinePos2D3D<true>(1000, 0, 500, seg, t);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_NE(seg, 1);
}

TEST(Spline, CapacityAndIndexBounds) {
    Spline s;
    for (int i = 0; i < Spline::kMaxPoints; ++i) ASSERT_TRUE(s.addCP(float(i), 0, 0));
    EXPECT_FALSE(s.addCP(1, 2, 3));
    // kMaxPoints adds succeed and the next one fails, so a count of 999 means kMaxPoints is 999.
    EXPECT_EQ(s.getCPCount(), 999);
    float out[3] = {-1, -2, -3};
    // Reads out of range on either side must leave out as it was, and getCPComp answers 0 for a
    // bad point or a bad component index.
    s.getCP(999, out);
    s.getCP(-1, out);
    s.getRight(-1, out);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(s.getCPComp(999, 0), 0.0f);
    EXPECT_EQ(s.getCPComp(0, 3), 0.0f);
    EXPECT_EQ(s.getCPComp(-1, 0), 0.0f);
    EXPECT_EQ(s.getCPComp(998, 0), 998.0f);
}

TEST(Spline, TrackingCarriesAcrossSegmentsBothWays) {
    Spline s;
    Square(s, 1000);
    // From segment 3 a target ahead on segment 0 wraps the cursor to segment 0.
    int seg = 3;
    float t = 0.9f;
    // (0, 0, -1000) is midway between points 0 and 1, so t should end near 0.5; the call is
    // repeated six times before the check.
    for (int i = 0; i < 6; ++i) s.updateSplinePos(0, 0, -1000, seg, t);
    EXPECT_EQ(seg, 0);
    EXPECT_NEAR(t, 0.5f, 0.05f);
    // A target behind moves the cursor back into segment 3 with t below 1.
    seg = 0;
    t = 0.1f;
    s.updateSplinePos(-1000, 0, 200, seg, t);
    EXPECT_EQ(seg, 3);
    EXPECT_LT(t, 1.0f);
    EXPECT_GT(t, 0.5f);
}

TEST(Spline, TrackingKeepsTheCursorInRangeForRandomTargets) {
    Spline square, circle, sloped;
    Square(square, 1000);
    Circle(circle, 40, 20000);
    Circle(sloped, 12, 5000, 0.3f);
    Spline* curves[] = {&square, &circle, &sloped};
    // A fixed seed makes the targets repeatable. y is scaled by 0.01, so heights stay within ±400
    // while x and z span ±40000.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-40000, 40000);
    for (Spline* c : curves) {
        int seg = 0;
        float t = 0.0f;
        for (int i = 0; i < 3000; ++i) {
            float const x = coordinate(random), y = coordinate(random) * 0.01f, z = coordinate(random);
            if (i % 2) {
                c->updateSplinePos2D3D<true>(x, y, z, seg, t);
            } else {
                c->updateSplinePos(x, y, z, seg, t);
            }
            ASSERT_TRUE(t >= 0.0f && t < 1.0f) << t;
            ASSERT_TRUE(seg >= 0 && seg < c->getCPCount());
        }
    }
}

TEST(Spline, NearestPointLeavesTheStoredCursor) {
    Spline s;
    Circle(s, 32, 10000);
    s.segment = 4;
    s.segmentT = 0.25f;
    // Point 8 sits at angle 2*pi*8/32 = pi/2, which is (0, 0, 10000), 500 from the query.
    float const* near = s.getNearestSplinePos(Vector(0, 0, 10500));  // by point 8 at (0, 0, 10000)
    EXPECT_NEAR(near[0], 0.0f, 60.0f);
    EXPECT_NEAR(near[2], 10000.0f, 10.0f);
    EXPECT_EQ(s.segment, 4);
    EXPECT_EQ(s.segmentT, 0.25f);
    float const* near2 = s.getNearestSplinePos2D(Vector(10300, 5000, 0));  // from segment 4 back to point 0
    s.segment = 0;
    s.segmentT = 0.0f;
    EXPECT_NEAR(near2[2], 0.0f, 60.0f);
    EXPECT_NEAR(near2[0], 10000.0f, 10.0f);
}

}  // namespace
