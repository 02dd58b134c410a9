#pragma once
// A car for the race rules whose position, speed and ground the test sets.

#include "GameData.h"
#include "Race/RaceCar.h"

namespace testing_support {

struct ScriptedCar : RaceCar {
    float x = 0, z = 0;
    unsigned width = 200;
    int speed = 0;
    int friction[4] = {4, 4, 4, 4};
    bool correctDirection = true;
    bool passedLast = false;
    int splineId = 0;
    float toNext = 0;
    int stops = 0;

    void GetPosition(float& ox, float& oz) override { ox = x, oz = z; }
    unsigned GetWidth() const override { return width; }
    int GetSpeed(int) const override { return speed; }
    void Stop() override { ++stops; }
    int GetFriction(RLevel*, int wheel) override { return friction[wheel]; }
    bool IsCorrectDirection() const override { return correctDirection; }
    bool HasPassedLastSplineId() const override { return passedLast; }
    void SetPassedLastSplineId(bool on) override { passedLast = on; }
    int GetCurrentSplineId() const override { return splineId; }
    float GetDistanceToNextSplinePoint() const override { return toNext; }
};

// Keeps the race type and pin count for the test and puts them back after.
struct RaceTypeScope {
    explicit RaceTypeScope(int type) : saved(GameData::race_type), pins(GameData::temp_num_pins) {
        GameData::race_type = static_cast<signed char>(type);
    }
    ~RaceTypeScope() {
        GameData::race_type = saved;
        GameData::temp_num_pins = pins;
    }
    signed char saved;
    int pins;
};

}  // namespace testing_support
