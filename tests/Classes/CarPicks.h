#pragma once
// The sample cars picked out by their setup.

#include "Race/CarSetup.h"

namespace testing_support {

// The fastest car by top speed.
inline int FastestCar() {
    int fastest = 0;
    for (int c = 1; c < kCarCount; ++c) {
        if (CarSetupFor(c).topSpeed > CarSetupFor(fastest).topSpeed) fastest = c;
    }
    return fastest;
}

// The widest car's body.
inline float WidestCarWidth() {
    float widest = 0.0f;
    for (int c = 0; c < kCarCount; ++c) widest = CarSetupFor(c).width > widest ? CarSetupFor(c).width : widest;
    return widest;
}

}  // namespace testing_support
