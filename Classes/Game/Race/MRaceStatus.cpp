// The race's status changes: entry and exit actions of the status bits.
// The finish's records, the explanation flags and the usage actions are kept
// in MRaceFinish.cpp.
#include "Car.h"
#include "EaseInOut.h"
#include "FModSound.h"
#include "GUI.h"
#include "GameData.h"
#include "MRace.h"
#include "Menu/MenuIngamePause.h"
#include "PaintCanvas.h"
#include "RoundRace.h"
#include "RoundRaceKI.h"

// Replaces every bit in a, clears b and runs no entry or exit actions.
void MRace::SetStatus(unsigned int bits) {
    status = statusstruct();
    status.a = bits;
}

// Runs the entry actions for the added bits (n) and the exit actions for the removed bits (o).
// Callers update status before calling it. kModeInfo and kControlsInfo raise kPaused through a
// recursive call, so the pause entry actions also run for them.
void MRace::OnStatusChange(statusstruct added, statusstruct removed) {
    unsigned const n = added.a, o = removed.a;
    if (n & kCountdown) {
        if (canvas) canvas->CameraSetPerspective(chase_camera, 1.0f, 20.0f, GameData::far_clipping_plane);
        intro_shot_started = false;
        intro_shot = -1;
        // A fresh countdown (0 or less) or an untouched one starts at 5000 ms. A countdown
        // re-entered partway keeps its remaining time.
        if (countdown_ms == 5000 || countdown_ms < 1) {
            countdown_ms = 5000;
            if (fade) fade->SetRange(255.0f, 255.0f);
        }
        if (gui) gui->ResetControls();
    }
    if (o & kCountdown) {
        if (GameData::sound) {
            // Volumes are stored as 0–100 and scaled to 0–1. This restores the effects volume that
            // OnUpdate lowers with the fade during the intro and countdown.
            GameData::sound->setVolume(2, GameData::volumeFx * 0.01f);
            GameData::sound->setVolume(1, GameData::volumeMusic * 0.01f);
        }
        if (fade) fade->SetRange(0.0f, 0.0f);
    }
    // The intro shot restarts only when the intro is not coming back from a resume countdown. Type
    // 1 starts at shot -20, type 2 at -10, and other types at 0.
    if ((n & kIntro) && !(o & kResumeCountdown)) {
        if (canvas) canvas->CameraSetPerspective(chase_camera, 0.9f, 20.0f, GameData::far_clipping_plane);
        intro_shot_started = false;
        intro_shot = GameData::race_type == 1 ? -20 : (GameData::race_type == 2 ? -10 : 0);
        intro_speed = 1.0f;
        if (fade) fade->SetRange(255.0f, 255.0f);
    }
    // The menu music stops as the race starts; the player's own songs keep playing.
    if ((((o & kIntro) && (n & kCountdown)) || (o & kModeInfo)) && !GameData::musicPlay && GameData::sound &&
        GameData::sound->IsCategoryEnabled(1) && GameData::sound->IsCategoryEnabled(0)) {
        GameData::sound->stop(GameData::last_music_played, false);
        GameData::last_music_played = -1;
    }
    if (n & kModeInfo) {
        status.a |= kPaused;
        statusstruct a;
        a.a = kPaused;
        OnStatusChange(a, statusstruct());
    }
    if (n & kControlsInfo) {
        // kRacing is dropped here, so the pause entry saves it in saved_status and the resume
        // countdown puts it back.
        status.a = (status.a | kPaused) & ~kRacing;
        statusstruct a, r;
        a.a = kPaused;
        r.a = kRacing;
        OnStatusChange(a, r);
    }
    if ((n & kRacing) && GameData::sound) {
        // Song 51 is stopped and replaced by game music; otherwise music starts only when none is
        // playing.
        if (GameData::last_music_played == 51 || GameData::sound->isPlaying(51)) {
            GameData::sound->stop(51, false);
            GameData::last_music_played = -1;
            GameData::StartGameMusic(false, true);
        } else if (GameData::last_music_played == -1 || !GameData::sound->isPlaying(GameData::last_music_played)) {
            GameData::StartGameMusic(false, true);
        }
    }
    int const racers = cars ? static_cast<int>(cars->length) : 0;
    if (n & kPaused) {
        // A fresh pause that removed bits stores them for the resume countdown. For example,
        // controls info from racing stores kRacing. A pause raised by kModeInfo removes nothing,
        // so saved_status stays as it was.
        if (!(o & kPaused) && (removed.a | removed.b) != 0 && !(o & kResumeCountdown)) saved_status = removed;
        for (int i = 0; i < RaceCarCount() && i < racers; ++i) {
            if ((*cars)[i]) (*cars)[i]->SoundPause();
        }
        if (ambience_sound != -1 && GameData::sound) GameData::sound->pause(ambience_sound);
        if (pause_overlay) pause_overlay->reInit(Has(kModeInfo), Has(kControlsInfo));
    }
    if (o & kPaused) {
        // Leaving the pause reapplies the settings the race forces, since the option pages may
        // have changed them.
        if (GameData::race_type == 2) GameData::manual_gear_change = true;
        GameData::auto_gas = GameData::auto_gas || GameData::steer_mode == 1;
        if (gui) gui->SetControls(GameData::steer_mode, GameData::auto_gas);
        // The option pages may have changed the player's car settings.
        if (GameData::race_type == 4 && race_rules && PlayerCar()) {
            // Opponent rules sit in slots 1 through opponent_count. Each gets new behaviour stats
            // from the difficulty and the player's maximum speed.
            for (int i = 1; i <= opponent_count && i < static_cast<int>(race_rules->length); ++i) {
                if ((*race_rules)[i]) {
                    static_cast<RoundRaceKI*>((*race_rules)[i])
                        ->SetRaceBehaviourStats(static_cast<signed char>(GameData::difficulty),
                                                PlayerCar()->GetPhysicsMaxSpeed());
                }
            }
        }
    }
    // The resume countdown lasts about 3 s; OnUpdate counts it down.
    if (n & kResumeCountdown) resume_timer_ms = 2999;
    // Car and ambience sounds resume only when the resume countdown or mode info ends, not when
    // the pause alone ends, so they stay paused through the resume countdown.
    if (o & (kResumeCountdown | kModeInfo)) {
        for (int i = 0; i < RaceCarCount() && i < racers; ++i) {
            if ((*cars)[i]) (*cars)[i]->SoundResume();
        }
        if (ambience_sound != -1 && GameData::sound) GameData::sound->resume(ambience_sound);
        if (o & kModeInfo) MarkModeExplained();
    }
    if (o & kControlsInfo) MarkControlsExplained();
    // A finish put back by the resume countdown runs its sequence again; the
    // records of the run are kept only once.
    if (n & kFinished) {
        // The results show after 3500 ms, with a 450 ms flash. Slow motion starts at 2 and
        // RaceFrame brings it down.
        finish_timer_ms = 3500;
        flash_ms = 450;
        slow_motion = 2.0f;
        SetFinishCamera(0);
        RoundRace* rules = static_cast<RoundRace*>(PlayerRules());
        // A disqualified player sees the disqualified image instead of the finish image.
        result_image = rules && rules->IsDisqualified() ? disqualified_image : finish_image;
        if (!finish_recorded) {
            finish_recorded = true;
            RecordFinish();
        }
        active_cam_type = static_cast<signed char>(GameData::cam_type);
        // Watched from outside; the player's cockpit choice stays stored.
        if (active_cam_type == 2) {
            SetCamType(0);
            GameData::cam_type = 2;
        }
    }
    // Quitting stops every car, ambience and music sound and clears their ids. OnUpdate switches
    // modules 1000 ms later.
    if (n & kQuitting) {
        for (int i = 0; i < RaceCarCount() && i < racers; ++i) {
            if ((*cars)[i]) (*cars)[i]->SoundStop();
        }
        if (ambience_sound != -1) {
            if (GameData::sound) GameData::sound->stop(ambience_sound, false);
            ambience_sound = -1;
        }
        if (GameData::last_music_played != -1) {
            if (GameData::sound) GameData::sound->stop(GameData::last_music_played, false);
            GameData::last_music_played = -1;
        }
        quit_timer_ms = 1000;
    }
    if (n & kResults) {
        for (int i = 0; i < RaceCarCount() && i < racers; ++i) {
            if ((*cars)[i]) (*cars)[i]->SoundStop();
        }
    }
}
