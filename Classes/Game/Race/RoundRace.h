#pragma once
// The player's race rules: laps, the race clock from the start, stage splits.
// So far the clock runs and the race never finishes on its own; the full
// rules (lines, gates, the brake target) join it with the race rules.

#include "RaceInterface.h"

class Car;
class RLevel;

class RoundRace : public RaceInterface {
public:
    RoundRace(RLevel* level, Car* car, int laps);

    void ResetData() override;
    int update(long long now) override;
    bool raceFinished() const override { return finished; }
    int getCurrentRound() const override { return round; }
    long long getRaceTime() const override { return race_time; }
    int getCurrentPlace() const override { return place; }
    void setLastPlace(int p) override { last_place = p; }
    void setCurrentPlace(int p) override { place = p; }
    void incCurrentPlace() override { ++place; }
    int getCurrentSplineId() const override;
    float getDistanceToNextSplinePoint() const override;

    // Split time and stage index of a stage reached this frame, else -1 and -1.
    void GetCurrentStageRecord(long long& time, int& stage);
    int* GetStageRecords() { return stage_records; }
    long long GetCurrentLapTime() const { return race_time; }
    bool IsDisqualified() const { return disqualified; }
    // The brake-test hint to show: 0 first text, 1 second, -1 none.
    signed char ActivateExtraTutorialBox() const { return -1; }
    void SetShowExtraTutorialBox(bool on) { show_extra_tutorial = on; }

    RLevel* level;
    Car* car;
    int laps;
    int round;
    int place, last_place;
    long long start_time;
    long long race_time;
    bool started;
    bool finished;
    bool disqualified;
    bool show_extra_tutorial;
    int stage_records[3];
};
