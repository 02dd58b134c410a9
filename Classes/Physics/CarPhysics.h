#pragma once
// A race car's drive model: one signed scalar speed, a gear and a steering
// value on top of the car's physics box. Throttle and brake change the speed
// through per-gear tables and curves; the subclasses push the wheel
// particles by it every fixed step. It also places the car on the track
// curve and puts back a car that is stuck, upside down or airborne.

#include "SVMath.h"

class Spline;
namespace SelvaEngine {
class PaintCanvas;
}

namespace Physics {

class PhysicsBox;
class PhysicsSolver;
class TileWorld;

class CarPhysics {
public:
    static constexpr int kSteerHistory = 30;
    static constexpr int kFullBrakeMs = 350;

    CarPhysics();
    virtual ~CarPhysics();
    CarPhysics(CarPhysics const&) = delete;
    CarPhysics& operator=(CarPhysics const&) = delete;

    virtual void Initialize(SelvaEngine::PaintCanvas* canvas, Spline* track, Spline* collision, float width,
                            float height, float length, float x, float y, float z, unsigned transform);
    virtual void ResetData();
    // One fixed step; returns the gear.
    virtual int Update(unsigned dt, bool holdStill) = 0;
    virtual void PostUpdate(unsigned dt);
    // Takes ownership of the three arrays (new[]).
    virtual void SetDrivingAttributes(float maxSpeed, float maxSteer, int gearCount, float* gearLow, float* gearHigh,
                                      float* gearAccel, float brakeForce, float slideSpeed);
    virtual float GetCurrentSpeed() const { return speed; }
    virtual int GetCurrentSpeedPercent() const;
    virtual bool IsCollidingWithDynamicCollision() const { return dynamicCollision; }
    virtual bool IsCollidingWithStaticCollision() const { return staticCollision; }

    void SetInitialPath(TileWorld* world, float offsetX, float offsetZ, float heading, int splineId);
    void Add2Physics(PhysicsSolver* solver);

    void SetDrivingStates(bool gasOn, bool brakeOn);
    void ShiftGearUp();
    void ShiftGearDown();
    void EngineOff();
    void SetSurface(int type);
    static float GripOf(int type);

    int DetermineCurrentGear(float speed, float load, bool accelerating) const;
    void Accelerate(float limit);
    void Brake();
    void Backward(int);

    float GetMaxSpeed() const { return maxSpeed; }
    int GetCurrentGear() const { return gear; }
    float GetCurrentSteering() const { return steer; }
    int GetCurrentSplineId() const { return splineId; }
    int GetBrakeVal() const { return brakeTime; }
    float GetHighestAcceleration() const { return highestAcceleration; }
    signed char IsShifting() const { return shiftIndicator; }
    bool IsSlidingBySteer() const { return slidingBySteer; }
    bool IsDrivingBackwards() const { return speed < 0.0f; }
    bool HasPassedLastSplineId() const { return passedLastSplineId; }
    void SetPassedLastSplineId(bool on) { passedLastSplineId = on; }
    void ResetCollisionStates() { dynamicCollision = staticCollision = false; }
    int GetCurrentSteerPercent() const;
    float GetCurrentGearPercent() const;
    float SoundGetGearPercent() const;
    float GetDistanceToNextSplinePoint() const;
    bool IsLeftFromSpline() const;
    void GetWorldMatrix(SelvaEngine::SVMath::Matrix& out) const { out = worldMatrix; }
    void GetWorldMatrix(float* out) const;
    SelvaEngine::SVMath::Vector GetCenterOffset() const;
    SelvaEngine::SVMath::Vector GetWorldPosition() const;
    void ComputeMatrix(SelvaEngine::SVMath::Matrix& m);

    // Particle i's position (three floats).
    float* Particle(int i) const;
    bool OnFloor(int i) const;

    SelvaEngine::PaintCanvas* canvas;
    Spline* trackSpline;
    Spline* collisionSpline;
    PhysicsBox* body;
    unsigned transform;
    float maxSpeed;
    float speed;
    float steer;
    float maxSteer;
    float prevSpeed, prevSpeed2;
    int gearCount;
    int gear;
    int prevGear;
    int shiftTime;
    float* gearLow;
    float* gearHigh;
    float* gearAccel;
    float highestAcceleration;
    float brakeForce;
    float lastAcceleration;
    int splineId;
    bool passedLastSplineId;
    bool engineOff;
    SelvaEngine::SVMath::Vector steerVector;
    float grip;
    unsigned char surface;
    int airTime;
    int resetCountdown;
    bool resetRequested;
    int stuckCount;
    bool gas, brake;
    int brakeTime;
    bool reversing;
    SelvaEngine::SVMath::Matrix worldMatrix;
    SelvaEngine::SVMath::Vector dirAxis, rightAxis, upAxis;
    float lastX, lastZ;
    SelvaEngine::SVMath::Vector target;
    float measuredSpeed;
    bool dynamicCollision, staticCollision;
    signed char shiftIndicator;
    float steerSum;
    float steerHistory[kSteerHistory];
    int steerIndex;
    bool steerFull;
    bool slidingBySteer;
    float slideSpeed;

protected:
    // Reads the body frame into worldMatrix and hands it to the scene transform.
    void PublishFrame(bool orthonormalise);
    // Control point i of the track curve (the caller checks the index).
    SelvaEngine::SVMath::Vector TrackPoint(int i) const;
    void Recover();
    void BrakeStep();
    void ClearSteerHistory();
};

}  // namespace Physics
