// Keys through SDL's queue, the window's input and the shell's tick into a
// running brake test: they do what a finger on the HUD's areas or a swipe
// does while the controls take touches, and nothing where a touch would do
// nothing (the pause overlay's menu, a lost focus).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuIngamePause.h"
#include "Physics/CarPhysicsSelf.h"
#include "Race/GUI.h"
#include "RaceFixture.h"
#include "ShellFixture.h"
#include "ShellInput.h"
#include "TiltAccelerometer.h"
#include "window/HostInput.h"
#include "window/Tilt.h"

namespace {

class ShellKeys : public shell_test::ShellFixture {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    void TearDown() override {
        // The view deletes the engine and, with its manager, the race.
        controller.reset();
        rig.race = nullptr;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The brake test loaded and racing, then run by the shell's ticks on the race's own clock.
    void StartBrakeTest() {
        GameData::race_type = 2;
        rig.Load();
        rig.StartRacing();
        SelvaEngine::Engine* engine = rig.gl->engine.release();
        SelvaEngine::ApplicationManager& m = *engine->manager;
        m.currentModule = rig.race;
        m.currentModuleId = 0;
        m.state = SelvaEngine::ApplicationManager::StateRunning;
        shell_test::gNow = m.frameTimeMillis;
        controller = std::make_unique<AppController>(host, media);
        ASSERT_TRUE(controller->applicationDidFinishLaunching(
            [&] { return new AppView(engine, 1.0f, nullptr, shell_test::Now); }));
        controller->applicationDidBecomeActive();
        Frames(2);
    }

    // `where`: the key's place, when the layout gives it another label than the US one.
    static void Key(Uint32 type, SDL_Keycode key, bool repeat = false,
                    SDL_Scancode where = SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = where != SDL_SCANCODE_UNKNOWN ? where : SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    static void Focus(Uint8 event) { shell_test::PushWindowEvent(event); }
    void Frames(int n, int ms = 33) {
        for (int i = 0; i < n; ++i) {
            shell_test::gNow += ms;
            ASSERT_TRUE(ShellTick(*controller, input, events, sensor, 480, 320, shell_test::gNow));
        }
    }
    // From the pause page's "go on" through the resume countdown back to racing.
    void Resume() {
        race().pause_overlay->currentCommand = 1;
        Frames(1);
        for (int i = 0; i < 20 && race().status.a != MRace::kRacing; ++i) Frames(1, 250);
        ASSERT_EQ(MRace::kRacing, race().status.a);
    }

    MRace& race() { return *rig.race; }
    GUI& gui() { return *race().gui; }
    Physics::CarPhysicsSelf& model() { return *static_cast<Physics::CarPhysicsSelf*>(rig.player().drive_model); }
    int gear() { return rig.player().GetGear(); }

    race_test::RaceRig rig{testing_support::Pipeline::ES2, 320, 480, 1};
    kits::HostInput input{480, 320};
    std::vector<kits::HostEvent> events;
    kits::ScriptedTiltInput level;
    TiltAccelerometer sensor{level};
};

TEST_F(ShellKeys, KeysAreTheFingersAndSwipesOfTheRunningRace) {
    StartBrakeTest();
    ASSERT_EQ(MRace::kRacing, race().status.a);
    ASSERT_TRUE(GameData::manual_gear_change);
    {
        SCOPED_TRACE("the car waits in neutral: A puts it in first gear and it drives off");
        ASSERT_EQ(0, gear());
        Key(SDL_KEYDOWN, SDLK_a);
        Key(SDL_KEYUP, SDLK_a);
        Frames(1);
        EXPECT_EQ(1, gear());
        float const x0 = rig.player().GetWorldX(), z0 = rig.player().GetWorldZ();
        Frames(20);
        EXPECT_TRUE(rig.player().GetWorldX() != x0 || rig.player().GetWorldZ() != z0);
        // Back to neutral, so the car stays short of the brake zone.
        Key(SDL_KEYDOWN, SDLK_z);
        Key(SDL_KEYUP, SDLK_z);
        Frames(1);
        ASSERT_EQ(0, gear());
    }
    struct Case {
        char const* what;
        bool autoGas;
        SDL_Keycode key;
        bool brake, gas;  // held while the key is
        int shift;        // gear change of a press
        SDL_Scancode where = SDL_SCANCODE_UNKNOWN;
    } const cases[] = {
        {"Down holds the brake", true, SDLK_DOWN, true, false, 0},
        {"Space holds the brake", true, SDLK_SPACE, true, false, 0},
        {"Up holds the gas without automatic gas", false, SDLK_UP, false, true, 0},
        {"Up with automatic gas: no gas area", true, SDLK_UP, false, false, 0},
        {"Down without automatic gas: the brake on its half", false, SDLK_DOWN, true, false, 0},
        {"A shifts up", true, SDLK_a, false, false, 1},
        {"Z shifts down", true, SDLK_z, false, false, -1},
        {"a Cyrillic layout's key on A shifts up", true, 0x444, false, false, 1, SDL_SCANCODE_A},
        {"an Arabic layout's key on Z shifts down", true, 0x626, false, false, -1, SDL_SCANCODE_Z},
        {"an Arabic layout's key on Q does nothing", true, 0x636, false, false, 0, SDL_SCANCODE_Q},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // As the options in the pause set them.
        GameData::auto_gas = c.autoGas;
        gui().SetControls(GameData::steer_mode, c.autoGas);
        int const before = gear();
        Key(SDL_KEYDOWN, c.key, false, c.where);
        Frames(1);
        Key(SDL_KEYDOWN, c.key, true, c.where);  // the key repeats while held: no new press
        Frames(1);
        EXPECT_EQ(c.brake, gui().BrakeTouched());
        EXPECT_EQ(c.brake, model().brake);
        EXPECT_EQ(c.brake, rig.player().brake_lights_on);
        EXPECT_EQ(c.gas, gui().GasTouched());
        EXPECT_EQ((c.gas || c.autoGas) && !c.brake, model().gas);
        GUI::Area const& held = c.brake ? gui().brake : gui().gas;
        if (c.brake || c.gas) {
            // The pedal glows at its area's centre for as long as the key is down.
            EXPECT_EQ(held.x + held.w / 2, held.knob_x);
            EXPECT_EQ(held.y + held.h / 2, held.knob_y);
            EXPECT_EQ(1000, held.timer);
        }
        EXPECT_EQ(before + c.shift, gear());
        Key(SDL_KEYUP, c.key, false, c.where);
        Frames(2);
        EXPECT_FALSE(gui().BrakeTouched());
        EXPECT_FALSE(gui().GasTouched());
        EXPECT_FALSE(model().brake);
        EXPECT_EQ(before + c.shift, gear()) << "a key's release shifts nothing";
    }
    {
        SCOPED_TRACE("a finger's brake stays the finger's when the key lets go");
        GUI::Area const& b = gui().brake;
        int finger = 0;
        Key(SDL_KEYDOWN, SDLK_DOWN);
        Frames(1);
        GameData::manual_gear_change = false;
        race().OnTouchBegin(b.x + 10, b.y + b.h / 2, &finger);
        Key(SDL_KEYUP, SDLK_DOWN);
        Frames(1);
        EXPECT_TRUE(gui().BrakeTouched());
        race().OnTouchEnd(b.x + 10, b.y + b.h / 2, &finger);
        EXPECT_FALSE(gui().BrakeTouched());
    }
    {
        SCOPED_TRACE("Escape taps the pause button, also with a pedal key held");
        Key(SDL_KEYDOWN, SDLK_DOWN);
        Frames(1);
        ASSERT_TRUE(gui().BrakeTouched());
        Key(SDL_KEYDOWN, SDLK_ESCAPE);
        Key(SDL_KEYUP, SDLK_ESCAPE);
        Frames(1);
        EXPECT_EQ(MRace::kPaused, race().status.a);
        EXPECT_EQ(MRace::kRacing, race().saved_status.a);
        Key(SDL_KEYUP, SDLK_DOWN);
        Frames(1);
    }
    {
        SCOPED_TRACE("in the pause menu the keys do nothing, then or later");
        Frames(30);  // the page has faded in and takes touches
        MenuIngamePause const& overlay = *race().pause_overlay;
        std::uint64_t const page = overlay.status();
        int const before = gear();
        for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_a, SDLK_z, SDLK_DOWN, SDLK_SPACE, SDLK_UP}) {
            Key(SDL_KEYDOWN, key);
            Key(SDL_KEYUP, key);
        }
        Frames(3);
        EXPECT_EQ(MRace::kPaused, race().status.a);
        EXPECT_EQ(page, overlay.status());
        EXPECT_EQ(0, overlay.currentCommand);
        EXPECT_EQ(nullptr, overlay.fader.activeTouch);
        Resume();
        Frames(2);
        EXPECT_EQ(MRace::kRacing, race().status.a);
        EXPECT_EQ(before, gear());
        EXPECT_FALSE(gui().BrakeTouched());
    }
}

TEST_F(ShellKeys, ALostFocusLetsGoOfEveryKey) {
    StartBrakeTest();
    Key(SDL_KEYDOWN, SDLK_DOWN);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frames(1);
    ASSERT_TRUE(gui().BrakeTouched());
    Focus(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    ASSERT_TRUE(race().Has(MRace::kPaused));
    // The keys lifting later are no news; back in the race nothing is held.
    Key(SDL_KEYUP, SDLK_DOWN);
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(1);
    Resume();
    Frames(2);
    EXPECT_FALSE(gui().BrakeTouched());
    EXPECT_FALSE(model().brake);
    // A key pressed again holds again.
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frames(1);
    EXPECT_TRUE(gui().BrakeTouched());
}

TEST_F(ShellKeys, KeysPressedInAnotherModuleNeverReachTheRaceLater) {
    StartBrakeTest();
    SelvaEngine::ApplicationManager& m = *view().engine()->manager;
    m.RegisterApplicationModule(2, new testing_support::RecordingModule(log, "menu"));
    // A menu runs the frames: it gets no touch from the keys.
    ASSERT_EQ(m.modules.length, 2u);
    m.currentModule = m.modules[1];
    log.Clear();
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_a, SDLK_DOWN}) {
        Key(SDL_KEYDOWN, key);
        Key(SDL_KEYUP, key);
    }
    Frames(2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"menu:update", "menu:3d", "menu:2d", "menu:update", "menu:3d",
                                                   "menu:2d"}));
    // Back in the race: no pause, no shift.
    m.currentModule = rig.race;
    Frames(2);
    EXPECT_EQ(MRace::kRacing, race().status.a);
    EXPECT_EQ(0, gear());
}

}  // namespace
