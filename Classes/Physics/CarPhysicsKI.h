#pragma once
// The drive model of a computer car: throttle always down, it drives from
// control point to control point of the track curve with a random sideways
// offset, under a speed cap that its race rules move to keep the race close.
// After a car contact it follows the player's heading for a step, and it asks
// to be put back when it stays stuck.

#include <memory>

#include "CarPhysics.h"

namespace SelvaEngine {
class SVRandom;
}

namespace Physics {

class CarPhysicsKI : public CarPhysics {
public:
    static constexpr float kTargetBox = 2500.0f;
    static constexpr int kReorthoMs = 1500;
    static constexpr int kStuckCheckMs = 500;

    CarPhysicsKI();
    ~CarPhysicsKI() override;

    void Initialize(SelvaEngine::PaintCanvas* canvas, Spline* track, Spline* collision, float width, float height,
                    float length, float x, float y, float z, unsigned transform) override;
    void ResetData() override;
    int Update(unsigned dt, bool holdStill) override;
    void PostUpdate(unsigned dt) override;
    void SetDrivingAttributes(float maxSpeed, float maxSteer, int gearCount, float* gearLow, float* gearHigh,
                              float* gearAccel, float brakeForce, float slideSpeed) override;
    void SetFakeMaxSpeed(float speed, int laneRange, float load);

    float fakeMaxSpeed;
    float baseLoad;
    int laneRange;
    int reorthoTime;
    int stuckCheckTime;
    bool ignoreBump;
    std::unique_ptr<SelvaEngine::SVRandom> random;  // made by Initialize
    SelvaEngine::SVMath::Vector laneAxis;
    float shiftLoad;

private:
    void Gearbox();
    SelvaEngine::SVMath::Vector Heading();
    void NextTarget();
    void StuckCheck();
};

}  // namespace Physics
