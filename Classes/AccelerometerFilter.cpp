/*
 * Low-pass and high-pass accelerometer filters share one base. addAcceleration stores a raw
 * reading in newX, newY, newZ, and update blends it into x, y, z, then pushes both to the engine.
 * Calling update without a new reading filters the previous one again. Adaptive mode scales the
 * constant between its full value and a third by how much the magnitude changed.
 */
#include "AccelerometerFilter.h"

#include <cmath>

#include "Engine.h"

double Norm(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

double Clamp(double v, double min, double max) {
    if (v > max) return max;
    if (v < min) return min;
    return v;
}

void AccelerometerFilter::addAcceleration(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
}

double AccelerometerFilter::AdaptiveFactor() const {
    double const change = std::fabs(Norm(x, y, z) - Norm(newX, newY, newZ));
    // Example: magnitudes 1.00 and 1.03 give 0.03 / 0.02 - 1 = 0.5.
    return Clamp(change / 0.02 - 1.0, 0.0, 1.0);
}

void AccelerometerFilter::PushToEngine() const {
    if (!selvaEngine) return;
    selvaEngine->SetGravValue(x, y, z);
    selvaEngine->SetAccelValue(newX, newY, newZ);
}

namespace {
bool Usable(double rate, double cutoff) { return rate > 0 && cutoff > 0 && std::isfinite(rate) && std::isfinite(cutoff); }
}  // namespace

LowpassFilter::LowpassFilter(double rate, double cutoff, SelvaEngine::Engine* engine) : filterConstant(1.0) {
    selvaEngine = engine;
    if (!Usable(rate, cutoff)) return;
    double const dt = 1.0 / rate;
    double const rc = 1.0 / cutoff;
    // Example: rate 60 and cutoff 5 give dt 1/60 and rc 0.2, so the constant is about 0.077.
    filterConstant = dt / (dt + rc);
}

void LowpassFilter::update() {
    double alpha = filterConstant;
    if (adaptive) {
        double const d = AdaptiveFactor();
        // d = 0 uses a third of the constant for heavier smoothing, and d = 1 the full constant.
        alpha = (1.0 - d) * filterConstant / 3.0 + d * filterConstant;
    }
    x = newX * alpha + x * (1.0 - alpha);
    y = newY * alpha + y * (1.0 - alpha);
    z = newZ * alpha + z * (1.0 - alpha);
    PushToEngine();
}

HighpassFilter::HighpassFilter(double rate, double cutoff, SelvaEngine::Engine* engine) : filterConstant(0.0) {
    selvaEngine = engine;
    if (!Usable(rate, cutoff)) return;
    double const dt = 1.0 / rate;
    double const rc = 1.0 / cutoff;
    // With the same rate 60 and cutoff 5 this gives 0.2 / 0.2167, about 0.923.
    filterConstant = rc / (dt + rc);
}

void HighpassFilter::update() {
    double alpha = filterConstant;
    if (adaptive) {
        double const d = AdaptiveFactor();
        // Weighted the other way from the low-pass: small changes keep the full constant, large
        // ones a third.
        alpha = d * filterConstant / 3.0 + (1.0 - d) * filterConstant;
    }
    // The output shrinks by alpha each update and gains the change since the previous raw reading,
    // so a constant input fades towards zero.
    x = alpha * (x + newX - lastX);
    y = alpha * (y + newY - lastY);
    z = alpha * (z + newZ - lastZ);
    lastX = newX;
    lastY = newY;
    lastZ = newZ;
    PushToEngine();
}
