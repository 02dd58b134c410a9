#pragma once
// The race module (module 0): one race on the track in the chosen race type.
// It loads in 100 steps behind the loading screen, runs the race in fixed
// physics steps, draws it with its HUD and moves its cameras. Its work is
// spread over MRace*.cpp by concern (loading, frame, status, reset, drawing,
// cameras, ghost).

#include "Array.h"
#include "IApplicationModule.h"
#include "SVMath.h"
#include "String.h"

class Car;
class GUI;
class LenseFlare;
class MenuIngamePause;
class MenuIngameResults;
class RaceInterface;
class ReplayHandler;
class RLevel;
class ScrollTextBox;
struct CarKeyFrame;
namespace SelvaEngine {
class EaseInOut;
}
namespace Physics {
class PhysicsSolver;
}

class MRace : public SelvaEngine::IApplicationModule {
public:
    using Matrix = SelvaEngine::SVMath::Matrix;
    using Vector = SelvaEngine::SVMath::Vector;

    struct statusstruct {
        unsigned int a = 0;
        unsigned int b = 0;
    };
    enum : unsigned int {
        kPaused = 0x01,
        kCountdown = 0x08,
        kRacing = 0x10,
        kFinished = 0x20,
        kIntro = 0x40,
        kResumeCountdown = 0x80,
        kResults = 0x100,
        kQuitting = 0x200,
        kModeInfo = 0x1000,
        kControlsInfo = 0x2000,
    };
    static constexpr int kRaceStepMs = 25;
    static constexpr int kCountdownStepMs = 80;
    static constexpr unsigned kPhysicsStep = 80;
    static constexpr unsigned kNoHandle = 0xFFFFFFFFu;

    MRace();
    ~MRace() override;
    MRace(MRace const&) = delete;
    MRace& operator=(MRace const&) = delete;

    // Loading, release, suspend (MRace.cpp).
    int OnInitialize() override;
    void OnRelease() override;
    void OnSuspend() override;
    void OnResume() override;
    bool ShowLoadingScreen() override { return true; }
    // The HUD's font for the language and screen of the game state.
    void MakeHudFont();
    void initializeLensFlare(int x, int y, int z, bool enable, bool withSun);
    // Hands car `carIndex`'s tuning to a freshly constructed car.
    void doCarSetup(Car* car, int carIndex);

    // Frame (MRaceUpdate.cpp).
    void OnUpdate() override;
    // Splits dt into fixed steps: the step count and each step's time (the
    // rest on the last); the accumulator keeps what is left.
    struct Steps {
        long long count = 0;
        long long d = 0;
        long long last = 0;
    };
    static Steps SplitFrame(long long& accumulator, long long dt);
    void SteeringInput();
    void UpdateSongDisplay(int dt);
    // True when the current controls have not been explained yet.
    static bool ControlsExplanationDue();

    // Status (MRaceStatus.cpp).
    void OnStatusChange(statusstruct added, statusstruct removed);
    void SetStatus(unsigned int bits);
    bool Has(unsigned int bits) const { return (status.a & bits) != 0; }

    // Bookkeeping around a run (MRaceFinish.cpp): usage actions of a start,
    // explanation flags, records at the finish.
    void RecordStartActions();
    void MarkModeExplained();
    void MarkControlsExplained();
    void RecordFinish();

    // Reset and places (MRaceReset.cpp).
    void ResetData();
    // Start direction, driving states off, start grid, settling and camera
    // placement; the reset's own perspective setting only when `reset`.
    void PlaceOnStartGrid(bool reset);
    void calcPositions();
    bool isCar1InFrontOfCar2(RaceInterface* a, RaceInterface* b);

    // Drawing and touches (MRaceDraw.cpp).
    void OnRender3D() override;
    void OnRender2D() override;
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnTouchBegin(int x, int y, void* touch) override;
    void OnTouchMove(int x, int y, void* touch) override;
    void OnTouchEnd(int x, int y, void* touch) override;
    // The keys that stand in for the touch controls, at the start of a frame:
    // the pause key taps the pause button; while the controls take touches
    // the pedal keys hold their areas and the shift keys swipe.
    void TakeKeys();
    void DisplayCurrentPlaylistSong();
    // The song title's alpha at t ms left, and whether artist and title fit on one line.
    static int SongAlpha(int t);
    static bool SongFitsOneLine(int textWidth, int screenWidth);
    // Hints over the scene (MRaceHints.cpp).
    void BuildBrakeHintBox();
    void DrawBrakeHint(int dt);
    // Advances the wrong-way timers of a car going the wrong way (or not); true while the sign shows.
    bool WrongWayStep(int dt, bool wrong);
    void DrawWrongWay(int dt);
    void DrawCameraLabel();

    // Cameras (MRaceCamera.cpp).
    void SetCamType(signed char type);
    void lookAt(int dt, int car);
    void UpdateIntroCamera(int dt, int car);
    void SetFinishCamera(int car);
    void UpdateFinishCamera(int dt, int car);
    // Field-of-view target at speed v (650 units).
    static float ChaseFovTarget(int speed);
    // The shot that follows `shot` in the intro.
    static int NextIntroShot(int shot);

    // Ghost (MRaceGhost.cpp).
    void InitGhostRecording();
    void InitGhostReplay(Array<CarKeyFrame*>* keyframes);
    void UpdateGhostReplay(int dt);
    // The replay at loading, when the game state holds a ghost for a time trial.
    void LoadGhostReplay();
    // A reset's restart of the replay (into the ghost car made at loading) and of the recorder.
    void RestartGhost();
    // One recorded frame of the player's car; `last` closes the recording.
    void RecordGhostFrame(bool last);
    // Writes the recording as ghost `id`'s file of a new record of `time` ms; the recorder is left empty.
    void StoreFinishGhost(int id, unsigned int time);

    Car* PlayerCar() const;
    RaceInterface* PlayerRules() const;
    // Number of cars driven by physics (the player and the computer cars).
    int RaceCarCount() const { return opponent_count + 1; }

    // Status and timers.
    statusstruct status;
    statusstruct saved_status;
    long long race_clock_ms;
    long long step_accumulator_ms;
    long long frame_carry_ms;  // frame time of frames without steps, for the next per-frame car work
    long long race_steps;  // fixed racing steps run since the module was made
    int countdown_ms, resume_timer_ms, finish_timer_ms, quit_timer_ms, flash_ms, place_timer_ms, song_display_ms;
    int wrong_way_ms, wrong_way_blink_ms;
    float slow_motion;
    int load_step;
    bool loaded;
    bool leaving;
    int exit_module;

    // Race configuration.
    int lap_count;
    int opponent_count;
    int ghost_count;
    int view_tiles;
    float speed_unit_factor;
    int record_time_trial;
    int record_stages[3];
    int record_slalom, record_brake;
    unsigned char saved_manual_gear;
    int start_dir_sign;
    float car_light_first[3], car_light_second[3];
    float chase_camera_factor;
    int ambience_sound;

    // Owned objects.
    RLevel* level;
    Physics::PhysicsSolver* solver;
    GUI* gui;
    LenseFlare* lens_flare;
    Vector* flare_screen_pos;
    bool flare_visible;
    Array<Car*>* cars;
    Array<RaceInterface*>* race_rules;
    ReplayHandler* ghost_recorder;
    float* record_pose;
    ReplayHandler* ghost_player;
    float* ghost_pose;
    int ghost_time_ms;
    bool ghost_active;
    SelvaEngine::EaseInOut* fade;
    SelvaEngine::EaseInOut* tutorial_arrow_ease;
    SelvaEngine::EaseInOut* reverse_view_ease;
    ScrollTextBox* tutorial_box;
    bool tutorial_box_shown;
    signed char tutorial_box_state;
    unsigned tutorial_arrow_image;
    int tutorial_arrow_wait_ms;
    MenuIngamePause* pause_overlay;
    MenuIngameResults* results_overlay;
    SelvaEngine::String song_artist, song_title, cam_label, camera_text;
    int cam_label_ms;
    SelvaEngine::String song_line;  // artist - title, built once per song
    bool song_line_valid;
    // The finish's records were taken in this run (a resumed finish doesn't repeat them).
    bool finish_recorded;

    // Canvas objects.
    unsigned sky_mesh, sky_texture;
    unsigned chase_camera, second_camera;
    unsigned camera_target;
    Matrix camera_target_local;
    unsigned hud_font;
    unsigned wrong_way_image, finish_image, disqualified_image, result_image;

    // Cameras and listener.
    Matrix camera_matrix;
    Matrix work_matrix;
    Vector camera_position;
    Vector listener_position;
    Vector chase_target;
    signed char active_cam_type;
    float sun_position[3];
    float chase_fov;
    float chase_distance;
    bool reverse_view;
    int reverse_yaw, reverse_yaw_target;
    int intro_shot;
    bool intro_shot_started;
    int intro_shot_ms;
    float intro_speed;
    int intro_pin;
    int finish_shot;

private:
    void RaceFrame(long long dt);
    void RunRaceSteps(long long dt);
    void RunCountdownPhysics(long long dt);
    void Leave();
    void ReleaseRaceObjects();
    // The stored records of the current car, and the ghost to race against.
    void ReadRecords();
    bool GhostWanted() const;
    // Ghost-car entries that `cars` holds after the race cars.
    int GhostSlots() const;
    void StartGhostReplay(Array<CarKeyFrame*>* keyframes);
    void LoadSettings();
    void LoadLevel();
    void LoadCars();
    void LoadRules();
    void LoadOverlays();
    // The car's target matrix T, its position P and direction D.
    void CarTarget(int car, Matrix& t, Vector& p, Vector& d);
    void PlaceFinishShot(Matrix const& t, Vector const& p, Vector const& d, int car);
    float CarHeight(int car) const;
};
