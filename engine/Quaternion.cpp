/*
 * Builds rotation quaternions from three angles and blends them by normalised linear
 * interpolation. The blend uses the componentwise add, subtract and scale operators, with
 * Normalized and Length supporting it.
 */
#include "Quaternion.h"

#include <cmath>

namespace SelvaEngine {

Quaternion::Quaternion(SVMath::Vector v) : Quaternion() {
    Set(v);
}

void Quaternion::Set(SVMath::Vector v) {
    Set(v.x, v.y, v.z);
}

// Works on half angles. Trace for ax = pi, ay = az = 0: cx = 0, sx = 1, cy = cz = 1 and sy = sz =
// 0, which give (x, y, z, w) = (-1, 0, 0, 0), a half turn about x.
void Quaternion::Set(float ax, float ay, float az) {
    // Single-precision library sine and cosine, unlike the double wrappers of SVMath.
    float const hx = 0.5f * ax, hy = 0.5f * ay, hz = 0.5f * az;
    float const cx = std::cos(hx), sx = std::sin(hx);
    float const cy = std::cos(hy), sy = std::sin(hy);
    float const cz = std::cos(hz), sz = std::sin(hz);
    w = cz * cy * cx + sz * sy * sx;
    x = sz * sy * cx - cz * cy * sx;
    y = -cz * sy * cx - sz * cy * sx;
    z = cz * sy * sx - sz * cy * cx;
}

// Halfway from the identity to (1, 0, 0, 0): r = (0.5, 0, 0, 0.5), its length is about 0.7071, and
// the result is about (0.7071, 0, 0, 0.7071).
Quaternion Quaternion::Lerp(Quaternion const& a, Quaternion const& b, float t) {
    Quaternion const d = b - a;
    Quaternion const e = t * d;
    Quaternion r = a + e;
    if (r.Length() == 0.0f) {
        // Only a blend between q and -q passes through zero; both are the same turn.
        Quaternion start = a;
        return start.Normalized();
    }
    return r.Normalized();
}

Quaternion Quaternion::Normalized() {
    float const len = Length();
    if (len == 0.0f) {
        *this = Quaternion();
        return *this;
    }
    x /= len;
    y /= len;
    z /= len;
    w /= len;
    return *this;
}

// The squares are summed in float and the root is taken in double.
float Quaternion::Length() const {
    return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z + w * w)));
}

Quaternion operator+(Quaternion const& a, Quaternion const& b) {
    return Quaternion(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

Quaternion operator-(Quaternion const& a, Quaternion const& b) {
    return Quaternion(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

Quaternion operator*(float s, Quaternion const& q) {
    return Quaternion(s * q.x, s * q.y, s * q.z, s * q.w);
}

}  // namespace SelvaEngine
