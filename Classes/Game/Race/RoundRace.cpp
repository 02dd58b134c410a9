/*
 * Applies one race type's rules to the player's car each frame. update turns the view's position
 * into integer coordinates and advances the race and lap clocks. It then hands the segment from
 * the previous position to the current one to the lap, slalom or brake-test check, chosen by
 * GameData::race_type. Laps and finishing go through LapRules, which the computer cars share;
 * time-trial stages, gate penalties and brake-zone stop detection are handled here. Results stay
 * in public fields that the RaceInterface getters read.
 */
#include "RoundRace.h"

#include <cmath>
#include <cstdlib>

#include "GameData.h"
#include "Race/LapRules.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"

namespace {

// The first constant is the half-size of the square around a stage point inside which its line is
// tested. The penalties are milliseconds added to both race and lap time. Stop detection sums
// speed over one window of up to 199 ms.
constexpr int kStageBox = 4095;
constexpr unsigned kMissedGatePenalty = 10000;
constexpr unsigned kPinHitPenalty = 3000;
constexpr int kStopWindowMs = 199;

// Each stage holds its point x and z, line start x and z, and line end x and z; the table is used
// only when race_type is 0.
int const kStages[3][6] = {
    {118767, 132541, 118767, 128468, 118767, 135330},
    {200693, 2600, 200693, -1200, 200693, 4107},
    {280534, 126963, 283324, 126963, 276825, 126963},
};

}  // namespace

RoundRace::RoundRace(RLevel* lvl, Car* c, int laps) : car(c), level(lvl), rounds(laps), carView(c), view(&carView) {
    Init();
}

RoundRace::RoundRace(RLevel* lvl, RaceCar* v, int laps) : car(nullptr), level(lvl), rounds(laps), carView(nullptr), view(v) {
    Init();
}

void RoundRace::Init() {
    splinePointCount = 0;
    if (level && view && level->getTrackSpline()) splinePointCount = level->getTrackSpline()->getCPCount();
    for (int k = 0; k < 3; ++k) {
        bool const on = GameData::race_type == 0;
        stagePoints[k][0] = on ? kStages[k][0] : 0;
        stagePoints[k][1] = on ? kStages[k][1] : 0;
        stageLineStarts[k][0] = on ? kStages[k][2] : 0;
        stageLineStarts[k][1] = on ? kStages[k][3] : 0;
        stageLineEnds[k][0] = on ? kStages[k][4] : 0;
        stageLineEnds[k][1] = on ? kStages[k][5] : 0;
    }
    prevX = prevZ = 0;
    stopSpeedSum = 0.0f;
    stopTimer = 0;
    ResetData();
    tutorialBox = false;
}

void RoundRace::ResetData() {
    lastClock = -1;
    raceTime = 0;
    checkpointIndex = 0;
    currentPlace = lastPlace = 0;
    lapTime = lastLapTime = 0;
    round = 0;
    gatesPassed = 0;
    stageIndex = 0;
    lastReportedStage = 0;
    finished = lapArmed = false;
    stageReached[0] = stageReached[1] = stageReached[2] = false;
    moved = disqualified = false;
    stageTimes[0] = stageTimes[1] = stageTimes[2] = 0xFFFFFFFFu;
    tutorialState = -1;
}

int RoundRace::getCurrentSplineId() { return LapRules::Progress(level, view, round, splinePointCount); }

int RoundRace::getDistanceToNextSplinePoint() { return static_cast<int>(view->GetDistanceToNextSplinePoint()); }

bool RoundRace::IsAlmostThere() {
    int const count = level && level->getTrackSpline() ? level->getTrackSpline()->getCPCount() : 0;
    return round == rounds - 1 && view->GetCurrentSplineId() >= count - 1;
}

// stageIndex counts the stages reached, and lastReportedStage catches up to it here. After stage 0
// is crossed, stageIndex is 1, so the first call returns stageTimes[0] with index 0 and later
// calls return -1 until the next stage.
int RoundRace::GetCurrentStageRecord(int& index) {
    if (stageIndex == lastReportedStage) return -1;
    lastReportedStage = static_cast<unsigned char>(stageIndex);
    index = stageIndex - 1;
    return static_cast<int>(stageTimes[stageIndex - 1]);
}

int RoundRace::update(long long raceClock) {
    if (finished) return 0;
    float fx = 0.0f, fz = 0.0f;
    view->GetPosition(fx, fz);
    int const x = LapRules::Coordinate(fx), z = LapRules::Coordinate(fz);
    int elapsed;
    // On the first frame the previous point is the current one, so no line can be crossed, and the
    // whole clock value counts as elapsed time.
    if (lastClock == -1) {
        prevX = x;
        prevZ = z;
        elapsed = static_cast<int>(raceClock);
    } else {
        elapsed = static_cast<int>(raceClock - lastClock);
    }
    lastClock = raceClock;
    raceTime += static_cast<unsigned>(elapsed);
    lapTime += static_cast<unsigned>(elapsed);

    int result = 0;
    if (GameData::race_type == 1) {
        result = UpdateSlalom(x, z);
    } else if (GameData::race_type == 2) {
        if (!UpdateBrakeTest(x, z, elapsed)) return 0;
    } else {
        result = UpdateLaps(x, z);
    }
    prevX = x;
    prevZ = z;
    return result;
}

int RoundRace::UpdateLaps(int x, int z) {
    int const k = stageIndex;
    // Only the next stage in order is tested. It counts only when the car is within kStageBox of
    // the stage point on both axes and the segment from the previous point crosses the stage line,
    // that is, LineLineIntersect gives 2.
    if (GameData::race_type == 0 && k <= 2 && !stageReached[k] &&
        std::llabs(static_cast<long long>(x) - stagePoints[k][0]) <= kStageBox &&
        std::llabs(static_cast<long long>(z) - stagePoints[k][1]) <= kStageBox &&
        RLevel::LineLineIntersect(x, z, prevX, prevZ, stageLineStarts[k][0], stageLineStarts[k][1],
                                  stageLineEnds[k][0], stageLineEnds[k][1]) == 2) {
        stageReached[k] = true;
        stageTimes[k] = lapTime;
        stageIndex = static_cast<signed char>(k + 1);
    }
    if (LapRules::Step(level, view, x, z, prevX, prevZ, checkpointIndex, lapArmed, round, rounds)) {
        finished = true;
        lastLapTime = lapTime;
    }
    return 0;
}

int RoundRace::UpdateSlalom(int x, int z) {
    if (!level) return 0;
    int const r = level->CheckGateIntersection(x, z, prevX, prevZ, view->GetWidth(), view->GetSpeed(650));
    if (r != 0) {
        ++gatesPassed;
        // Result 1 adds 10000 ms and result 3 adds 3000 ms; any other nonzero result counts the
        // gate without a penalty.
        unsigned const penalty = r == 1 ? kMissedGatePenalty : r == 3 ? kPinHitPenalty : 0u;
        raceTime += penalty;
        lapTime += penalty;
    }
    if (level->DoesIntersectFinishLine(x, z, prevX, prevZ)) {
        finished = true;
        view->Stop();
    }
    return r;
}

bool RoundRace::UpdateBrakeTest(int x, int z, int elapsed) {
    if (!level) return true;
    // Until the car first exceeds speed 5 at scale 650, hint 0 appears once raceTime reaches 2000
    // ms. Once the car moves, the hint clears, and the box stays on only if a hint had been shown.
    if (tutorialBox && !moved) {
        moved = view->GetSpeed(650) > 5;
        if (moved) {
            tutorialBox = tutorialState != -1;
            tutorialState = -1;
        } else if (tutorialState == -1 && raceTime >= 2000) {
            tutorialState = 0;
        }
    }
    // Outside a square of half-size 4096 around the brake target (8192 with the tutorial box),
    // stop measurement restarts. Inside the zone with the box on, hint 1 appears.
    int const limit = tutorialBox ? 8192 : 4096;
    long long const dx = static_cast<long long>(x) - level->getBrakeTargetX();
    long long const dz = static_cast<long long>(z) - level->getBrakeTargetZ();
    if (std::llabs(dx) >= limit || std::llabs(dz) >= limit) {
        stopTimer = 0;
        stopSpeedSum = 0.0f;
        return true;
    }
    if (tutorialBox && tutorialState == -1) tutorialState = 1;
    if (level->PassedBrakeTutorialLine(prevX, prevZ, x, z)) {
        raceTime = 0xFFFFFFFFu;
        view->Stop();
        disqualified = true;
        finished = true;
    }
    stopTimer += elapsed;
    if (stopTimer <= kStopWindowMs) {
        // Two frames on the same clock tick give no speed sample.
        if (elapsed > 0) {
            long long const mx = static_cast<long long>(x) - prevX;
            long long const mz = static_cast<long long>(z) - prevZ;
            stopSpeedSum += static_cast<float>(std::sqrt(static_cast<double>(mx * mx + mz * mz))) / elapsed;
        }
        return true;
    }
    float const sum = stopSpeedSum;
    stopTimer = 0;
    stopSpeedSum = 0.0f;
    // A summed speed of 1 or more means the car is still moving, and the measurement restarts. For
    // example, three 66 ms frames of 33 units each add up to 1.5.
    if (sum >= 1.0f) return true;
    // Once the car has stopped, the test finishes only when all four wheels report friction 4.
    // Otherwise it returns false, and the previous point is kept.
    for (int w = 0; w < 4; ++w) {
        if (view->GetFriction(level, w) != 4) return false;
    }
    tutorialState = -1;
    finished = true;
    view->Stop();
    return true;
}
