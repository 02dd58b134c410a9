#pragma once
// One car on the race track: the player's car, a further race car or the
// ghost of a recorded lap. It owns its drive model, its scene nodes in the
// canvas, four skid-mark ribbons and its sound state; it reads the ground
// and light under it and picks its level of detail.

#include "SVMath.h"

class RLevel;
class SkidSystem;
class Spline;
namespace SelvaEngine {
class PaintCanvas;
}
namespace Physics {
class CarPhysics;
class PhysicsSolver;
class TileWorld;
}  // namespace Physics

class Car {
public:
    using Matrix = SelvaEngine::SVMath::Matrix;
    using Vector = SelvaEngine::SVMath::Vector;
    static constexpr unsigned kNone = 0xFFFFFFFFu;
    static constexpr int kMinRpm = 800;
    static constexpr int kHitCooldownMs = 350;

    Car();
    ~Car();
    Car(Car const&) = delete;
    Car& operator=(Car const&) = delete;

    // Set-up, in the order the race calls it.
    void SetBankingValues(float maxRoll, float minPitch, float maxPitch);
    void SetDimensions(float width, float height, float length, float wheelXMirrored, float wheelX, float wheelY,
                       float axleZRear, float axleZFront, float skidWidth);
    // `computer` marks a computer-driven car; the race never passes it.
    void Initialize(SelvaEngine::PaintCanvas* canvas, Spline* trackSpline, Spline* collisionSpline, int car, int rim,
                    int raceType, bool computer = false);
    void SetDrivingAttributes(float maxSpeed, float maxSteer, int gearCount, float* gearLow, float* gearHigh,
                              float* gearAccel, float brakeForce, float slideSpeed);
    void InitMaterialLights(float r, float g, float b, float r2, float g2, float b2);
    // The body material of a colour in a race type: one of the colour's triple
    // on ES 2.0; ES 1.1 registers only the triple's first.
    static int BodyMaterialId(int car, int colour, int raceType);
    void GhostInitialize(SelvaEngine::PaintCanvas* canvas, int car);
    void SetInitialPath(Physics::TileWorld* world, float offsetX, float offsetZ, float heading, int splineId);
    void Add2Physics(Physics::PhysicsSolver* solver);
    void ResetData();

    // Per step and per frame.
    void UpdatePhysics(unsigned dt, bool countdown);
    void Update(unsigned dt);
    void Render(SelvaEngine::PaintCanvas* canvas, Physics::TileWorld* world, bool noShake);
    void GhostSetWorldMatrix(Matrix& m);
    void GhostUpdate(int, int steer, float speed);

    // Driver input.
    void SteerLeft(float amount, float tilt);
    void SteerRight(float amount, float tilt);
    void SetDrivingStates(bool gas, bool brake);
    void Stop();
    void ShiftGearUp();
    void ShiftGearDown();
    void ToggleCockpitView(bool on);

    // Ground, light and level of detail.
    int GetFriction(RLevel* level, Vector point);
    int GetFriction(RLevel* level, int wheel);
    bool UpdateUnderground(RLevel* level);
    void CalculateMinDistanceToPosition(int x, int z);
    // The surface code at texture point (u, v) (v counted from the bottom);
    // `tunnel` gets 1 inside a tunnel, 0 outside, -1 where the tunnel state stays.
    static int SurfaceCode(float u, float v, int raceType, int& tunnel);
    // Tyre spin and steering angle for a step at `speed`.
    void UpdateTires(float speed);
    // Roll and pitch of the body for the frame `world` (dt is not used).
    void DoBanking(unsigned dt, Matrix const& world);

    // Sounds.
    void SoundSetSounds(int engine, int slide, int start, int* rpmStart, int* rpmEnd, int maxRPM, int brake, int shift,
                        int shiftOther);
    void SoundSetClutchSlip(int chance, int, float factor);
    void SoundPrefetch();
    void SoundStartEngine();
    void SoundStop();
    void SoundPause();
    void SoundResume();
    void SoundToggleCamType(bool cockpit);
    void SoundUpdate(unsigned dt);

    // Getters.
    int GetSpeed(int scale) const;
    float GetPhysicsSpeed() const;
    float GetPhysicsMaxSpeed() const;
    int GetSpeedPercent() const;
    int GetCurrentRPMPercent() const { return gear_percent; }
    int GetGear() const;
    float GetSteering() const;
    int GetDirectionChange() const;
    int GetSpeedChange() const;
    unsigned GetWidth() const { return static_cast<unsigned>(car_width); }
    unsigned GetHeight() const { return static_cast<unsigned>(car_height); }
    unsigned GetLength() const { return static_cast<unsigned>(car_length); }
    unsigned GetParentTransform() const { return parent_transform; }
    unsigned GetCamTarget() const { return cam_target; }
    unsigned GetOnboardCam() const { return onboard_cam; }
    int GetLOD() const { return lod; }
    bool IsInTunnel() const { return in_tunnel; }
    float GetAddY() const { return add_y; }
    float GetWorldX() const;
    float GetWorldZ() const;
    void GetWorldMatrix(Matrix& out) const;
    void GetWorldMatrix(float* out) const;
    Matrix& GetLookatMatrix();
    Vector GetWorldPosition() const;
    bool IsLeftFromSpline() const;
    float GetDistanceToNextSplinePoint() const;
    int GetCurrentSplineId() const;
    bool IsDrivingBackwards() const;
    bool HasPassedLastSplineId() const;
    void SetPassedLastSplineId(bool on);
    bool IsCorrectDirection() const;
    void SetFakeMaxSpeed(float speed, int laneRange, float load);

    // Identity and ownership.
    int car_index;
    int rim;
    int color;
    Physics::CarPhysics* drive_model;
    SelvaEngine::PaintCanvas* canvas;
    bool is_computer;
    bool is_ghost;

    // Scene nodes.
    unsigned parent_transform, pivot_transform, body_transform, glass_transform, brake_light_transform,
        shadow_transform;
    unsigned* tyre_transforms;
    unsigned cam_target;
    unsigned onboard_cam;
    Matrix onboard_cam_offset;
    Matrix lookat_matrix;
    unsigned body_mesh, brake_light_mesh, glass_mesh, shadow_mesh, extra_mesh;
    unsigned body_material, glass_material, tyre_material;

    // Dimensions.
    float car_width, car_height, car_length;
    unsigned wheel_x_mirrored, wheel_x, axle_z_rear, axle_z_front, wheel_y;
    float skid_width;

    // Motion.
    float step_speed, prev_step_speed;
    float frame_speed, prev_frame_speed;
    float tyre_spin;
    float steer_target;
    float steer_shown;
    bool steer_shown_enabled;
    unsigned char gear_count;
    int gear_percent_target, gear_percent;
    bool brake_lights_on;
    int brake_hold_ms;
    bool slide_skid, brake_skid;
    float add_y;
    bool cockpit_view;
    int lod;
    bool skid_marks_enabled;
    SkidSystem* skid_systems[4];

    // Banking.
    bool bank_ref_valid;
    Vector bank_ref_dir;
    int bank_timer_ms;
    float roll_samples[5];
    int roll_sample_next;
    float roll, pitch, pitch_target;
    float max_roll, min_pitch, max_pitch;

    // Ground and light.
    float light_base[3], light_target[3], light_color[3];
    float light_base2[3], light_target2[3], light_color2[3];
    int light_delay_ms;
    bool light_fading;
    bool in_tunnel, was_in_tunnel, was_lit;
    int surface_a, surface_b;

    // Sounds.
    bool sounds_enabled;
    int engine_sound, slide_sound, start_sound;
    int brake_sound, shift_sound, shift_sound_other;
    int max_rpm;
    int* rpm_sound_start;
    int* rpm_sound_end;
    int surface_sound;
    int surface_sound_source;
    bool engine_running, engine_paused, start_sound_paused, ambience_paused, slide_sound_playing,
        brake_squeal_playing;
    bool brake_pressed;
    bool clutch_slip;
    float clutch_slip_factor;
    int clutch_slip_chance;
    int hit_cooldown_ms, hit_count;

private:
    void CreateTires(unsigned short rimMesh, unsigned parent, unsigned xMirrored, unsigned x, unsigned y,
                     unsigned zRear, unsigned zFront, float skidWidth);
    void AttachBrakeLights();
    void ShowSteering(float tilt);
    // The root's local matrix (the drive model's frame without a canvas).
    Matrix RootMatrix() const;
    Vector WheelPoint(unsigned x, unsigned z) const;
    void ApplyLight(float const* rgb);
    void FadeLight(unsigned dt);
    void ResetLight();
    void FadeBackToBase();
    void SoundReset();
    void SoundHit(bool wall, Vector* at);
    void SoundEngine(Vector* at);
};
