/*
 * Paces tilt readings to the registered view on a millisecond clock: at most one per interval, and
 * a level reading while text is edited.
 */
#include "TiltAccelerometer.h"

#include <cmath>

TiltAccelerometer::TiltAccelerometer(kits::TiltInput& input) : input_(input), tilt_(input) {}

void TiltAccelerometer::setDelegate(AppView* view) {
    if (view && view != view_) input_.Reopen();
    view_ = view;
    next_ = 0;
}

void TiltAccelerometer::setUpdateInterval(double seconds) {
    interval_ = seconds > 0 ? static_cast<long long>(std::llround(seconds * 1000.0)) : 1;
    if (interval_ < 1) interval_ = 1;
}

void TiltAccelerometer::Sample(long long now, bool landscapeRight, bool level) {
    if (!view_ || now < next_) return;
    // With interval 25, a first sample at 1000 sets next 1025. A sample at 1030 sets 1050, keeping
    // the grid. A sample at 1100, at least 25 late, restarts from now: 1125.
    next_ = (next_ == 0 || now - next_ >= interval_) ? now + interval_ : next_ + interval_;
    if (level) {
        view_->accelerometerDidAccelerate(0.0, 0.0, -1.0);
        return;
    }
    tilt_.Update(now, landscapeRight);
    double const* raw = tilt_.Raw();
    view_->accelerometerDidAccelerate(raw[0], raw[1], raw[2]);
}
