/*
 * Loads, runs and releases a race module. OnInitialize performs one load stage per call, counting
 * load_step down from 100 and acting only at fixed values, and returns the steps left: settings,
 * level and lights, cars, cameras, physics and HUD font, GUI, start grid, rules, overlays, then
 * the intro status. Types 0 to 2 run alone over one lap; the rest add one computer opponent. cars
 * and race_rules share indexes with the player in slot 0, and cars also holds ghosts after the
 * opponents. ReleaseRaceObjects frees it all, from OnRelease or the destructor.
 */
#include "MRace.h"

#include <algorithm>
#include <cstdio>

#include "ApplicationManager.h"
#include "Car.h"
#include "CarSetup.h"
#include "EaseInOut.h"
#include "Engine.h"
#include "FModSound.h"
#include "GUI.h"
#include "GameData.h"
#include "GameText.h"
#include "LenseFlare.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Menu/ScrollTextBox.h"
#include "PaintCanvas.h"
#include "Physics/PhysicsSolver.h"
#include "RLevel.h"
#include "ReplayHandler.h"
#include "RoundRace.h"
#include "RoundRaceKI.h"
#include "SaveFile.h"
#include "TimetrialRecord.h"

using SelvaEngine::EaseInOut;
using SelvaEngine::String;

namespace {

// The light that the light direction and all light colour calls target.
constexpr unsigned kLight0 = 0x4000;

// Scene light and material colours of one race type.
struct RaceLights {
    float sceneAmbient[3];
    // True sets the global scene ambient before the light and material colours, false after them.
    bool sceneAmbientFirst;
    float lightAmbient[3];
    float materialAmbient[3];
    // False leaves the light's diffuse colour as it was.
    bool hasLightDiffuse;
    float lightDiffuse[3];
    float materialDiffuse[3];
    float lightSpecular[3];
    float materialSpecular[3];
    float shininess;
};

// Default lighting for race types other than 1 and 2; LoadLevel picks one of the two tables below
// for those.
constexpr RaceLights kRaceLights = {{0.35f, 0.35f, 0.35f}, false, {0.35f, 0.35f, 0.35f}, {1.0f, 1.0f, 0.8f}, true,
                                    {0.4f, 0.4f, 0.4f},    {1.0f, 1.0f, 1.0f}, {0.03f, 0.03f, 0.03f},
                                    {1.0f, 1.0f, 1.0f},    96.0f};
constexpr RaceLights kSlalomLights = {{0.1f, 0.1f, 0.1f},    true, {0.1f, 0.1f, 0.1f}, {0.91f, 0.91f, 0.91f}, true,
                                      {0.3f, 0.3f, 0.31f},   {1.0f, 1.0f, 1.0f}, {0.03f, 0.03f, 0.03f},
                                      {1.0f, 1.0f, 1.0f},    56.0f};
constexpr RaceLights kBrakeLights = {{0.7f, 0.9f, 0.9f},    true, {0.6f, 0.6f, 0.6f}, {0.5f, 0.5f, 0.5f}, false,
                                     {0.0f, 0.0f, 0.0f},    {0.3f, 0.3f, 0.3f}, {0.03f, 0.03f, 0.03f},
                                     {0.8f, 0.8f, 0.8f},    96.0f};

// Light colours go to kLight0; material colours and shininess take no light id.
void ApplyLights(SelvaEngine::Engine& e, RaceLights const& l) {
    if (l.sceneAmbientFirst) e.LightSetGlobalSceneColorAmbient(l.sceneAmbient[0], l.sceneAmbient[1], l.sceneAmbient[2]);
    e.LightSetLightColorAmbient(l.lightAmbient[0], l.lightAmbient[1], l.lightAmbient[2], kLight0);
    e.LightSetMaterialColorAmbient(l.materialAmbient[0], l.materialAmbient[1], l.materialAmbient[2]);
    if (l.hasLightDiffuse) e.LightSetLightColorDiffuse(l.lightDiffuse[0], l.lightDiffuse[1], l.lightDiffuse[2], kLight0);
    e.LightSetMaterialColorDiffuse(l.materialDiffuse[0], l.materialDiffuse[1], l.materialDiffuse[2]);
    e.LightSetLightColorSpecular(l.lightSpecular[0], l.lightSpecular[1], l.lightSpecular[2], kLight0);
    e.LightSetMaterialColorSpecular(l.materialSpecular[0], l.materialSpecular[1], l.materialSpecular[2]);
    e.LightSetMaterialColorShininess(l.shininess);
    if (!l.sceneAmbientFirst) e.LightSetGlobalSceneColorAmbient(l.sceneAmbient[0], l.sceneAmbient[1], l.sceneAmbient[2]);
}

// Called after each load step so the sound system keeps being updated during loading.
void UpdateSound() {
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
}

// -1 when the record table does not exist.
int RecordEntry(int* table, int index) { return table ? table[index] : -1; }

}  // namespace

// load_step starts at 100, the first value OnInitialize acts on; object pointers start null and
// image handles at kNoHandle, so ReleaseRaceObjects can run before anything is loaded.
MRace::MRace()
    : race_clock_ms(0),
      step_accumulator_ms(0),
      frame_carry_ms(0),
      race_steps(0),
      countdown_ms(0),
      resume_timer_ms(0),
      finish_timer_ms(0),
      quit_timer_ms(0),
      flash_ms(0),
      place_timer_ms(1000),
      song_display_ms(0),
      wrong_way_ms(0),
      wrong_way_blink_ms(0),
      slow_motion(1.0f),
      load_step(100),
      loaded(false),
      leaving(false),
      exit_module(-1),
      lap_count(0),
      opponent_count(0),
      ghost_count(0),
      view_tiles(0),
      speed_unit_factor(650.0f),
      record_time_trial(-1),
      record_stages{-1, -1, -1},
      record_slalom(-1),
      record_brake(-1),
      saved_manual_gear(0),
      start_dir_sign(1),
      car_light_first{0.4f, 0.4f, 0.4f},
      car_light_second{0.6f, 0.6f, 0.6f},
      chase_camera_factor(3.65f),
      ambience_sound(-1),
      level(nullptr),
      solver(nullptr),
      gui(nullptr),
      lens_flare(nullptr),
      flare_screen_pos(nullptr),
      flare_visible(false),
      cars(nullptr),
      race_rules(nullptr),
      ghost_recorder(nullptr),
      record_pose(nullptr),
      ghost_player(nullptr),
      ghost_pose(nullptr),
      ghost_time_ms(0),
      ghost_active(false),
      fade(nullptr),
      tutorial_arrow_ease(nullptr),
      reverse_view_ease(nullptr),
      tutorial_box(nullptr),
      tutorial_box_shown(false),
      tutorial_box_state(-1),
      tutorial_arrow_image(kNoHandle),
      tutorial_arrow_wait_ms(0),
      pause_overlay(nullptr),
      results_overlay(nullptr),
      cam_label_ms(0),
      song_line_valid(false),
      finish_recorded(false),
      sky_mesh(0),
      sky_texture(0),
      chase_camera(0),
      second_camera(0),
      camera_target(kNoHandle),
      hud_font(0),
      wrong_way_image(kNoHandle),
      finish_image(kNoHandle),
      disqualified_image(kNoHandle),
      result_image(kNoHandle),
      active_cam_type(0),
      sun_position{0.0f, 0.0f, 0.0f},
      chase_fov(1.0f),
      chase_distance(2.1f),
      reverse_view(false),
      reverse_yaw(0),
      reverse_yaw_target(32768),
      intro_shot(0),
      intro_shot_started(false),
      intro_shot_ms(0),
      intro_speed(1.0f),
      intro_pin(0),
      finish_shot(0) {}

MRace::~MRace() {
    // A module deleted while loaded (program end without a switch) lets go of its race too.
    ReleaseRaceObjects();
    // flare_screen_pos survives ReleaseRaceObjects and is reused by initializeLensFlare on later
    // loads, so only the destructor frees it.
    delete flare_screen_pos;
}

// Slot 0 holds the player's car; null before LoadSettings or while that slot is still empty.
Car* MRace::PlayerCar() const { return cars && cars->length > 0 ? (*cars)[0] : nullptr; }

// Slot 0 of race_rules holds the player's RoundRace once LoadRules has run.
RaceInterface* MRace::PlayerRules() const { return race_rules && race_rules->length > 0 ? (*race_rules)[0] : nullptr; }

void MRace::LoadSettings() {
    // The showroom leaves its glass reflection behind; the race draws without it.
    if (manager && manager->GetEngine()) manager->GetEngine()->environmentValue = 0.0f;
    int const q = GameData::renderQuality;
    // Quality 2 or less gives 4 tiles, 3 gives 6, 4 gives 9, higher 10; the far plane is (tiles -
    // 1) * 4096, e.g. 6 tiles give 20480.
    view_tiles = q <= 2 ? 4 : (q == 3 ? 6 : (q == 4 ? 9 : 10));
    GameData::far_clipping_plane = static_cast<float>(view_tiles - 1) * 4096.0f;
    // Language 0 uses its own speed unit factor.
    speed_unit_factor = GameText::getLanguage() == 0 ? 403.89129638671875f : 650.0f;
    ghost_count = 0;
    ghost_active = false;
    int const type = GameData::race_type;
    if (type == 0 || type == 1 || type == 2) {
        // The brake test is one run to the target; nothing else would set its laps.
        lap_count = 1;
        opponent_count = 0;
        if (type == 2) {
            // The brake test forces manual shifting; the previous setting is saved here and put
            // back in OnRelease.
            saved_manual_gear = GameData::manual_gear_change ? 1 : 0;
            GameData::manual_gear_change = true;
        }
    } else {
        opponent_count = 1;
        // Opponent races run 3 laps on track 5, one on track 6 and two elsewhere.
        lap_count = GameData::current_track == 5 ? 3 : (GameData::current_track == 6 ? 1 : 2);
    }
    ReadRecords();
    // ghost_count is read after LoadGhostReplay, so the array sizes below follow the value it has
    // then.
    LoadGhostReplay();
    cars = new Array<Car*>();
    // One empty slot per car in the order player, opponents, ghosts; rules get a slot for each
    // driven car only.
    for (int c = 0; c < opponent_count + ghost_count + 1; ++c) ArrayAdd<Car*>(nullptr, *cars);
    race_rules = new Array<RaceInterface*>();
    for (int r = 0; r < opponent_count + 1; ++r) ArrayAdd<RaceInterface*>(nullptr, *race_rules);
}

void MRace::ReadRecords() {
    // i = car + track indexes the single-record tables; stage records use track * 18 + car * 3 +
    // stage, e.g. track 1, car 2, stage 0 reads entry 24.
    int const i = GameData::current_car + GameData::current_track;
    switch (GameData::race_type) {
        case 0:
            record_time_trial = RecordEntry(GameData::time_trial_record, i);
            for (int k = 0; k < 3; ++k) {
                record_stages[k] = RecordEntry(GameData::time_trial_stage_record,
                                               GameData::current_track * 18 + GameData::current_car * 3 + k);
            }
            break;
        case 1:
            record_slalom = RecordEntry(GameData::slalom_record, i);
            break;
        case 2:
            record_brake = RecordEntry(GameData::brake_record, i);
            break;
        default:
            break;
    }
}

void MRace::LoadLevel() {
    level = new RLevel();
    lens_flare = nullptr;
    ambience_sound = 12;
    int const type = GameData::race_type;
    char const* file = type == 1 ? "slalom.w2b" : (type == 2 ? "brake.w2b" : "race.w2b");
    // The file name always starts with track01_; current_track is passed to loadLevel separately.
    String const path = String("data/tracks/", false) + String("track01_", false) + String(file, false);
    // Default sun and sky; type 1 zeroes the sun and type 2 moves it, each with its own sky
    // texture and lights.
    int sun[3] = {-1931, 1682, 1722};
    sky_texture = 0;
    unsigned short skyId = 16001;
    RaceLights const* lights = &kRaceLights;
    if (type == 1) {
        sun[0] = sun[1] = sun[2] = 0;
        skyId = 16002;
        lights = &kSlalomLights;
    } else if (type == 2) {
        sun[0] = 1931;
        sun[1] = 1982;
        skyId = 16003;
        lights = &kBrakeLights;
    }
    // The car material light colours are reset on each load before LoadCars uses them.
    for (int k = 0; k < 3; ++k) {
        car_light_first[k] = 0.4f;
        car_light_second[k] = 0.6f;
    }
    // Creates the flare and sets the light direction before ApplyLights sets the colours.
    initializeLensFlare(sun[0], sun[1], sun[2], true, true);
    if (manager && manager->GetEngine()) ApplyLights(*manager->GetEngine(), *lights);
    if (canvas) {
        canvas->MeshCreate(16252, sky_mesh, false);
        canvas->TextureCreate(skyId, sky_texture, false);
    }
    level->loadLevel(GameData::current_track, path, canvas, static_cast<unsigned short>(view_tiles));
    // Type 1 and the default types get fixed finish-line coordinates; type 2 gets none.
    if (type == 1) {
        level->SetFinishLineCoords(24851, 21742, 24851, 15042);
    } else if (type != 2) {
        level->SetFinishLineCoords(99846, 143230, 99846, 152170);
    }
}

// Driven cars, the player and opponents, get the full setup with the player's car index; ghosts
// follow them in the array with only a ghost setup, and material lights go to driven cars alone.
void MRace::LoadCars() {
    for (int i = 0; i <= opponent_count; ++i) {
        Car* car = new Car();
        (*cars)[i] = car;
        doCarSetup(car, GameData::current_car);
    }
    for (int g = 0; g < ghost_count; ++g) {
        Car* ghost = new Car();
        (*cars)[opponent_count + 1 + g] = ghost;
        ghost->GhostInitialize(canvas, GameData::current_car);
    }
    for (int i = 0; i <= opponent_count; ++i) {
        (*cars)[i]->InitMaterialLights(car_light_first[0], car_light_first[1], car_light_first[2], car_light_second[0],
                                       car_light_second[1], car_light_second[2]);
    }
}

// The player always gets RoundRace; computer rules exist only for types beyond 0 to 2, the only
// ones with opponents, tuned by difficulty and the player's top speed, so the player car must
// exist by then.
void MRace::LoadRules() {
    (*race_rules)[0] = new RoundRace(level, PlayerCar(), lap_count);
    if (GameData::race_type != 0 && GameData::race_type != 1 && GameData::race_type != 2) {
        for (int i = 1; i <= opponent_count; ++i) {
            auto* rules = new RoundRaceKI(level, (*cars)[i], lap_count);
            rules->SetRaceBehaviourStats(GameData::difficulty, PlayerCar()->GetPhysicsMaxSpeed());
            (*race_rules)[i] = rules;
        }
    }
}

// Each overlay's OnInitialize is called until it reports no steps left, so each loads in one go.
// The results overlay takes gui, which step 55 has made before this runs at step 15.
void MRace::LoadOverlays() {
    if (canvas) MenuElements::initialize(canvas);
    pause_overlay = new MenuIngamePause();
    pause_overlay->canvas = canvas;
    pause_overlay->manager = manager;
    while (pause_overlay->OnInitialize() > 0) {
    }
    results_overlay = new MenuIngameResults();
    results_overlay->canvas = canvas;
    results_overlay->manager = manager;
    results_overlay->gui = gui;
    while (results_overlay->OnInitialize() > 0) {
    }
    leaving = false;
}

int MRace::OnInitialize() {
    bool const large = GameData::isRetinaDisplay;
    int const lang = GameText::getLanguage();
    // Only the listed values do work; the others, such as 99 to 96, just count down, so a full
    // load takes 100 calls.
    switch (load_step) {
        case 100:
            LoadSettings();
            break;
        case 95:
            LoadLevel();
            break;
        case 90:
            LoadCars();
            break;
        case 85: {
            unsigned image = kNoHandle;
            if (canvas) canvas->Image2DCreate(105, image);
            // Ghost recording is set up only for type 0.
            if (GameData::race_type == 0) InitGhostRecording();
            break;
        }
        case 80:
            // Channel 2 is silenced while loading; step 10 sets it back from volumeFx as a
            // percentage, e.g. 80 gives 0.8.
            if (GameData::sound) GameData::sound->setVolume(2, 0.0f);
            if (PlayerCar()) PlayerCar()->SoundPrefetch();
            UpdateSound();
            reverse_view_ease = new EaseInOut();
            if (canvas) {
                // Languages 10 and 11 get their own finish and disqualified images.
                unsigned short const finishId = lang == 10 ? 468 : (lang == 11 ? 469 : 456);
                unsigned short const disqualifiedId = lang == 10 ? 471 : (lang == 11 ? 470 : 467);
                canvas->Image2DCreate(finishId, finish_image);
                canvas->Image2DCreate(disqualifiedId, disqualified_image);
            }
            // The result image starts as the finish image.
            result_image = finish_image;
            break;
        case 70:
            if (canvas) {
                canvas->Image2DCreate(445, wrong_way_image);
                canvas->CameraCreate(second_camera);
                canvas->CameraSetPerspective(second_camera, 1.0f, 20.0f, GameData::far_clipping_plane);
                // Both cameras become current in turn; the chase camera, made at step 65, ends up
                // current.
                canvas->CameraSetCurrent(second_camera);
            }
            break;
        case 65:
            if (canvas) {
                canvas->CameraCreate(chase_camera);
                canvas->CameraSetPerspective(chase_camera, 1.0f, 20.0f, GameData::far_clipping_plane);
                canvas->CameraSetCurrent(chase_camera);
            }
            break;
        case 60:
            solver = new Physics::PhysicsSolver();
            // The solver takes the world of the level loaded at step 95.
            solver->setWorld(level->getWorld());
            MakeHudFont();
            break;
        case 55:
            gui = new GUI();
            // The GUI gets the font made at step 60 and one slot per car, ghosts included.
            gui->Initialize(canvas, opponent_count + ghost_count + 1, GameData::race_type, GameData::steer_mode,
                            GameData::auto_gas, large, manager, hud_font);
            break;
        case 50:
            if (canvas) canvas->TransformCreate(camera_target);
            // Needs the cars from step 90 and the camera target made just before.
            PlaceOnStartGrid(false);
            break;
        case 40:
            LoadRules();
            break;
        case 35:
            tutorial_arrow_ease = new EaseInOut();
            fade = new EaseInOut();
            break;
        case 15:
            LoadOverlays();
            break;
        case 10:
            if (GameData::sound) GameData::sound->setVolume(2, GameData::volumeFx * 0.01f);
            break;
        case 5: {
            ResetData();
            // Sets intro and clears countdown, then reports exactly those two changes.
            status.a = (status.a | kIntro) & ~kCountdown;
            statusstruct added, removed;
            added.a = kIntro;
            removed.a = kCountdown;
            OnStatusChange(added, removed);
            break;
        }
        default:
            break;
    }
    --load_step;
    // loaded turns true once the step that brings load_step to 0 is done.
    loaded = load_step <= 0;
    UpdateSound();
    return load_step;
}

void MRace::initializeLensFlare(int x, int y, int z, bool enable, bool withSun) {
    if (enable) {
        // The screen-position vector and flare object are made once and kept across loads; only
        // the sun position is updated.
        if (!flare_screen_pos) flare_screen_pos = new Vector();
        flare_visible = false;
        if (!lens_flare) lens_flare = new LenseFlare(canvas, withSun);
        sun_position[0] = static_cast<float>(x);
        sun_position[1] = static_cast<float>(y);
        sun_position[2] = static_cast<float>(z);
    }
    // A zero sun (the slalom hall) normalises to straight down the y axis.
    if (manager && manager->GetEngine()) {
        manager->GetEngine()->LightSetLightDirection(static_cast<float>(x), static_cast<float>(y),
                                                     static_cast<float>(z), kLight0);
    }
}

// Frees every race object and nulls its pointer, so a second call finds nothing left to delete;
// elements of cars and race_rules go before their arrays.
void MRace::ReleaseRaceObjects() {
    delete pause_overlay;
    pause_overlay = nullptr;
    delete results_overlay;
    results_overlay = nullptr;
    delete reverse_view_ease;
    reverse_view_ease = nullptr;
    delete tutorial_arrow_ease;
    tutorial_arrow_ease = nullptr;
    delete fade;
    fade = nullptr;
    delete ghost_recorder;
    ghost_recorder = nullptr;
    delete ghost_player;
    ghost_player = nullptr;
    delete[] record_pose;
    record_pose = nullptr;
    delete[] ghost_pose;
    ghost_pose = nullptr;
    delete solver;
    solver = nullptr;
    // The level releases its resources through the canvas before it is deleted.
    if (level) level->release(GameData::current_track, canvas);
    delete level;
    level = nullptr;
    if (race_rules) {
        for (unsigned i = 0; i < race_rules->length; ++i) delete (*race_rules)[i];
        delete race_rules;
        race_rules = nullptr;
    }
    if (cars) {
        for (unsigned i = 0; i < cars->length; ++i) delete (*cars)[i];
        delete cars;
        cars = nullptr;
    }
    delete lens_flare;
    lens_flare = nullptr;
    delete gui;
    gui = nullptr;
    delete tutorial_box;
    tutorial_box = nullptr;
}

void MRace::MakeHudFont() {
    // kNoHandle stays when there is no canvas or font creation fails, and no spacing is set then.
    hud_font = kNoHandle;
    if (!canvas) return;
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(false)), hud_font, true);
    if (hud_font == kNoHandle) return;
    // Tighter spacing on large screens, -9, than otherwise, -5; languages 10 and 11 also shift
    // glyphs up by 3.
    canvas->FontSetSpacing(hud_font, GameData::isRetinaDisplay ? -9 : -5);
    int const lang = GameText::getLanguage();
    if (lang == 10 || lang == 11) canvas->FontSetYOffset(hud_font, -3);
}

// Overlays go first, then the camera type and the brake test's gear setting go back to GameData,
// records are written, sound is stopped, load_step is reset to 100 so the next OnInitialize starts
// over, and canvas resources are released last.
void MRace::OnRelease() {
    delete pause_overlay;
    pause_overlay = nullptr;
    delete results_overlay;
    results_overlay = nullptr;
    GameData::cam_type = active_cam_type;
    if (GameData::race_type == 2) GameData::manual_gear_change = saved_manual_gear != 0;
    RecordStoreWrite();
    if (GameData::sound) GameData::sound->disableReverb();
    loaded = false;
    load_step = 100;
    ReleaseRaceObjects();
    if (GameData::sound) {
        GameData::sound->stopAll();
        GameData::sound->freeAllEvents();
    }
    GameData::last_music_played = -1;
    if (canvas) canvas->ReleaseAllResources();
}

void MRace::OnSuspend() {
    // Nothing happens while paused or on the results. Otherwise status becomes paused alone and
    // the whole previous status is reported as removed.
    if (Has(kPaused) || Has(kResults)) return;
    statusstruct const previous = status;
    status = statusstruct();
    status.a = kPaused;
    statusstruct added;
    added.a = kPaused;
    OnStatusChange(added, previous);
}

void MRace::OnResume() {
    // Enters pause unless already paused or on the results, reporting nothing removed; the
    // controls are reset either way.
    if (!Has(kPaused) && !Has(kResults)) {
        status.a |= kPaused;
        statusstruct added;
        added.a = kPaused;
        OnStatusChange(added, statusstruct());
    }
    if (gui) gui->ResetControls();
}

namespace {

// Returns a new[] copy of count values; the caller owns it.
template <typename T>
T* CopyOf(T const* values, int count) {
    T* copy = new T[count];
    std::copy(values, values + count, copy);
    return copy;
}

}  // namespace

void MRace::doCarSetup(Car* car, int carIndex) {
    if (!car) return;
    CarSetup const& c = CarSetupFor(carIndex);
    // Out-of-range car indexes fall back to 0 for the car itself.
    int const index = carIndex >= 0 && carIndex < kCarCount ? carIndex : 0;
    // Each setup overwrites the chase camera factor, so the last car set up decides it.
    chase_camera_factor = c.chaseCameraFactor;
    if (GameData::sound) {
        for (int i = 0; i < c.volumeCount; ++i) GameData::sound->setSoundVolume(c.volumes[i].id, c.volumes[i].volume);
    }
    car->SetBankingValues(c.maxRoll, c.minPitch, c.maxPitch);
    car->SetDimensions(c.width, c.height, c.length, c.wheelXMirrored, c.wheelX, c.wheelY, c.axleZRear, c.axleZFront,
                       c.skidWidth);
    int const brand = GameData::current_brand;
    // Rim 0 when there is no rim table or the brand is out of range.
    int const rim = (GameData::current_rim && brand >= 0 && brand < kCarCount) ? GameData::current_rim[brand] : 0;
    car->Initialize(canvas, level ? level->getTrackSpline() : nullptr, level ? level->getCollisionSpline() : nullptr,
                    index, rim, GameData::race_type);
    // Each gear table is copied for c.gears entries, here and for the sound rpm tables below.
    car->SetDrivingAttributes(c.topSpeed, c.steering, c.gears, CopyOf(c.gearLow, c.gears), CopyOf(c.gearHigh, c.gears),
                              CopyOf(c.gearAccel, c.gears), c.brake, c.corneringSpeed);
    car->SoundSetSounds(c.engineSound, 30, c.startSound, CopyOf(c.rpmStart, c.gears), CopyOf(c.rpmEnd, c.gears),
                        c.maxRpm, c.brakeSound, c.shiftSound, c.shiftSoundOther);
    car->SoundSetClutchSlip(c.clutchChance, c.clutchUnused, c.clutchFactor);
}
