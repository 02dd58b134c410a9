#pragma once
// The player's race rules in every race type: laps through three checkpoints
// and the finish line, the time trial's split stages, the slalom gates with
// their penalties, and the brake test's zone, line and stop detection.

#include "Race/RaceCar.h"
#include "Race/RaceInterface.h"

class Car;
class RLevel;

class RoundRace : public RaceInterface {
public:
    RoundRace(RLevel* level, Car* car, int rounds);
    // The same rules over any car view (not owned).
    RoundRace(RLevel* level, RaceCar* view, int rounds);

    void ResetData() override;
    int getCurrentSplineId() override;
    int getDistanceToNextSplinePoint() override;
    bool raceFinished() override { return finished; }
    int getCurrentRound() override { return round; }
    long long getRaceTime() override { return static_cast<long long>(raceTime); }
    int update(long long raceClock) override;
    void setRaceFinished(bool on) override { finished = on; }
    int getCurrentPlace() override { return currentPlace; }
    void setLastPlace(int place) override { lastPlace = place; }
    void setCurrentPlace(int place) override { currentPlace = place; }
    void incCurrentPlace() override { ++currentPlace; }
    bool IsAlmostThere() override;

    unsigned GetCurrentLapTime() const { return lapTime; }
    unsigned GetLastLapTime() const { return lastLapTime; }
    int GetGatesPassed() const { return gatesPassed; }
    bool IsDisqualified() const { return disqualified; }
    unsigned const* GetStageRecords() const { return stageTimes; }
    // A newly reached stage's time (its index in `index`) once; -1 otherwise.
    int GetCurrentStageRecord(int& index);
    void SetShowExtraTutorialBox(bool on) { tutorialBox = on; }
    // The brake-test hint to show: -1 none, 0 drive off, 1 brake now.
    int ActivateExtraTutorialBox() const { return tutorialState; }

    Car* car;
    RLevel* level;
    int checkpointIndex;
    unsigned raceTime;
    int lastPlace, currentPlace;
    int round, rounds;
    int splinePointCount;
    int prevX, prevZ;
    bool lapArmed;
    bool finished;
    long long lastClock;
    unsigned lapTime;
    unsigned lastLapTime;
    int gatesPassed;
    bool stageReached[3];
    signed char stageIndex;
    unsigned char lastReportedStage;
    int stagePoints[3][2];
    int stageLineStarts[3][2];
    int stageLineEnds[3][2];
    unsigned stageTimes[3];
    float stopSpeedSum;
    int stopTimer;
    bool tutorialBox;
    signed char tutorialState;
    bool moved;
    bool disqualified;

private:
    void Init();
    int UpdateLaps(int x, int z);
    int UpdateSlalom(int x, int z);
    // Returns false when the previous position must stay as it is.
    bool UpdateBrakeTest(int x, int z, int elapsed);

    CarRaceView carView;
    RaceCar* view;
};
