// The race reset: timers and status cleared, cars, rules, physics and level
// reset, the cars placed on the start grid and settled, the camera behind
// the player. Also the places of a race against computer cars.
#include "Car.h"
#include "FModSound.h"
#include "GUI.h"
#include "GameData.h"
#include "MRace.h"
#include "Menu/MenuIngameResults.h"
#include "PaintCanvas.h"
#include "Physics/PhysicsSolver.h"
#include "RLevel.h"
#include "RaceInterface.h"
#include "RoundRace.h"

namespace {

// Start grid offsets of a race against computer cars, by car slot.
constexpr int kGrid[5][2] = {{200, -200}, {-200, 200}, {-1000, 0}, {1000, 0}, {450, 500}};

}  // namespace

// Restarts the race in a fixed order: status and timers are cleared, the countdown is raised, the
// race type's setup runs, and then cars, rules, physics and level are reset before the cars go
// onto the start grid. The solver is reset before the cars are added to it and initialized only
// after all of them are in.
void MRace::ResetData() {
    // Steer mode 1 always forces auto gas on; a setting that is already on stays on.
    GameData::auto_gas = GameData::auto_gas || GameData::steer_mode == 1;
    status = statusstruct();
    // A pause of the previous run must not put its bits back into this one.
    saved_status = statusstruct();
    finish_recorded = false;
    countdown_ms = 0;
    cam_label_ms = 0;
    cam_label = SelvaEngine::String();
    wrong_way_ms = wrong_way_blink_ms = 0;
    race_clock_ms = step_accumulator_ms = frame_carry_ms = 0;
    resume_timer_ms = 0;
    // Starts at a full second, so the first calcPositions of a race against computer cars runs one
    // second into the race.
    place_timer_ms = 1000;
    quit_timer_ms = 0;
    flash_ms = 0;
    song_display_ms = 0;
    // countdown_ms was just set to 0, so the countdown entry action in OnStatusChange sets it to
    // 5000 and turns the fade fully on. Only the added bit is passed, so no exit actions run.
    status.a |= kCountdown;
    statusstruct added;
    added.a = kCountdown;
    OnStatusChange(added, statusstruct());

    chase_distance = 2.1f;
    if (canvas) {
        listener_position = SelvaEngine::SVMath::MatrixGetPosition(canvas->CameraGetLocal(canvas->CameraGetCurrent()));
    }
    // Matches the value set when kFinished is raised; RaceFrame raises kResults once this runs
    // out.
    finish_timer_ms = 3500;
    // The yaw the reverse view eases toward; SteeringInput compares the reverse view ease against
    // this value.
    reverse_yaw_target = 32768;
    reverse_yaw = 0;
    reverse_view = false;
    ghost_active = false;
    if (GameData::sound) {
        GameData::sound->resumeAll();
        if (ambience_sound != -1) GameData::sound->play(ambience_sound, nullptr, nullptr);
    }
    exit_module = -1;

    ReadRecords();
    // Type 0 restarts the ghost, and type 2 forces manual gears and the extra tutorial box. Any
    // other type, including 4, gets one opponent and a lap count set by track: track 5 gets 3
    // laps, track 6 gets 1, and every other track gets 2.
    switch (GameData::race_type) {
        case 0:
            RestartGhost();
            break;
        case 1:
            break;
        case 2:
            GameData::manual_gear_change = true;
            if (tutorial_box && PlayerRules()) static_cast<RoundRace*>(PlayerRules())->SetShowExtraTutorialBox(true);
            break;
        default:
            opponent_count = 1;
            lap_count = GameData::current_track == 5 ? 3 : (GameData::current_track == 6 ? 1 : 2);
            break;
    }
    RecordStartActions();

    // Each car loop is bounded both by RaceCarCount and by the cars array's length.
    int const racers = cars ? static_cast<int>(cars->length) : 0;
    for (int c = 0; c < RaceCarCount() && c < racers; ++c) (*cars)[c]->ResetData();
    if (solver) solver->ResetData();
    for (int c = 0; c < RaceCarCount() && c < racers; ++c) {
        if (solver) (*cars)[c]->Add2Physics(solver);
        // Only rule slots that exist and are non-null are reset.
        if (race_rules && c < static_cast<int>(race_rules->length) && (*race_rules)[c]) (*race_rules)[c]->ResetData();
    }
    if (solver) solver->initialize();
    if (level) level->ResetData();
    // Passing true also resets the chase camera's perspective and chase_fov.
    PlaceOnStartGrid(true);

    if (gui) {
        gui->ResetData();
        gui->SetControls(GameData::steer_mode, GameData::auto_gas);
    }
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
    tutorial_box_state = -1;
    tutorial_arrow_wait_ms = 0;
    if (results_overlay) results_overlay->reInit();
}

// Sets start_dir_sign from the sign of the start rotation, then places the cars by race type. It
// settles them with 50 physics passes and then puts the chase camera at the player.
void MRace::PlaceOnStartGrid(bool reset) {
    Car* player = PlayerCar();
    if (!player || !level) return;
    short const rot = level->getStartRot();
    // Tests the sign bit of the short, so any negative rotation gives -1.
    start_dir_sign = (static_cast<unsigned short>(rot) & 0x8000) ? -1 : 1;
    player->SetDrivingStates(false, false);
    // Turns degrees into the engine's angle units with the sign flipped; for example, 90 gives 90
    // / 360 * -65536 = -16384.
    float const angle = static_cast<float>(rot) / 360.0f * -65536.0f;
    Physics::TileWorld* world = level->getWorld();
    int const racers = static_cast<int>(cars->length);
    switch (GameData::race_type) {
        case 0:
        case 1:
            player->SetInitialPath(world, 0, 0, angle, 0);
            break;
        case 2:
            player->SetInitialPath(world, 0, 0, angle, 11);
            break;
        case 4: {
            // For slots 0 and 1 the z offset is mirrored when the start faces ±90. For example,
            // slot 0 at rot 90 gets x 200 and z 200 instead of -200.
            bool const q = rot == 90 || rot == -90;
            for (int c = 0; c < RaceCarCount() && c < racers && c < 5; ++c) {
                int const z = c < 2 ? (q ? -kGrid[c][1] : kGrid[c][1]) : kGrid[c][1];
                (*cars)[c]->SetInitialPath(world, static_cast<float>(kGrid[c][0]), static_cast<float>(z), angle, 0);
            }
            break;
        }
        default:
            break;
    }
    // 50 passes of UpdatePhysics(10) per car; the solver is not called here.
    for (int pass = 0; pass < 50; ++pass) {
        for (int c = 0; c < RaceCarCount() && c < racers; ++c) (*cars)[c]->UpdatePhysics(10, false);
    }
    camera_position = player->GetWorldPosition();
    camera_matrix = Matrix();
    SelvaEngine::SVMath::MatrixSetTranslation(camera_matrix, camera_position);
    if (canvas) {
        canvas->CameraSetLocal(chase_camera, camera_matrix);
        if (reset) canvas->CameraSetPerspective(chase_camera, 1.0f, 20.0f, GameData::far_clipping_plane);
    }
    if (reset) chase_fov = 1.0f;
    if (canvas && camera_target != kNoHandle) camera_target_local = canvas->TransformGetLocal(camera_target);
    // Copies the stored camera choice into the active one, because the finish may have switched
    // away from it.
    active_cam_type = static_cast<signed char>(GameData::cam_type);
    SetCamType(static_cast<signed char>(GameData::cam_type));
}

// Each rule's new place is the number of other cars ahead of it, so places start at 0. For
// example, with A ahead of B ahead of C, they get 0, 1 and 2. Two cars where neither is in front
// of the other get the same place.
void MRace::calcPositions() {
    if (!race_rules) return;
    int const n = static_cast<int>(race_rules->length);
    for (int i = 0; i < n; ++i) {
        RaceInterface* r = (*race_rules)[i];
        if (!r) continue;
        // The previous place is kept before the count starts again from 0.
        r->setLastPlace(r->getCurrentPlace());
        r->setCurrentPlace(0);
    }
    for (int j = 0; j < n; ++j) {
        for (int l = 0; l < n; ++l) {
            if (j == l || !(*race_rules)[j] || !(*race_rules)[l]) continue;
            // l ahead of j pushes j back one place.
            if (isCar1InFrontOfCar2((*race_rules)[l], (*race_rules)[j])) (*race_rules)[j]->incCurrentPlace();
        }
    }
}

// Checks in order: the higher round wins. When both have finished, the lower race time wins;
// otherwise the higher spline id wins. Last, the one closer to its next spline point is ahead.
bool MRace::isCar1InFrontOfCar2(RaceInterface* a, RaceInterface* b) {
    if (a->getCurrentRound() != b->getCurrentRound()) return a->getCurrentRound() > b->getCurrentRound();
    if (a->raceFinished() && b->raceFinished()) return a->getRaceTime() < b->getRaceTime();
    if (a->getCurrentSplineId() != b->getCurrentSplineId()) return a->getCurrentSplineId() > b->getCurrentSplineId();
    return a->getDistanceToNextSplinePoint() < b->getDistanceToNextSplinePoint();
}
