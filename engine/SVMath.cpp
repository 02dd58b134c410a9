/*
 * Implements affine matrix and vector arithmetic, bounding-sphere merging, and trigonometry and
 * truncation helpers evaluated in double precision. Matrices act on column vectors, so the
 * row-major Rot3 products and operator* compose right to left. The rotation and translation
 * setters each write only their own part of the matrix. The inverses use the transposed 3x3 block,
 * so they hold only for pure rotations.
 */
#include "SVMath.h"

#include <cmath>

namespace SelvaEngine {
namespace SVMath {

namespace {

// A 3x3 block in row order, for composing the elementary rotations.
struct Rot3 {
    float r[9];
};

// Row-by-column product of two row-major 3x3 blocks; applied to a column vector, b acts first.
Rot3 Mul3(Rot3 const& a, Rot3 const& b) {
    Rot3 p;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.r[row * 3 + col] =
                a.r[row * 3] * b.r[col] + a.r[row * 3 + 1] * b.r[3 + col] + a.r[row * 3 + 2] * b.r[6 + col];
        }
    }
    return p;
}

// Fills columns 0..2 of each row and leaves the translation column m[3], m[7], m[11] as it was.
void WriteRotation(Matrix& m, Rot3 const& r) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) m.m[row * 4 + col] = r.r[row * 3 + col];
    }
}

}  // namespace

Vector& Vector::operator+=(Vector const& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector& Vector::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector& Vector::operator*=(Vector const& v) {
    x *= v.x;
    y *= v.y;
    z *= v.z;
    return *this;
}

Vector VectorLerp(Vector const& a, Vector const& b, float t) {
    return Vector(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

Matrix::Matrix() : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f} {}

Matrix::Matrix(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
               float m10, float m11)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11} {}

Matrix& Matrix::operator*=(Matrix const& b) {
    *this = *this * b;
    return *this;
}

// Treats both as 4x4 with a bottom row of 0 0 0 1. The product's translation is a's 3x3 block
// applied to b's translation, plus a's own. Example: unrotated a moved by (1,0,0) and b moved by
// (0,2,0) give (1,2,0).
Matrix operator*(Matrix const& a, Matrix const& b) {
    Matrix p;
    for (int r = 0; r < 3; ++r) {
        float const* ar = a.m + r * 4;
        for (int c = 0; c < 3; ++c) p.m[r * 4 + c] = ar[0] * b.m[c] + ar[1] * b.m[4 + c] + ar[2] * b.m[8 + c];
        p.m[r * 4 + 3] = ar[0] * b.m[3] + ar[1] * b.m[7] + ar[2] * b.m[11] + ar[3];
    }
    return p;
}

Matrix MatrixIdentity(Matrix& m) {
    m = Matrix();
    return m;
}

Vector MatrixGetRight(Matrix const& m) {
    return Vector(m.m[0], m.m[4], m.m[8]);
}

Vector MatrixGetUp(Matrix const& m) {
    return Vector(m.m[1], m.m[5], m.m[9]);
}

Vector MatrixGetDir(Matrix const& m) {
    return Vector(m.m[2], m.m[6], m.m[10]);
}

Vector MatrixGetPosition(Matrix const& m) {
    return Vector(m.m[3], m.m[7], m.m[11]);
}

Vector MatrixRotateVector(Matrix const& m, Vector const& v) {
    return Vector(m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
                  m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z);
}

Vector MatrixTransformVector(Matrix const& m, Vector const& v) {
    return Vector(m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[3],
                  m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z + m.m[7],
                  m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z + m.m[11]);
}

Vector MatrixInverseRotateVector(Matrix const& m, Vector const& v) {
    return Vector(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                  m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}

// Equals the transposed block times (v minus position). Example: unrotated with position (1,2,3),
// v = (1,2,3) maps to the origin.
Vector MatrixInverseTransformVector(Matrix const& m, Vector const& v) {
    Vector const rv = MatrixInverseRotateVector(m, v);
    Vector const rt = MatrixInverseRotateVector(m, MatrixGetPosition(m));
    return rv + (-rt);
}

// Closed form of Rx*Ry*Rz, so a column vector is turned about z first, then y, then x; the
// translation column is not touched.
Matrix MatrixSetRotation(Matrix& m, float ax, float ay, float az) {
    float const cx = Cosf(ax), sx = Sinf(ax);
    float const cy = Cosf(ay), sy = Sinf(ay);
    float const cz = Cosf(az), sz = Sinf(az);
    m.m[0] = cy * cz;
    m.m[1] = -cy * sz;
    m.m[2] = sy;
    m.m[4] = cz * sx * sy + cx * sz;
    m.m[5] = cx * cz - sx * sy * sz;
    m.m[6] = -cy * sx;
    m.m[8] = sx * sz - cx * cz * sy;
    m.m[9] = cz * sx + cx * sy * sz;
    m.m[10] = cx * cy;
    return m;
}

Matrix MatrixSetRotation(Matrix& m, float ax, float ay, float az, RotationOrder order) {
    if (order == RotationXYZ) return MatrixSetRotation(m, ax, ay, az);
    // An order outside the enum leaves the matrix unchanged.
    if (order < RotationXYZ || order > RotationZYX) return m;
    float const cx = Cosf(ax), sx = Sinf(ax);
    float const cy = Cosf(ay), sy = Sinf(ay);
    float const cz = Cosf(az), sz = Sinf(az);
    Rot3 const rx = {{1.0f, 0.0f, 0.0f, 0.0f, cx, -sx, 0.0f, sx, cx}};
    Rot3 const ry = {{cy, 0.0f, sy, 0.0f, 1.0f, 0.0f, -sy, 0.0f, cy}};
    Rot3 const rz = {{cz, -sz, 0.0f, sz, cz, 0.0f, 0.0f, 0.0f, 1.0f}};
    Rot3 r;
    switch (order) {
        case RotationXZY: r = Mul3(Mul3(rx, rz), ry); break;
        case RotationYXZ: r = Mul3(Mul3(ry, rx), rz); break;
        case RotationYZX: r = Mul3(Mul3(ry, rz), rx); break;
        case RotationZXY: r = Mul3(Mul3(rz, rx), ry); break;
        default: r = Mul3(Mul3(rz, ry), rx); break;
    }
    WriteRotation(m, r);
    return m;
}

// Multiplies the existing columns rather than setting them, so it scales along the local axes. A
// later rotation setter overwrites the block and loses the scale.
Matrix MatrixSetScaling(Matrix& m, float sx, float sy, float sz) {
    for (int r = 0; r < 3; ++r) {
        m.m[r * 4] *= sx;
        m.m[r * 4 + 1] *= sy;
        m.m[r * 4 + 2] *= sz;
    }
    return m;
}

Matrix MatrixSetTranslation(Matrix& m, float x, float y, float z) {
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

Matrix MatrixSetTranslation(Matrix& m, Vector const& v) {
    return MatrixSetTranslation(m, v.x, v.y, v.z);
}

// Transposes the 3x3 block and negates the transposed block times the position; an unrotated
// matrix at (1,2,3) inverts to one at (-1,-2,-3).
Matrix MatrixGetInverse(Matrix const& m) {
    Vector const t = -MatrixInverseRotateVector(m, MatrixGetPosition(m));
    return Matrix(m.m[0], m.m[4], m.m[8], t.x, m.m[1], m.m[5], m.m[9], t.y, m.m[2], m.m[6], m.m[10], t.z);
}

// Builds the camera-to-world frame: direction points from target to eye and the position is eye. A
// zero vector, from eye equal to target or up parallel to the direction, normalises to (0,1,0).
Matrix MatrixGetLookAt(Vector const& eye, Vector const& target, Vector const& up) {
    Vector const d = VectorNormalize(eye - target);
    Vector const r = VectorNormalize(VectorCross(up, d));
    Vector const u = VectorCross(d, r);
    return Matrix(r.x, u.x, d.x, eye.x, r.y, u.y, d.y, eye.y, r.z, u.z, d.z, eye.z);
}

// Writes element (row r, column c) to out[c*4 + r] and appends the fourth row 0 0 0 1; out must
// hold 16 floats.
void MatrixGetGL(Matrix const& m, float* out) {
    for (int c = 0; c < 4; ++c) {
        out[c * 4] = m.m[c];
        out[c * 4 + 1] = m.m[4 + c];
        out[c * 4 + 2] = m.m[8 + c];
        out[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

// The larger scale is taken before the early returns, so an empty other still raises it.
void BSphere::Merge(BSphere const& other) {
    if (other.scale > scale) scale = other.scale;
    if (other.radius == 0.0f) return;
    if (radius == 0.0f) {
        *this = other;
        return;
    }
    Vector const d = other.centre - centre;
    float const dist = VectorLength(d);
    if (dist == 0.0f) {
        if (other.radius > radius) radius = other.radius;
        return;
    }
    // This sphere already encloses other, so nothing changes.
    if (radius > dist + other.radius) return;
    // Other encloses this sphere, that is, other.radius exceeds dist + radius, so take other's
    // centre and radius.
    if (-radius > dist - other.radius) {
        centre = other.centre;
        radius = other.radius;
        return;
    }
    // The new radius is half of radius + dist + other.radius, and the centre slides along d to
    // fit. Example: radius 1 at the origin merged with radius 1 at (4,0,0) gives k = 0.5, centre
    // (2,0,0), radius 3.
    double const dd = dist;
    float const k = static_cast<float>(0.5 * (dd + other.radius - radius) / dd);
    centre = centre + k * d;
    radius = static_cast<float>(0.5 * (static_cast<double>(radius) + dd + other.radius));
}

float Sinf(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

float Cosf(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

float ACosf(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}

float ATanf(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}

// Example: -3.7 gives -3 and 3e9 gives 2147483647; values strictly between the bounds cast without
// overflow.
int TruncateToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x <= -2147483648.0) return -2147483647 - 1;
    if (x >= 2147483647.0) return 2147483647;
    return static_cast<int>(x);
}

long long TruncateToInt64(double x) {
    if (std::isnan(x)) return 0;
    if (x <= -9223372036854775808.0) return -9223372036854775807LL - 1;
    // The bound is 2^63 because 2^63 - 1 has no exact double; every double below 2^63 fits in long
    // long.
    if (x >= 9223372036854775808.0) return 9223372036854775807LL;
    return static_cast<long long>(x);
}

}  // namespace SVMath
}  // namespace SelvaEngine
