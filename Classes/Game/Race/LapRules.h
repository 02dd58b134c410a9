#pragma once
// Laps of a race on the level's track, counted alike for the player's car and
// the computer cars: the three checkpoints met in order, the third in the
// right direction, arm a lap that the finish line then ends.

class RaceCar;
class RLevel;

namespace LapRules {

// A world coordinate as an int; far outside any level it saturates.
int Coordinate(float v);

// One frame at (x, z), coming from (prevX, prevZ). Returns true when this
// frame ended the last lap; the car is then stopped.
bool Step(RLevel const* level, RaceCar* car, int x, int z, int prevX, int prevZ, int& checkpointIndex, bool& lapArmed,
          int& round, int rounds);

// Progress in control points over all laps; fills `pointCount` from the
// level's track curve while it is still unknown.
int Progress(RLevel const* level, RaceCar const* car, int round, int& pointCount);

}  // namespace LapRules
