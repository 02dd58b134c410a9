// The race cameras: camera type and cockpit, the chase camera, the intro
// shots and the countdown view, and the finish shots.
#include <algorithm>
#include <cmath>

#include "Car.h"
#include "EaseInOut.h"
#include "FModSound.h"
#include "GameData.h"
#include "GameText.h"
#include "MRace.h"
#include "PaintCanvas.h"
#include "RLevel.h"
#include "SVRandom.h"

namespace SVMath = SelvaEngine::SVMath;
using Matrix = SVMath::Matrix;
using Vector = SVMath::Vector;

namespace {

// Angles in this file are in turn units, 65536 to a full circle, so 16384 is a quarter turn and
// 32768 a half turn; this factor turns them into radians.
constexpr float kTurnToRadians = 6.283185307179586f / 65536.0f;

// Only the yaw argument of the rotation is set, so v turns about the vertical axis by `turnUnits`.
Vector RotateY(float turnUnits, Vector const& v) {
    Matrix r;
    SVMath::MatrixSetRotation(r, 0.0f, turnUnits * kTurnToRadians, 0.0f);
    return SVMath::MatrixRotateVector(r, v);
}

// v scaled to the given length; a zero vector stays zero.
Vector ScaledTo(Vector const& v, float length) {
    float const l = SVMath::VectorLength(v);
    return l > 0.0f ? v * (length / l) : Vector();
}

// Reads the first three entries of a matrix row; below, row 0 and row 2 serve as the car's
// sideways and lengthwise axes, the same entries read directly as m[0], m[2] and m[8], m[10].
Vector Row(Matrix const& m, int row) { return Vector(m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]); }

// The camera matrix looking from eye at target; nothing when they coincide.
bool LookAt(SelvaEngine::PaintCanvas* canvas, unsigned camera, Vector const& eye, Vector const& target) {
    // With no canvas, or with eye equal to target, the camera is left as it was because a look-at
    // has no direction; the up vector is always +y.
    if (!canvas) return false;
    Vector const d = target - eye;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return false;
    canvas->CameraSetLocal(camera, SVMath::MatrixGetLookAt(eye, target, Vector(0.0f, 1.0f, 0.0f)));
    return true;
}

// With no random generator every pick is 0, so random shot choices fall to the first option.
int NextInt(int n) { return GameData::random ? GameData::random->nextInt(n) : 0; }

}  // namespace

// Linear between the two ends: v = 180 gives 1.0 + 100 * 0.45 / 200 = 1.225; below 80 and from 280
// up the value is held at 1.0 and 1.45.
float MRace::ChaseFovTarget(int v) {
    if (v < 80) return 1.0f;
    if (v >= 280) return 1.45f;
    return 1.0f + static_cast<float>(v - 80) * 0.45000005f / 200.0f;
}

// Gate shots run -20, -19, -18, -17 and then 0; the brake shots run -10, -9 and then 0; -1 repeats
// itself; car shots cycle 0, 1, 2 ... 6 and back to 0, and any other value also leads to 0.
int MRace::NextIntroShot(int shot) {
    switch (shot) {
        case -20:
            return -19;
        case -19:
            return -18;
        case -18:
            return -17;
        case -17:
            return 0;
        case -10:
            return -9;
        case -9:
            return 0;
        case -1:
            return -1;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return shot + 1;
        default:
            return shot == 0 ? 1 : 0;
    }
}

void MRace::CarTarget(int car, Matrix& t, Vector& p, Vector& d) {
    // An index outside `cars` or a null entry yields the default Matrix, and position and
    // direction are then read from that matrix.
    Car* c = cars && car >= 0 && car < static_cast<int>(cars->length) ? (*cars)[car] : nullptr;
    t = c ? c->GetLookatMatrix() : Matrix();
    p = SVMath::MatrixGetPosition(t);
    d = SVMath::MatrixGetDir(t);
}

float MRace::CarHeight(int car) const {
    Car* c = cars && car >= 0 && car < static_cast<int>(cars->length) ? (*cars)[car] : nullptr;
    return c ? static_cast<float>(c->GetHeight()) : 0.0f;
}

void MRace::SetCamType(signed char type) {
    // A stored type out of range (a damaged save file) falls back to the first camera.
    int const t = type >= 0 && type < 3 ? type : 0;
    GameData::cam_type = t;
    // Bounded by both RaceCarCount() and the array length, so the ghost entries after the race
    // cars are not switched and a shorter array is not overrun.
    for (int i = 0; i < RaceCarCount() && cars && i < static_cast<int>(cars->length); ++i) {
        if ((*cars)[i]) (*cars)[i]->ToggleCockpitView(t == 2);
    }
    // The label is text 5, a space, then text 8 for the cockpit type or text 7 otherwise; missing
    // texts are skipped, and cam_label_ms goes back to 0 with each new label.
    cam_label = SelvaEngine::String();
    if (GameData::gameText) {
        SelvaEngine::String const* camera = GameData::gameText->getText(5);
        SelvaEngine::String const* name = GameData::gameText->getText(t == 2 ? 8 : 7);
        if (camera) cam_label += *camera;
        cam_label += SelvaEngine::String(" ", false);
        if (name) cam_label += *name;
    }
    cam_label_ms = 0;
    // -1 marks a missing ambience sound; parameter 0 is set to 1 for the cockpit and to 0 for the
    // other two types.
    if (ambience_sound != -1 && GameData::sound) GameData::sound->setParamValue(0, ambience_sound, t == 2 ? 1.0f : 0.0f);
    if (!canvas) return;
    Car* player = PlayerCar();
    // Type 2 uses the player's onboard camera only when the car has one; otherwise, even in
    // cockpit mode, the chase camera becomes current.
    if (t == 2 && player && player->GetOnboardCam() != Car::kNone) {
        canvas->CameraSetCurrent(player->GetOnboardCam());
    } else {
        canvas->CameraSetCurrent(chase_camera);
    }
}

// Called each frame for the chase camera: the field of view is moved toward its speed target, the
// camera_target transform is moved after the car, and the chase camera looks from it, raised by an
// offset that depends on speed, at the car.
void MRace::lookAt(int dt, int car) {
    Car* c = cars && car >= 0 && car < static_cast<int>(cars->length) ? (*cars)[car] : nullptr;
    if (!c || !reverse_view_ease) return;
    Matrix t;
    Vector p, d;
    CarTarget(car, t, p, d);
    float const f = ChaseFovTarget(c->GetSpeed(650));
    // The perspective is set again only when the target differs, with near plane 20 and the far
    // plane from GameData.
    if (f != chase_fov) {
        float const value = f > chase_fov ? std::max(chase_fov, f - 0.00225f) : std::min(chase_fov, f + 0.00225f);
        if (canvas) canvas->CameraSetPerspective(chase_camera, value, 20.0f, GameData::far_clipping_plane);
        chase_fov = value;
    }
    int const percent = c->GetSpeedPercent();
    // Eye lift from the speed percent: 147.5 up to 14 %, then 161 - 0.9 * percent (50 % gives
    // 116), and 98 above 69 %.
    float const e = percent > 69 ? 98.0f : (percent > 14 ? 161.0f - 0.9f * static_cast<float>(percent) : 147.5f);
    // Starts from the canvas transform when both canvas and handle exist, otherwise from the
    // stored copy, so the follow still runs without a canvas.
    Matrix cm = canvas && camera_target != kNoHandle ? canvas->TransformGetLocal(camera_target) : camera_target_local;
    bool const cockpit = GameData::cam_type == 2;
    // During the countdown outside the cockpit the target is only stored; it is neither moved nor
    // looked through here.
    if (countdown_ms > 0 && !cockpit) {
        camera_target_local = cm;
        return;
    }
    bool const b = c->IsDrivingBackwards();
    // reverse_view still holds last call's state, so the yaw ease is given a new range only when
    // backward driving starts or stops: toward a half turn on the side chosen by IsLeftFromSpline,
    // or back to 0.
    if (b && !reverse_view) {
        reverse_yaw_target = c->IsLeftFromSpline() ? 32768 : -32768;
        reverse_view_ease->SetRange(static_cast<float>(reverse_yaw), static_cast<float>(reverse_yaw_target));
    } else if (!b && reverse_view) {
        reverse_view_ease->SetRange(static_cast<float>(reverse_yaw), 0.0f);
    }
    bool const finished = Has(kFinished);
    if (GameData::cam_type == 1 || GameData::cam_type == 2) {
        bool const turning = b || reverse_yaw != 0;
        // The yaw advances only while it is not yet at its goal, by 128 ease units per ms.
        if (turning && (b ? reverse_yaw != reverse_yaw_target : reverse_yaw != 0)) {
            reverse_view_ease->Increase(static_cast<float>(dt) * 128.0f);
            reverse_yaw = static_cast<int>(reverse_view_ease->GetValue());
        }
        float g = 110.0f, k = 100.0f;
        if (finished) {
            // As finish_timer_ms goes from 3500 to 0, k rises from 90 to 3590, so the follow slows
            // after the finish; below 0 it stays at 3590.
            k = finish_timer_ms < 0 ? 3590.0f : static_cast<float>(3500 - finish_timer_ms + 90);
            g = k + 10.0f;
        }
        // Moves the target by 2 / k of its gap to a point just behind the car (p - d / g); with k
        // = 100 that is 2 % per call.
        cm.m[3] += (p.x - d.x / g - camera_target_local.m[3]) * 2.0f / k;
        cm.m[11] += (p.z - d.z / g - camera_target_local.m[11]) * 2.0f / k;
        chase_target = p;
        // The horizontal offset from target to car is rescaled to 4096 / (chase_distance *
        // chase_camera_factor); with 2.1 and a factor of 1 the camera stays about 1950 units
        // behind the car.
        Vector w(p.x - cm.m[3], 0.0f, p.z - cm.m[11]);
        float const l = SVMath::VectorLength(w);
        if (l != 0.0f) {
            // After the finish the distance shrinks with finish_timer_ms / 3500, clamped to
            // 0.45..1, so it goes down to 0.945.
            chase_distance = finished ? 2.1f * std::clamp(static_cast<float>(finish_timer_ms) / 3500.0f, 0.45f, 1.0f)
                                      : 2.1f;
            // q is the pitch as a percent of max_pitch; above 50 the distance shrinks by 0.03 %
            // per point, so q = 100 gives a factor of 0.985.
            int const q = c->max_pitch != 0.0f ? static_cast<int>(c->pitch * 100.0f / c->max_pitch) : 0;
            if (q > 50) chase_distance *= 1.0f - static_cast<float>(q - 50) * 0.0003f;
            w = w * (4096.0f / (l * chase_distance * chase_camera_factor));
        }
        cm.m[3] = p.x - w.x;
        cm.m[11] = p.z - w.z;
        cm.m[7] = p.y + c->GetAddY() * 2.5f;
        // While turning around, the smoothed position is replaced: the camera sits straight behind
        // the car's direction rotated by reverse_yaw, including its height.
        if (turning) {
            chase_distance = 2.1f;
            Vector const u = ScaledTo(RotateY(static_cast<float>(reverse_yaw), d), 4096.0f / (2.1f * chase_camera_factor));
            cm.m[3] = p.x - u.x;
            cm.m[7] = p.y - u.y;
            cm.m[11] = p.z - u.z;
        }
    } else {
        // Camera type 0 moves each axis by 9 / g of its gap, about 13 % per call at g = 70; the
        // height aims 10 above the car, less d.y / 70.
        float g = 70.0f, k = 80.0f;
        if (finished) {
            g = finish_timer_ms < 0 ? 3590.0f : static_cast<float>(3500 - finish_timer_ms + 90);
            k = g + 10.0f;
        }
        cm.m[3] += (p.x - d.x / k - cm.m[3]) * 9.0f / g;
        cm.m[7] += (-d.y / 70.0f + p.y + 10.0f - cm.m[7]) * 9.0f / g;
        cm.m[11] += (p.z - d.z / k - cm.m[11]) * 9.0f / g;
    }
    reverse_view = b;
    if (canvas && camera_target != kNoHandle) canvas->TransformSetLocal(camera_target, cm);
    // This point is reached with countdown_ms > 0 only in the cockpit, and there the look-at is
    // skipped.
    if (countdown_ms < 1) LookAt(canvas, chase_camera, Vector(cm.m[3], cm.m[7] + e, cm.m[11]), p);
    camera_target_local = cm;
}

// Each shot sets an eye e and an aim point a around car `car`. `ease` carries the shot's moving
// value and `fade` its fade; the shot ends once the fade is back at 255, and NextIntroShot then
// picks the next one.
void MRace::UpdateIntroCamera(int dt, int car) {
    if (!fade || !tutorial_arrow_ease) return;
    Matrix t;
    Vector p, d;
    CarTarget(car, t, p, d);
    work_matrix = camera_matrix = t;
    Vector e = p, a = p;
    Car* c = cars && car >= 0 && car < static_cast<int>(cars->length) ? (*cars)[car] : nullptr;
    float const w = c ? static_cast<float>(c->GetWidth()) : 0.0f;
    float const h = c ? static_cast<float>(c->GetHeight()) : 0.0f;
    float const l = c ? static_cast<float>(c->GetLength()) : 0.0f;
    Vector const r0 = Row(t, 0), r2 = Row(t, 2);
    SelvaEngine::EaseInOut& ease = *tutorial_arrow_ease;
    int const pins = level ? level->GetNumPins() : 0;
    bool first = false;
    // The first call of a shot turns the fade to run from 255 down to 0, and `first` lets start()
    // set the ease range and the shot length exactly once.
    if (fade->GetMaxValue() != 0.0f && !intro_shot_started) {
        fade->SetRange(255.0f, 0.0f);
        intro_shot_started = true;
        first = true;
        // The slalom's gate shots need gates; without any the intro starts at the car.
        if ((intro_shot == -19 || intro_shot == -18 || intro_shot == -17) && pins == 0) intro_shot = 0;
    }
    // Length 3500 gives intro_speed = 1 / 3500, so at the ease rate below a shot moves its ease by
    // 32768 over its length.
    auto start = [&](float from, float to, int length) {
        if (!first) return;
        ease.SetRange(from, to);
        intro_shot_ms = length;
        intro_speed = 1.0f / static_cast<float>(length);
    };
    switch (intro_shot) {
        case 1: {
            // The eye stays w + 350 to one side and slides lengthwise from -0.4 of the car's
            // length to 0, while the aim point runs ahead of the car by the same side offset.
            start(-0.4f * l, 0.0f, 3500);
            float const W = ease.GetValue(), o = w + 350.0f;
            e.x = p.x - W * t.m[8] - o * t.m[0];
            e.z = p.z - W * t.m[10] - o * t.m[2];
            e.y = 0.85f * h;
            a = p + 0.35f * l * r2 + o * r0;
            break;
        }
        case 2: {
            start(15.0f, 0.75f * h, 4000);
            float const W = ease.GetValue(), o = l + 50.0f, q = w + 50.0f;
            e.x = p.x - 0.9f * o * t.m[8] - q * t.m[0];
            e.z = p.z - 0.9f * o * t.m[10] - q * t.m[2];
            e.y = 0.45f * h;
            a.y = W;
            break;
        }
        case 3: {
            start(0.45f * l, -0.85f * l, 4500);
            float const W = ease.GetValue(), o = w + 150.0f;
            e = p + W * r2 + o * r0;
            e.y = 2.0f * e.y + std::max(0.0f, 0.5f * W);
            break;
        }
        case 4: {
            // Orbits a point 0.55 lengths behind the car's centre at 4096 / 8.5 (about 482) from
            // it, turning from -12000 to -500 turn units.
            start(-12000.0f, -500.0f, 3800);
            float const W = ease.GetValue();
            a = p - 0.55f * l * r2;
            Matrix r;
            SVMath::MatrixSetRotation(r, 0.0f, W * kTurnToRadians, 0.0f);
            Matrix target = t;
            SVMath::MatrixSetTranslation(target, a);
            r *= target;
            Vector const u = ScaledTo(SVMath::MatrixRotateVector(r, d), 4096.0f / 8.5f);
            e = a - u;
            break;
        }
        case 5: {
            start(-0.75f * l, 0.25f * l, 4000);
            float const W = ease.GetValue(), o = w + 300.0f;
            e = p + W * r2 + o * r0;
            e.y = 1.5f * e.y;
            break;
        }
        case 6: {
            start(15000.0f, 35000.0f, 4200);
            e = p - ScaledTo(RotateY(ease.GetValue(), d), 4096.0f / 8.25f);
            break;
        }
        case -20: {
            start(0.33f * h, 1.75f * h, 3500);
            if (first) intro_pin = pins;
            e = p + (l + 50.0f) * r2;
            e.y = ease.GetValue();
            break;
        }
        case -19: {
            int x0, z0, ex, ez;
            // The gate shots are reached only with pins > 0 (see the checks at a shot's start and
            // after advancing), and that needs a level.
            level->GetSlalomCoords(0, x0, z0, ex, ez);
            // Quarter-turn orbit of the first gate; the height bonus dips mid-shot, e.g. with 3600
            // ms and 900 ms left it is 500 * (1 - 0.25) = 375, with 500 at both ends and 250
            // halfway.
            start(0.0f, 16384.0f, 3600);
            Vector const gate(static_cast<float>(x0), 15.0f, static_cast<float>(z0));
            work_matrix = Matrix();
            SVMath::MatrixSetTranslation(work_matrix, gate);
            e = gate - ScaledTo(RotateY(ease.GetValue(), Vector(0.0f, 0.0f, 1.0f)), 4096.0f / (1.3f * chase_camera_factor));
            if (canvas && camera_target != kNoHandle) {
                Matrix m = canvas->TransformGetLocal(camera_target);
                SVMath::MatrixSetTranslation(m, e);
                canvas->TransformSetLocal(camera_target, m);
            }
            float const s = intro_speed, tt = static_cast<float>(intro_shot_ms);
            e.y += tt > 0.5f / s ? 500.0f * s * tt : 500.0f * s * (1.0f / s - tt);
            break;
        }
        case -18: {
            int x0, z0, x1, z1, ex, ez;
            level->GetSlalomCoords(0, x0, z0, ex, ez);
            level->GetSlalomCoords(pins > 1 ? 1 : 0, x1, z1, ex, ez);
            // The eye travels along x from gate to gate; when it is within 50000 of the next
            // gate's x the ease is aimed at the following gate, and past the last gate the fade is
            // pushed to its max value.
            start(static_cast<float>(x0), static_cast<float>(x1), 4500);
            if (first) intro_pin = 0;
            ease.Increase(100.0f);
            float const W = ease.GetValue();
            int px, pz;
            level->GetSlalomCoords(intro_pin, px, pz, ex, ez);
            e = Vector(W, 150.0f, static_cast<float>(pz));
            if (intro_pin + 1 < pins) {
                int nx, nz;
                level->GetSlalomCoords(intro_pin + 1, nx, nz, ex, ez);
                if (std::fabs(W - static_cast<float>(nx)) < 50000.0f) {
                    ++intro_pin;
                    ease.SetRange(W, static_cast<float>(nx));
                }
            } else {
                fade->SetToMaxValue();
            }
            break;
        }
        case -17: {
            int lx, lz, ex, ez;
            if (first) intro_pin = pins - 1;
            level->GetSlalomCoords(pins - 1, lx, lz, ex, ez);
            int fx1, fz1, fx2, fz2;
            level->GetFinishLineCoords(fx1, fz1, fx2, fz2);
            float const f = static_cast<float>(fx1);
            // Slides from the last gate's x to a quarter past the finish line's first x, while the
            // height rises from 150 to 450 as the time left runs out.
            start(static_cast<float>(lx), f + (f - static_cast<float>(lx)) * 0.25f, 4500);
            e = Vector(ease.GetValue(), (1.0f - static_cast<float>(intro_shot_ms) * intro_speed) * 300.0f + 150.0f, p.z);
            break;
        }
        case -10: {
            // Orbits the brake target from a half turn to three quarters; chase_distance shrinks
            // from 2.5725 to 0.735 and the height bonus grows from 0.5 h to 1.5 h.
            start(-32768.0f, -49152.0f, 3000);
            a = Vector(level ? static_cast<float>(level->getBrakeTargetX()) : 0.0f, 10.0f,
                       level ? static_cast<float>(level->getBrakeTargetZ()) : 0.0f);
            float const s = intro_speed, tt = std::max(0.0f, static_cast<float>(intro_shot_ms));
            chase_distance = (s * tt * 2.1f * 2.5f + 2.1f) * 0.35f;
            e = a - ScaledTo(RotateY(ease.GetValue(), Vector(0.0f, 0.0f, 1.0f)),
                             4096.0f / (chase_distance * chase_camera_factor));
            e.y += 1.5f * h - s * tt * h;
            break;
        }
        case -9: {
            float const bx = level ? static_cast<float>(level->getBrakeTargetX()) : 0.0f;
            float const cx = c ? c->GetWorldX() : 0.0f;
            float const dd = cx - bx < 1.0f ? (bx - cx) * 1.05f : (cx - bx) * 1.05f;
            // Pulls in from about 1.05 times the x gap between car and brake target to one car
            // length.
            start(dd, l, 3500);
            float const W = ease.GetValue();
            e = p - W * r2;
            e.y += 1.5f * h;
            a = p - 0.75f * W * r2;
            break;
        }
        case -1: {
            // Shot -1 repeats itself and is never faded out (see the check below), so it holds
            // until intro_shot is changed elsewhere.
            start(19500.0f, 16500.0f, 4500);
            Matrix r;
            // Turned by the start direction, so the view stands behind the car on either kind of track.
            SVMath::MatrixSetRotation(r, 0.0f, 0.0f, static_cast<float>(start_dir_sign) * ease.GetValue() * kTurnToRadians);
            chase_distance = 2.1f;
            e = p - ScaledTo(SVMath::MatrixRotateVector(r, SVMath::MatrixGetUp(t)), 4096.0f / (2.1f * chase_camera_factor));
            if (canvas && camera_target != kNoHandle) {
                Matrix m = canvas->TransformGetLocal(camera_target);
                SVMath::MatrixSetTranslation(m, e);
                canvas->TransformSetLocal(camera_target, m);
            }
            e.y += 146.0f;
            break;
        }
        default: {
            // Any unknown shot number starts over as car shot 0.
            intro_shot = 0;
            start(0.0f, 1.1f * w, 4000);
            float const W = ease.GetValue(), o = 1.05f * l, u = W - 0.5f * w;
            e.x = p.x - o * t.m[8] + u * t.m[0];
            e.z = p.z - o * t.m[10] + u * t.m[2];
            e.y = 0.45f * h * 1.65f;
            a.x = p.x + o * t.m[8];
            a.z = p.z + o * t.m[10];
            a.y = 0.45f * h * 0.85f;
            break;
        }
    }
    // The shot ends when the fade has climbed back to 255 as its max; gate shots that follow are
    // skipped when the level has no pins.
    if (fade->GetValue() == fade->GetMaxValue() && fade->GetMaxValue() == 255.0f) {
        intro_shot = NextIntroShot(intro_shot);
        if ((intro_shot == -19 || intro_shot == -18 || intro_shot == -17) && pins == 0) intro_shot = 0;
        intro_shot_started = false;
    }
    // Once 1500 ms or less are left, the fade is turned around to rise to 255; the min check keeps
    // this to one turn per shot.
    if (intro_shot != -1 && intro_shot_ms <= 1500 && fade->GetMinValue() != 0.0f) fade->SetRange(0.0f, 255.0f);
    intro_shot_ms -= dt;
    fade->Increase(static_cast<float>(dt) * 32768.0f * 0.00066666666f);
    ease.Increase(static_cast<float>(dt) * 32768.0f * intro_speed);
    LookAt(canvas, chase_camera, e, a);
}

void MRace::PlaceFinishShot(Matrix const& t, Vector const& p, Vector const& d, int car) {
    float const h = CarHeight(car);
    if (finish_shot == 2) {
        // Orbit shot: the distance shrinks from (2.625 + 2.1) * 0.75 to 2.1 * 0.75 as the shot's
        // time runs out.
        chase_distance = (std::max(0.0f, static_cast<float>(intro_shot_ms)) * intro_speed * 2.1f * 1.25f + 2.1f) * 0.75f;
        Vector const u = ScaledTo(RotateY(tutorial_arrow_ease ? tutorial_arrow_ease->GetValue() : 0.0f, d),
                                  4096.0f / (chase_distance * chase_camera_factor));
        Vector const cpos = p - u;
        LookAt(canvas, chase_camera, Vector(cpos.x, h + 25.0f, cpos.z), p);
        return;
    }
    Car* player = PlayerCar();
    float const w = player ? static_cast<float>(player->GetWidth()) : 0.0f;
    float const l = player ? static_cast<float>(player->GetLength()) : 0.0f;
    bool const one = finish_shot == 1;
    // Shot 1 stands 5.2 player-car lengths back and 0.25..0.99 widths to one side; shot 0 stands 3
    // lengths back and 0.5..1.24 widths to the other; the height is absolute, not relative to p.
    Vector cpos = p + (one ? -5.2f : -3.0f) * l * Row(t, 2);
    float const x = one ? -(static_cast<float>(NextInt(75)) * 0.01f + 0.25f) * w
                        : w * (0.5f + static_cast<float>(NextInt(75)) * 0.01f);
    cpos = cpos + x * Row(t, 0);
    // The lift ease is zeroed so that UpdateFinishCamera starts the fixed shots without any rise.
    if (tutorial_arrow_ease) tutorial_arrow_ease->SetRange(0.0f, 0.0f);
    LookAt(canvas, chase_camera, Vector(cpos.x, h + (one ? 25.0f : 15.0f), cpos.z), p);
}

void MRace::SetFinishCamera(int car) {
    int const type = GameData::race_type;
    // Race type 2 always orbits; type 1 picks shot 0 or 1; the other types pick 0, 1 or 2. The
    // shot is placed around car 0, while `car` supplies only the height.
    finish_shot = type == 2 ? 2 : (type == 1 ? NextInt(2) : NextInt(3));
    Matrix t;
    Vector p, d;
    CarTarget(0, t, p, d);
    work_matrix = t;
    if (canvas) canvas->CameraSetPerspective(chase_camera, 1.0f, 20.0f, GameData::far_clipping_plane);
    if (finish_shot == 2) {
        // The orbit runs a full turn in a random direction, the ease going from 0 to ±65536.
        reverse_yaw_target = NextInt(10) < 5 ? -65536 : 65536;
        if (tutorial_arrow_ease) tutorial_arrow_ease->SetRange(0.0f, static_cast<float>(reverse_yaw_target));
    }
    PlaceFinishShot(t, p, d, car);
}

void MRace::UpdateFinishCamera(int dt, int car) {
    if (!tutorial_arrow_ease) return;
    Matrix t;
    Vector p, d;
    if (finish_shot == 2) {
        // The orbit advances by 8 ease units per ms and is placed again around car 0 on each call.
        tutorial_arrow_ease->Increase(static_cast<float>(dt) * 8.0f);
        CarTarget(0, t, p, d);
        PlaceFinishShot(t, p, d, car);
        return;
    }
    if (!canvas) return;
    CarTarget(car, t, p, d);
    Matrix cm = canvas->CameraGetLocal(chase_camera);
    Car* c = cars && car >= 0 && car < static_cast<int>(cars->length) ? (*cars)[car] : nullptr;
    float const w = c ? static_cast<float>(c->GetWidth()) : 0.0f;
    float const dist = SVMath::VectorLength(SVMath::MatrixGetPosition(cm) - p);
    // Closer than 1.5 widths the camera is lifted; e.g. with w = 200 and dist = 250, k = min(1000
    // / 250, 10) = 4; farther away the ease is turned back toward 0.
    if (dist < 1.5f * w) {
        // Right on top of the car the lift is as fast as it gets.
        float const k = dist > 0.0f ? std::min(5.0f * w / dist, 10.0f) : 10.0f;
        tutorial_arrow_ease->SetRange(0.0f, k);
    } else if (tutorial_arrow_ease->GetMaxValue() != 0.0f) {
        tutorial_arrow_ease->SetRange(tutorial_arrow_ease->GetValue(), 0.0f);
    }
    tutorial_arrow_ease->Increase(static_cast<float>(dt) * 256.0f);
    float const v = tutorial_arrow_ease->GetValue();
    // The lift adds v to the height and half of v to x and z, accumulating on the camera's current
    // local matrix with each call.
    cm.m[3] += 0.5f * v;
    cm.m[7] += v;
    cm.m[11] += 0.5f * v;
    canvas->CameraSetLocal(chase_camera, cm);
}
