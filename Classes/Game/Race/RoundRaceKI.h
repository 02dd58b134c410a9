#pragma once
// The race rules of a computer car: the player's rules plus the pace the
// computer driver keeps against the player. So far the pace is only stored.

#include "RoundRace.h"

class RoundRaceKI : public RoundRace {
public:
    RoundRaceKI(RLevel* level, Car* car, int laps) : RoundRace(level, car, laps) {}

    void SetRaceBehaviourStats(int difficulty, float playerMaxSpeed) {
        this->difficulty = difficulty;
        player_max_speed = playerMaxSpeed;
    }
    void UpdateRaceBehaviour(int playerPlace, int playerSplineId) {
        player_place = playerPlace;
        player_spline_id = playerSplineId;
    }

    int difficulty = 0;
    float player_max_speed = 0.0f;
    int player_place = 0;
    int player_spline_id = 0;
};
