#pragma once
// Rotation quaternion of the animation key frames (w is the scalar part).

#include "SVMath.h"

namespace SelvaEngine {

class Quaternion {
public:
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(SVMath::Vector v);

    void Set(SVMath::Vector v);
    // From the angles ax about x, ay about y, az about z (radians): the conjugate
    // of qz(az)*qy(ay)*qx(ax).
    void Set(float ax, float ay, float az);

    // a + t*(b - a), normalised, with no turn toward the shorter arc.
    static Quaternion Lerp(Quaternion const& a, Quaternion const& b, float t);
    // Normalises in place and returns a copy; a zero quaternion becomes the identity.
    Quaternion Normalized();
    float Length() const;
};

Quaternion operator+(Quaternion const& a, Quaternion const& b);
Quaternion operator-(Quaternion const& a, Quaternion const& b);
Quaternion operator*(float s, Quaternion const& q);

}  // namespace SelvaEngine
