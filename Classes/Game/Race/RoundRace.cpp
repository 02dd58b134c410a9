#include "RoundRace.h"

#include "Car.h"

RoundRace::RoundRace(RLevel* level_, Car* car_, int laps_) : level(level_), car(car_), laps(laps_) {
    show_extra_tutorial = false;
    ResetData();
}

void RoundRace::ResetData() {
    round = 0;
    place = last_place = 0;
    start_time = 0;
    race_time = 0;
    started = false;
    finished = false;
    disqualified = false;
    for (int& s : stage_records) s = -1;
}

int RoundRace::update(long long now) {
    if (!started) {
        started = true;
        start_time = now;
    }
    if (!finished) race_time = now - start_time;
    return 0;
}

int RoundRace::getCurrentSplineId() const { return car ? car->GetCurrentSplineId() : 0; }

float RoundRace::getDistanceToNextSplinePoint() const { return car ? car->GetDistanceToNextSplinePoint() : 0.0f; }

void RoundRace::GetCurrentStageRecord(long long& time, int& stage) {
    time = -1;
    stage = -1;
}
