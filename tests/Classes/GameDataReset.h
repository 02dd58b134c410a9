/*
 * Frees what the GameData statics own and writes a fixed value back into each listed field, so
 * that one call leaves no heap state behind from the previous test. ResetGameData first releases
 * and frees the owned arrays, sound, text, random source, playlist and strings, nulling each
 * pointer. It then assigns scalars and flags. ScopedGameData runs the same reset when a test's
 * scope opens and again when it closes. Because each freed pointer is nulled, the second run finds
 * nulls and frees nothing twice.
 */
#pragma once
// Puts every GameData static back to its initial value and frees what the
// game state owns, so each test starts from a fresh state and leaves one.

#include "FModSound.h"
#include "GameData.h"
#include "GameText.h"
#include "SVRandom.h"
#include "SaveFile.h"

namespace testing_support {

inline void ResetGameData() {
    ForgetSaveFileReads();
    // Each of these is an array freed with delete[]. Nulling it afterwards makes a repeated reset
    // a no-op for that field, since delete[] on a null pointer does nothing.
    for (int** values : {&GameData::current_rim, &GameData::car_color, &GameData::time_trial_record,
                         &GameData::slalom_record, &GameData::brake_record, &GameData::time_trial_stage_record}) {
        delete[] *values;
        *values = nullptr;
    }
    // release() is only called on a live sound object, and it is called before the object is
    // deleted. The delete itself is harmless on null.
    if (GameData::sound) GameData::sound->release();
    delete GameData::sound;
    GameData::sound = nullptr;
    delete GameData::gameText;
    GameData::gameText = nullptr;
    delete GameData::random;
    GameData::random = nullptr;
    // The guard is needed because length and elements are read through the pointer. Each element
    // up to length is freed before the container that holds them.
    if (GameData::playlist) {
        for (unsigned int i = 0; i < GameData::playlist->length; ++i) delete GameData::playlist->elements[i];
        delete GameData::playlist;
        GameData::playlist = nullptr;
    }
    // Same free-then-null pattern as the arrays above, but with scalar delete for single String
    // objects.
    for (SelvaEngine::String** s : {&GameData::sendEmailTo, &GameData::sendEmailSubject, &GameData::sendEmailBodyText,
                                    &GameData::openURLURL, &GameData::songTitle, &GameData::songArtist}) {
        delete *s;
        *s = nullptr;
    }
    GameData::current_brand = 2;
    GameData::current_car = 2;
    GameData::current_track = 0;
    GameData::race_type = 1;
    GameData::difficulty = 2;
    GameData::drive_againt_ghost = false;
    // The ghost record pointer is only cleared here. Nothing it points to is freed by this
    // function.
    GameData::ghost_record = nullptr;
    GameData::temp_num_pins = 12;
    GameData::last_driven_time = 0;
    GameData::achieved_level = -1;
    GameData::volumeMusic = 50.0f;
    GameData::volumeFx = 50.0f;
    GameData::mSoundMaster = GameData::mSoundMusic = GameData::mSoundFx = true;
    GameData::controls_sensor_sensitivity = 50;
    GameData::controls_touch_sensitivity = 50;
    GameData::steer_mode = 0;
    GameData::auto_gas = true;
    GameData::manual_gear_change = false;
    GameData::cam_type = 1;
    // Every flag in this list goes to false. The three flags that start true are set separately a
    // few lines below.
    for (bool* flag : {&GameData::initial_career_started, &GameData::initial_choose_difficulty,
                       &GameData::initial_choose_controls, &GameData::showed_tutorial_time_trial,
                       &GameData::showed_tutorial_brake, &GameData::showed_tutorial_slalom,
                       &GameData::showed_tutorial_control_man_gear_on, &GameData::showed_tutorial_control_man_gear_off,
                       &GameData::showed_tutorial_control_auto_gas_on, &GameData::showed_tutorial_control_auto_gas_off,
                       &GameData::showed_tutorial_control_accel, &GameData::showed_tutorial_control_digital,
                       &GameData::isRetinaDisplay, &GameData::isIPAD, &GameData::memoryWarningWasShown,
                       &GameData::communityToolsStartedOnce, &GameData::startGameCenter, &GameData::showPlaylist,
                       &GameData::showMoreGames, &GameData::doRating, &GameData::sendEmail, &GameData::shareScreenshot,
                       &GameData::shareHighscore, &GameData::openURL, &GameData::connectToFacebook,
                       &GameData::initTextFieldLimitation, &GameData::twitterStatusUpdated,
                       &GameData::twitterStatusUpdatedFailed, &GameData::listened_to_playlist,
                       &GameData::iPod_already_playing, &GameData::iPod_state_checked, &GameData::musicSelected,
                       &GameData::checkMusicPlayState, &GameData::musicPlay, &GameData::playNextSong,
                       &GameData::checkSavePlaylistCallback, &GameData::checkLoadPlaylistCallback,
                       &GameData::checkNextSongCallback, &GameData::playlist_created})
        *flag = false;
    // The loop binds by reference, so each element of the held-keys array is zeroed in place.
    for (unsigned char& held : GameData::key_controls_held) held = 0;
    GameData::key_controls_pressed = 0;
    GameData::limitTextFieldCharactersAndLength = true;
    GameData::check_iPod_already_playing = true;
    GameData::checkSelectedMusicCallback = true;
    GameData::last_music_played = -1;
    GameData::sf = 1;
    GameData::isLandscapeLeft = true;
    GameData::device = 0;
    GameData::renderQuality = 0;
    GameData::far_clipping_plane = 8192.0f;
    GameData::use_opengl_es2 = 1;
    GameData::memoryWarningsCounter = 0;
    GameData::last_set_material_id = 16101;
    GameData::last_set_material_alpha_id = 16102;
    GameData::last_set_material_add_id = 16103;
    GameText::currentLang = -1;
}

// Fresh game state for the life of a test.
struct ScopedGameData {
    ScopedGameData() { ResetGameData(); }
    ~ScopedGameData() { ResetGameData(); }
    // Copying is deleted so that no second object can run an extra reset when it is destroyed
    // mid-test.
    ScopedGameData(ScopedGameData const&) = delete;
    ScopedGameData& operator=(ScopedGameData const&) = delete;
};

}  // namespace testing_support
