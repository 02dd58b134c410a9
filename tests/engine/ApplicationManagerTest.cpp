/*
 * Checks how ApplicationManager drives modules frame by frame, using an Engine built without a GL
 * context and RecordingModule objects that append each call they get to a shared Log. A test
 * registers modules under ids, picks one with SetCurrentApplicationModule, and then feeds OnUpdate
 * frames with millisecond timestamps. Switching out, each loading step, suspension and the running
 * calls (update, then 3D, then 2D) all happen inside those frames, so the expected logs show what
 * each frame did. Deleting the engine is what releases the current module and deletes the
 * registered ones, so Reset gives each table case a fresh manager.
 */
#include "ApplicationManager.h"

#include <gtest/gtest.h>

#include "Engine.h"
#include "PaintCanvas.h"
#include "RecordingModule.h"

namespace {

using SelvaEngine::ApplicationManager;
using SelvaEngine::Engine;
using testing_support::Log;
using testing_support::RecordingModule;

// An engine without a GL context: the device half's frame calls do nothing.
class ManagerTest : public ::testing::Test {
protected:
    // The manager belongs to the engine. The 480 x 320 display size is what the touch test's
    // coordinate flips are measured against.
    void SetUp() override {
        engine = new Engine();
        engine->displayWidth = 480;
        engine->displayHeight = 320;
        manager = engine->manager;
    }
    void TearDown() override { delete engine; }
    // Deleting the engine releases and deletes the modules it holds. Clearing the log afterwards
    // keeps those calls out of the next case.
    void Reset() {
        delete engine;
        SetUp();
        log.Clear();
    }

    // The module is heap-allocated and handed to the manager, which deletes it later. Steps are
    // the values its successive init calls report; 0 ends loading, so the default {0} loads in a
    // single frame. The loading flag decides whether the loading callback hears about it.
    RecordingModule* Add(unsigned int id, std::string name, std::vector<int> steps = {0}, bool loading = false) {
        auto* m = new RecordingModule(log, std::move(name), std::move(steps), loading);
        manager->RegisterApplicationModule(id, m);
        return m;
    }
    // Times are in milliseconds.
    void Frame(long long t) { manager->OnUpdate(t); }

    // Collects every progress value the manager reports into the vector given as user data.
    static void OnLoading(SelvaEngine::PaintCanvas*, int progress, void* data) {
        static_cast<std::vector<int>*>(data)->push_back(progress);
    }

    Log log;
    Engine* engine = nullptr;
    ApplicationManager* manager = nullptr;
    std::vector<int> progress;
};

// Registering a module does not select it, so these frames call nothing and the state stays
// running.
TEST_F(ManagerTest, FramesBeforeAnyModuleOnlyRunThePrologue) {
    Add(0, "a");
    Frame(10);
    Frame(20);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(manager->state, ApplicationManager::StateRunning);
}

// With a loading screen, the first loading frame reports -1 and then the first step value, and
// each later frame adds one more value. Steps {3, 2, 1, 0} therefore take four frames. Without a
// loading screen the callback is never called, but {2, 0} still takes two frames.
TEST_F(ManagerTest, StagedLoadingReportsEveryStepToTheCallback) {
    struct Case {
        std::vector<int> steps;
        bool loadingScreen;
        std::vector<std::vector<int>> perFrame;  // callback values seen after each frame
    };
    Case const cases[] = {
        {{3, 2, 1, 0}, true, {{-1, 3}, {-1, 3, 2}, {-1, 3, 2, 1}, {-1, 3, 2, 1, 0}}},
        {{0}, true, {{-1, 0}}},
        {{2, 0}, false, {{}, {}}},
    };
    for (Case const& c : cases) {
        Reset();
        progress.clear();
        manager->SetLoadingCallback(OnLoading, &progress);
        Add(2, "menu", c.steps, c.loadingScreen);
        manager->SetCurrentApplicationModule(2);
        long long t = 1000;
        for (auto const& expected : c.perFrame) {
            // The state has to stay away from running until the last step has reported 0.
            EXPECT_NE(manager->state, ApplicationManager::StateRunning);
            Frame(t += 16);
            EXPECT_EQ(progress, expected);
        }
        EXPECT_EQ(manager->state, ApplicationManager::StateRunning);
        log.Clear();
        Frame(t += 16);
        // The first frame after loading runs a full frame, with update first and 2D last.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"menu:update", "menu:3d", "menu:2d"}));
    }
}

// The updates come at 5016, 5040 and 5050 and read 1, 16 and 24 ms. After the first, each reads
// the gap between the two frames before it (5000 to 5016, then 5016 to 5040). The current values
// 0, 16 and 40 add up those later readings.
TEST_F(ManagerTest, ClockAsModulesSeeIt) {
    RecordingModule* m = Add(1, "a");
    manager->SetCurrentApplicationModule(1);
    Frame(5000);  // loading: done in one step
    Frame(5016);
    Frame(5040);
    Frame(5050);
    ASSERT_EQ(m->elapsed.size(), 3u);
    EXPECT_EQ(m->elapsed[0], 1);
    EXPECT_EQ(m->current[0], 0);
    EXPECT_EQ(m->elapsed[1], 16);
    EXPECT_EQ(m->current[1], 16);
    EXPECT_EQ(m->elapsed[2], 24);
    EXPECT_EQ(m->current[2], 40);

    // Suspended frames do not move the clock; the resumed frame counts 1 ms.
    manager->Suspend();
    Frame(9000);
    Frame(9500);
    manager->Resume(true);
    Frame(10000);
    Frame(10020);
    ASSERT_EQ(m->elapsed.size(), 4u);
    EXPECT_EQ(m->elapsed[3], 1);
    EXPECT_EQ(m->current[3], 51);
    // The resumed update is followed only by its 3D and 2D calls, so it is the third entry from
    // the end.
    EXPECT_EQ(log.calls[log.calls.size() - 3], "a:update");
}

// The current id changes at once, but the old module is released only in the next frame. The new
// module's two steps then take one frame each, and the fourth frame runs it.
TEST_F(ManagerTest, SwitchReleasesInOneFrameAndLoadsInTheNext) {
    Add(0, "a");
    Add(1, "b", {1, 0});
    manager->SetCurrentApplicationModule(0);
    Frame(10);
    log.Clear();

    manager->SetCurrentApplicationModule(1);
    EXPECT_EQ(manager->GetCurrentApplicationModule(), 1u);
    Frame(20);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:release"}));
    Frame(30);
    Frame(40);
    Frame(50);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a:release", "b:init 1", "b:init 0", "b:update", "b:3d", "b:2d"}));
}

// Two modules share id 0, and only the first one registered is ever loaded.
TEST_F(ManagerTest, SwitchTargets) {
    Add(0, "first");
    Add(0, "second");
    Add(7, "other");
    manager->SetCurrentApplicationModule(0);
    Frame(10);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first:init 0"}));

    // An unknown id changes nothing; the current id releases and reloads.
    manager->SetCurrentApplicationModule(42);
    EXPECT_EQ(manager->GetCurrentApplicationModule(), 0u);
    EXPECT_EQ(manager->state, ApplicationManager::StateRunning);
    log.Clear();
    // Asking for the id already running takes two frames: the module is released in the first and
    // initialised again in the second.
    manager->SetCurrentApplicationModule(0);
    Frame(20);
    Frame(30);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first:release", "first:init 0"}));
}

// The switch is asked for from inside a's own init. The manager keeps it and still finishes a's
// load, then releases a and loads b in the frames after.
TEST_F(ManagerTest, SwitchAskedForWhileLoadingIsKept) {
    RecordingModule* a = Add(0, "a");
    Add(1, "b");
    a->onInitialize = [this] { manager->SetCurrentApplicationModule(1); };
    manager->SetCurrentApplicationModule(0);
    Frame(10);
    a->onInitialize = nullptr;
    Frame(20);
    Frame(30);
    Frame(40);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a:init 0", "a:release", "b:init 0", "b:update", "b:3d", "b:2d"}));
    EXPECT_EQ(manager->GetCurrentApplicationModule(), 1u);
}

// Calling Suspend or Resume a second time in a row logs nothing more. Only a suspend after a
// resume is passed on to the module again.
TEST_F(ManagerTest, SuspendAndResume) {
    // Without a module both are ignored.
    manager->Suspend();
    EXPECT_EQ(manager->state, ApplicationManager::StateRunning);

    Add(0, "a", {2, 0});
    manager->SetCurrentApplicationModule(0);
    Frame(10);  // loading, state 0
    manager->Suspend();
    manager->Suspend();
    EXPECT_EQ(manager->state, ApplicationManager::StateSuspended);
    manager->Resume(false);
    manager->Resume(false);
    EXPECT_EQ(manager->state, ApplicationManager::StateResumed);
    // A second suspension before the resumed frame keeps the loading state.
    manager->Suspend();
    manager->Resume(false);
    Frame(20);
    // The resumed frame only brings back the loading state; the log shows it makes no init call.
    EXPECT_EQ(manager->state, ApplicationManager::StateSwitchingIn);
    Frame(30);
    EXPECT_EQ(manager->state, ApplicationManager::StateRunning);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:init 2", "a:suspend", "a:resume", "a:suspend", "a:resume",
                                                   "a:init 0"}));
}

// The orientation flips on the third tilted frame in a row (500, 600 and 700). The level frame at
// 400 ended the earlier run at two frames. Tilting to the left side gives LandscapeRight with
// status bar value 3.
TEST_F(ManagerTest, TiltHeldBeyondTheThresholdFlipsTheOrientation) {
    Add(0, "a");
    manager->SetCurrentApplicationModule(0);
    Frame(0);
    Frame(100);
    engine->SetAccelValue(-0.6, 0, 0);
    Frame(200);
    Frame(300);
    engine->SetAccelValue(-0.4, 0, 0);  // one level frame restarts the count
    Frame(400);
    engine->SetAccelValue(-0.6, 0, 0);
    Frame(500);
    Frame(600);
    EXPECT_EQ(manager->canvas->GetGameOrientation(), SelvaEngine::LandscapeLeft);
    Frame(700);
    EXPECT_EQ(manager->canvas->GetGameOrientation(), SelvaEngine::LandscapeRight);
    EXPECT_EQ(engine->GetStatusBarOrientation(), 3);

    engine->SetAccelValue(0.6, 0, 0);
    // Four frames tilted the other way bring back LandscapeLeft, which reports 4.
    for (long long t = 800; t <= 1100; t += 100) Frame(t);
    EXPECT_EQ(manager->canvas->GetGameOrientation(), SelvaEngine::LandscapeLeft);
    EXPECT_EQ(engine->GetStatusBarOrientation(), 4);

    manager->canvas->gameOrientation = SelvaEngine::LandscapeUnrotated;
    // With the unrotated picture set, even nine tilted frames change nothing.
    for (long long t = 1200; t <= 2000; t += 100) Frame(t);
    EXPECT_EQ(manager->canvas->GetGameOrientation(), SelvaEngine::LandscapeUnrotated);
}

// On the 480 x 320 display, LandscapeRight maps (x, y) to (y, 320 - x), so (10, 20) becomes (20,
// 310). LandscapeLeft maps it to (480 - y, x), which is (460, 10), and unrotated leaves it as it
// is. Touches during loading are dropped. Each touch reaches the 3D handler first and then the 2D
// handler.
TEST_F(ManagerTest, TouchesReachTheRunningModuleInGameCoordinates) {
    struct Case {
        SelvaEngine::LandscapeMode orientation;
        int x, y;
        int gx, gy;
    };
    Case const cases[] = {
        {SelvaEngine::LandscapeRight, 10, 20, 20, 310},
        {SelvaEngine::LandscapeLeft, 10, 20, 460, 10},
        {SelvaEngine::LandscapeUnrotated, 10, 20, 10, 20},
    };
    Add(0, "a", {1, 0});
    manager->SetCurrentApplicationModule(0);
    int touch = 0;
    manager->OnTouchBegin(1, 2, &touch);
    Frame(10);
    manager->OnTouchBegin(1, 2, &touch);  // still loading
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:init 1"}));
    Frame(20);
    for (Case const& c : cases) {
        manager->canvas->gameOrientation = c.orientation;
        log.Clear();
        manager->OnTouchBegin(c.x, c.y, &touch);
        manager->OnTouchMove(c.x, c.y, &touch);
        manager->OnTouchEnd(c.x, c.y, &touch);
        std::string const at = " " + std::to_string(c.gx) + "," + std::to_string(c.gy);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"a:begin3" + at, "a:begin2" + at, "a:move3" + at,
                                                       "a:move2" + at, "a:end3" + at, "a:end2" + at}));
        EXPECT_EQ(manager->lastTouchX, c.gx);
        EXPECT_EQ(manager->lastTouchY, c.gy);
    }
}

// After the counters are reset, 58 frames of 17 ms reach 986 ms and currentFps is still 0. The
// 59th frame reaches 1003 ms, publishes 59 and leaves the 3 ms over the second in fpsTimer.
TEST_F(ManagerTest, FramesPerSecondCounter) {
    Add(0, "a");
    manager->SetCurrentApplicationModule(0);
    Frame(0);
    Frame(17);  // reads 1 ms; from here on every frame reads 17 ms
    manager->fpsTimer = 0;
    manager->fpsCounter = 0;
    long long t = 17;
    for (int i = 1; i <= 59; ++i) {
        Frame(t += 17);
        if (i == 58) {
            EXPECT_EQ(manager->currentFps, 0);
        }
    }
    EXPECT_EQ(manager->currentFps, 59);
    EXPECT_EQ(manager->fpsTimer, 3);
}

// Registering an object that is already registered, or a null pointer, adds nothing. On
// destruction the current module is released first, and then each module is deleted once in the
// order it was registered.
TEST_F(ManagerTest, DestructionReleasesTheCurrentModuleAndDeletesEachOnce) {
    int deleted = 0;
    RecordingModule* a = Add(0, "a");
    RecordingModule* b = Add(1, "b");
    a->deleted = &deleted;
    b->deleted = &deleted;
    manager->RegisterApplicationModule(5, a);  // the same object again is ignored
    manager->RegisterApplicationModule(6, nullptr);
    EXPECT_EQ(manager->modules.length, 2u);
    manager->SetCurrentApplicationModule(1);
    Frame(10);
    log.Clear();
    delete engine;
    engine = nullptr;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b:release", "a:delete", "b:delete"}));
}

}  // namespace
