/*
 * Counts a computer car's laps with the same LapRules steps as the player, but measured from the
 * view's world position, and sets the car's pace from its gap to the player. SetRaceBehaviourStats
 * turns difficulty and track into gap thresholds and speeds. UpdateRaceBehaviour then picks a
 * behaviour each frame and passes its cap to the car only when the behaviour changes.
 */
#include "RoundRaceKI.h"

#include "GameData.h"
#include "Race/LapRules.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"

namespace {

// Holds, for one difficulty, the gap thresholds in control points, the shift load, the slow speed
// as a fraction of top speed, and the wobble range.
struct Pace {
    int behindNear, behindFar, aheadNear, aheadFar, fullLoad;
    float slow;
    int wobble;
};

// By difficulty 1, 3 and any other.
Pace const kPace[3] = {
    {3, 15, 0, 4, 0, 0.7f, 300},
    {5, 10, 3, 6, 1, 0.8f, 100},
    {5, 10, 3, 6, 0, 0.7f, 300},
};

// Near and far speeds by difficulty (1, 3, any other) and track (1 to 5, any other).
float const kSpeeds[3][6][2] = {
    {{0.76f, 0.78f}, {0.8f, 0.85f}, {0.8f, 0.85f}, {0.75f, 0.8f}, {0.825f, 0.8f}, {0.72f, 0.75f}},
    {{0.85f, 0.9f}, {0.85f, 0.9f}, {0.925f, 1.0f}, {0.925f, 0.925f}, {0.95f, 0.95f}, {0.85f, 0.9f}},
    {{0.795f, 0.895f}, {0.825f, 0.925f}, {0.9f, 1.0f}, {0.85f, 0.85f}, {0.8f, 0.85f}, {0.76f, 0.86f}},
};

}  // namespace

RoundRaceKI::RoundRaceKI(RLevel* lvl, Car* c, int laps) : car(c), level(lvl), rounds(laps), carView(c), view(&carView) {
    Init();
}

RoundRaceKI::RoundRaceKI(RLevel* lvl, RaceCar* v, int laps)
    : car(nullptr), level(lvl), rounds(laps), carView(nullptr), view(v) {
    Init();
}

void RoundRaceKI::Init() {
    splinePointCount = level && level->getTrackSpline() ? level->getTrackSpline()->getCPCount() : 0;
    prevX = prevZ = 0;
    slowSpeed = nearSpeed = farSpeed = 0.0f;
    behindNear = behindFar = aheadNear = aheadFar = 0;
    wobbleRange = fullLoad = 0;
    ResetData();
}

void RoundRaceKI::ResetData() {
    raceTime = 0;
    lastClock = -1;
    checkpointIndex = 0;
    finished = false;
    currentPlace = lastPlace = 0;
    round = 0;
    // -1 matches no behaviour, so the first UpdateRaceBehaviour always sends one.
    behaviour = -1;
    lapArmed = false;
}

int RoundRaceKI::getCurrentSplineId() { return LapRules::Progress(level, view, round, splinePointCount); }

int RoundRaceKI::getDistanceToNextSplinePoint() { return static_cast<int>(view->GetDistanceToNextSplinePoint()); }

bool RoundRaceKI::IsAlmostThere() {
    int const count = level && level->getTrackSpline() ? level->getTrackSpline()->getCPCount() : 0;
    return round == rounds - 1 && view->GetCurrentSplineId() >= count - 2;
}

int RoundRaceKI::update(long long raceClock) {
    if (finished) return 0;
    float fx = 0.0f, fz = 0.0f;
    view->GetWorldPosition(fx, fz);
    int const x = LapRules::Coordinate(fx), z = LapRules::Coordinate(fz);
    // The first frame adds no time and sets the previous point to the current one, so no line is
    // crossed.
    if (lastClock == -1) {
        prevX = x;
        prevZ = z;
    } else {
        raceTime += raceClock - lastClock;
    }
    lastClock = raceClock;
    if (LapRules::Step(level, view, x, z, prevX, prevZ, checkpointIndex, lapArmed, round, rounds)) finished = true;
    prevX = x;
    prevZ = z;
    return 0;
}

void RoundRaceKI::SetRaceBehaviourStats(signed char difficulty, float topSpeed) {
    int const d = difficulty == 1 ? 0 : difficulty == 3 ? 1 : 2;
    Pace const& p = kPace[d];
    behindNear = p.behindNear;
    behindFar = p.behindFar;
    aheadNear = p.aheadNear;
    aheadFar = p.aheadFar;
    fullLoad = p.fullLoad;
    wobbleRange = p.wobble;
    slowSpeed = p.slow * topSpeed;
    int const track = GameData::current_track;
    // Tracks 1 to 5 map to rows 0 to 4, and any other track to row 5. Difficulty 3 on track 3 with
    // topSpeed 200 gives near 185, far 200 and slow 160.
    float const* speeds = kSpeeds[d][track >= 1 && track <= 5 ? track - 1 : 5];
    nearSpeed = speeds[0] * topSpeed;
    farSpeed = speeds[1] * topSpeed;
}

void RoundRaceKI::UpdateRaceBehaviour(int playerPlace, int playerProgress) {
    if (finished) return;
    int const own = getCurrentSplineId();
    signed char b;
    // A currentPlace below playerPlace means this car is ahead, since 0 leads.
    if (currentPlace < playerPlace) {
        int const lead = own - playerProgress;
        // With difficulty 1 (aheadNear 0, aheadFar 4), a lead of -1 gives 0, a lead of 2 gives 1
        // and a lead of 5 gives 2.
        b = lead < aheadNear && lead < aheadFar ? 0 : lead >= aheadNear && lead < aheadFar ? 1 : 2;
    } else {
        int const lag = playerProgress - own;
        // When behind or level with difficulty 1 (behindNear 3, behindFar 15), a lag of 2 gives 0,
        // 10 gives 3 and 20 gives 4.
        b = lag < behindNear && lag < behindFar ? 0 : lag >= behindNear && lag < behindFar ? 3 : 4;
    }
    if (b != behaviour) {
        float const load = static_cast<float>(fullLoad);
        switch (b) {
            // Just ahead: 95 percent of the near speed with lane range 1.
            case 0: view->SetFakeMaxSpeed(nearSpeed * 0.95f, 1, load); break;
            // A little ahead: slower, weaving across the road.
            case 1: view->SetFakeMaxSpeed(slowSpeed, wobbleRange, load); break;
            // Far ahead: no cap at all (the wobble range is far above any top speed).
            case 2: view->SetFakeMaxSpeed(static_cast<float>(wobbleRange), 1, load); break;
            case 3: view->SetFakeMaxSpeed(nearSpeed, 1, load); break;
            // Far behind: the far speed with a shift load of 1, whatever fullLoad is.
            default: view->SetFakeMaxSpeed(farSpeed, 1, 1.0f); break;
        }
    }
    behaviour = b;
}
