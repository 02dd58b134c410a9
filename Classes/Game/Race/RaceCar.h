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

private:
    Car* car;
};
