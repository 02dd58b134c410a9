#pragma once
// The race rules of a computer car: laps as the player's rules count them,
// measured behind the car, and the rubber band that keeps the race close.
// Every frame the car's progress is compared with the player's and one of
// five behaviours is handed to its drive model as a speed cap, a sideways
// wobble and a shift load; how hard they push depends on the difficulty.

#include "Race/RaceCar.h"
#include "Race/RaceInterface.h"

class Car;
class RLevel;

class RoundRaceKI : public RaceInterface {
public:
    RoundRaceKI(RLevel* level, Car* car, int rounds);
    // The same rules over any car view (not owned).
    RoundRaceKI(RLevel* level, RaceCar* view, int rounds);

    void ResetData() override;
    int getCurrentSplineId() override;
    int getDistanceToNextSplinePoint() override;
    bool raceFinished() override { return finished; }
    void setRaceFinished(bool on) override { finished = on; }
    int getCurrentRound() override { return round; }
    long long getRaceTime() override { return raceTime; }
    int update(long long raceClock) override;
    int getCurrentPlace() override { return currentPlace; }
    void setLastPlace(int place) override { lastPlace = place; }
    void setCurrentPlace(int place) override { currentPlace = place; }
    void incCurrentPlace() override { ++currentPlace; }
    // One control point earlier than the player's rules.
    bool IsAlmostThere() override;

    // Difficulty 1 to 3 (any other value counts as 2); speeds are fractions of topSpeed.
    void SetRaceBehaviourStats(signed char difficulty, float topSpeed);
    // Once per frame after `update`, with the player's place and progress.
    void UpdateRaceBehaviour(int playerPlace, int playerProgress);

    Car* car;
    RLevel* level;
    int checkpointIndex;
    int lastPlace, currentPlace;
    int round, rounds;
    int splinePointCount;
    int prevX, prevZ;
    bool lapArmed;
    long long raceTime;
    bool finished;
    long long lastClock;
    float slowSpeed, nearSpeed, farSpeed;
    int behindNear, behindFar, aheadNear, aheadFar;
    int wobbleRange;
    int fullLoad;
    signed char behaviour;  // the last one handed to the car; -1 none yet

private:
    void Init();

    CarRaceView carView;
    RaceCar* view;
};
