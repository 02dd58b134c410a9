#pragma once
// The engine's 3D arithmetic: 3-vectors, affine 3x4 matrices and bounding
// spheres. Geometry is single precision; square roots and trigonometry are
// taken in double precision and rounded back, so results match everywhere.
// The small vector operations are inline: they sit in every per-vertex loop.

#include <cmath>

namespace SelvaEngine {
namespace SVMath {

struct Vector {
    float x, y, z;

    Vector() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // 0 x, 1 y, 2 z; callers pass 0..2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float const& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector& operator+=(Vector const& v);
    Vector& operator*=(float s);
    Vector& operator*=(Vector const& v);
};

// Single precision computed in double precision.
inline float Sqrtf(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

inline Vector operator-(Vector const& v) { return Vector(-v.x, -v.y, -v.z); }
inline Vector operator+(Vector const& a, Vector const& b) { return Vector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector operator-(Vector const& a, Vector const& b) { return Vector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector operator*(Vector const& v, float s) { return Vector(v.x * s, v.y * s, v.z * s); }
inline Vector operator*(float s, Vector const& v) { return Vector(v.x * s, v.y * s, v.z * s); }

inline float VectorDot(Vector const& a, Vector const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector VectorCross(Vector const& a, Vector const& b) {
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The single-precision sum of squares, its root taken in double.
inline float VectorLength(Vector const& a) { return Sqrtf(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector normalises to (0, 1, 0).
inline Vector VectorNormalize(Vector const& a) {
    float const len = VectorLength(a);
    if (len == 0.0f) return Vector(0.0f, 1.0f, 0.0f);
    return Vector(a.x / len, a.y / len, a.z / len);
}
Vector VectorLerp(Vector const& a, Vector const& b, float t);

// Three rows of four in memory order: m[0..2] | m[3] is row 0, and so on.
// Columns 0..2 are the right, up and direction axes, column 3 the position.
struct Matrix {
    float m[12];

    Matrix();  // identity
    Matrix(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
           float m10, float m11);

    Matrix& operator*=(Matrix const& b);
};

// a*b applies b first, then a.
Matrix operator*(Matrix const& a, Matrix const& b);

// Which elementary rotations the five-argument MatrixSetRotation multiplies.
enum RotationOrder : int {
    RotationXYZ = 0,
    RotationXZY = 1,
    RotationYXZ = 2,
    RotationYZX = 3,
    RotationZXY = 4,
    RotationZYX = 5
};

// The setters change the matrix passed and also return a copy of it.
Matrix MatrixIdentity(Matrix& m);
Vector MatrixGetRight(Matrix const& m);
Vector MatrixGetUp(Matrix const& m);
Vector MatrixGetDir(Matrix const& m);
Vector MatrixGetPosition(Matrix const& m);
Vector MatrixTransformVector(Matrix const& m, Vector const& v);
Vector MatrixRotateVector(Matrix const& m, Vector const& v);
// The inverse transforms assume the 3x3 block is a pure rotation.
Vector MatrixInverseTransformVector(Matrix const& m, Vector const& v);
Vector MatrixInverseRotateVector(Matrix const& m, Vector const& v);
Matrix MatrixSetRotation(Matrix& m, float ax, float ay, float az);
Matrix MatrixSetRotation(Matrix& m, float ax, float ay, float az, RotationOrder order);
Matrix MatrixSetScaling(Matrix& m, float sx, float sy, float sz);
Matrix MatrixSetTranslation(Matrix& m, float x, float y, float z);
Matrix MatrixSetTranslation(Matrix& m, Vector const& v);
// Rigid-body inverse: exact only when the 3x3 block is a rotation.
Matrix MatrixGetInverse(Matrix const& m);
Matrix MatrixGetLookAt(Vector const& eye, Vector const& target, Vector const& up);
// Column-major 4x4 for GL, 16 floats.
void MatrixGetGL(Matrix const& m, float* out);

struct BSphere {
    Vector centre;
    float radius;  // 0 marks an empty sphere
    float scale;

    BSphere() : centre(), radius(0.0f), scale(1.0f) {}

    // Grows this sphere to enclose other; keeps the larger scale.
    void Merge(BSphere const& other);
};

// Single-precision wrappers computed in double precision.
float Sinf(float x);
float Cosf(float x);
float ACosf(float x);
float ATanf(float x);

// Truncation toward zero that saturates at the type's limits and gives 0 for NaN,
// so values read from files convert the same on every processor.
int TruncateToInt(double x);
long long TruncateToInt64(double x);

}  // namespace SVMath
}  // namespace SelvaEngine
