#pragma once
// The few things the race rules ask of a car. `CarRaceView` answers them for a
// race car; tests answer them with a scripted car.

class Car;
class RLevel;

class RaceCar {
public:
    virtual ~RaceCar() {}
    // World x and z of the car's look-at point.
    virtual void GetPosition(float& x, float& z) = 0;
    virtual unsigned GetWidth() const = 0;
    virtual int GetSpeed(int scale) const = 0;
    virtual void Stop() = 0;
    virtual int GetFriction(RLevel* level, int wheel) = 0;
    virtual bool IsCorrectDirection() const = 0;
    virtual bool HasPassedLastSplineId() const = 0;
    virtual void SetPassedLastSplineId(bool on) = 0;
    virtual int GetCurrentSplineId() const = 0;
    virtual float GetDistanceToNextSplinePoint() const = 0;
    // World x and z half a car length behind the rear axle (the computer cars' rules).
    virtual void GetWorldPosition(float& x, float& z) = 0;
    // The computer cars' speed cap, lane range and shift load.
    virtual void SetFakeMaxSpeed(float speed, int laneRange, float load) = 0;
};

class CarRaceView : public RaceCar {
public:
    explicit CarRaceView(Car* car) : car(car) {}
    void GetPosition(float& x, float& z) override;
    unsigned GetWidth() const override;
    int GetSpeed(int scale) const override;
    void Stop() override;
    int GetFriction(RLevel* level, int wheel) override;
    bool IsCorrectDirection() const override;
    bool HasPassedLastSplineId() const override;
    void SetPassedLastSplineId(bool on) override;
    int GetCurrentSplineId() const override;
    float GetDistanceToNextSplinePoint() const override;
    void GetWorldPosition(float& x, float& z) override;
    void SetFakeMaxSpeed(float speed, int laneRange, float load) override;

private:
    Car* car;
};
