/*
 * Counts laps from positions: Step moves through the three checkpoints in order, arms a lap when
 * the third is reached in the right direction, and ends it when the move from the previous to the
 * current position crosses the finish line. Progress folds lap and curve position into one number.
 */
#include "LapRules.h"

#include <cstdlib>

#include "Race/RLevel.h"
#include "Race/RaceCar.h"
#include "Race/Spline.h"

namespace LapRules {

namespace {

constexpr int kCheckpointBox = 2799;

// Inside means within 2799 on both axes of the checkpoint's stored x, z pair; long long keeps the
// difference from overflowing.
bool InCheckpointBox(RLevel const* level, int index, int x, int z) {
    long long const dx = static_cast<long long>(x) - level->checkpoints[index * 2];
    long long const dz = static_cast<long long>(z) - level->checkpoints[index * 2 + 1];
    return std::llabs(dx) <= kCheckpointBox && std::llabs(dz) <= kCheckpointBox;
}

}  // namespace

int Coordinate(float v) {
    // NaN maps to 0; from the largest float below 2^31 upward, and at -2^31 and below, the result
    // saturates so the cast stays in range.
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool Step(RLevel const* level, RaceCar* car, int x, int z, int prevX, int prevZ, int& checkpointIndex, bool& lapArmed,
          int& round, int rounds) {
    if (!level) return false;
    if (checkpointIndex < 3) {
        if (InCheckpointBox(level, checkpointIndex, x, z)) {
            ++checkpointIndex;
            if (checkpointIndex == 3 && car->IsCorrectDirection()) lapArmed = true;
        }
    } else if (!lapArmed && InCheckpointBox(level, 2, x, z) && car->IsCorrectDirection()) {
        // The third checkpoint met driving the wrong way would leave the lap
        // unarmed for good; meeting it again the right way arms it.
        lapArmed = true;
    }
    // Only an armed lap counts at the finish; it then restarts the checkpoints, and only the
    // crossing that makes round reach rounds stops the car and returns true.
    if (!lapArmed || !level->DoesIntersectFinishLine(x, z, prevX, prevZ)) return false;
    ++round;
    lapArmed = false;
    car->SetPassedLastSplineId(false);
    checkpointIndex = 0;
    if (round < rounds) return false;
    car->Stop();
    return true;
}

int Progress(RLevel const* level, RaceCar const* car, int round, int& pointCount) {
    if (pointCount < 1 && level && level->getTrackSpline()) pointCount = level->getTrackSpline()->getCPCount();
    int const p = car->HasPassedLastSplineId() ? 1 : 0;
    // E.g. 40 points, round 1, past the last id and at id 5 gives (1 + 1) * 40 + 5 = 85.
    return (p + round) * pointCount + car->GetCurrentSplineId();
}

}  // namespace LapRules
