#pragma once
// The device shell over an engine without GL: a recording module as the
// game, a hand-moved clock, a recording host and URL opener, the media fake
// and a statistics store in a temp folder. Everything global it changes is
// put back when it goes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppView.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "GameDataReset.h"
#include "MVStat.h"
#include "PaintCanvas.h"
#include "RecordingModule.h"
#include "CommunityLayer.h"
#include "TempDir.h"
#include "media/FakeMediaKit.h"
#include "net/UrlOpener.h"

namespace shell_test {

// A window event (focus, close) into SDL's queue.
inline void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

inline long long gNow = 0;
inline long long Now() { return gNow; }
inline int64_t StatNow() { return gNow; }

class RecordingHost : public ShellHost {
public:
    void bringGameViewToFront() override { calls.push_back("front"); }
    void setIdleTimerDisabled(bool disabled) override { calls.push_back(disabled ? "idle off" : "idle on"); }
    void showKeyboard(bool shown) override { calls.push_back(shown ? "keyboard" : "no keyboard"); }
    void showPicture(kits::RgbaImage const* p) override { picture = p; }
    kits::Window* communityWindow() override { return nullptr; }
    std::vector<std::string> calls;
    kits::RgbaImage const* picture = nullptr;
};

// Counts a frame timer's changes (the view's own timer is checked directly).
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() : oldClock_(MVStat::SetClock(StatNow)), oldOpener_(kits::SetUrlOpener(&opener)) {
        gNow = 1700000000000LL;
        settings_.folder = dir_.file("Stat");
        MVStat::SetSettings(&settings_);
        MVStat::Reset();
        AppController::background = true;
        AppMusicPlayer::setShowThePlaylist(false);
    }
    ~ShellFixture() override {
        controller.reset();
        MVStat::Reset();
        MVStat::SetSettings(nullptr);
        MVStat::SetClock(oldClock_);
        kits::SetUrlOpener(oldOpener_);
        AppController::background = true;
        AppMusicPlayer::setShowThePlaylist(false);
    }

    // An engine with the recording module as the game, already running.
    static SelvaEngine::Engine* MakeEngine(testing_support::Log& log) {
        auto* engine = new SelvaEngine::Engine();
        engine->displayWidth = 960;
        engine->displayHeight = 640;
        engine->manager->RegisterApplicationModule(0, new testing_support::RecordingModule(log, "game"));
        engine->manager->SetCurrentApplicationModule(0);
        return engine;
    }

    // Launches the delegate over such an engine at scale 2 and runs frames
    // until the module runs.
    void Launch(Accelerometer* accelerometer = nullptr) {
        controller = std::make_unique<AppController>(host, media);
        ASSERT_TRUE(controller->applicationDidFinishLaunching(
            [&] { return new AppView(MakeEngine(log), 2.0f, accelerometer, Now); }));
        controller->applicationDidBecomeActive();
        for (int i = 0; i < 5; ++i) Tick();
        log.Clear();
    }
    void Tick(long long ms = 10) {
        gNow += ms;
        controller->glView()->drawView();
    }
    AppView& view() { return *controller->glView(); }
    SelvaEngine::Engine& engine() { return *view().engine(); }

    testing_support::ScopedGameData state;
    testing_support::CommunityLayer community;
    testing_support::Log log;
    RecordingHost host;
    media::FakeMediaKit media;
    kits::RecordingUrlOpener opener;
    std::unique_ptr<AppController> controller;

private:
    testing_support::TempDir dir_;
    StatSettings settings_;
    StatClock oldClock_;
    kits::UrlOpener* oldOpener_;
};

}  // namespace shell_test
