#pragma once
// The drive model of a computer car. For now it holds its speed cap, lane
// range and shift load and keeps its scene frame on the body; the driving
// along the track joins it with the computer opponent.

#include "CarPhysics.h"

namespace Physics {

class CarPhysicsKI : public CarPhysics {
public:
    CarPhysicsKI();

    void SetDrivingAttributes(float maxSpeed, float maxSteer, int gearCount, float* gearLow, float* gearHigh,
                              float* gearAccel, float brakeForce, float slideSpeed) override;
    int Update(unsigned dt, bool holdStill) override;
    void SetFakeMaxSpeed(float speed, int laneRange, float load);

    float fakeMaxSpeed;
    float baseLoad;
    int laneRange;
};

}  // namespace Physics
