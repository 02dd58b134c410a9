// The page protocol on a test screen with the main menu's role bits, driven
// frame by frame with explicit intervals: fade timing, sounds 6 and 7, the one
// module switch and the one-finger rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FModSound.h"
#include "GameData.h"
#include "IApplicationModule.h"
#include "Menu/MenuElements.h"
#include "Menu/PageFader.h"
#include "MenuStatics.h"
#include "RecordingModule.h"
#include "StartedSounds.h"
#include "audio/FakeEventSystem.h"

namespace {

using std::uint64_t;

enum : uint64_t { kFadeIn = 0x2, kFadeOut = 0x4, kLeave = 0x8, kEntering = 0x10, kIntro = 0x20 };
enum : uint64_t { kPageA = 0x100, kPageB = 0x200 };

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return text;
}

// A screen with two pages that follows the protocol and logs what reaches it.
class TestScreen : public SelvaEngine::IApplicationModule, public PageFader::Screen {
public:
    explicit TestScreen(std::vector<std::string>& log) : fader({kFadeIn, kFadeOut, kLeave, kEntering, 0x26}, *this), log_(log) {}

    void onStatusChange(uint64_t added, uint64_t removed) override {
        log_.push_back("+" + Hex(added) + " -" + Hex(removed));
        fader.roleActions(added, removed);
    }
    int OnInitialize() override {
        fader.reset(manager);
        fader.add(kPageA);
        fader.add(kEntering);
        return 0;
    }
    void OnRelease() override { log_.push_back("release"); }
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnTouchBegin(int, int, void* touch) override {
        if (fader.touchBegin(touch)) Passed("begin", touch);
    }
    void OnTouchMove(int, int, void* touch) override {
        if (fader.touchMove(touch)) Passed("move", touch);
    }
    void OnTouchEnd(int, int, void* touch) override {
        if (fader.touchEnd(touch)) Passed("end", touch);
    }
    void OnUpdate() override { fader.step(); }
    void OnRender3D() override {}
    void OnRender2D() override {}
    void OnSuspend() override { fader.cancelTouches(); }
    void OnResume() override { fader.cancelTouches(); }
    bool ShowLoadingScreen() override { return false; }

    PageFader fader;
    std::vector<std::string> passed;

private:
    void Passed(char const* phase, void* touch) {
        passed.push_back(std::string(phase) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(touch)));
    }
    std::vector<std::string>& log_;
};

class PageProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        engine.reset(new SelvaEngine::Engine());
        engine->displayWidth = 480;
        engine->displayHeight = 320;
        manager = engine->manager;
        MenuElements::initialize(manager->canvas);
        for (int id : {6, 7}) kit.addEvent(id, 2);
        sound.init();
        GameData::sound = &sound;
        screen = new TestScreen(log);
        other = new testing_support::RecordingModule(otherLog, "showroom");
        manager->RegisterApplicationModule(2, screen);
        manager->RegisterApplicationModule(1, other);
        manager->SetCurrentApplicationModule(2);
        manager->OnUpdate(t += 16);  // loads the screen: the first page starts fading in
        kit.calls.clear();
    }
    void TearDown() override { engine.reset(); }

    // One frame of the screen that lasted `ms` milliseconds.
    void Frame(long long ms) {
        manager->prevFrameTimeMillis = 0;
        manager->frameTimeMillis = ms;
        screen->OnUpdate();
    }
    std::vector<int> Sounds() { return testing_support::StartedSounds(kit); }
    PageFader& fader() { return screen->fader; }

    menu_test::MenuStatics statics;
    audio::FakeKit kit;
    FModSound sound{kit};
    std::unique_ptr<SelvaEngine::Engine> engine;
    SelvaEngine::ApplicationManager* manager = nullptr;
    std::vector<std::string> log;
    testing_support::Log otherLog;
    TestScreen* screen = nullptr;
    testing_support::RecordingModule* other = nullptr;
    long long t = 1000;
};

TEST_F(PageProtocol, FirstPageFadesInSlowlyAndClearsEnteringInTheSameFrame) {
    EXPECT_EQ((std::vector<std::string>{"+100 -0", "+10 -0", "+2 -0"}), log);
    EXPECT_EQ(kPageA | kEntering | kFadeIn, fader().status);
    EXPECT_FLOAT_EQ(PageFader::kSlow, fader().fadeSpeed);
    log.clear();
    for (int i = 1; i <= 4; ++i) {
        Frame(100);
        EXPECT_NEAR(0.2f * i, fader().alpha, 1e-5f);
    }
    EXPECT_TRUE(log.empty());
    Frame(100);
    EXPECT_EQ((std::vector<std::string>{"+0 -2", "+0 -10"}), log);  // fade-in first
    EXPECT_EQ(kPageA, fader().status);
    EXPECT_EQ(1.0f, fader().alpha);
    EXPECT_FLOAT_EQ(PageFader::kFast, fader().fadeSpeed);
}

TEST_F(PageProtocol, PageChangeTiming) {
    Frame(600);
    log.clear();
    Sounds();
    fader().requestPage(kPageB, kPageA);
    EXPECT_EQ(std::vector<int>{6}, Sounds());
    struct Step {
        long long ms;
        float alpha;
        uint64_t status;
        std::vector<int> sounds;
    };
    Step const steps[] = {
        {50, 0.8f, kPageA | kFadeOut, {}},
        {150, 0.2f, kPageA | kFadeOut, {}},
        {50, 0.0f, kPageB | kFadeIn, {7}},  // the exchange happens as alpha reaches 0
        {125, 0.5f, kPageB | kFadeIn, {}},
        {125, 1.0f, kPageB, {}},
        {-40, 1.0f, kPageB, {}},
    };
    for (Step const& s : steps) {
        Frame(s.ms);
        EXPECT_NEAR(s.alpha, fader().alpha, 1e-5f) << s.ms;
        EXPECT_EQ(s.status, fader().status) << s.ms;
        EXPECT_EQ(s.sounds, Sounds()) << s.ms;
    }
    EXPECT_EQ((std::vector<std::string>{"+4 -0", "+0 -4", "+202 -100", "+0 -2"}), log);
    // The pending bits stay, describing the last change.
    EXPECT_EQ(kPageB, fader().pendingAdd);
    EXPECT_EQ(kPageA, fader().pendingRemove);

    // An 800 ms frame ends a 250 ms fade at once, alpha clamped; a clock that
    // stepped back moves nothing.
    fader().requestPage(kPageA, kPageB);
    Frame(-5000);
    EXPECT_EQ(1.0f, fader().alpha);
    Frame(800);
    EXPECT_EQ(0.0f, fader().alpha);
    EXPECT_EQ(kPageA | kFadeIn, fader().status);
    Frame(800);
    EXPECT_EQ(1.0f, fader().alpha);
    EXPECT_EQ(kPageA, fader().status);
    EXPECT_EQ((std::vector<int>{6, 7}), Sounds());
}

TEST_F(PageProtocol, LeaveSwitchesTheModuleOnceWithoutApplyingPendingBits) {
    Frame(600);
    fader().pendingAdd = kPageB;
    fader().pendingRemove = kPageA;
    Sounds();
    fader().leave(1);
    EXPECT_EQ(std::vector<int>{6}, Sounds());
    EXPECT_FLOAT_EQ(PageFader::kSlow, fader().fadeSpeed);
    for (int i = 0; i < 4; ++i) Frame(100);
    EXPECT_NEAR(0.2f, fader().alpha, 1e-5f);
    EXPECT_FALSE(fader().switchRequested);
    EXPECT_EQ(2u, manager->GetCurrentApplicationModule());
    Frame(110);
    EXPECT_TRUE(fader().switchRequested);
    EXPECT_EQ(kPageA, fader().status);
    EXPECT_EQ(1u, manager->GetCurrentApplicationModule());
    EXPECT_TRUE(Sounds().empty());
    // The manager releases the screen and loads the next module, once.
    for (int i = 0; i < 4; ++i) manager->OnUpdate(t += 16);
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "release"));
    EXPECT_EQ(1, std::count(otherLog.calls.begin(), otherLog.calls.end(), "showroom:init 0"));
}

TEST_F(PageProtocol, OneFingerOwnsTheScreen) {
    Frame(600);
    void* const a = reinterpret_cast<void*>(1);
    void* const b = reinterpret_cast<void*>(2);
    void* const c = reinterpret_cast<void*>(3);
    void* const d = reinterpret_cast<void*>(4);
    auto begin = [&](void* f) { screen->OnTouchBegin(0, 0, f); };
    auto move = [&](void* f) { screen->OnTouchMove(0, 0, f); };
    auto end = [&](void* f) { screen->OnTouchEnd(0, 0, f); };

    // Still page: a second finger is ignored in all three phases.
    begin(a), begin(b), move(b), move(a), end(b), end(a);
    EXPECT_EQ((std::vector<std::string>{"begin 1", "move 1", "end 1"}), screen->passed);
    screen->passed.clear();

    // A finger put down during a fade owns the screen; its begin and its moves
    // while the fade runs are swallowed, what follows the fade reaches the page.
    fader().requestPage(kPageB, kPageA);
    begin(c), begin(a), move(c);
    Frame(300);  // out
    Frame(300);  // in
    move(c), move(a), end(c);
    EXPECT_EQ((std::vector<std::string>{"move 3", "end 3"}), screen->passed);
    screen->passed.clear();

    // An end during a fade is swallowed but frees the screen.
    fader().requestPage(kPageA, kPageB);
    begin(d), end(d);
    Frame(300), Frame(300);
    begin(a), end(a);
    EXPECT_EQ((std::vector<std::string>{"begin 1", "end 1"}), screen->passed);
    screen->passed.clear();

    // A finger whose end never comes loses the screen when the program is suspended.
    begin(b);
    manager->Suspend();
    manager->Resume(false);
    begin(a);
    EXPECT_EQ((std::vector<std::string>{"begin 2", "begin 1"}), screen->passed);
}

TEST_F(PageProtocol, RowsSlideWithTheFade) {
    Frame(600);
    EXPECT_EQ(MenuElements::getMenuButtonY(), fader().menuButtonY());
    EXPECT_EQ(MenuElements::getBackButtonY(), fader().backButtonY());
    fader().requestPage(kPageB, kPageA);
    Frame(125);
    EXPECT_EQ(MenuElements::getMenuButtonY() + int(MenuElements::hp(110) * 0.5f), fader().menuButtonY());
    EXPECT_EQ(MenuElements::getBackButtonY() + int(-MenuElements::hp(72) * 0.5f), fader().backButtonY());
}

}  // namespace
