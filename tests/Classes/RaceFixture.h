#pragma once
// The race module on a real context over the sample data the build writes:
// the game's resource list, English texts, a sound service
// on the recording kit, records in memory and a temporary writable root. The
// race is registered as module 0 of the engine's manager, which owns it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FrameGrab.h"
#include "FModSound.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "GameText.h"
#include "PaintCanvas.h"
#include "Physics/CarPhysicsSelf.h"
#include "Race/Car.h"
#include "Race/MRace.h"
#include "RecordingModule.h"
#include "ResourceList.h"
#include "SampleBundle.h"
#include "SampleTexts.h"
#include "TempDir.h"
#include "audio/FakeEventSystem.h"

namespace race_test {

using testing_support::GLEngine;
using testing_support::Pipeline;

inline std::string const& RaceBundle() { return testing_support::SampleDataFolder(); }

// Everything a race needs, for one pipeline and screen.
class RaceRig {
public:
    // `bundle` is the data folder (the sample data unless a test gives another).
    explicit RaceRig(Pipeline pipeline, int pointWidth = 320, int pointHeight = 480, int scale = 2,
                     std::string const& bundle = RaceBundle())
        : bundleEnv("VELMIRA_DATA", bundle) {
        this->pipeline = pipeline;
        gl.reset(new GLEngine(pipeline, pointWidth, pointHeight, scale));
        if (!gl->ready) return;
        gl->engine->PreUpdate();
        canvas().SetResourceList(nullptr, 0);
        // Before the list: the double-size screen takes the double-size atlases.
        GameData::isRetinaDisplay = scale == 2;
        BuildResourceList(&canvas());
        for (int id = 0; id < FModSound::kNumEvents; ++id) kit.addEvent(id, id >= 51 ? 1 : 2);
        // The game state as the program starts it, the sounds on the recording kit.
        GameData::soundKit = &kit;
        GameData::initialize();
        GameData::gameText->setLanguage(0, tools::kTextCount);
        // Every explanation seen: the race runs on without the overlay's pages.
        for (bool* seen : {&GameData::showed_tutorial_time_trial, &GameData::showed_tutorial_slalom,
                           &GameData::showed_tutorial_brake, &GameData::showed_tutorial_control_man_gear_on,
                           &GameData::showed_tutorial_control_man_gear_off,
                           &GameData::showed_tutorial_control_auto_gas_on,
                           &GameData::showed_tutorial_control_auto_gas_off, &GameData::showed_tutorial_control_accel,
                           &GameData::showed_tutorial_control_digital})
            *seen = true;
        race = new MRace();
        manager().RegisterApplicationModule(0, race);
        manager().frameTimeMillis = 1000;
        manager().prevFrameTimeMillis = 999;
    }
    ~RaceRig() {
        if (race && race->load_step != 100) race->OnRelease();
        gl.reset();
        // The sound service goes while its kit still exists.
        testing_support::ResetGameData();
        GameData::soundKit = nullptr;
        GameText::currentLang = language;
    }
    RaceRig(RaceRig const&) = delete;
    RaceRig& operator=(RaceRig const&) = delete;

    bool ready() const { return gl->ready; }
    SelvaEngine::PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    SelvaEngine::ApplicationManager& manager() { return *gl->engine->manager; }
    Car& player() { return *(*race->cars)[0]; }

    // All 100 loading steps.
    void Load() {
        while (race->OnInitialize() > 0) {
        }
    }
    // One frame of dt ms as the manager would run it (update only, or also drawn).
    void Frame(long long dt, bool draw = false) {
        manager().prevFrameTimeMillis = manager().frameTimeMillis;
        manager().frameTimeMillis += dt;
        race->OnUpdate();
        if (draw) Draw();
    }
    // Draws the race as it stands, without running it.
    void Draw() {
        gl->engine->PreUpdate();
        race->OnRender3D();
        race->OnRender2D();
    }
    // From the intro straight into the race: the countdown runs out.
    void StartRacing() {
        MRace::statusstruct added, removed;
        added.a = MRace::kCountdown;
        removed.a = MRace::kIntro;
        race->status.a = MRace::kCountdown;
        race->OnStatusChange(added, removed);
        while (!race->Has(MRace::kRacing)) Frame(40);
    }
    // A quick upward swipe in the middle of the screen: one gear up.
    void SwipeUp(void* finger) {
        int const x = canvas().GetWidth() / 2, y = canvas().GetHeight() / 2;
        race->OnTouchBegin(x, y, finger);
        Frame(33);
        race->OnTouchMove(x, y - 20, finger);
        Frame(33);
        race->OnTouchMove(x, y - 40, finger);
        race->OnTouchEnd(x, y - 40, finger);
        Frame(33);
    }
    // The view framebuffer in game orientation; saved as a PNG named after the
    // pipeline when VELMIRA_TEST_FRAMES names a folder.
    kits::RgbaImage Grab(std::string const& name) {
        std::string const suffix = pipeline == Pipeline::ES2 ? "_es2" : "_es1";
        return testing_support::GrabFrame(*gl->engine, canvas(), name + suffix).image;
    }
    void Tilt(double y) {
        gl->engine->SetAccelValue(0.0, y, -1.0);
        gl->engine->SetGravValue(0.0, y, -1.0);
    }

    short const language = GameText::currentLang;
    testing_support::ScopedGameData state;
    testing_support::TempDir home;
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", RaceBundle()};
    testing_support::ScopedEnv homeEnv{"XDG_DATA_HOME", home.path()};
    audio::FakeKit kit;
    std::unique_ptr<GLEngine> gl;
    Pipeline pipeline = Pipeline::ES2;
    MRace* race = nullptr;  // owned by the manager
};

// A status word with these bits.
inline MRace::statusstruct Bits(unsigned a) {
    MRace::statusstruct s;
    s.a = a;
    return s;
}

// A race on the default screen and the first pipeline, loaded by the test.
class RaceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    void Load(int type) {
        GameData::race_type = static_cast<signed char>(type);
        rig.Load();
    }
    MRace& race() { return *rig.race; }
    Physics::CarPhysicsSelf& model() { return *static_cast<Physics::CarPhysicsSelf*>(rig.player().drive_model); }

    testing_support::Log log;  // outlives the modules the manager deletes
    RaceRig rig{Pipeline::ES2};
};

}  // namespace race_test
