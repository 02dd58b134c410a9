#pragma once
// The shared state of the whole game: selections, settings, records, tutorial
// flags, layout and device values, the platform-request flags and the music
// mailbox, and the owned sound service, text table and random generator.
// Every module reads and writes the statics directly. The one-byte object only
// exists to be handed to the application manager as its data pointer.

#include "Array.h"
#include "String.h"

class FModSound;
class GameText;
namespace audio {
class Kit;
}
class TimetrialRecord;

namespace SelvaEngine {
class Engine;
class PaintCanvas;
class SVRandom;
}  // namespace SelvaEngine

// Car index and brand are one number: 0 Zelt Miraso, 1 Quenta Arvo,
// 2 Ashcombe Merid, 3 Molvera Tressan, 4 Brastoni Palvaro, 5 Tolvani Oskelo.
static const int num_colors_per_car[6] = {5, 5, 3, 5, 5, 5};
static const int num_rims_per_car[6] = {1, 1, 1, 4, 5, 5};
// One cube map per race type, indexed by track.
static const int num_cubemaps_per_track[1] = {3};

class GameData {
public:
    GameData() {}
    ~GameData();
    GameData(GameData const&) = delete;
    GameData& operator=(GameData const&) = delete;

    // Creates the owned members; called once at start-up.
    static void initialize();
    // Saves, then frees the owned members; a second call frees nothing.
    static void release();

    static SelvaEngine::String GetCarName(unsigned int car);
    static SelvaEngine::String getBrandName(unsigned int brand);
    static int getFontId(bool first);
    static SelvaEngine::String GetTimeString(long long ms, bool hours);
    static void reportLeaderboards();
    static void incMemoryWarnings();

    static void identifyDevice();

    // Music logic; defined with the music player side.
    static void StartGameMusic(bool force, bool race);
    static bool CheckPlaylist(bool race);

    // Ids of the in-race car resources.
    static int GetTextureStartIDByCar(int car, bool alternative);
    static int GetMaterialStartIDByCar(int car, int track, bool alternative);
    static int GetTextureStartIDForTire(int car);
    static int GetMaterialStartIDForTire(int car);
    static int GetMeshRimID(int car, int rim);
    static int GetMaterialStartIDForGlass(int car, int track);

    // Selections.
    static int current_brand;
    static int current_car;
    static int current_track;
    static signed char race_type;
    static int* current_rim;
    static int* car_color;
    static int difficulty;
    static bool drive_againt_ghost;
    static TimetrialRecord* ghost_record;
    static int temp_num_pins;
    static int last_driven_time;
    static int achieved_level;

    // Settings.
    static float volumeMusic;
    static float volumeFx;
    static bool mSoundMaster;
    static bool mSoundMusic;
    static bool mSoundFx;
    static int controls_sensor_sensitivity;
    static int controls_touch_sensitivity;
    static signed char steer_mode;
    static bool auto_gas;
    static bool manual_gear_change;
    static int cam_type;

    // Records in milliseconds, -1 = none.
    static int* time_trial_record;
    static int* slalom_record;
    static int* brake_record;
    static int* time_trial_stage_record;  // track * 18 + car * 3 + stage

    // Progress and tutorial flags.
    static bool initial_career_started;
    static bool initial_choose_difficulty;
    static bool initial_choose_controls;
    static bool showed_tutorial_time_trial;
    static bool showed_tutorial_brake;
    static bool showed_tutorial_slalom;
    static bool showed_tutorial_control_man_gear_on;
    static bool showed_tutorial_control_man_gear_off;
    static bool showed_tutorial_control_auto_gas_on;
    static bool showed_tutorial_control_auto_gas_off;
    static bool showed_tutorial_control_accel;
    static bool showed_tutorial_control_digital;

    // Layout and device.
    static bool isRetinaDisplay;
    static bool isIPAD;
    static int sf;
    static bool isLandscapeLeft;
    static int device;
    static int renderQuality;
    static float far_clipping_plane;
    static int use_opengl_es2;
    static int memoryWarningsCounter;
    static bool memoryWarningWasShown;

    // Track materials the track pieces carry now.
    static unsigned short last_set_material_id;
    static unsigned short last_set_material_alpha_id;
    static int last_set_material_add_id;

    // Community layer.
    static bool communityToolsStartedOnce;
    static bool startGameCenter;

    // Platform requests: raised by the game, served and cleared by the shell.
    static bool showPlaylist;
    static bool showMoreGames;
    static bool doRating;
    static bool sendEmail;
    static SelvaEngine::String* sendEmailTo;
    static SelvaEngine::String* sendEmailSubject;
    static SelvaEngine::String* sendEmailBodyText;
    static bool shareScreenshot;
    static bool shareHighscore;
    static bool openURL;
    static SelvaEngine::String* openURLURL;
    static bool connectToFacebook;
    static bool initTextFieldLimitation;
    static bool limitTextFieldCharactersAndLength;
    static bool twitterStatusUpdated;
    static bool twitterStatusUpdatedFailed;

    // Keys standing in for the race's touch controls (KeyControls.h): by
    // control, a bit per key holding it, and a bit per control pressed since
    // the last frame. Written by the shell, read by the race.
    static unsigned char key_controls_held[5];
    static unsigned char key_controls_pressed;

    // Music mailbox between the game and the music player.
    static bool listened_to_playlist;
    static bool check_iPod_already_playing;
    static bool iPod_already_playing;
    static bool iPod_state_checked;
    static bool checkSelectedMusicCallback;
    static bool musicSelected;
    static bool checkMusicPlayState;
    static bool musicPlay;
    static bool playNextSong;
    static bool checkSavePlaylistCallback;
    static bool checkLoadPlaylistCallback;
    static Array<SelvaEngine::String*>* playlist;
    static bool checkNextSongCallback;
    static SelvaEngine::String* songTitle;
    static SelvaEngine::String* songArtist;
    static bool playlist_created;
    static int last_music_played;

    // Owned services.
    static FModSound* sound;
    static GameText* gameText;
    static SelvaEngine::SVRandom* random;
    // The audio kit `initialize` builds the sound service on; null: the real one.
    static audio::Kit* soundKit;

private:
    char unused_ = 0;
};

// The text cut to maxWidth pixels as measured by `width`, ending in "..." when cut.
typedef int (*TextWidthFunction)(void* context, SelvaEngine::String const& text);
SelvaEngine::String ShortenToWidth(SelvaEngine::String const& text, int maxWidth, TextWidthFunction width,
                                   void* context);

// The text cut to maxWidth pixels in that font, ending in "..." when cut.
SelvaEngine::String getShorterString(SelvaEngine::PaintCanvas* canvas, unsigned int font, int maxWidth,
                                     SelvaEngine::String const& text);
