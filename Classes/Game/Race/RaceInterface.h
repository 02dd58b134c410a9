#pragma once
// The rules of one car in a race as the race module sees them: progress along
// the track, lap, place, time and the finished flag.

class RaceInterface {
public:
    virtual ~RaceInterface() {}

    virtual void ResetData() = 0;
    // Progress in control points, counted over all laps.
    virtual int getCurrentSplineId() = 0;
    virtual int getDistanceToNextSplinePoint() = 0;
    virtual bool raceFinished() = 0;
    virtual int getCurrentRound() = 0;
    virtual long long getRaceTime() = 0;
    // One frame of the rules at race clock `raceClock` (ms).
    virtual int update(long long raceClock) = 0;
    virtual void setRaceFinished(bool finished) = 0;
    // 0 = leading.
    virtual int getCurrentPlace() = 0;
    virtual void setLastPlace(int place) = 0;
    virtual void setCurrentPlace(int place) = 0;
    virtual void incCurrentPlace() = 0;
    int GetCurrentRound() { return getCurrentRound(); }
    // In the last lap at the end of the track.
    virtual bool IsAlmostThere() = 0;
};
