// The window's input through SDL's queue to the game: clicks and fingers as
// touches in both orientations, focus as the life cycle, tilt as steering.
#include "ShellInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "TiltAccelerometer.h"
#include "window/HostInput.h"
#include "window/Tilt.h"

namespace {

// Adds SDL's event queue and a window input sized to the 960 x 640 display that MakeEngine sets,
// so the fingers' fractions and the clamps below map to that size.
class ShellInputTest : public shell_test::ShellFixture {
protected:
    // Starting the video subsystem also starts SDL's events, which SDL_PushEvent needs.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        // The view and engine go first, while SDL is still up; flushing keeps events a test left
        // unread out of the next test's queue.
        controller.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Passing SDL_TOUCH_MOUSEID as `which` marks the event as one SDL made from a finger. Each
    // click is sent with a count of 2, which the first test reads back as the engine's tap count.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 2;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // x and y are fractions of the window: 0.25, 0.5 on 960 x 640 lands at 240, 320, and 0.75
    // lands at 720, 320.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Window(Uint8 event) { shell_test::PushWindowEvent(event); }
    // One frame of the program's loop: the queue into the game, then a tick.
    bool Frame() {
        // The order matters: the queue is drained, then this frame's events are taken and handed
        // to the controller, and only then is a frame drawn, so the game sees them within the same
        // tick.
        input.Pump();
        input.TakeFrame(events);
        // This is false once the window asks to close, and Frame passes it on.
        bool const running = DispatchHostEvents(*controller, events, 960, 640);
        Tick();
        return running;
    }

    kits::HostInput input{960, 640};
    std::vector<kits::HostEvent> events;
};

TEST_F(ShellInputTest, AClickReachesTheGameAtTheSamePointInBothOrientations) {
    Launch();
    for (auto mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        engine().manager->canvas->SetGameOrientation(mode);
        log.Clear();
        Mouse(SDL_MOUSEBUTTONDOWN, 300, 200);
        Mouse(SDL_MOUSEBUTTONUP, 300, 200);
        Frame();
        ASSERT_GE(log.calls.size(), 4u) << mode;
        EXPECT_EQ(log.calls[0], "game:begin3 300,200") << mode;
        EXPECT_EQ(log.calls[2], "game:end3 300,200") << mode;
        // The tap count is the clicks field that Mouse sets.
        EXPECT_EQ(engine().tapCount, 2);
    }
    // Outside the window: clamped to its edge.
    log.Clear();
    Mouse(SDL_MOUSEBUTTONDOWN, -40, 900);
    Frame();
    ASSERT_FALSE(log.calls.empty());
    // x = -40 is clamped to 0, and y = 900 is clamped to the last row, 639.
    EXPECT_EQ(log.calls[0], "game:begin3 0,639");
}

TEST_F(ShellInputTest, FingersMoveOnceAFrameAndTheLastLiftEndsTheGesture) {
    Launch();
    engine().manager->canvas->SetGameOrientation(SelvaEngine::LandscapeLeft);
    Finger(SDL_FINGERDOWN, 0, 0.25f, 0.5f);  // id 0 still gets an identity
    Finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    // Without dropping this event the touch would count twice, and ActiveTouches would read 3
    // rather than 2.
    Mouse(SDL_MOUSEBUTTONDOWN, 240, 320, SDL_TOUCH_MOUSEID);  // made by SDL from the finger: dropped
    Frame();
    EXPECT_EQ(input.ActiveTouches(), 2u);
    log.Clear();
    // Three moves of finger 0 within one frame come out as a single move at the last one: 0.5 of
    // 960 is 480.
    for (float x : {0.3f, 0.35f, 0.5f}) Finger(SDL_FINGERMOTION, 0, x, 0.5f);
    Frame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"game:move3 480,320", "game:move2 480,320", "game:update",
                                                   "game:3d", "game:2d"}));
    log.Clear();
    Finger(SDL_FINGERUP, 0, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 9, 0.75f, 0.5f);
    int const before = view().lastFingersLifted();
    Frame();
    EXPECT_EQ(log.calls[0], "game:end3 480,320");
    EXPECT_EQ(log.calls[2], "game:end3 720,320");
    // Both fingers lifting in one frame count as a single lifted gesture.
    EXPECT_EQ(view().lastFingersLifted(), before + 1);
}

TEST_F(ShellInputTest, FocusLossEndsFingersAndSuspendsFocusGainResumes) {
    Launch();
    // The session id is kept so that resuming can be checked to open the next one.
    int const session = MVStat::CurrentSession().sID;
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Frame();
    log.Clear();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], "game:end3 480,320");
    EXPECT_EQ(log.calls[2], "game:suspend");
    EXPECT_FALSE(MVStat::IsRunning());
    EXPECT_EQ(input.ActiveTouches(), 0u);
    // The finger lifting later is no news.
    log.Clear();
    // Losing focus has already ended this finger, so its lift sends no end.
    Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls[0], "game:resume");
    ASSERT_TRUE(MVStat::IsRunning());
    EXPECT_EQ(MVStat::CurrentSession().sID, session + 1);
    // Closing the window ends the loop.
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(Frame());
}

TEST_F(ShellInputTest, TypedTextGoesToTheTextFieldWhileItEdits) {
    Launch();
    engine().textInputRequest = true;
    Tick();
    ASSERT_TRUE(controller->isEditingText());
    SDL_StartTextInput();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text event is "ab", followed by a backspace, and the field is expected to hold "A"
    // afterwards.
    std::strcpy(e.text.text, "ab");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(controller->textField.text(), "A");
    // The same key-down event is reused with only its key changed, so Return ends the editing.
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    Frame();
    SDL_StopTextInput();
    EXPECT_FALSE(controller->isEditingText());
}

// The race steers with the y component the engine hands out.
double Steering(SelvaEngine::Engine& engine) { return engine.GetAccelValue()[1]; }

TEST_F(ShellInputTest, HeldArrowAndVirtualStickSteerTheSameWayInBothOrientations) {
    kits::ScriptedTiltInput keys;
    TiltAccelerometer sensor(keys);
    Launch(&sensor);
    long long t = 0;
    for (auto mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        engine().manager->canvas->SetGameOrientation(mode);
        // The left arrow pressed: it steers gently at first, fully once held
        // for the ramp's time of the frame clock.
        keys.controls = {true, false, 0.0f};
        t += 25;
        // The second argument is whether the orientation is LandscapeRight, and the third is
        // whether text is being edited. The left arrow gives a negative y in both orientations.
        sensor.Sample(t, mode == SelvaEngine::LandscapeRight, false);
        Tick();
        EXPECT_DOUBLE_EQ(Steering(engine()), -kits::Tilt::kKeyTiltStart) << mode;
        // Held for one more ramp time, the key reaches full steering, -1.0.
        t += kits::Tilt::kKeyRampMillis;
        sensor.Sample(t, mode == SelvaEngine::LandscapeRight, false);
        Tick();
        EXPECT_DOUBLE_EQ(Steering(engine()), -1.0) << mode;
        // While the text field edits the device reads level.
        t += 25;
        sensor.Sample(t, mode == SelvaEngine::LandscapeRight, true);
        Tick();
        EXPECT_DOUBLE_EQ(Steering(engine()), 0.0) << mode;
        keys.controls = {};
        t += 25;
        sensor.Sample(t, mode == SelvaEngine::LandscapeRight, false);
        Tick();
        EXPECT_DOUBLE_EQ(Steering(engine()), 0.0) << mode;
    }
    // Sampled every 25 ms the sensor stays alive; without samples the watchdog drops it.
    for (int i = 0; i < 80; ++i) {
        // Samples 25 ms apart keep the watchdog fed for 80 frames; then 45 frames of 25 ms, 1125
        // ms in all, pass without a sample and it gives up.
        t += 25;
        sensor.Sample(t, false, false);
        Tick(25);
    }
    EXPECT_TRUE(engine().accelerometerAlive);
    for (int i = 0; i < 45; ++i) Tick(25);
    EXPECT_FALSE(engine().accelerometerAlive);
    // Launch makes a new controller, so the old one and its engine go first; this sensor must not
    // outlive them.
    controller.reset();

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The virtual pad has every controller axis and button and no hats; setting LEFTX to 32767 is
    // full deflection to the right, so steering is close to +1.
    int const device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    {
        kits::SdlTiltInput pad;
        TiltAccelerometer padSensor(pad);
        Launch(&padSensor);
        for (auto mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
            engine().manager->canvas->SetGameOrientation(mode);
            SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
            SDL_JoystickUpdate();
            t += 25;
            padSensor.Sample(t, mode == SelvaEngine::LandscapeRight, false);
            Tick();
            EXPECT_NEAR(Steering(engine()), 1.0, 1e-4) << mode;
        }
        controller.reset();
    }
    // The stick is closed, detached and its subsystems stopped in the reverse order of setup.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
