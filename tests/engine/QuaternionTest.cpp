/*
 * Checks the engine's Quaternion against an independent double-precision model: Euler-angle Set
 * and the vector constructor, normalised Lerp, recovery from zero length, and the arithmetic
 * operators. Hamilton multiplies w-first quaternions, Turn rotates a vector with it as q v q*, and
 * ExpectQuatNear compares the engine's components in x, y, z, w order.
 */
#include "Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using SelvaEngine::Quaternion;
using SelvaEngine::SVMath::Vector;

namespace {

// Double-precision pi; it is narrowed to float wherever it is passed to Set.
double const kPi = 3.14159265358979323846;

struct Q {
    double w, x, y, z;
};

// Hamilton product a·b with w as the scalar part; it does not commute, so argument order decides
// the rotation order in Turn and in the ZYX product below.
Q Hamilton(Q const& a, Q const& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// v turned by q: q v q*.
Vector Turn(Quaternion const& q, Vector const& v) {
    Q const a{q.w, q.x, q.y, q.z};
    Q const conj{q.w, -q.x, -q.y, -q.z};
    // The vector enters as a pure quaternion (w = 0); the scalar part of the result is dropped.
    Q const r = Hamilton(Hamilton(a, Q{0, v.x, v.y, v.z}), conj);
    return Vector(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z));
}

// Takes x, y, z, w, unlike Q's w-first layout; a tolerance of 0 demands exact equality.
void ExpectQuatNear(Quaternion const& q, double x, double y, double z, double w, double tol = 1e-6) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

TEST(Quaternion, FromAnglesIsTheConjugateOfZYXProduct) {
    Quaternion const id;
    ExpectQuatNear(id, 0, 0, 0, 1, 0);
    Quaternion q(1, 2, 3, 4);
    q.Set(0, 0, 0);
    ExpectQuatNear(q, 0, 0, 0, 1, 0);
    // A half angle of pi/2 gives x = -1 and w = cos(pi/2), which is not exactly 0 once pi is a
    // float, hence the default tolerance.
    q.Set(static_cast<float>(kPi), 0, 0);
    ExpectQuatNear(q, -1, 0, 0, 0);

    float const ax = 0.3f, ay = -1.2f, az = 2.1f;
    auto axis = [](double angle, int which) {
        Q r{std::cos(angle / 2), 0, 0, 0};
        double const s = std::sin(angle / 2);
        if (which == 0) r.x = s;
        if (which == 1) r.y = s;
        if (which == 2) r.z = s;
        return r;
    };
    // p = Rz·Ry·Rx; Set must give its conjugate (x, y, z negated, w kept), which is the inverse
    // rotation.
    Q const p = Hamilton(Hamilton(axis(az, 2), axis(ay, 1)), axis(ax, 0));
    q.Set(ax, ay, az);
    ExpectQuatNear(q, -p.x, -p.y, -p.z, p.w);
    // The Vector constructor must agree with Set bit for bit.
    Quaternion const fromVector(Vector(ax, ay, az));
    ExpectQuatNear(fromVector, q.x, q.y, q.z, q.w, 0);
}

TEST(Quaternion, PositiveAngleAboutXTurnsUpTowardMinusZ) {
    // The opposite sense to MatrixSetRotation: key frames and matrices differ here by design.
    Quaternion q;
    // With the conjugate convention a +90° turn about x takes +y to -z, not +z.
    q.Set(static_cast<float>(kPi / 2), 0, 0);
    Vector const v = Turn(q, Vector(0, 1, 0));
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
    EXPECT_NEAR(v.z, -1, 1e-6);
}

TEST(Quaternion, LerpIsNormalised) {
    Quaternion const a(0, 0, 0, 2);
    Quaternion const b(0, 3, 0, 0);
    ExpectQuatNear(Quaternion::Lerp(a, b, 0), 0, 0, 0, 1, 0);
    ExpectQuatNear(Quaternion::Lerp(a, b, 1), 0, 1, 0, 0);
    Quaternion const mid = Quaternion::Lerp(a, b, 0.5f);
    EXPECT_NEAR(mid.Length(), 1, 1e-6);
    // The raw midpoint is (0, 1.5, 0, 1), whose length is sqrt(2.25 + 1) = sqrt(3.25).
    ExpectQuatNear(mid, 0, 1.5 / std::sqrt(3.25), 0, 1 / std::sqrt(3.25));

    Quaternion q(1, 2, 3, 4);
    for (float t : {0.0f, 0.25f, 1.0f, 3.0f}) {
        Quaternion const r = Quaternion::Lerp(q, q, t);
        // |(1,2,3,4)| = sqrt(30); lerping q with itself gives normalised q for every t, even t = 3
        // outside 0..1.
        double const len = std::sqrt(30.0);
        ExpectQuatNear(r, 1 / len, 2 / len, 3 / len, 4 / len);
    }
}

TEST(Quaternion, ZeroLengthGivesAUsableRotation) {
    Quaternion zero(0, 0, 0, 0);
    Quaternion const copy = zero.Normalized();
    ExpectQuatNear(zero, 0, 0, 0, 1, 0);
    ExpectQuatNear(copy, 0, 0, 0, 1, 0);

    // Halfway between q and -q: the same turn as both, not NaN.
    Quaternion const q(0, 0.6f, 0, 0.8f);
    Quaternion const minus(0, -0.6f, 0, -0.8f);
    // The plain average of q and -q is the zero quaternion; the test expects q back instead.
    Quaternion const r = Quaternion::Lerp(q, minus, 0.5f);
    ExpectQuatNear(r, 0, 0.6, 0, 0.8);
}

TEST(Quaternion, LengthAndOperators) {
    Quaternion q(1, 2, 2, 4);
    // 1 + 4 + 4 + 16 = 25, so the length is exactly 5 and can be compared without tolerance.
    EXPECT_EQ(q.Length(), 5.0f);
    Quaternion const n = q.Normalized();
    ExpectQuatNear(q, 0.2, 0.4, 0.4, 0.8);
    ExpectQuatNear(n, q.x, q.y, q.z, q.w, 0);
    Quaternion const a(1, 2, 3, 4);
    Quaternion const b(0.5f, -1, 2, 0);
    ExpectQuatNear(a + b, 1.5, 1, 5, 4, 0);
    ExpectQuatNear(a - b, 0.5, 3, 1, 4, 0);
    ExpectQuatNear(2.0f * a, 2, 4, 6, 8, 0);
}

}  // namespace
