// A car's sounds: engine, start, shifts and brake, rolling and tyre sounds,
// impacts and scrapes, the ambience and the reverb of tunnels and cockpit.
#include <algorithm>
#include <cassert>
#include <cstdio>

#include "Car.h"
#include "FModSound.h"
#include "GameData.h"
#include "Physics/CarPhysics.h"
#include "SVRandom.h"

using SelvaEngine::SVMath::Vector;

namespace {

// Event ids used directly on the sound service and shared by every car, unlike the per-car ids
// stored by SoundSetSounds, so a stop or pause of one of them acts on that one event whichever car
// started it.
enum FixedSound { kImpact = 13, kAmbience = 15, kScrape = 22, kBrakeSqueal = 23 };
// Indexed by the surface code from SoundEngine; codes 0 and 4 share one event, and a code outside
// 0..4 falls back to that same event there.
constexpr int kRollingSounds[5] = {25, 27, 26, 28, 25};  // by surface code 0..4

FModSound* Sound() { return GameData::sound; }

// A negative id means the car has no such sound, so the service is never asked about it.
bool Playing(int id) { return id >= 0 && Sound()->isPlaying(id); }

void StopNow(int id) {
    if (id >= 0) Sound()->stop(id, true);
}

// Gives the generator's nextInt(100), or 0 when GameData has no generator.
int Roll100() { return GameData::random ? GameData::random->nextInt(100) : 0; }

}  // namespace

// Takes ownership of both band arrays and frees the previous ones unless the same pointer comes
// back. With sounds enabled, each band is rescaled in place from rpm to a percent of maxRPM, e.g.
// 2000..6000 with maxRPM 8000 becomes 25..75. The loop runs over gear_count, so the gear count
// must be set first and each array needs that many entries.
void Car::SoundSetSounds(int engine, int slide, int start, int* rpmStart, int* rpmEnd, int maxRPM, int brake, int shift,
                         int shiftOther) {
    // The car owns the bands whether or not it plays sounds.
    if (rpmStart != rpm_sound_start) delete[] rpm_sound_start;
    if (rpmEnd != rpm_sound_end) delete[] rpm_sound_end;
    rpm_sound_start = rpmStart;
    rpm_sound_end = rpmEnd;
    // A car without sounds keeps its bands in rpm and stores no sound ids.
    if (!sounds_enabled) return;
    engine_sound = engine;
    slide_sound = slide;
    start_sound = start;
    brake_sound = brake;
    shift_sound = shift;
    shift_sound_other = shiftOther;
    max_rpm = maxRPM;
    if (!rpm_sound_start || !rpm_sound_end) return;
    for (int i = 0; i < gear_count; ++i) {
        if (rpm_sound_start[i] < kMinRpm)
            std::fprintf(stderr, "rpm_sound_start KLEINER: gang: %i; rpmS: %i; maxRPM: %i\n", i, rpm_sound_start[i], maxRPM);
        if (rpm_sound_end[i] > maxRPM)
            std::fprintf(stderr, "\trpm_sound_end groesser: gang: %i; rpmS: %i; maxRPM: %i\n", i, rpm_sound_end[i], maxRPM);
        assert(rpm_sound_start[i] >= kMinRpm && rpm_sound_end[i] <= maxRPM);
        // A maxRPM of zero or below sets both ends to 0 instead of dividing by it.
        rpm_sound_start[i] = maxRPM > 0 ? static_cast<int>(rpm_sound_start[i] * 100.0f / maxRPM) : 0;
        rpm_sound_end[i] = maxRPM > 0 ? static_cast<int>(rpm_sound_end[i] * 100.0f / maxRPM) : 0;
    }
}

void Car::SoundSetClutchSlip(int chance, int, float factor) {
    clutch_slip_chance = chance;
    clutch_slip_factor = factor;
    // Roll100() + 1 lies in 1..100, so slip is chosen for `chance` of 100 rolls: with chance 30
    // the rolls 70..99 give 71..100, all above 70. Without a generator the roll is 0 and slip
    // needs a chance of at least 100.
    clutch_slip = Roll100() + 1 > 100 - chance;
}

// Plays each event at near-zero volume and stops it at once, so the service loads it before the
// race; the tiny volume stays set until SoundStartEngine sets 1.0 again.
void Car::SoundPrefetch() {
    if (!sounds_enabled || engine_sound < 0 || !Sound()) return;
    for (int id : {start_sound, engine_sound}) {
        if (id < 0) continue;
        Sound()->setSoundVolume(id, 0.000001f);
        Sound()->play(id, nullptr, nullptr);
        StopNow(id);
    }
}

// The engine_running check keeps a second call from restarting the events. Parameter 1 starts at
// 0.5, the same neutral load that SoundEngine centres on, and parameter 0 starts at kMinRpm's
// value of 800.
void Car::SoundStartEngine() {
    if (!sounds_enabled || engine_sound < 0 || engine_running || !Sound()) return;
    if (start_sound >= 0) Sound()->setSoundVolume(start_sound, 1.0f);
    Sound()->setSoundVolume(engine_sound, 1.0f);
    engine_running = true;
    if (start_sound >= 0) Sound()->play(start_sound, nullptr, nullptr);
    // The service keeps no parameters for an event that never played: set them once it runs.
    Sound()->play(engine_sound, nullptr, nullptr);
    Sound()->setParamValue(0, engine_sound, 800.0f);
    Sound()->setParamValue(1, engine_sound, 0.5f);
    Sound()->setParamValue(2, engine_sound, 0.0f);
}

// Runs even with sounds disabled. surface_sound goes to -1 so SoundEngine starts a rolling sound
// again. The slide and squeal playing flags are left as they are; SoundReset clears them.
void Car::SoundStop() {
    if (engine_sound < 0 || !Sound()) return;
    // The start sound stops too while it still plays: nothing of the car outlasts a stop.
    if (start_sound_paused || Playing(start_sound)) StopNow(start_sound);
    start_sound_paused = false;
    StopNow(engine_sound);
    engine_running = engine_paused = false;
    StopNow(surface_sound);
    surface_sound = -1;
    StopNow(slide_sound);
    if (Playing(kBrakeSqueal)) StopNow(kBrakeSqueal);
    if (!is_computer && Playing(kAmbience)) StopNow(kAmbience);
    if (Playing(kScrape)) StopNow(kScrape);
}

// engine_paused, start_sound_paused and ambience_paused record what was paused so SoundResume
// resumes only that. The scrape is stopped, not paused; SoundHit starts it again on the next hit
// chain.
void Car::SoundPause() {
    if (!Sound()) return;
    if (engine_running) {
        if (Playing(start_sound)) {
            Sound()->pause(start_sound);
            start_sound_paused = true;
        }
        Sound()->pause(engine_sound);
        if (Playing(surface_sound)) Sound()->pause(surface_sound);
        engine_paused = true;
    }
    if (Playing(slide_sound)) Sound()->pause(slide_sound);
    if (Playing(kBrakeSqueal)) Sound()->pause(kBrakeSqueal);
    if (!is_computer && Playing(kAmbience)) {
        Sound()->pause(kAmbience);
        ambience_paused = true;
    }
    if (Playing(kScrape)) StopNow(kScrape);
    Sound()->disableReverb();
}

// Slide and squeal resume by the playing flags kept in SoundUpdate. Reverb follows the same order
// as SoundToggleCamType: cockpit first, then tunnel, otherwise it stays disabled from SoundPause.
void Car::SoundResume() {
    if (!Sound()) return;
    if (engine_paused) {
        if (start_sound_paused) {
            Sound()->resume(start_sound);
            start_sound_paused = false;
        }
        Sound()->resume(engine_sound);
        if (surface_sound >= 0) Sound()->resume(surface_sound);
        engine_paused = false;
    }
    if (slide_sound_playing && slide_sound >= 0) Sound()->resume(slide_sound);
    if (brake_squeal_playing) Sound()->resume(kBrakeSqueal);
    if (!is_computer && ambience_paused) {
        Sound()->resume(kAmbience);
        ambience_paused = false;
    }
    if (cockpit_view) {
        Sound()->enableReverb(1);
    } else if (in_tunnel) {
        Sound()->enableReverb(0);
    }
}

// The rolling sound gets 0.99 or 0.01 rather than 1 or 0, matching SoundEngine when it starts one.
// The impact's parameter 1 set here holds for dynamic hits too, since SoundHit sets it only for
// wall hits.
void Car::SoundToggleCamType(bool cockpit) {
    if (!sounds_enabled || !Sound()) return;
    float const c = cockpit ? 1.0f : 0.0f;
    if (engine_sound >= 0) Sound()->setParamValue(3, engine_sound, c);
    if (surface_sound >= 0) Sound()->setParamValue(0, surface_sound, cockpit ? 0.99f : 0.01f);
    if (brake_skid) Sound()->setParamValue(1, kScrape, c);
    if (slide_sound >= 0) Sound()->setParamValue(1, slide_sound, c);
    if (!is_computer) Sound()->setParamValue(0, kAmbience, c);
    if (cockpit) {
        Sound()->enableReverb(1);
    } else if (in_tunnel) {
        Sound()->enableReverb(0);
    } else {
        Sound()->disableReverb();
    }
    Sound()->setParamValue(1, kImpact, c);
}

// Clears every flag SoundStop leaves and ends with reverb 0 enabled.
void Car::SoundReset() {
    if (!Sound()) return;
    SoundStop();
    surface_sound = -1;
    engine_running = engine_paused = start_sound_paused = ambience_paused = false;
    slide_sound_playing = brake_squeal_playing = false;
    hit_count = 0;
    brake_pressed = clutch_slip = false;
    surface_sound_source = 0;
    Sound()->enableReverb(0);
}

// r is a percent of max_rpm. In a forward gear it moves through the band by gear_percent, e.g.
// band 25..75 at 40 gives 25 + 50 * 40 * 0.01 = 45, which sends 45 * 8000 * 0.01 = 3600 with
// max_rpm 8000. Load is the speed change over twice the highest acceleration plus 0.5, so a change
// equal to that acceleration gives 1.0.
void Car::SoundEngine(Vector* at) {
    Physics::CarPhysics const& model = *drive_model;
    int const g = model.GetCurrentGear();
    float r = 0.0f, load = 0.0f;
    if (rpm_sound_start && rpm_sound_end && gear_count > 0) {
        if (g >= 1) {
            // Gears above gear_count use the last band.
            int const i = std::min(g, int(gear_count)) - 1;
            int const s = rpm_sound_start[i], e = rpm_sound_end[i];
            r = s + ((e - s) * gear_percent) * 0.01f;
            float const top = model.GetHighestAcceleration();
            load = top != 0.0f ? (frame_speed - prev_frame_speed) * 0.5f / top + 0.5f : 0.5f;
            // Slip lowers r only in first gear below 40 percent; leaving that range clears it,
            // while gear 0 or below rolls it again each call.
            if (clutch_slip && g == 1 && r < 40.0f) {
                r *= clutch_slip_factor;
            } else {
                clutch_slip = false;
            }
        } else {
            r = rpm_sound_start[0] + model.SoundGetGearPercent() * (rpm_sound_end[0] - rpm_sound_start[0]) * 0.01f;
            load = (frame_speed - 0.5f * prev_frame_speed) * -8.1f;
            clutch_slip = Roll100() + 1 > 100 - clutch_slip_chance;
        }
    }
    // Value 1 plays the shift sound unless the current gear is first; any other non-zero value
    // plays shift_sound_other; load drops to 0 while shifting.
    signed char const shifting = model.IsShifting();
    if (shifting == 1) {
        if (g != 1 && shift_sound >= 0) Sound()->play(shift_sound, at, nullptr);
        load = 0.0f;
    } else if (shifting != 0) {
        if (shift_sound_other >= 0) Sound()->play(shift_sound_other, at, nullptr);
        load = 0.0f;
    } else if (brake_pressed) {
        // The brake press is consumed once even when no sound plays.
        brake_pressed = false;
        if (g > 1 && r > 0.75f && brake_sound >= 0) Sound()->play(brake_sound, at, nullptr);
    }
    Sound()->updateEvent3DAttributes(engine_sound, at, nullptr, false);
    // r is capped at 99.5 percent and load clamped to 0..1.
    Sound()->setParamValue(0, engine_sound, std::min(r, 99.5f) * max_rpm * 0.01f);
    Sound()->setParamValue(1, engine_sound, std::min(std::max(load, 0.0f), 1.0f));
    // Computer cars get only position, rpm and load; rolling, surface and tunnel sound belong to
    // the player's car.
    if (is_computer) return;

    float const top = model.GetMaxSpeed();
    float const speed = model.GetCurrentSpeed();
    // Reaches 0.9 at top speed, e.g. half of top speed gives 0.45; reversing gives 0.
    float const rolling = top != 0.0f ? std::max(0.0f, speed * 0.9f / top) : 0.0f;
    Sound()->setParamValue(2, engine_sound, rolling);
    // surface_a wins when non-zero, placed at the wheel at wheel_x if surface_b differs; otherwise
    // a non-zero surface_b is placed at the mirrored wheel; with neither the sound stays at the
    // car.
    surface_sound_source = 0;
    int code = 0;
    if (surface_a != 0) {
        code = surface_a;
        if (surface_b != surface_a) surface_sound_source = 1;
    } else if (surface_b != 0) {
        code = surface_b;
        surface_sound_source = 2;
    }
    int const id = (code >= 0 && code <= 4) ? kRollingSounds[code] : 25;
    // The rolling event restarts only when the surface changes its id.
    if (id != surface_sound) {
        if (Playing(surface_sound)) StopNow(surface_sound);
        Sound()->play(id, nullptr, nullptr);
        Sound()->setParamValue(0, id, cockpit_view ? 0.99f : 0.01f);
    }
    surface_sound = id;
    Sound()->setParamValue(1, id, rolling);
    Vector wheel = surface_sound_source == 1   ? WheelPoint(wheel_x, axle_z_front)
                   : surface_sound_source == 2 ? WheelPoint(wheel_x_mirrored, axle_z_front)
                                               : *at;
    Sound()->updateEvent3DAttributes(id, &wheel, nullptr, false);

    // Only reads was_in_tunnel, so this transition repeats on each call until it matches
    // in_tunnel. The cockpit keeps its own reverb.
    if (in_tunnel && !was_in_tunnel) {
        if (!cockpit_view) Sound()->enableReverb(0);
        if (Playing(kAmbience)) {
            Sound()->pause(kAmbience);
            ambience_paused = true;
        }
    } else if (!in_tunnel && was_in_tunnel) {
        if (!cockpit_view) Sound()->disableReverb();
        if (ambience_paused) {
            Sound()->resume(kAmbience);
            ambience_paused = false;
        }
    }
}

// Hits that come within kHitCooldownMs of the previous one raise hit_count; a later hit resets it
// to 0. Counts 0..5 play single impacts, louder in parameter 0 the slower the car (half speed
// gives 0.5); from the sixth linked hit the continuous scrape takes over with share itself.
void Car::SoundHit(bool wall, Vector* at) {
    float const top = GetPhysicsMaxSpeed();
    float const share = top != 0.0f ? GetPhysicsSpeed() / top : 0.0f;
    float const cockpit = cockpit_view ? 1.0f : 0.0f;
    hit_count = hit_cooldown_ms > 0 ? hit_count + 1 : 0;
    hit_cooldown_ms = kHitCooldownMs;
    if (hit_count <= 5) {
        Sound()->setParamValue(0, kImpact, 1.0f - share);
        if (wall) Sound()->setParamValue(1, kImpact, cockpit);
        Sound()->play(kImpact, at, nullptr);
        return;
    }
    Sound()->setParamValue(0, kScrape, share);
    if (Sound()->isPlaying(kScrape)) {
        Sound()->updateEvent3DAttributes(kScrape, at, nullptr, false);
    } else {
        Sound()->play(kScrape, at, nullptr);
    }
    if (wall) Sound()->setParamValue(1, kScrape, cockpit);
}

void Car::SoundUpdate(unsigned dt) {
    if (!sounds_enabled || !Sound() || !drive_model) return;
    // Computer cars sound from their root, the player's car from the look-at matrix.
    Vector at = is_computer ? SelvaEngine::SVMath::MatrixGetPosition(RootMatrix())
                            : SelvaEngine::SVMath::MatrixGetPosition(GetLookatMatrix());
    if (engine_running && engine_sound >= 0) SoundEngine(&at);

    // kBrakeSqueal is one shared event, so its parameter and position follow the last car that
    // updated it.
    if (brake_skid) {
        if (!brake_squeal_playing) {
            Sound()->play(kBrakeSqueal, &at, nullptr);
            brake_squeal_playing = true;
        }
        Sound()->setParamValue(0, kBrakeSqueal, drive_model->GetCurrentSpeedPercent() * 0.01f);
        Sound()->updateEvent3DAttributes(kBrakeSqueal, &at, nullptr, false);
    } else if (brake_squeal_playing) {
        StopNow(kBrakeSqueal);
        brake_squeal_playing = false;
    }

    if (slide_sound >= 0) {
        if (slide_skid) {
            if (!slide_sound_playing) {
                Sound()->play(slide_sound, &at, nullptr);
                Sound()->setParamValue(1, slide_sound, cockpit_view ? 1.0f : 0.0f);
                slide_sound_playing = true;
            }
            Sound()->setParamValue(0, slide_sound, drive_model->GetCurrentSpeedPercent() * 0.01f);
            Sound()->updateEvent3DAttributes(slide_sound, &at, nullptr, false);
        } else if (slide_sound_playing) {
            StopNow(slide_sound);
            slide_sound_playing = false;
        }
    }

    // Static and dynamic contacts in the same step count as two hits.
    if (drive_model->IsCollidingWithStaticCollision()) SoundHit(true, &at);
    if (drive_model->IsCollidingWithDynamicCollision()) SoundHit(false, &at);
    // After 350 ms without a hit the scrape stops; the chain restarts at count 0 with the next
    // hit.
    hit_cooldown_ms -= static_cast<int>(dt);
    if (hit_cooldown_ms < 0 && Sound()->isPlaying(kScrape)) StopNow(kScrape);
}
