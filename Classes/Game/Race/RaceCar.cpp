/*
 * Adapts a Car to the RaceCar interface the race rules use by passing each call straight through
 * to the wrapped car. The two position getters keep only x and z of a 3D reading: GetPosition
 * takes elements 3 and 11 of the look-at matrix, and GetWorldPosition takes them from the world
 * position vector.
 */
#include "RaceCar.h"

#include "Race/Car.h"

void CarRaceView::GetPosition(float& x, float& z) {
    Car::Matrix const& m = car->GetLookatMatrix();
    x = m.m[3];
    z = m.m[11];
}
unsigned CarRaceView::GetWidth() const { return car->GetWidth(); }
int CarRaceView::GetSpeed(int scale) const { return car->GetSpeed(scale); }
void CarRaceView::Stop() { car->Stop(); }
int CarRaceView::GetFriction(RLevel* level, int wheel) { return car->GetFriction(level, wheel); }
bool CarRaceView::IsCorrectDirection() const { return car->IsCorrectDirection(); }
bool CarRaceView::HasPassedLastSplineId() const { return car->HasPassedLastSplineId(); }
void CarRaceView::SetPassedLastSplineId(bool on) { car->SetPassedLastSplineId(on); }
int CarRaceView::GetCurrentSplineId() const { return car->GetCurrentSplineId(); }
float CarRaceView::GetDistanceToNextSplinePoint() const { return car->GetDistanceToNextSplinePoint(); }
void CarRaceView::GetWorldPosition(float& x, float& z) {
    Car::Vector const p = car->GetWorldPosition();
    x = p.x;
    z = p.z;
}
void CarRaceView::SetFakeMaxSpeed(float speed, int laneRange, float load) { car->SetFakeMaxSpeed(speed, laneRange, load); }
