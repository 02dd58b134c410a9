// The race frame: quitting, pause and results overlays, the resume countdown,
// the intro and countdown, and the race itself in fixed physics steps.
#include <algorithm>
#include <cmath>

#include "ApplicationManager.h"
#include "Car.h"
#include "EaseInOut.h"
#include "Engine.h"
#include "FModSound.h"
#include "GUI.h"
#include "GameData.h"
#include "GameText.h"
#include "LenseFlare.h"
#include "MRace.h"
#include "Menu/OverlayKit.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Menu/ScrollTextBox.h"
#include "PaintCanvas.h"
#include "Physics/PhysicsSolver.h"
#include "RLevel.h"
#include "ReplayHandler.h"
#include "RoundRace.h"
#include "RoundRaceKI.h"

namespace {

// Updates the sound system without setting a listener.
void UpdateSound() {
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
}

// Builds a status with only the a bits set.
MRace::statusstruct Bits(unsigned int a) {
    MRace::statusstruct s;
    s.a = a;
    return s;
}

}  // namespace

// Adds dt to the accumulator and returns how many whole kRaceStepMs steps fit, keeping the rest
// for the next frame. The steps share this frame's dt, not the carried time. Each step gets dt /
// count, and the last step also takes the remainder, so the step times sum to dt exactly. For
// example, with three steps and dt 25: 8, 8 and 8 + (25 − 24) = 9.
MRace::Steps MRace::SplitFrame(long long& accumulator, long long dt) {
    Steps steps;
    long long const s = accumulator + dt;
    // Less than one whole step: the time is only stored, and count stays 0.
    if (s <= kRaceStepMs - 1) {
        accumulator = s;
        return steps;
    }
    steps.count = s / kRaceStepMs;
    accumulator = s - kRaceStepMs * steps.count;
    steps.d = dt / steps.count;
    steps.last = steps.d + (dt - steps.count * steps.d);
    return steps;
}

// Each gear, gas and steering setting has its own "explained" flag, and the explanation is due as
// soon as the flag matching the current setting is unset.
bool MRace::ControlsExplanationDue() {
    if (GameData::manual_gear_change ? !GameData::showed_tutorial_control_man_gear_on
                                     : !GameData::showed_tutorial_control_man_gear_off)
        return true;
    if (GameData::auto_gas ? !GameData::showed_tutorial_control_auto_gas_on
                           : !GameData::showed_tutorial_control_auto_gas_off)
        return true;
    if (GameData::steer_mode == 0 && !GameData::showed_tutorial_control_accel) return true;
    if (GameData::steer_mode == 1 && !GameData::showed_tutorial_control_digital) return true;
    return false;
}

// The next-song flag is consumed once. When music is playing and both strings are present, artist
// and title show for 3500 ms, and the cached line is marked for rebuilding.
void MRace::UpdateSongDisplay(int dt) {
    if (song_display_ms > 0) song_display_ms -= dt;
    if (!GameData::checkNextSongCallback) return;
    GameData::checkNextSongCallback = false;
    if (GameData::musicPlay && GameData::songTitle && GameData::songArtist) {
        song_display_ms = 3500;
        song_artist = *GameData::songArtist;
        song_title = *GameData::songTitle;
        song_line_valid = false;
    }
}

void MRace::Leave() {
    exit_module = 1;
    // kQuitting is raised only once, so a second call does not restart the quit timer.
    if (!Has(kQuitting)) {
        status.a |= kQuitting;
        OnStatusChange(Bits(kQuitting), Bits(0));
    }
    leaving = true;
}

// Driving backwards with the reverse view eased to within 100 of its target swaps left and right,
// so steering follows the rear view.
void MRace::SteeringInput() {
    Car* player = PlayerCar();
    if (!player || !gui) return;
    bool const reversed = player->IsDrivingBackwards() && reverse_view_ease &&
                          std::fabs(reverse_view_ease->GetValue() - static_cast<float>(reverse_yaw_target)) < 100.0f;
    if (GameData::steer_mode == 1) {
        // Digital steering is full lock in each direction; touching both sides makes both calls.
        if (gui->DigiLeftTouched()) {
            if (reversed) {
                player->SteerRight(1.0f, 0.0f);
            } else {
                player->SteerLeft(-1.0f, 0.0f);
            }
        }
        if (gui->DigiRightTouched()) {
            if (reversed) {
                player->SteerLeft(-1.0f, 0.0f);
            } else {
                player->SteerRight(1.0f, 0.0f);
            }
        }
        return;
    }
    SelvaEngine::Engine* engine = manager ? manager->GetEngine() : nullptr;
    if (!engine) return;
    float const a = static_cast<float>(engine->GetAccelValue()[1]);
    float const w = -static_cast<float>(engine->GetGravValue()[1]);
    // Scales the tilt by sensor sensitivity: sensitivity 0 gives 0.989 × tilt and 4 gives 1.039 ×
    // tilt. The result is clamped to [-1, 1] below. Zero tilt makes no steer call.
    float const m = (static_cast<float>(GameData::controls_sensor_sensitivity) * 0.0125f + 0.989f) * a;
    if (a < 0.0f) {
        if (reversed) {
            player->SteerRight(std::min(m, 1.0f), w);
        } else {
            player->SteerLeft(std::max(m, -1.0f), w);
        }
    } else if (a > 0.0f) {
        if (reversed) {
            player->SteerLeft(std::max(m, -1.0f), w);
        } else {
            player->SteerRight(std::min(m, 1.0f), w);
        }
    }
}

// Runs whole kCountdownStepMs steps and keeps the remainder in the same accumulator the race steps
// use, so racing continues from it. The cars' per-frame Update runs only in frames with at least
// one step.
void MRace::RunCountdownPhysics(long long dt) {
    long long const s = step_accumulator_ms + dt;
    long long const steps = s / kCountdownStepMs;
    step_accumulator_ms = s - kCountdownStepMs * steps;
    if (steps <= 0) return;
    int const n = std::min<int>(RaceCarCount(), cars ? static_cast<int>(cars->length) : 0);
    for (long long k = 0; k < steps; ++k) {
        for (int i = 0; i < n; ++i) (*cars)[i]->UpdatePhysics(kPhysicsStep, true);
        if (solver) solver->solve(kPhysicsStep);
    }
    for (int i = 0; i < n; ++i) (*cars)[i]->Update(static_cast<unsigned>(dt));
}

void MRace::RunRaceSteps(long long dt) {
    Steps const steps = SplitFrame(step_accumulator_ms, dt);
    if (steps.count == 0) {
        // The per-frame car work sees this frame's time with the next steps.
        frame_carry_ms += dt;
        return;
    }
    long long const frame_dt = dt + frame_carry_ms;
    frame_carry_ms = 0;
    Car* player = PlayerCar();
    RaceInterface* rules = PlayerRules();
    // Read once before the steps, so a finish reached during these steps takes effect next frame.
    bool const finished = rules && rules->raceFinished();
    int const n = std::min<int>(RaceCarCount(), static_cast<int>(cars->length));
    for (long long k = 0; k < steps.count; ++k) {
        long long const d = k + 1 == steps.count ? steps.last : steps.d;
        ++race_steps;
        // After the finish the player car steers itself. Type 0 on track 0 holds a steady left
        // turn, types other than 2 turn back toward the spline, and type 2 does not steer.
        if (finished) {
            if (GameData::race_type == 0 && GameData::current_track == 0) {
                player->SteerLeft(-0.4f, 0.0f);
            } else if (GameData::race_type != 2) {
                if (player->IsLeftFromSpline()) {
                    player->SteerRight(0.35f, 0.0f);
                } else {
                    player->SteerLeft(-0.375f, 0.0f);
                }
            }
        } else {
            SteeringInput();
            player->SetDrivingStates(GameData::auto_gas || (gui && gui->GasTouched()), gui && gui->BrakeTouched());
        }
        // The player is stepped before the distances are measured, and the opponents after.
        player->UpdatePhysics(kPhysicsStep, false);
        if (finished) {
            // After the finish, distances are measured to the camera, using m[3] and m[11] of its
            // matrix as x and z.
            Matrix const& cam = canvas ? canvas->CameraGetLocal(canvas->CameraGetCurrent()) : camera_matrix;
            for (unsigned i = 0; i < cars->length; ++i) {
                (*cars)[i]->CalculateMinDistanceToPosition(static_cast<int>(cam.m[3]), static_cast<int>(cam.m[11]));
            }
        } else {
            int const x = static_cast<int>(player->GetWorldX()), z = static_cast<int>(player->GetWorldZ());
            // Index 0 is the player itself, so only opponents measure their distance to it.
            for (unsigned i = 1; i < cars->length; ++i) (*cars)[i]->CalculateMinDistanceToPosition(x, z);
        }
        for (int i = 1; i < n; ++i) (*cars)[i]->UpdatePhysics(kPhysicsStep, false);
        if (solver) solver->solve(kPhysicsStep);
        // The ghost and chase camera advance each step by that step's share d.
        if (ghost_active) UpdateGhostReplay(static_cast<int>(d));
        if (!finished) lookAt(static_cast<int>(d), 0);
    }
    if (finished) UpdateFinishCamera(static_cast<int>(frame_dt), 0);
    for (int i = 0; i < n; ++i) (*cars)[i]->UpdateUnderground(level);
    // The flare uses the sun offset from the camera. It is visible only when that point projects
    // onto the screen and the player is not in a tunnel.
    if (lens_flare && flare_screen_pos && !player->IsInTunnel() && canvas) {
        Vector const cam = SelvaEngine::SVMath::MatrixGetPosition(canvas->CameraGetLocal(canvas->CameraGetCurrent()));
        *flare_screen_pos = cam + Vector(sun_position[0], sun_position[1], sun_position[2]);
        flare_visible = canvas->GetScreenPosition(*flare_screen_pos, *flare_screen_pos);
    } else {
        flare_visible = false;
    }
    for (int i = 0; i < n; ++i) (*cars)[i]->Update(static_cast<unsigned>(frame_dt));
    if (level) level->update(static_cast<int>(frame_dt));
}

// The tutorial box and finish slow motion are handled first, then gear swipes and the rules update
// by race type. The physics steps and ghost recording follow, and last the check that turns racing
// into finished.
void MRace::RaceFrame(long long dt) {
    UpdateSongDisplay(static_cast<int>(dt));
    race_clock_ms += dt;
    RoundRace* player_rules = static_cast<RoundRace*>(PlayerRules());
    if (tutorial_box && player_rules) {
        // Return value 0 shows text 20 and sets the arrow to ease up from mid-screen by 40 px (80
        // on retina), only on entering that state. Value 1 shows text 21, and any other value
        // hides the box. tutorial_box_shown stays true once set.
        signed char const s = player_rules->ActivateExtraTutorialBox();
        if (s == 0) {
            if (tutorial_box_state != 0) {
                tutorial_box->setText(overlay::Text(20), hud_font, false);
                int const h = canvas ? canvas->GetHeight() : 0;
                if (tutorial_arrow_ease) {
                    tutorial_arrow_ease->SetRange(static_cast<float>(h / 2),
                                                  static_cast<float>(h / 2 - (GameData::isRetinaDisplay ? 80 : 40)));
                }
                tutorial_arrow_wait_ms = 0;
            }
            tutorial_box_state = 0;
        } else if (s == 1) {
            if (tutorial_box_state != 1) tutorial_box->setText(overlay::Text(21), hud_font, false);
            tutorial_box_state = 1;
        } else {
            tutorial_box_state = -1;
        }
        tutorial_box_shown = tutorial_box_shown || tutorial_box_state != -1;
    }
    if (Has(kFinished)) {
        finish_timer_ms -= static_cast<int>(dt);
        // Results are raised once the finish timer runs out, unless the race is quitting. The
        // timer uses real time, before slow motion scales dt.
        if (!Has(kQuitting) && finish_timer_ms <= 0 && !Has(kResults)) {
            status.a |= kResults;
            OnStatusChange(Bits(kResults), Bits(0));
        }
        // dt is scaled by slow_motion × 0.5, with a minimum of 2. For example, slow_motion 2 and
        // dt 16 gives 16. The factor then drops by max(0.25, 2.4) to -0.4 and is reset to 1, so
        // later frames run at half speed.
        dt = std::max<long long>(2, static_cast<long long>(static_cast<float>(dt) * slow_motion * 0.5f));
        if (slow_motion > 1.0f) {
            slow_motion -= std::max(0.25f, 0.15f * static_cast<float>(dt));
            if (slow_motion <= 0.0f) slow_motion = 1.0f;
        }
    }
    if (gui) {
        gui->Update(static_cast<int>(dt));
        int const swipe = gui->SwipeTouched();
        if (swipe == 1) {
            PlayerCar()->ShiftGearUp();
        } else if (swipe != 0) {
            PlayerCar()->ShiftGearDown();
        }
    }
    switch (GameData::race_type) {
        case 0:
            if (player_rules) {
                player_rules->update(race_clock_ms);
                int k = -1;
                long long const t = player_rules->GetCurrentStageRecord(k);
                // Shows the stage time against the best time of stage k. Without one, stage 0
                // shows -t and later stages show the previous stage's record minus t.
                if (t != -1 && k != -1 && gui && k >= 0 && k < 3) {
                    int const b = record_stages[k];
                    if (b != -1) {
                        gui->SetStageTime(k, static_cast<int>(t - b));
                    } else if (k == 0) {
                        gui->SetStageTime(k, static_cast<int>(-t));
                    } else {
                        gui->SetStageTime(k, static_cast<int>(player_rules->GetStageRecords()[k - 1]) - static_cast<int>(t));
                    }
                }
            }
            break;
        case 1:
            if (player_rules) {
                int const r = player_rules->update(race_clock_ms);
                if (r != 0 && gui) gui->SetSlalomFeedback(r);
            }
            break;
        case 2:
            if (player_rules) player_rules->update(race_clock_ms);
            break;
        case 4:
            place_timer_ms -= static_cast<int>(dt);
            if (place_timer_ms <= 0) {
                place_timer_ms = 1000;
                calcPositions();
            }
            // Rules 0 through opponent_count are updated, skipping those that have finished. Each
            // opponent is told the player's place and spline id.
            for (int i = 0; i <= opponent_count && race_rules && i < static_cast<int>(race_rules->length); ++i) {
                RaceInterface* r = (*race_rules)[i];
                if (!r || r->raceFinished()) continue;
                r->update(race_clock_ms);
                if (i > 0 && player_rules) {
                    static_cast<RoundRaceKI*>(r)->UpdateRaceBehaviour(player_rules->getCurrentPlace(),
                                                                      player_rules->getCurrentSplineId());
                }
            }
            break;
        default:
            break;
    }
    RunRaceSteps(dt);
    RecordGhostFrame(false);
    if (player_rules && player_rules->raceFinished() && Has(kRacing)) {
        RecordGhostFrame(true);
        // The ghost records a final frame, and kRacing is swapped for kFinished.
        status.a = (status.a & ~(kRacing | kFinished)) | kFinished;
        OnStatusChange(Bits(kFinished), Bits(kRacing));
    }
    if (cam_label_ms > 0) cam_label_ms -= static_cast<int>(dt);
}

void MRace::OnUpdate() {
    // A clock that steps back counts as no time passing.
    long long dt = manager ? manager->GetElapsedTimeMillis() : 0;
    if (dt < 0) dt = 0;
    // The int copy is clamped to the int range.
    int const idt = static_cast<int>(std::min<long long>(dt, 0x7FFFFFFF));
    if (!PlayerCar()) return;
    TakeKeys();

    if (Has(kQuitting)) {
        quit_timer_ms -= idt;
        // The module switches only after the quit timer runs out and exit_module has been set.
        if (quit_timer_ms <= 0 && manager && exit_module >= 0) {
            manager->SetCurrentApplicationModule(static_cast<unsigned>(exit_module));
        }
    }
    if (Has(kPaused)) {
        if (pause_overlay) pause_overlay->OnUpdate();
        UpdateSound();
        int const command = pause_overlay ? pause_overlay->getCurrentCommand() : 0;
        // Command 1 resumes: from mode info into the countdown, and otherwise into the resume
        // countdown. Command 2 restarts the race and 3 leaves. A paused frame runs nothing else.
        if (command == 1) {
            if (Has(kModeInfo)) {
                status.a = (status.a | kCountdown) & ~(kModeInfo | kPaused);
                OnStatusChange(Bits(kCountdown), Bits(kModeInfo | kPaused));
            } else if (Has(kControlsInfo)) {
                status.a = (status.a | kResumeCountdown) & ~(kControlsInfo | kPaused);
                OnStatusChange(Bits(kResumeCountdown), Bits(kControlsInfo | kPaused));
            } else {
                status.a = (status.a | kResumeCountdown) & ~kPaused;
                OnStatusChange(Bits(kResumeCountdown), Bits(kPaused));
            }
        } else if (command == 2) {
            ResetData();
        } else if (command == 3) {
            Leave();
        }
        return;
    }
    GameData::CheckPlaylist(false);
    // While results show, only the overlay and sound run; command 1 restarts and 2 leaves.
    if (Has(kResults)) {
        if (results_overlay) results_overlay->OnUpdate();
        UpdateSound();
        int const command = results_overlay ? results_overlay->getCurrentCommand() : 0;
        if (command == 1) {
            ResetData();
        } else if (command == 2) {
            Leave();
        }
        return;
    }
    if (Has(kResumeCountdown)) {
        if (resume_timer_ms > 0) {
            resume_timer_ms -= idt;
            return;
        }
        // Once the resume countdown runs out, the saved bits return and their entry actions run.
        // Passing kResumeCountdown as removed keeps the intro from restarting and saved_status
        // from being overwritten.
        statusstruct const saved = saved_status;
        status.a = (status.a | saved.a) & ~kResumeCountdown;
        status.b |= saved.b;
        OnStatusChange(saved, Bits(kResumeCountdown));
    }
    if (!Has(kResumeCountdown) && flash_ms > 0) flash_ms -= idt;
    if (Has(kIntro) || Has(kCountdown)) {
        UpdateIntroCamera(idt, 0);
        UpdateSongDisplay(idt);
        // The effects volume follows the fade. Fade 255 gives f = 0.15, so 0.0015 × volumeFx; fade
        // 0 gives 1.15, which is capped at 0.01 × volumeFx.
        float const f = (255.0f - (fade ? fade->GetValue() : 0.0f)) / 255.0f + 0.15f;
        float const v = f < 1.0f ? f * 0.01f : 0.01f;
        if (GameData::sound) GameData::sound->setVolume(2, v * GameData::volumeFx);
        if (Has(kCountdown)) {
            countdown_ms -= idt;
            if (gui) gui->UpdateCountdown(static_cast<unsigned>(idt), countdown_ms);
            // The player's engine starts with 3332 ms left and the opponents' with 1665 ms left.
            if (countdown_ms <= 3332) {
                PlayerCar()->SoundStartEngine();
                if (countdown_ms <= 1665) {
                    for (int i = 1; i < RaceCarCount() && i < static_cast<int>(cars->length); ++i) {
                        (*cars)[i]->SoundStartEngine();
                    }
                }
            }
            // At 0 the race starts, and the same frame then also runs RaceFrame below.
            if (countdown_ms <= 0) {
                status.a = (status.a & ~(kCountdown | kRacing)) | kRacing;
                OnStatusChange(Bits(kRacing), Bits(kCountdown));
            }
            RunCountdownPhysics(dt);
            lookAt(idt, 0);
        }
    }
    // Raising the explanation pauses the race, but this frame still runs as a racing frame.
    bool const raceFrame = Has(kRacing) || Has(kFinished);
    if (Has(kRacing) && ControlsExplanationDue()) {
        status.a |= kControlsInfo;
        OnStatusChange(Bits(kControlsInfo), Bits(0));
    }
    if (raceFrame) RaceFrame(dt);
    if (!canvas) return;
    camera_matrix = canvas->CameraGetLocal(canvas->CameraGetCurrent());
    Vector position = SelvaEngine::SVMath::MatrixGetPosition(camera_matrix);
    // The listener is oriented with the camera's negated direction and its up vector.
    Vector back = -SelvaEngine::SVMath::MatrixGetDir(camera_matrix);
    Vector up = SelvaEngine::SVMath::MatrixGetUp(camera_matrix);
    if (GameData::sound) GameData::sound->updateAll(&position, &back, &up, nullptr);
    listener_position = position;
}
