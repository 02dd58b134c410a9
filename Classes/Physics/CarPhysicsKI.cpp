#include "CarPhysicsKI.h"

#include <algorithm>

namespace Physics {

CarPhysicsKI::CarPhysicsKI() : fakeMaxSpeed(0.0f), baseLoad(0.85f), laneRange(2) {}

void CarPhysicsKI::SetDrivingAttributes(float top, float steering, int gears, float* low, float* high, float* accel,
                                        float brakeValue, float slide) {
    CarPhysics::SetDrivingAttributes(top, steering, gears, low, high, accel, brakeValue, slide);
    fakeMaxSpeed = top;
}

void CarPhysicsKI::SetFakeMaxSpeed(float top, int lanes, float load) {
    fakeMaxSpeed = top;
    laneRange = std::min(std::max(lanes, 2), 200);
    baseLoad = std::min(load, 0.85f);
}

int CarPhysicsKI::Update(unsigned, bool) {
    PublishFrame(false);
    lastX = worldMatrix.m[3];
    lastZ = worldMatrix.m[11];
    shiftIndicator = gear == prevGear ? 0 : (gear > prevGear ? 1 : 2);
    prevGear = gear;
    return gear;
}

}  // namespace Physics
