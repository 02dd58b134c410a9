#pragma once
// The accelerometer over the tilt stand-in: while a view is registered it
// reads the controls every update interval of monotonic time and hands the
// reading to the view. Registering again lets go of the game controller, so
// one plugged in anew is found.

#include "AppView.h"
#include "window/Tilt.h"

class TiltAccelerometer : public Accelerometer {
public:
    explicit TiltAccelerometer(kits::TiltInput& input);

    void setDelegate(AppView* view) override;
    void setUpdateInterval(double seconds) override;

    // Delivers a reading when an interval has passed since the last one.
    // `level`: the controls belong to something else (text input); the device reads level.
    void Sample(long long monotonicMillis, bool landscapeRight, bool level);
    long long intervalMillis() const { return interval_; }

private:
    kits::TiltInput& input_;
    kits::Tilt tilt_;
    AppView* view_ = nullptr;
    long long interval_ = 25;
    long long next_ = 0;
};
