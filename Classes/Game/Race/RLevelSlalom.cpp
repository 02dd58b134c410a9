// The slalom course of the race level: gates, pins and the pin flight.

#include <algorithm>
#include <cmath>

#include "FModSound.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "Race/RLevel.h"

using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;

namespace {

// Transforms created in BuildSlalom carry this mesh.
constexpr unsigned short kPinMesh = 8303;
constexpr int kPinSound = 38;
// Height of a standing pin. Pins are placed at it and the flight lands back on it.
constexpr float kPinHeight = 51.0f;
// Height of a pin that settles lying down.
constexpr float kLyingHeight = 20.0f;
constexpr float kLyingAngleA = 1.832596f;
constexpr float kLyingAngleB = 4.45059f;
constexpr float kPi = 3.14159265358979f;

// Returns v limited to the range lo to hi.
float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

// The gate array is allocated on first use. Each gate takes four consecutive ints.
void RLevel::addGate(int pinX, int pinZ, int endX, int endZ) {
    if (!gates) gates = new Array<int>();
    ArrayAdd(pinX, *gates);
    ArrayAdd(endX, *gates);
    ArrayAdd(pinZ, *gates);
    ArrayAdd(endZ, *gates);
}

void RLevel::GetSlalomCoords(int i, int& pinX, int& pinZ, int& endX, int& endZ) const {
    // An index past the last full gate, or no gates at all, gives all zeros.
    if (!gates || i < 0 || static_cast<unsigned>(i) * 4 + 3 >= gates->length) {
        pinX = pinZ = endX = endZ = 0;
        return;
    }
    int const* g = gates->elements + i * 4;
    pinX = g[0];
    endX = g[1];
    pinZ = g[2];
    endZ = g[3];
}

// Row j's pin k lives at gate and transform index k + j*pinCount. The gates stay zero until
// ResetSlalom places them. Without a canvas the transforms stay kNone and only the gate data
// exists.
void RLevel::BuildSlalom() {
    ReleaseSlalom();
    nextGate = 0;
    row = -1;
    pinAnimating = false;
    pinCount = std::max(0, GameData::temp_num_pins);
    pinTransforms.assign(static_cast<std::size_t>(pinCount) * 2, kNone);
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < pinCount; ++k) {
            addGate(0, 0, 0, 0);
            if (!canvas) continue;
            unsigned& t = pinTransforms[static_cast<std::size_t>(k + j * pinCount)];
            canvas->TransformCreate(t);
            canvas->TransformAddMesh(t, kPinMesh, false);
        }
    }
}

void RLevel::ReleaseSlalom() {
    delete gates;
    gates = nullptr;
    // The canvas frees its transforms with its own release.
    pinTransforms.clear();
    pinCount = 0;
    nextGate = 0;
    row = -1;
    pinAnimating = false;
}

// pinMatrix always caches the matrix, even when no transform is updated. AnimatePinRotation builds
// on it as its base.
void RLevel::SetPinMatrix(int pin, Matrix const& m) {
    pinMatrix = m;
    if (canvas && pin >= 0 && static_cast<std::size_t>(pin) < pinTransforms.size() && pinTransforms[pin] != kNone) {
        canvas->TransformSetLocal(pinTransforms[pin], m);
    }
}

// Both rows share the pin spots x = 104000 - 6400k, z = 16500. The gate end alternates between z
// 12500 and 20500, and the parity flips between rows, so the two rows' gate lines run to opposite
// sides of each pin. For k = 1, x is 97600, row 0 ends at 20500 and row 1 at 12500.
void RLevel::ResetSlalom() {
    nextGate = 0;
    row = -1;
    pinAnimating = false;
    pinDone = true;
    if (!gates) return;
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < pinCount; ++k) {
            int const x = 104000 - 6400 * k;
            int* g = gates->elements + (k + j * pinCount) * 4;
            g[0] = x;
            g[1] = x;
            g[2] = 16500;
            g[3] = (k + j) % 2 == 0 ? 12500 : 20500;
            Matrix m;
            SelvaEngine::SVMath::MatrixSetTranslation(m, float(x), kPinHeight, 16500.0f);
            SetPinMatrix(k + j * pinCount, m);
        }
    }
}

int RLevel::CheckGateIntersection(int x, int z, int prevX, int prevZ, unsigned carWidth, int speed) {
    if (!gates || pinCount <= 0) return 0;
    // The hit radius is half the car width plus 31. A width of 200 gives 131.
    unsigned const radius = static_cast<unsigned>(carWidth * 0.5f + 31.0f);
    int const n = pinCount;
    auto crossing = [&](int gate) {
        int const* g = gates->elements + gate * 4;
        return LineLineIntersect(x, z, prevX, prevZ, g[1], g[3], g[0], g[2]);
    };
    auto pinHit = [&](int gate) {
        int const* g = gates->elements + gate * 4;
        return CheckPinIntersect(gate, g[0], g[2], x, z, prevX, prevZ, radius, speed);
    };
    // Pins already passed in the chosen row are tested again each call, so they can still be
    // knocked over after their gate is passed. Only the side effect of the test matters here.
    auto knockPassed = [&]() {
        if (row < 0) return;
        for (int i = 0; i < std::min(nextGate, n); ++i) pinHit(row + i);
    };
    // Once every gate in the row has been passed, only the knocking remains.
    if (nextGate >= n) {
        knockPassed();
        return 0;
    }
    int const g = nextGate;
    // Before a row is chosen, gate g of row 0 is tried first, then gate g of row 1. A pin is
    // tested only when its gate line was crossed. A miss outside row 1's segment advances nextGate
    // but leaves the row unchosen.
    if (row < 0) {
        int const c0 = crossing(g);
        bool const h0 = c0 != 0 && pinHit(g);
        if (c0 == 2) {
            row = 0;
            ++nextGate;
            return h0 ? 3 : 2;
        }
        int const c1 = crossing(g + n);
        bool const h1 = c1 != 0 && pinHit(g + n);
        if (c1 == 0) return 0;
        if (c1 == 2) {
            row = n;
            ++nextGate;
            return h1 ? 3 : 2;
        }
        ++nextGate;
        return 1;
    }
    int const c = crossing(row + g);
    bool const h = c != 0 && pinHit(row + g);
    knockPassed();
    if (c == 2) {
        ++nextGate;
        return h ? 3 : 2;
    }
    if (c == 1) {
        ++nextGate;
        return 1;
    }
    return 0;
}

// Solves the quadratic for where the movement meets the circle (c is |p1 - centre|^2 - r^2
// expanded). A root point is accepted when it lies closer to the endpoint farther from the centre
// than the movement's length.
bool RLevel::LineCircleIntersect(float x1, float z1, float x2, float z2, float cx, float cz, float r, float& outX,
                                 float& outZ) {
    double const dx = double(x2) - x1, dz = double(z2) - z1;
    double const a = dx * dx + dz * dz;
    // A movement of no length meets nothing.
    if (a <= 0.0) return false;
    double const b = 2.0 * ((double(x1) - cx) * dx + (double(z1) - cz) * dz);
    double const c = double(x1) * x1 + double(z1) * z1 + double(cx) * cx + double(cz) * cz -
                     2.0 * (double(x1) * cx + double(z1) * cz) - double(r) * r;
    double const disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    double const d1 = (double(x1) - cx) * (double(x1) - cx) + (double(z1) - cz) * (double(z1) - cz);
    double const d2 = (double(x2) - cx) * (double(x2) - cx) + (double(z2) - cz) * (double(z2) - cz);
    double const fx = d1 < d2 ? x2 : x1, fz = d1 < d2 ? z2 : z1;
    double const length = std::sqrt(a);
    double const root = std::sqrt(disc);
    double const t1 = (-b + root) / (2.0 * a);
    double const p1x = x1 + t1 * dx, p1z = z1 + t1 * dz;
    if (std::hypot(p1x - fx, p1z - fz) < length) {
        outX = float(p1x);
        outZ = float(p1z);
        return true;
    }
    double const t2 = (-b - root) / (2.0 * a);
    double const p2x = x1 + t2 * dx, p2z = z1 + t2 * dz;
    if (std::hypot(p2x - fx, p2z - fz) < length) {
        outX = float(p1x);
        outZ = float(p1z);
        return true;
    }
    return false;
}

bool RLevel::CheckPinIntersect(int pin, int pinX, int pinZ, int x, int z, int prevX, int prevZ, unsigned radius,
                               int speed) {
    float hitX = 0.0f, hitZ = 0.0f;
    if (!LineCircleIntersect(float(prevX), float(prevZ), float(x), float(z), float(pinX), float(pinZ), float(radius),
                             hitX, hitZ)) {
        return false;
    }
    // A pin still in flight is made to settle at once, since only one pin is animated at a time.
    if (pinAnimating && animatedPin != pin) AnimatePinRotation(static_cast<unsigned>(animatedPin), true);
    animatedPin = pin;
    pinAnimating = true;

    int const* g = gates->elements + pin * 4;
    pinPosition = Vector(float(g[0]), kPinHeight, float(g[2]));
    Vector dir(float(pinX - prevX), 0.0f, float(pinZ - prevZ));
    // Standing right on the pin: fly off along the movement, else along +x.
    if (dir.x == 0.0f && dir.z == 0.0f) dir = Vector(float(x - prevX), 0.0f, float(z - prevZ));
    if (dir.x == 0.0f && dir.z == 0.0f) dir = Vector(1.0f, 0.0f, 0.0f);
    dir = SelvaEngine::SVMath::VectorNormalize(dir);
    pinAxis = SelvaEngine::SVMath::VectorCross(Vector(0.0f, 1.0f, 0.0f), dir);
    // The matrix has the side axis, up and the flight direction as its first three columns and the
    // pin spot as its translation.
    Matrix m(pinAxis.x, 0.0f, dir.x, pinPosition.x, pinAxis.y, 1.0f, dir.y, pinPosition.y, pinAxis.z, 0.0f, dir.z,
             pinPosition.z);
    SetPinMatrix(pin, m);

    // Peak height is speed times 0.63, capped at 280. For speed 200 this gives a peak of 126, an
    // upward speed of 25.2 (a fifth of the peak, or 56 at the cap) and a horizontal step of 390
    // per frame.
    peakHeight = std::min(float(speed) * 280.0f * 0.00225f, 280.0f);
    verticalSpeed = peakHeight >= 280.0f ? 56.0f : peakHeight * 0.2f;
    speedFactor = 1.005f;
    pinVelocity = dir * (float(speed) * 1.95f);
    pinAngle = 0.0f;
    pinDone = false;
    if (GameData::sound) GameData::sound->play(kPinSound, &pinPosition, nullptr);
    return true;
}

void RLevel::update(int dt) {
    if (!pinAnimating || dt <= 0 || !gates) return;
    float const t = float(dt);
    float& v = verticalSpeed;
    float& f = speedFactor;
    float& y = pinPosition.y;
    if (v > 0.0f) {
        f *= v < 0.65f * peakHeight ? Clamp(0.044f * t, 1.05f, 1.2f) : Clamp(22.5f / t, 0.875f, 0.925f);
        v *= f;
        y += v;
        if (y > peakHeight) {
            y = peakHeight;
            v = std::min(-0.001f * peakHeight, -1.35f * v);
        }
    } else if (v < 0.0f) {
        f *= Clamp(21.25f / t, 0.9f, 0.975f);
        v *= f;
        y += v;
        if (y < kPinHeight) {
            y = kPinHeight;
            v = 0.0f;
        }
    } else {
        f *= Clamp(21.25f / t, 0.85f, 0.9f);
    }
    pinVelocity *= f;
    pinPosition += pinVelocity;
    Matrix m;
    SelvaEngine::SVMath::MatrixSetTranslation(m, pinPosition);
    if (pinDone) {
        // Settled while still sliding: keep the final pose, don't pop upright.
        Matrix rot;
        SelvaEngine::SVMath::MatrixSetRotation(rot, pinAngle, 0.0f, 0.0f);
        m = m * rot;
        // m[7] holds the y translation, matching the constructor order used in CheckPinIntersect.
        m.m[7] = float(restHeight);
    }
    SetPinMatrix(animatedPin, m);
    // The gate's pin spot follows the flying pin, so later hit tests and drawing use where it lies
    // now.
    int* g = gates->elements + animatedPin * 4;
    g[0] = static_cast<int>(pinPosition.x);
    g[2] = static_cast<int>(pinPosition.z);
    AnimatePinRotation(static_cast<unsigned>(animatedPin), false);
    // The flight stops once the compounded factor has decayed to 0.1 or below.
    pinAnimating = f > 0.1f;
    if (GameData::sound) GameData::sound->updateEvent3DAttributes(kPinSound, &pinPosition, nullptr, false);
}

// Once pinDone is set this does nothing until CheckPinIntersect starts a new flight.
void RLevel::AnimatePinRotation(unsigned pin, bool finish) {
    if (pinDone) return;
    // The spin per frame slows as speedFactor decays.
    pinAngle += speedFactor * 0.5f;
    // On settling, the angle is wrapped modulo pi and snapped to the nearer lying angle when that
    // is closer than upright (0). Otherwise the pin stands up again, and its rest height follows
    // the pose.
    if (finish || speedFactor < 0.12f) {
        pinDone = true;
        pinAngle = std::fmod(pinAngle, kPi);
        float const a = pinAngle;
        float const d1 = std::fabs(kLyingAngleA - a), d2 = std::fabs(kLyingAngleB - a);
        float const lying = d1 < d2 ? kLyingAngleA : kLyingAngleB;
        bool const lies = (d1 < d2 ? d1 : d2) < std::fabs(a);
        pinAngle = lies ? lying : 0.0f;
        restHeight = lies ? int(kLyingHeight) : int(kPinHeight);
    }
    Matrix rot;
    SelvaEngine::SVMath::MatrixSetRotation(rot, pinAngle, 0.0f, 0.0f);
    // The base is the last matrix set for any pin, which update has just made this pin's
    // translation.
    Matrix m = pinMatrix * rot;
    if (pinDone) m.m[7] = float(restHeight);
    SetPinMatrix(static_cast<int>(pin), m);
}
