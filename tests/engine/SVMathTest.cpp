/*
 * Tests the SVMath vector helpers, the Matrix type with its rotation, scaling, inverse and look-at
 * builders, BSphere merging, and float wrappers over math functions. A Matrix holds twelve floats
 * stored row by row, with right, up, direction and position as its four columns, and matrices are
 * compared element by element. Translated copies a matrix and sets its translation so expected
 * values stay short. The tests pin that a product applies its right factor first and which
 * elementary product each RotationOrder value builds.
 */
#include "SVMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SelvaEngine::SVMath;

namespace {

float const kPi = 3.14159265358979f;

// A tolerance of 0 makes each check exact equality.
void ExpectVectorNear(Vector const& got, Vector const& want, float tol = 1e-6f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

void ExpectMatrixNear(Matrix const& got, Matrix const& want, float tol = 1e-6f) {
    // Only the 12 stored floats are compared; the fixed bottom row that MatrixGetGL adds is not.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << "element " << i;
}

// m is taken by value, so the caller's matrix is left unchanged.
Matrix Translated(Matrix m, float x, float y, float z) {
    MatrixSetTranslation(m, x, y, z);
    return m;
}

TEST(Vector, Arithmetic) {
    Vector a(1, 2, 3);
    Vector const b(4, -5, 6);
    ExpectVectorNear(a + b, Vector(5, -3, 9), 0);
    ExpectVectorNear(a - b, Vector(-3, 7, -3), 0);
    ExpectVectorNear(-a, Vector(-1, -2, -3), 0);
    ExpectVectorNear(a * 2.0f, Vector(2, 4, 6), 0);
    ExpectVectorNear(2.0f * a, Vector(2, 4, 6), 0);
    EXPECT_EQ(VectorDot(a, b), 4.0f - 10.0f + 18.0f);
    ExpectVectorNear(VectorCross(Vector(1, 0, 0), Vector(0, 1, 0)), Vector(0, 0, 1), 0);
    // The cross product is built as (ay*bz - az*by, az*bx - ax*bz, ax*by - ay*bx).
    ExpectVectorNear(VectorCross(a, b), Vector(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4), 0);
    ExpectVectorNear(VectorLerp(a, b, 0.5f), Vector(2.5f, -1.5f, 4.5f), 0);

    a += b;
    ExpectVectorNear(a, Vector(5, -3, 9), 0);
    a *= 2.0f;
    ExpectVectorNear(a, Vector(10, -6, 18), 0);
    // Vector *= Vector scales component by component.
    a *= Vector(0.5f, 2, -1);
    ExpectVectorNear(a, Vector(5, -12, -18), 0);
    a[1] = 7;
    EXPECT_EQ(a.y, 7);
    EXPECT_EQ(Vector().x, 0.0f);
}

TEST(Vector, LengthAndNormalize) {
    // The 3-4-5 case is exact in float, so equality rather than a tolerance is used.
    EXPECT_EQ(VectorLength(Vector(3, 0, 4)), 5.0f);
    Vector const n = VectorNormalize(Vector(3, 0, 4));
    EXPECT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.8f);
    // A zero vector normalizes to (0, 1, 0) rather than dividing by a zero length.
    Vector const up = VectorNormalize(Vector(0, 0, 0));
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(up.z, 0.0f);
}

TEST(Matrix, ProductAppliesTheRightFactorFirst) {
    Matrix turn;
    MatrixSetRotation(turn, 0.3f, -1.1f, 2.0f);
    MatrixSetTranslation(turn, 1, 2, 3);
    Matrix shift = Translated(Matrix(), 5, 0, 0);
    Vector const p(0.5f, -2, 4);

    Matrix const ab = turn * shift;
    // turn * shift applied to p must equal shift applied first and turn second.
    ExpectVectorNear(MatrixTransformVector(ab, p), MatrixTransformVector(turn, MatrixTransformVector(shift, p)), 1e-5f);
    Matrix c = turn;
    c *= shift;
    ExpectMatrixNear(c, ab, 0);

    // Translation column of a*b is a's rotation times b's translation plus a's translation.
    Vector const t = MatrixRotateVector(turn, Vector(5, 0, 0)) + MatrixGetPosition(turn);
    ExpectVectorNear(MatrixGetPosition(ab), t, 1e-6f);
}

TEST(Matrix, AccessorsFollowTheMemoryLayout) {
    Matrix const m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    ExpectVectorNear(MatrixGetRight(m), Vector(1, 5, 9), 0);
    ExpectVectorNear(MatrixGetUp(m), Vector(2, 6, 10), 0);
    ExpectVectorNear(MatrixGetDir(m), Vector(3, 7, 11), 0);
    ExpectVectorNear(MatrixGetPosition(m), Vector(4, 8, 12), 0);
    ExpectVectorNear(MatrixRotateVector(m, Vector(1, 0, 0)), Vector(1, 5, 9), 0);
    ExpectVectorNear(MatrixTransformVector(m, Vector(0, 0, 0)), Vector(4, 8, 12), 0);
    // The inverse rotation uses the transpose, so a unit x picks out the first row (1, 2, 3).
    ExpectVectorNear(MatrixInverseRotateVector(m, Vector(1, 0, 0)), Vector(1, 2, 3), 0);

    float gl[16];
    MatrixGetGL(m, gl);
    // MatrixGetGL writes a column-major 4x4: each axis column followed by 0, then the position
    // followed by 1.
    float const want[16] = {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], want[i]) << i;
    MatrixGetGL(Matrix(), gl);
    // The identity's ones sit at indices 0, 5, 10 and 15, exactly those with i % 5 == 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    Matrix id(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    // MatrixIdentity resets its argument in place and returns a copy of the result.
    Matrix const copy = MatrixIdentity(id);
    ExpectMatrixNear(id, Matrix(), 0);
    ExpectMatrixNear(copy, Matrix(), 0);
}

TEST(Matrix, RotationFollowsTheEntryTable) {
    // (0, pi/2, 0) turns x onto -z; the translation stays.
    Matrix m = Translated(Matrix(), 7, 8, 9);
    // MatrixSetRotation rewrites only the 3x3 part, keeps the translation, and returns the updated
    // matrix.
    Matrix const copy = MatrixSetRotation(m, 0, kPi / 2, 0);
    ExpectVectorNear(MatrixRotateVector(m, Vector(1, 0, 0)), Vector(0, 0, -1));
    ExpectVectorNear(MatrixGetPosition(m), Vector(7, 8, 9), 0);
    ExpectMatrixNear(copy, m, 0);

    // Positive angles about x turn +y toward +z.
    MatrixSetRotation(m, kPi / 2, 0, 0);
    ExpectVectorNear(MatrixRotateVector(m, Vector(0, 1, 0)), Vector(0, 0, 1));
    MatrixSetRotation(m, 0, 0, kPi / 2);
    ExpectVectorNear(MatrixRotateVector(m, Vector(1, 0, 0)), Vector(0, 1, 0));
}

TEST(Matrix, EachRotationOrderIsItsProductOfElementaryTurns) {
    float const ax = 0.4f, ay = -1.3f, az = 2.2f;
    Matrix rx, ry, rz;
    MatrixSetRotation(rx, ax, 0, 0);
    MatrixSetRotation(ry, 0, ay, 0);
    MatrixSetRotation(rz, 0, 0, az);
    // products[k] is the elementary product expected for order value k; since the right factor
    // applies first, rx * ry * rz turns about z, then y, then x.
    Matrix const products[6] = {rx * ry * rz, rx * rz * ry, ry * rx * rz, ry * rz * rx, rz * rx * ry, rz * ry * rx};
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        Matrix m = Translated(Matrix(), -1, 2, -3);
        MatrixSetRotation(m, ax, ay, az, static_cast<RotationOrder>(order));
        ExpectMatrixNear(m, Translated(products[order], -1, 2, -3));

        Matrix zero = Translated(Matrix(), 4, 5, 6);
        // Zero angles must give the identity rotation in every order while keeping the
        // translation.
        MatrixSetRotation(zero, 0, 0, 0, static_cast<RotationOrder>(order));
        ExpectMatrixNear(zero, Translated(Matrix(), 4, 5, 6), 0);
    }
    Matrix four;
    MatrixSetRotation(four, ax, ay, az);
    Matrix five;
    // The four-argument call must build the same matrix as RotationXYZ.
    MatrixSetRotation(five, ax, ay, az, RotationXYZ);
    ExpectMatrixNear(five, four, 0);

    // Order values outside the six listed ones leave the whole matrix unchanged, including its
    // rotation part.
    for (int order : {6, 7, 100, -1}) {
        Matrix const before(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
        Matrix m = before;
        MatrixSetRotation(m, ax, ay, az, static_cast<RotationOrder>(order));
        ExpectMatrixNear(m, before, 0);
    }
}

TEST(Matrix, ScalingAndTranslation) {
    Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    Matrix const copy = MatrixSetScaling(m, 2, 3, 4);
    // Scaling multiplies columns 0, 1 and 2 by 2, 3 and 4 and keeps the translation column; row 5,
    // 6, 7, 8 becomes 10, 18, 28, 8.
    ExpectMatrixNear(m, Matrix(2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12), 0);
    ExpectMatrixNear(copy, m, 0);
    MatrixSetTranslation(m, Vector(-1, -2, -3));
    ExpectVectorNear(MatrixGetPosition(m), Vector(-1, -2, -3), 0);
    // Setting the translation leaves the scaled rotation part alone.
    EXPECT_EQ(m.m[0], 2.0f);
}

TEST(Matrix, InverseOfARigidMatrix) {
    Matrix m;
    MatrixSetRotation(m, 0.7f, 0.2f, -2.5f, RotationZYX);
    MatrixSetTranslation(m, 10, -20, 5);
    Matrix const inv = MatrixGetInverse(m);
    // For a rotation plus translation the inverse must undo it from either side.
    ExpectMatrixNear(inv * m, Matrix(), 1e-5f);
    ExpectMatrixNear(m * inv, Matrix(), 1e-5f);

    Vector const p(3, -4, 1.5f);
    ExpectVectorNear(MatrixInverseTransformVector(m, MatrixTransformVector(m, p)), p, 1e-5f);
    ExpectVectorNear(MatrixInverseRotateVector(m, MatrixRotateVector(m, p)), p, 1e-5f);
    // Inverse-transforming by m must match transforming by the matrix MatrixGetInverse returns.
    ExpectVectorNear(MatrixInverseTransformVector(m, p), MatrixTransformVector(inv, p), 1e-5f);
}

TEST(Matrix, LookAtPointsTheDirectionAxisBackAtTheEye) {
    // Looking from (0, 0, 10) at the origin with y up gives the identity rotation with the eye as
    // position, so the direction axis points from the target to the eye.
    Matrix const straight = MatrixGetLookAt(Vector(0, 0, 10), Vector(0, 0, 0), Vector(0, 1, 0));
    ExpectMatrixNear(straight, Translated(Matrix(), 0, 0, 10), 0);

    Vector const eye(4, 3, -2);
    Vector const target(-1, 0, 5);
    Matrix const m = MatrixGetLookAt(eye, target, Vector(0, 1, 0));
    ExpectVectorNear(MatrixGetPosition(m), eye, 0);
    ExpectVectorNear(MatrixGetDir(m), VectorNormalize(eye - target));
    EXPECT_NEAR(VectorDot(MatrixGetRight(m), MatrixGetUp(m)), 0, 1e-6f);
    EXPECT_NEAR(VectorLength(MatrixGetUp(m)), 1, 1e-6f);
    // The up axis keeps a positive y, so it stays on the side of the up hint given.
    EXPECT_GT(MatrixGetUp(m).y, 0);
    // The target lies straight ahead, along minus the direction axis.
    Vector const local = MatrixInverseTransformVector(m, target);
    EXPECT_NEAR(local.x, 0, 1e-5f);
    EXPECT_NEAR(local.y, 0, 1e-5f);
    EXPECT_LT(local.z, 0);
}

// Each case places both spheres on the x axis; when both have a radius, the result spans both,
// e.g. 0 with radius 1 and 3 with radius 1 cover -1..4, giving centre 1.5 and radius 2.5. The
// cases show the other sphere's scale is taken when either sphere has radius 0, and otherwise this
// sphere's scale stays.
TEST(BSphere, MergeCases) {
    struct Sphere {
        float cx, radius, scale;
    };
    struct Case {
        char const* what;
        Sphere a, b, result;
    };
    Case const cases[] = {
        {"touching from outside", {0, 1, 1}, {3, 1, 1}, {1.5f, 2.5f, 1}},
        {"into an empty sphere", {5, 0, 1}, {3, 2, 4}, {3, 2, 4}},
        {"an empty sphere updates only the scale", {1, 2, 1}, {9, 0, 3}, {1, 2, 3}},
        {"same centre keeps the larger radius", {2, 1, 1}, {2, 3, 0.5f}, {2, 3, 1}},
        {"this encloses the other", {0, 10, 1}, {2, 1, 1}, {0, 10, 1}},
        {"the other encloses this", {2, 1, 2}, {0, 10, 1}, {0, 10, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BSphere a;
        a.centre = Vector(c.a.cx, 0, 0);
        a.radius = c.a.radius;
        a.scale = c.a.scale;
        BSphere b;
        b.centre = Vector(c.b.cx, 0, 0);
        b.radius = c.b.radius;
        b.scale = c.b.scale;
        a.Merge(b);
        ExpectVectorNear(a.centre, Vector(c.result.cx, 0, 0), 0);
        EXPECT_EQ(a.radius, c.result.radius);
        EXPECT_EQ(a.scale, c.result.scale);
    }

    BSphere const fresh;
    // A default sphere has radius 0, the value the merge cases treat as empty, and scale 1.
    EXPECT_EQ(fresh.radius, 0.0f);
    EXPECT_EQ(fresh.scale, 1.0f);
}

TEST(BSphere, MergedSphereEnclosesBoth) {
    BSphere a;
    a.centre = Vector(1, 2, 3);
    a.radius = 2;
    BSphere b;
    b.centre = Vector(-4, 0, 7);
    b.radius = 0.5f;
    BSphere m = a;
    m.Merge(b);
    for (BSphere const* s : {&a, &b}) {
        float const reach = VectorLength(s->centre - m.centre) + s->radius;
        // The relative slack of 1e-6 allows for float rounding of the merged radius.
        EXPECT_LE(reach, m.radius * 1.000001f);
    }
}

TEST(SVMath, WrappersRoundDoubleResults) {
    // Each wrapper is compared exactly with a float literal, so each result must equal the
    // correctly rounded float value.
    EXPECT_EQ(Sqrtf(2.0f), 1.41421356f);
    EXPECT_EQ(Sinf(0.0f), 0.0f);
    EXPECT_EQ(Cosf(0.0f), 1.0f);
    EXPECT_EQ(ACosf(-1.0f), 3.14159265f);
    EXPECT_EQ(ATanf(1.0f), 0.785398163f);
    // 1.5 pi in single precision still has a sine of exactly -1 once rounded.
    EXPECT_EQ(Sinf(4.712389f), -1.0f);
}

}  // namespace
