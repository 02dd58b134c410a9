/*
 * Binds one driving model to a tree of scene transforms. Initialize picks CarPhysicsKI for
 * computer cars and CarPhysicsSelf otherwise. It builds meshes, materials, a transform tree, four
 * tyres, four skid trails and, for a non-computer car, an onboard camera, then calls ResetData.
 * UpdatePhysics runs the model once per physics step, spinning the tyres and tilting the body
 * pivot from turning and speed change. Update runs once per frame for steering display, brake
 * skids, skid trails, SoundUpdate, gear display and FadeLight, and Render draws the trails, the
 * shadow and the body. SetDimensions must come before Initialize, because the tyres and trails use
 * its wheel offsets. Ghosts use GhostInitialize and GhostSetWorldMatrix instead.
 */
#include "Car.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "CarSetup.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "Physics/CarPhysicsKI.h"
#include "Physics/CarPhysicsSelf.h"
#include "Physics/PhysicsGlobals.h"
#include "Physics/TileWorld.h"
#include "SVRandom.h"
#include "SkidSystem.h"

using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;
namespace SVMath = SelvaEngine::SVMath;

namespace {

constexpr float kPi = 3.14159265358979f;
// tyre_spin is pulled back by this angle, ten whole turns, once it passes it in either direction.
constexpr float kSpinWrap = 62.831856f;
// Turns steer_shown into a tyre yaw in radians; the full 800 gives about 0.557.
constexpr float kSteerToAngle = 0.000696043782503f;
constexpr float kSurfaceTilt = 0.012566372f;
constexpr unsigned short kSkidMaterial = 39499;

// When high is below low, high wins: Clamp(3, 0, -1) is -1.
int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

// Only the three modes have their own material sets; the race against a computer car uses the race level's.
int ModeMaterialOffset(int raceType) { return (raceType >= 0 && raceType <= 2) ? raceType : 0; }

Matrix Rotation(float x, float y, float z) {
    Matrix m;
    SVMath::MatrixSetRotation(m, x, y, z);
    return m;
}

}  // namespace

// Scene handles start at kNone and the model at null until Initialize. The banking limits hold
// until SetBankingValues changes them.
Car::Car()
    : car_index(0),
      rim(0),
      color(0),
      drive_model(nullptr),
      canvas(nullptr),
      is_computer(false),
      is_ghost(false),
      parent_transform(kNone),
      pivot_transform(kNone),
      body_transform(kNone),
      glass_transform(kNone),
      brake_light_transform(kNone),
      shadow_transform(kNone),
      tyre_transforms(nullptr),
      cam_target(kNone),
      onboard_cam(kNone),
      body_mesh(kNone),
      brake_light_mesh(kNone),
      glass_mesh(kNone),
      shadow_mesh(kNone),
      extra_mesh(kNone),
      body_material(kNone),
      glass_material(kNone),
      tyre_material(kNone),
      car_width(0),
      car_height(0),
      car_length(0),
      wheel_x_mirrored(0),
      wheel_x(0),
      axle_z_rear(0),
      axle_z_front(0),
      wheel_y(0),
      skid_width(0),
      step_speed(0),
      prev_step_speed(0),
      frame_speed(0),
      prev_frame_speed(0),
      tyre_spin(0),
      steer_target(0),
      steer_shown(0),
      steer_shown_enabled(true),
      gear_count(0),
      gear_percent_target(0),
      gear_percent(0),
      brake_lights_on(true),
      brake_hold_ms(0),
      slide_skid(false),
      brake_skid(false),
      add_y(0),
      cockpit_view(false),
      lod(5),
      skid_marks_enabled(false),
      skid_systems(),
      bank_ref_valid(false),
      bank_timer_ms(0),
      roll_samples(),
      roll_sample_next(0),
      roll(0),
      pitch(0),
      pitch_target(0),
      max_roll(0.053407080f),
      min_pitch(-0.020106193f),
      max_pitch(0.037699115f),
      light_base(),
      light_target(),
      light_color(),
      light_base2(),
      light_target2(),
      light_color2(),
      light_delay_ms(0),
      light_fading(false),
      in_tunnel(false),
      was_in_tunnel(false),
      was_lit(false),
      surface_a(0),
      surface_b(0),
      sounds_enabled(false),
      engine_sound(-1),
      slide_sound(-1),
      start_sound(-1),
      brake_sound(-1),
      shift_sound(-1),
      shift_sound_other(-1),
      max_rpm(0),
      rpm_sound_start(nullptr),
      rpm_sound_end(nullptr),
      surface_sound(-1),
      surface_sound_source(0),
      engine_running(false),
      engine_paused(false),
      start_sound_paused(false),
      ambience_paused(false),
      slide_sound_playing(false),
      brake_squeal_playing(false),
      brake_pressed(false),
      clutch_slip(false),
      clutch_slip_factor(1.0f),
      clutch_slip_chance(0),
      hit_cooldown_ms(0),
      hit_count(0) {}

// Frees the objects and arrays Car allocates itself; the canvas handles are left alone here.
Car::~Car() {
    delete[] tyre_transforms;
    delete drive_model;
    for (SkidSystem* s : skid_systems) delete s;
    delete[] rpm_sound_start;
    delete[] rpm_sound_end;
}

// These are the limits DoBanking clamps roll and pitch to. They are also the 100% marks of
// GetDirectionChange and GetSpeedChange.
void Car::SetBankingValues(float maxRoll, float minPitch, float maxPitch) {
    max_roll = maxRoll;
    min_pitch = minPitch;
    max_pitch = maxPitch;
}

void Car::SetDimensions(float width, float height, float length, float wheelXMirrored, float wheelX, float wheelY,
                        float axleZRear, float axleZFront, float skidWidth) {
    car_width = width;
    car_height = height;
    car_length = length;
    assert(car_width <= Physics::CAR_RADIUS_STATIC_COLLISION_BROADPHASE &&
           car_length <= Physics::CAR_RADIUS_STATIC_COLLISION_BROADPHASE);
    // Wheel offsets are stored truncated to whole units. Initialize uses them to place tyres and
    // skid trails, so they must be set first.
    wheel_x_mirrored = static_cast<unsigned>(wheelXMirrored);
    wheel_x = static_cast<unsigned>(wheelX);
    wheel_y = static_cast<unsigned>(wheelY);
    axle_z_rear = static_cast<unsigned>(axleZRear);
    axle_z_front = static_cast<unsigned>(axleZFront);
    skid_width = skidWidth;
}

int Car::BodyMaterialId(int car, int colour, int raceType) {
    // Each colour takes three consecutive material ids, and only when use_opengl_es2 is set does
    // the mode add its offset. For example, start 100, raceType 1 and colour 2 give 107, or 106
    // without the flag.
    int const offset = GameData::use_opengl_es2 ? ModeMaterialOffset(raceType) : 0;
    return GameData::GetMaterialStartIDByCar(car, GameData::current_track, false) + offset + 3 * colour;
}

void Car::Initialize(SelvaEngine::PaintCanvas* c, Spline* trackSpline, Spline* collisionSpline, int car, int rimIndex,
                     int raceType, bool computer) {
    canvas = c;
    is_computer = computer;
    is_ghost = false;
    car_index = Clamp(car, 0, kCarCount - 1);
    rim = Clamp(rimIndex, 0, num_rims_per_car[car_index] - 1);
    int const brand = GameData::current_brand;
    // The colour comes from car_color at the current brand, not at car. It falls back to 0 when
    // that table is missing or the brand is out of range.
    int const chosen = (GameData::car_color && brand >= 0 && brand < kCarCount) ? GameData::car_color[brand] : 0;
    color = Clamp(chosen, 0, num_colors_per_car[car_index] - 1);
    int const track = GameData::current_track;
    int const materialOffset = ModeMaterialOffset(raceType);

    // Each car has a block of 11 resource ids starting at base; offsets 0 to 3 and 10 are used
    // here.
    unsigned short const base = static_cast<unsigned short>(35000 + 11 * car_index);
    if (canvas) {
        canvas->MeshCreate(base, body_mesh, false);
        canvas->MeshCreate(static_cast<unsigned short>(base + 1), brake_light_mesh, false);
        canvas->MeshCreate(static_cast<unsigned short>(base + 2), glass_mesh, false);
        canvas->MeshCreate(static_cast<unsigned short>(base + 3), shadow_mesh, false);
        // The extra mesh is made only on track 0 when GameData::race_type is 1, and it hangs on
        // the pivot.
        if (track == 0 && GameData::race_type == 1) {
            canvas->MeshCreate(static_cast<unsigned short>(base + 10), extra_mesh, false);
        }
        unsigned short const bodyId = static_cast<unsigned short>(BodyMaterialId(car_index, color, raceType));
        unsigned short const glassId =
            static_cast<unsigned short>(GameData::GetMaterialStartIDForGlass(car_index, track) + materialOffset);
        unsigned short const tyreId = static_cast<unsigned short>(GameData::GetMaterialStartIDForTire(car_index) + rim);
        canvas->MaterialCreate(bodyId, body_material);
        canvas->MaterialCreate(glassId, glass_material);
        canvas->MaterialCreate(tyreId, tyre_material);
        canvas->MeshChangeResourceMaterial(body_mesh, bodyId);
        canvas->MeshChangeResourceMaterial(glass_mesh, glassId);

        canvas->TransformCreate(parent_transform);
        canvas->TransformCreate(body_transform);
        canvas->TransformCreate(shadow_transform);
        canvas->TransformCreate(brake_light_transform);
        canvas->TransformCreate(glass_transform);
        canvas->TransformCreate(pivot_transform);
        if (body_mesh != kNone) canvas->TransformAddMeshId(body_transform, body_mesh);
        if (brake_light_mesh != kNone) canvas->TransformAddMeshId(brake_light_transform, brake_light_mesh);
        if (glass_mesh != kNone) canvas->TransformAddMeshId(glass_transform, glass_mesh);
        if (shadow_mesh != kNone) canvas->TransformAddMeshId(shadow_transform, shadow_mesh);
        if (extra_mesh != kNone) canvas->TransformAddMeshId(pivot_transform, extra_mesh);
        // Parent holds the pivot and the tyres, and the pivot holds body and glass, so rotating
        // the pivot tilts the body but not the tyres. The brake light and shadow transforms stay
        // unattached here.
        canvas->TransformAddChild(pivot_transform, glass_transform);
        canvas->TransformAddChild(pivot_transform, body_transform);
        canvas->TransformAddChild(parent_transform, pivot_transform);
    }
    // Both light bases start at 0.5 per channel before ResetData calls ResetLight.
    for (int i = 0; i < 3; ++i) light_base[i] = light_base2[i] = 0.5f;

    CreateTires(static_cast<unsigned short>(GameData::GetMeshRimID(car_index, rim)), parent_transform, wheel_x_mirrored,
                wheel_x, wheel_y, axle_z_rear, axle_z_front, skid_width);

    // The previous model is freed, so Initialize may run again on the same car.
    delete drive_model;
    if (is_computer) {
        drive_model = new Physics::CarPhysicsKI();
    } else {
        drive_model = new Physics::CarPhysicsSelf();
    }
    drive_model->Initialize(canvas, trackSpline, collisionSpline, car_width, std::max(car_height, 200.0f), car_length,
                            0.0f, 0.0f, 0.0f, parent_transform);

    // Only non-computer cars get the camera target and an onboard camera. The target sits half the
    // car's width and length in and three quarters of its height up.
    if (!is_computer && canvas) {
        canvas->TransformCreate(cam_target);
        Matrix target;
        SVMath::MatrixSetTranslation(target, car_width * 0.5f, car_height * 0.75f, car_length * 0.5f);
        canvas->TransformSetLocal(cam_target, target);
        canvas->TransformAddChild(parent_transform, cam_target);
        canvas->CameraCreate(onboard_cam);
        canvas->CameraSetPerspective(onboard_cam, 0.92f, 20.0f, GameData::far_clipping_plane);
        canvas->CameraSetLocal(onboard_cam, onboard_cam_offset);
    }
    if (canvas) {
        Vector const centre = drive_model->GetCenterOffset();
        Matrix pivot;
        SVMath::MatrixSetTranslation(pivot, centre.x, 0.0f, centre.z);
        canvas->TransformSetLocal(pivot_transform, pivot);
    }

    skid_marks_enabled = true;
    // Computer cars keep 25 trail sections, others 60.
    int const sections = is_computer ? 25 : 60;
    // Trails 0 and 1 sit on the wheel_x side and trails 2 and 3 on the mirrored side. Update feeds
    // surface_a to the first pair and surface_b to the second.
    unsigned const wheels[4][2] = {
        {wheel_x, axle_z_rear}, {wheel_x, axle_z_front}, {wheel_x_mirrored, axle_z_rear}, {wheel_x_mirrored, axle_z_front}};
    for (int i = 0; i < 4; ++i) {
        // Any trail from an earlier Initialize is freed first, and each new one starts a fresh
        // section.
        delete skid_systems[i];
        skid_systems[i] = new SkidSystem(canvas, sections, kSkidMaterial, parent_transform, float(wheels[i][0]),
                                         float(wheels[i][1]), skid_width);
        skid_systems[i]->startNewSection();
    }

    // Computer cars make sounds only when renderQuality is 4 or more.
    sounds_enabled = !is_computer || GameData::renderQuality >= 4;
    engine_sound = slide_sound = -1;
    brake_sound = shift_sound = shift_sound_other = -1;
    surface_sound = -1;
    // Reset comes last, since it works on the model and the trails made above.
    ResetData();
}

// Makes four rim transforms under parent. Tyres 0 and 2 sit on the mirrored side, turned half a
// turn, and 1 and 3 on the other. Tyres 0 and 1 sit at the rear axle, 2 and 3 at the front.
// Without a canvas all four stay kNone.
void Car::CreateTires(unsigned short rimMesh, unsigned parent, unsigned xMirrored, unsigned x, unsigned y,
                      unsigned zRear, unsigned zFront, float) {
    delete[] tyre_transforms;
    tyre_transforms = new unsigned[4];
    for (int i = 0; i < 4; ++i) tyre_transforms[i] = kNone;
    if (!canvas) return;
    struct Placement {
        float turn;
        unsigned x, z;
    } const placements[4] = {{kPi, xMirrored, zRear}, {0.0f, x, zRear}, {kPi, xMirrored, zFront}, {0.0f, x, zFront}};
    for (int i = 0; i < 4; ++i) {
        canvas->TransformCreate(tyre_transforms[i]);
        canvas->TransformAddMesh(tyre_transforms[i], rimMesh, false);
        canvas->TransformAddChild(parent, tyre_transforms[i]);
        Matrix m = Rotation(0.0f, placements[i].turn, 0.0f);
        SVMath::MatrixSetTranslation(m, float(placements[i].x), float(y), float(placements[i].z));
        canvas->TransformSetLocal(tyre_transforms[i], m);
    }
}

void Car::SetDrivingAttributes(float maxSpeed, float maxSteer, int gearCount, float* gearLow, float* gearHigh,
                               float* gearAccel, float brakeForce, float slideSpeed) {
    gear_count = static_cast<unsigned char>(gearCount);
    // The three gear arrays are handed over either way: the model takes them, or without a model
    // they are freed here. So the caller passes new[] arrays and does not use them afterwards.
    if (drive_model) {
        drive_model->SetDrivingAttributes(maxSpeed, maxSteer, gearCount, gearLow, gearHigh, gearAccel, brakeForce,
                                          slideSpeed);
    } else {
        delete[] gearLow;
        delete[] gearHigh;
        delete[] gearAccel;
    }
}

// A ghost gets no model or trails, only a parent and a body transform. Its size comes from
// CarSetupFor, and its body is offset by half the width and length.
void Car::GhostInitialize(SelvaEngine::PaintCanvas* c, int car) {
    canvas = c;
    is_ghost = true;
    is_computer = false;
    skid_marks_enabled = false;
    car_index = Clamp(car, 0, kCarCount - 1);
    CarSetup const& setup = CarSetupFor(car_index);
    car_width = setup.width;
    car_height = setup.height;
    car_length = setup.length;
    if (!canvas) return;
    canvas->TransformCreate(parent_transform);
    canvas->TransformCreate(body_transform);
    // The ghost's own body id has no entry in the resource list; the car's
    // body mesh stands in for it, so a replayed ghost is seen.
    unsigned short ghostBody = static_cast<unsigned short>(35007 + 11 * car_index);
    if (!canvas->FindResource(ghostBody)) ghostBody = static_cast<unsigned short>(35000 + 11 * car_index);
    canvas->TransformAddMesh(body_transform, ghostBody, false);
    Matrix m;
    SVMath::MatrixSetTranslation(m, car_width * 0.5f, 0.0f, car_length * 0.5f);
    canvas->TransformSetLocal(body_transform, m);
    canvas->TransformAddChild(parent_transform, body_transform);
}

void Car::SetInitialPath(Physics::TileWorld* world, float offsetX, float offsetZ, float heading, int splineId) {
    if (drive_model) drive_model->SetInitialPath(world, offsetX, offsetZ, heading, splineId);
}

void Car::Add2Physics(Physics::PhysicsSolver* solver) {
    if (drive_model) drive_model->Add2Physics(solver);
}

void Car::ResetData() {
    // Leave the cockpit first, so the body and tyres hang in the scene again.
    ToggleCockpitView(false);
    lod = 5;
    in_tunnel = was_in_tunnel = was_lit = false;
    brake_lights_on = true;
    roll = pitch = pitch_target = 0.0f;
    for (float& s : roll_samples) s = 0.0f;
    roll_sample_next = 0;
    steer_shown = steer_target = tyre_spin = 0.0f;
    bank_ref_valid = false;
    bank_timer_ms = 0;
    slide_skid = brake_skid = false;
    brake_hold_ms = 0;
    // A restart leaves no marks of the run before on the road ahead of the grid.
    for (SkidSystem* s : skid_systems) {
        if (s) s->reset();
    }
    surface_a = surface_b = 0;
    ResetLight();
    SoundReset();
    gear_percent_target = gear_percent = 0;
    // Only non-computer cars ease the displayed steering in Update.
    steer_shown_enabled = !is_computer;
    if (drive_model) drive_model->ResetData();
}

void Car::UpdatePhysics(unsigned dt, bool countdown) {
    if (!drive_model) return;
    drive_model->Update(dt, countdown);
    // step_speed is read after the model step, so the tyres and banking see this step's speed.
    step_speed = drive_model->GetCurrentSpeed();
    UpdateTires(step_speed);
    // Banking runs for non-computer cars and for computer cars with lod above 3. Roll and the
    // negated pitch then set the pivot's rotation.
    if (!is_computer || lod > 3) {
        DoBanking(dt, drive_model->worldMatrix);
        if (canvas) {
            Matrix& pivot = canvas->TransformGetLocal(pivot_transform);
            SVMath::MatrixSetRotation(pivot, -pitch, 0.0f, roll);
        }
    }
    if (!is_computer && cockpit_view && canvas) {
        // The onboard camera follows the parent and the pivot, adds its own pitch and three
        // quarters of the roll, and then applies the fixed offset.
        Matrix const view = canvas->TransformGetLocal(parent_transform) * canvas->TransformGetLocal(pivot_transform) *
                            Rotation(pitch, 0.75f * roll, 0.0f) * onboard_cam_offset;
        canvas->CameraSetLocal(onboard_cam, view);
    }
    // Kept so the next DoBanking sees the speed change between two steps.
    prev_step_speed = step_speed;
}

void Car::UpdateTires(float speed) {
    // Each step turns the tyres by -3 times the speed; for example, speed 2 turns them by -6
    // radians.
    tyre_spin = static_cast<float>(tyre_spin + -3.0 * speed);
    if (tyre_spin < -kSpinWrap) {
        tyre_spin += kSpinWrap;
    } else if (tyre_spin > kSpinWrap) {
        tyre_spin -= kSpinWrap;
    }
    if (!canvas || !tyre_transforms) return;
    // Only tyres 2 and 3, the front ones, take the steering yaw. Tyres 0 and 2 keep the half turn
    // about z of the mirrored side.
    float const a = steer_shown * kSteerToAngle;
    struct Spin {
        float x, y, z;
        SVMath::RotationOrder order;
    } const spins[4] = {{tyre_spin, 0.0f, kPi, SVMath::RotationZYX},
                        {-tyre_spin, 0.0f, 0.0f, SVMath::RotationZYX},
                        {-tyre_spin, a, kPi, SVMath::RotationYXZ},
                        {-tyre_spin, a, 0.0f, SVMath::RotationZYX}};
    for (int i = 0; i < 4; ++i) {
        Matrix& m = canvas->TransformGetLocal(tyre_transforms[i]);
        SVMath::MatrixSetRotation(m, spins[i].x, spins[i].y, spins[i].z, spins[i].order);
    }
}

void Car::DoBanking(unsigned, Matrix const& world) {
    // Compares the heading with a reference heading taken at most 150 ms of frames earlier. c is
    // the cosine between them, and s tells which side the reference lies on.
    Vector const d = SVMath::VectorNormalize(SVMath::MatrixGetDir(world));
    Vector const r = SVMath::MatrixGetRight(world);
    if (!bank_ref_valid) {
        bank_ref_dir = d;
        bank_ref_valid = true;
    }
    float const c = SVMath::VectorDot(d, bank_ref_dir);
    float const s = SVMath::VectorDot(bank_ref_dir, r);
    float target = 0.0f;
    float const top = GetPhysicsMaxSpeed();
    if (c < 1.0f && top != 0.0f) {
        float const k = (1.0f - c) * 5.0f;
        // Turning more or faster leans more, capped at max_roll. For example, 10 degrees of turn
        // (c about 0.985) at top speed gives 0.228, so the default cap of 0.0534 applies; at a
        // tenth of top speed it gives 0.0228.
        target = k == 0.0f ? 0.0f : std::min(std::fabs(k * step_speed * 3.0f / top), max_roll);
    }
    float const signedTarget = s < 0.0f ? target : -target;
    if (is_computer) steer_target = float(Clamp(static_cast<int>(signedTarget), -800, 800));

    // Roll eases 17.5% of the way per step toward the mean of the last five targets, and then
    // decays by 0.5%.
    roll_samples[roll_sample_next] = signedTarget;
    roll_sample_next = (roll_sample_next + 1) % 5;
    float const mean = (roll_samples[0] + roll_samples[1] + roll_samples[2] + roll_samples[3] + roll_samples[4]) / 5.0f;
    float const rollStep = std::fabs(mean - roll) * 0.175f;
    roll = roll < mean ? std::min(roll + rollStep, mean) : std::max(roll - rollStep, mean);

    float const delta = step_speed - prev_step_speed;
    // Pitch comes from the speed change per step times 18, plus a tenth of the last target; tiny
    // changes count as none. For example, a change of 0.001 with a last target of 0 gives 0.018,
    // inside the default limits, and pitch moves 27.5% toward it.
    float p = std::fabs(delta) > 0.000025f ? delta * 20.0f * 0.9f + pitch_target * 0.1f : 0.0f;
    p = std::min(std::max(p, min_pitch), max_pitch);
    float const pitchStep = std::fabs(p - pitch) * 0.275f;
    pitch = pitch < p ? std::min(pitch + pitchStep, p) : std::max(pitch - pitchStep, p);

    roll *= 0.995f;
    // bank_timer_ms falls in Update each frame. When it runs out, the reference heading is renewed
    // and the timer is set back to 150.
    if (bank_timer_ms < 1) {
        bank_ref_dir = d;
        bank_timer_ms = 150;
    }
    pitch_target = p;
}

void Car::Update(unsigned dt) {
    int const ms = static_cast<int>(dt);
    if (drive_model) {
        // PostUpdate runs first, so frame_speed is read after it.
        drive_model->PostUpdate(dt);
        frame_speed = drive_model->GetCurrentSpeed();
    }
    bank_timer_ms -= ms;

    if (steer_shown_enabled) {
        // steer_shown moves 2 units per millisecond toward steer_target; for example, a 16 ms
        // frame moves it by up to 32.
        float const step = 2.0f * ms;
        steer_shown = steer_shown < steer_target ? std::min(steer_shown + step, steer_target)
                                                 : std::max(steer_shown - step, steer_target);
        // Unless ShowSteering renews it, the target shrinks each frame by min(25/dt, 0.9),
        // truncated. 16 ms frames keep 90% and 50 ms frames keep half, and small targets fall to
        // 0.
        if (steer_target != 0.0f) {
            // In float, so a frame time of 0 gives 0.9 instead of a division trap.
            float const factor = std::min(25.0f / static_cast<float>(dt), 0.9f);
            steer_target = std::trunc(steer_target * factor);
        }
    }

    if (!brake_lights_on) {
        brake_hold_ms = 0;
        brake_skid = false;
    } else if (drive_model && drive_model->GetBrakeVal() == Physics::CarPhysics::kFullBrakeMs &&
               static_cast<int>(frame_speed * 650.0f) > 0) {
        brake_hold_ms += ms;
        if (brake_hold_ms > 850) brake_skid = true;
    }

    slide_skid = drive_model && drive_model->IsSlidingBySteer();
    if (slide_skid || brake_skid) {
        bool emitted = false;
        for (int i = 0; i < 4; ++i) {
            if (!skid_systems[i]) continue;
            // Only surface code 0 takes marks, and a wheel on any other code breaks its trail. A
            // skid flag is dropped when no wheel marked.
            int const code = i < 2 ? surface_a : surface_b;
            if (code == 0) {
                skid_systems[i]->emit();
                emitted = true;
            } else {
                skid_systems[i]->startNewSection();
            }
        }
        slide_skid = slide_skid && emitted;
        brake_skid = brake_skid && emitted;
    } else {
        // Without a skid, every trail starts a new section.
        for (SkidSystem* s : skid_systems) {
            if (s) s->startNewSection();
        }
    }

    if (sounds_enabled) SoundUpdate(dt);

    if (!is_computer && drive_model) {
        // The gear display eases toward the model's gear percent by ms/5 points a frame, with a
        // target of 0 unless the car moves forward. For example, a 16 ms frame moves it 3 points,
        // and frames under 5 ms don't move it.
        gear_percent_target = frame_speed > 0.0f ? static_cast<int>(drive_model->GetCurrentGearPercent()) : 0;
        int const step = ms / 5;
        gear_percent = gear_percent < gear_percent_target ? std::min(gear_percent + step, gear_percent_target)
                                                          : std::max(gear_percent - step, gear_percent_target);
    }

    FadeLight(dt);

    prev_frame_speed = frame_speed;
    was_in_tunnel = in_tunnel;
    // Collision states are cleared at the end of the frame, after PostUpdate and the skid and
    // sound work.
    if (drive_model) drive_model->ResetCollisionStates();
}

void Car::ShowSteering(float tilt) {
    // The model's steer percent is multiplied by 8 and held to ±800. In steer_mode 0 the tilt
    // gives 80% and the model 20%; for example, tilt 0.5 and 50% give 400. Callers check
    // drive_model first.
    int const c = Clamp(drive_model->GetCurrentSteerPercent() * 8, -800, 800);
    steer_target = GameData::steer_mode == 0 ? static_cast<int>(tilt * 800.0f) * 0.8f + c * 0.2f : float(c);
}

void Car::SteerLeft(float amount, float tilt) {
    if (is_computer || !drive_model) return;
    // Initialize gives every non-computer car a CarPhysicsSelf.
    static_cast<Physics::CarPhysicsSelf*>(drive_model)->SteerLeft(amount);
    ShowSteering(tilt);
}

void Car::SteerRight(float amount, float tilt) {
    if (is_computer || !drive_model) return;
    static_cast<Physics::CarPhysicsSelf*>(drive_model)->SteerRight(amount);
    ShowSteering(tilt);
}

void Car::AttachBrakeLights() {
    if (canvas) canvas->TransformAddChild(body_transform, brake_light_transform);
    brake_pressed = true;
}

void Car::SetDrivingStates(bool gas, bool brake) {
    if (drive_model) drive_model->SetDrivingStates(gas, brake);
    // The brake light transform is attached under the body when the brake is pressed and detached
    // when it is released, and brake_lights_on tracks which.
    if (brake && !brake_lights_on) {
        AttachBrakeLights();
    } else if (!brake && brake_lights_on && canvas) {
        canvas->TransformRemoveChild(body_transform, brake_light_transform);
    }
    brake_lights_on = brake;
}

void Car::Stop() {
    if (drive_model) drive_model->SetDrivingStates(false, true);
    if (!brake_lights_on) AttachBrakeLights();
    brake_lights_on = true;
    // 850 puts the brake skid at its threshold, so the next full-brake frame with speed starts
    // marks at once.
    brake_hold_ms = 850;
    if (drive_model) drive_model->EngineOff();
}

void Car::ShiftGearUp() {
    if (drive_model) drive_model->ShiftGearUp();
}

void Car::ShiftGearDown() {
    if (drive_model) drive_model->ShiftGearDown();
}

void Car::ToggleCockpitView(bool on) {
    // This acts only for a non-computer car that is not a ghost, and only on a change. Entering
    // cockpit view takes the body off the pivot and the tyres off the parent, so drawing the
    // parent leaves them out; leaving it hangs them back. cockpit_view and the sound follow for
    // any car.
    if (!is_computer && !is_ghost && on != cockpit_view && canvas) {
        if (on) {
            canvas->TransformRemoveChild(pivot_transform, body_transform);
            for (int i = 0; i < 4 && tyre_transforms; ++i) canvas->TransformRemoveChild(parent_transform, tyre_transforms[i]);
        } else {
            canvas->TransformAddChild(pivot_transform, body_transform);
            for (int i = 0; i < 4 && tyre_transforms; ++i) canvas->TransformAddChild(parent_transform, tyre_transforms[i]);
        }
    }
    cockpit_view = on;
    SoundToggleCamType(on);
}

void Car::Render(SelvaEngine::PaintCanvas* c, Physics::TileWorld* world, bool noShake) {
    if (!c) return;
    Matrix const root = c->TransformGetLocal(parent_transform);
    Matrix shadow = root;
    // The shadow copies the root matrix with its y set to the ground height under the car's x and
    // z, lifted 7.5 when lod isn't 5.
    if (world) shadow.m[7] = world->getY(root.m[3], root.m[11]) + (lod != 5 ? 7.5f : 0.0f);
    if (skid_marks_enabled && !cockpit_view) {
        for (SkidSystem* s : skid_systems) {
            if (s) s->render();
        }
    }
    if (!is_ghost) {
        c->TransformSetLocal(shadow_transform, shadow);
        c->DrawTransform(shadow_transform, nullptr);
    }

    Matrix const keptPivot = c->TransformGetLocal(pivot_transform);
    add_y = 0.0f;
    float tiltX = 0.0f, tiltZ = 0.0f;
    int shakeN = 0;
    float shakeF = 0.0f;
    // Surface code 1 on one side tilts the body about z by ±kSurfaceTilt. Codes 2 or 3 on both
    // sides shake it unless noShake is set; otherwise the car is drawn as it stands.
    if (surface_a == 1) {
        tiltZ = surface_b == 1 ? -kSurfaceTilt : kSurfaceTilt;
    } else if (surface_b == 1) {
        tiltZ = -kSurfaceTilt;
    } else if (surface_a == 2 && surface_b == 2 && !noShake) {
        shakeN = 8;
        shakeF = 0.8f;
    } else if (surface_a == 3 && surface_b == 3 && !noShake) {
        shakeN = 12;
        shakeF = 1.2f;
    } else {
        c->DrawTransform(parent_transform, nullptr);
        return;
    }
    if (shakeN > 0) {
        int const g = GameData::random ? GameData::random->nextInt(shakeN) : 0;
        float const top = GetPhysicsMaxSpeed();
        // The shake adds add_y to the parent's y. For example, g 4, speed 10 and top speed 40 on
        // code 2 give (-8 + 0.8)/40 = -0.18. The body also tilts by a thousandth of add_y about x
        // and five thousandths about z.
        add_y = top != 0.0f ? (g * -0.2f * GetPhysicsSpeed() + shakeF) / top : 0.0f;
        c->TransformGetLocal(parent_transform).m[7] += add_y;
        tiltX = add_y * 0.001f;
        tiltZ = add_y * 0.005f;
    }
    // The tilt is drawn on top of the banking, and the pivot is put back afterwards, so it does
    // not add up over frames.
    c->TransformSetLocal(pivot_transform, keptPivot * Rotation(tiltX, 0.0f, tiltZ));
    c->DrawTransform(parent_transform, nullptr);
    c->TransformSetLocal(pivot_transform, keptPivot);
}

void Car::GhostSetWorldMatrix(Matrix& m) {
    if (is_ghost && canvas) canvas->TransformSetLocal(parent_transform, m);
}

void Car::GhostUpdate(int, int steer, float speed) {
    if (!is_ghost) return;
    steer_shown = static_cast<float>(steer);
    frame_speed = speed;
}

// Prefers the scene's parent transform. Without a canvas or that transform it falls back to the
// model's world matrix, and without a model to a default Matrix.
Matrix Car::RootMatrix() const {
    if (canvas && parent_transform != kNone) return canvas->TransformGetLocal(parent_transform);
    return drive_model ? drive_model->worldMatrix : Matrix();
}

Vector Car::WheelPoint(unsigned x, unsigned z) const {
    return SVMath::MatrixTransformVector(RootMatrix(), Vector(float(x), 0.0f, float(z)));
}

int Car::GetSpeed(int scale) const { return static_cast<int>(GetPhysicsSpeed() * scale); }

float Car::GetPhysicsSpeed() const { return drive_model ? drive_model->GetCurrentSpeed() : 0.0f; }

float Car::GetPhysicsMaxSpeed() const { return drive_model ? drive_model->GetMaxSpeed() : 0.0f; }

// Speed as a share of top speed, capped at 100, and 0 without a top speed; for example, 30 of 40
// gives 75.
int Car::GetSpeedPercent() const {
    float const top = GetPhysicsMaxSpeed();
    if (top == 0.0f) return 0;
    float const v = GetPhysicsSpeed() * 100.0f / top;
    return v >= 100.0f ? 100 : static_cast<int>(v);
}

int Car::GetGear() const { return drive_model ? drive_model->GetCurrentGear() : 0; }

float Car::GetSteering() const { return drive_model ? drive_model->GetCurrentSteering() : 0.0f; }

// Roll as a percentage of max_roll. GetSpeedChange does the same with pitch, so with the default
// limits slowing down bottoms out near -53.
int Car::GetDirectionChange() const { return max_roll != 0.0f ? static_cast<int>(roll * 100.0f / max_roll) : 0; }

int Car::GetSpeedChange() const { return max_pitch != 0.0f ? static_cast<int>(pitch * 100.0f / max_pitch) : 0; }

float Car::GetWorldX() const { return RootMatrix().m[3]; }

float Car::GetWorldZ() const { return RootMatrix().m[11]; }

void Car::GetWorldMatrix(Matrix& out) const {
    if (drive_model) drive_model->GetWorldMatrix(out);
}

void Car::GetWorldMatrix(float* out) const {
    if (drive_model) drive_model->GetWorldMatrix(out);
}

// Returns a reference to a member that is refreshed on each call, so an earlier reference sees the
// newest value.
Matrix& Car::GetLookatMatrix() {
    Matrix const target = (canvas && cam_target != kNone) ? canvas->TransformGetLocal(cam_target) : Matrix();
    lookat_matrix = RootMatrix() * target;
    return lookat_matrix;
}

Vector Car::GetWorldPosition() const { return drive_model ? drive_model->GetWorldPosition() : Vector(); }

bool Car::IsLeftFromSpline() const { return drive_model && drive_model->IsLeftFromSpline(); }

float Car::GetDistanceToNextSplinePoint() const {
    return drive_model ? drive_model->GetDistanceToNextSplinePoint() : 0.0f;
}

int Car::GetCurrentSplineId() const { return drive_model ? drive_model->GetCurrentSplineId() : 0; }

bool Car::IsDrivingBackwards() const { return drive_model && drive_model->IsDrivingBackwards(); }

bool Car::HasPassedLastSplineId() const { return drive_model && drive_model->HasPassedLastSplineId(); }

void Car::SetPassedLastSplineId(bool on) {
    if (drive_model) drive_model->SetPassedLastSplineId(on);
}

bool Car::IsCorrectDirection() const {
    // Computer cars always count as heading the right way.
    if (is_computer) return true;
    return drive_model && static_cast<Physics::CarPhysicsSelf const*>(drive_model)->IsCorrectDirection();
}

void Car::SetFakeMaxSpeed(float speed, int laneRange, float load) {
    // Only computer cars take a fake top speed; for others the call does nothing.
    if (is_computer && drive_model) static_cast<Physics::CarPhysicsKI*>(drive_model)->SetFakeMaxSpeed(speed, laneRange, load);
}
