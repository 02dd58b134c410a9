#pragma once
// A value that moves between a minimum and a maximum along a sine curve as the
// caller pushes it up or down. Both ends are reached exactly, so callers may
// compare GetValue() with == to detect them.

namespace SelvaEngine {

class EaseInOut {
public:
    float minValue;
    float range;  // maximum minus minimum
    float phase;  // radians, between 1.5 pi (minimum) and 2.5 pi (maximum)
    float value;

    EaseInOut();
    EaseInOut(float min, float max);

    void SetRange(float min, float max);
    // Moves by step/65536 of a full turn; a step of 32768 crosses the whole curve.
    // Each clamps on its own side only.
    void Increase(float step);
    void Decrease(float step);
    void SetToMaxValue();
    void SetToMinValue();
    float GetValue() const { return value; }
    float GetMinValue() const { return minValue; }
    float GetMaxValue() const { return minValue + range; }
    void UpdateCurrentValue();
};

}  // namespace SelvaEngine
