#pragma once
// A car for the race rules whose position, speed and ground the test sets.

#include <vector>

#include "GameData.h"
#include "Race/RLevel.h"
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
    float worldX = 0, worldZ = 0;
    struct FakeMaxSpeed {
        float speed;
        int laneRange;
        float load;
    };
    std::vector<FakeMaxSpeed> fakeMaxSpeeds;  // every call, in order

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
    void GetWorldPosition(float& ox, float& oz) override { ox = worldX, oz = worldZ; }
    void SetFakeMaxSpeed(float s, int lanes, float load) override { fakeMaxSpeeds.push_back({s, lanes, load}); }
};

// A level with three checkpoint boxes and a finish line across z = 0 at x 0.
inline void LapLevel(RLevel& level) {
    int const cps[6] = {10000, 10000, 20000, 10000, 20000, 20000};
    for (int i = 0; i < 6; ++i) level.checkpoints[i] = cps[i];
    level.finishLine[0] = 0;
    level.finishLine[1] = -1000;
    level.finishLine[2] = 0;
    level.finishLine[3] = 1000;
    level.finishLineSet = true;
}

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
