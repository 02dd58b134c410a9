/*
 * Moves a value between a minimum and a maximum along a sine curve, with the phase held between
 * 1.5 pi and 2.5 pi. Increase and Decrease shift the phase and clamp it on their own side, and
 * UpdateCurrentValue maps it to min + range * (sin(phase)/2 + 0.5). At 1.5 pi the sine is -1 and
 * gives the minimum; at 2.5 pi it is 1 and gives the maximum.
 */
#include "EaseInOut.h"

#include "SVMath.h"

namespace SelvaEngine {

namespace {

// Products of the single-precision pi, taken in double.
double const kPi = 3.1415927f;
double const kMinPhase = 1.5 * kPi;
double const kMaxPhase = 2.5 * kPi;
double const kTurn = 2.0 * kPi;

}  // namespace

// Starts with range 2 pi at the minimum phase; value is set to 0 directly, which equals minValue,
// without calling UpdateCurrentValue.
EaseInOut::EaseInOut()
    : minValue(0.0f), range(static_cast<float>(kTurn)), phase(static_cast<float>(kMinPhase)), value(0.0f) {}

EaseInOut::EaseInOut(float min, float max) : minValue(0.0f), range(0.0f), phase(0.0f), value(0.0f) {
    SetRange(min, max);
}

void EaseInOut::SetRange(float min, float max) {
    minValue = min;
    range = max - min;
    // Each new range starts at its minimum, whatever the phase was before.
    phase = static_cast<float>(kMinPhase);
    UpdateCurrentValue();
}

void EaseInOut::Increase(float step) {
    // A step of 16384 is a quarter turn, pi/2: from 1.5 pi the phase reaches 2 pi, where the sine
    // is 0 and the value is the midpoint.
    phase = static_cast<float>(phase + (step / 65536.0) * kTurn);
    if (static_cast<double>(phase) > kMaxPhase) phase = static_cast<float>(kMaxPhase);
    UpdateCurrentValue();
}

void EaseInOut::Decrease(float step) {
    phase = static_cast<float>(phase - (step / 65536.0) * kTurn);
    if (static_cast<double>(phase) < kMinPhase) phase = static_cast<float>(kMinPhase);
    UpdateCurrentValue();
}

void EaseInOut::SetToMaxValue() {
    phase = static_cast<float>(kMaxPhase);
    UpdateCurrentValue();
}

void EaseInOut::SetToMinValue() {
    phase = static_cast<float>(kMinPhase);
    UpdateCurrentValue();
}

void EaseInOut::UpdateCurrentValue() {
    // Worked in double and narrowed once; example min 10, range 20 at phase 2 pi gives 10 + 20 *
    // 0.5 = 20.
    value = static_cast<float>(minValue + range * (SVMath::Sinf(phase) / 2.0 + 0.5));
}

}  // namespace SelvaEngine
