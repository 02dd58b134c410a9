#pragma once
// The drive model of the car the user drives: automatic or manual gears,
// speed-sensitive steering, sliding by a held hard steer, grip per side,
// wall and car contacts, and progress along the track curve.

#include "CarPhysics.h"

namespace Physics {

class CarPhysicsSelf : public CarPhysics {
public:
    static constexpr int kGripHistory = 25;
    static constexpr float kProgressBox = 2500.0f;

    CarPhysicsSelf();

    void Initialize(SelvaEngine::PaintCanvas* canvas, Spline* track, Spline* collision, float width, float height,
                    float length, float x, float y, float z, unsigned transform) override;
    void ResetData() override;
    int Update(unsigned dt, bool holdStill) override;
    void PostUpdate(unsigned dt) override { CarPhysics::PostUpdate(dt); }
    float GetCurrentSpeed() const override { return speed < 0.0f ? -measuredSpeed : measuredSpeed; }

    void SteerLeft(float x);
    void SteerRight(float x);
    void SetSurface(int typeA, int typeB);
    bool IsCorrectDirection() const { return correctDirection; }

    float accelLoad;
    float coastLoad;
    bool correctDirection;
    unsigned char surfaceA, surfaceB;
    float gripA, gripB;
    float gripHistoryA[kGripHistory];
    float gripHistoryB[kGripHistory];
    unsigned char gripIndex;
    bool gripFull;
    int scrapeCount;

private:
    float SteerValue(float x) const;
    void Gearbox(bool holdStill);
    void SlideBySteer();
    void TrackProgress(SelvaEngine::SVMath::Vector const& direction);
};

}  // namespace Physics
