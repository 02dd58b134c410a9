#pragma once
// What the race asks of one car's race rules: its time, lap, place and
// progress along the track, and whether it has finished.

class RaceInterface {
public:
    virtual ~RaceInterface() = default;
    virtual void ResetData() = 0;
    // One frame at race time `now`; the result is the rules' own report.
    virtual int update(long long now) = 0;
    virtual bool raceFinished() const = 0;
    virtual int getCurrentRound() const = 0;
    virtual long long getRaceTime() const = 0;
    virtual int getCurrentPlace() const = 0;
    virtual void setLastPlace(int place) = 0;
    virtual void setCurrentPlace(int place) = 0;
    virtual void incCurrentPlace() = 0;
    virtual int getCurrentSplineId() const = 0;
    virtual float getDistanceToNextSplinePoint() const = 0;
};
