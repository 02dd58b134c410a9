#pragma once
// The showroom module on a real context, registered as module 1 of the real
// application manager beside recording modules 0 and 2, with the loading
// screen, a sound service on the recording kit, a running statistics session
// and a recording URL opener. Frames and fingers go in through the manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "FModSound.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "Menu/ModMenu.h"
#include "RecordingModule.h"
#include "Showroom/ModCarConfig.h"
#include "ShowroomFixture.h"
#include "StartUp.h"
#include "audio/FakeEventSystem.h"
#include "net/UrlOpener.h"

namespace showroom_test {

class ShowroomModule : public ShowroomGL {
protected:
    void SetUp() override {
        ShowroomGL::SetUp();
        GameData::car_color = new int[6]{};
        GameData::current_rim = new int[6]{};
        for (int id : {1, 2, 6, 7, 8, 9, 10}) kit.addEvent(id, 2);
        GameData::sound = new FModSound(kit);
        GameData::sound->init();
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
        oldOpener = kits::SetUrlOpener(&opener);
        ModMenu::startWithBrandSelect = false;
        manager().RegisterApplicationModule(0, new testing_support::RecordingModule(log, "race"));
        module = new ModCarConfig();
        manager().RegisterApplicationModule(1, module);
        manager().RegisterApplicationModule(2, new testing_support::RecordingModule(log, "menu"));
        manager().SetLoadingCallback(RecordLoading, this);
    }
    void TearDown() override {
        gl.reset();
        delete GameData::sound;
        GameData::sound = nullptr;
        kits::SetUrlOpener(oldOpener);
        MVStat::Reset();
        ModMenu::startWithBrandSelect = false;
        ShowroomGL::TearDown();
    }

    // As at start-up: the layout first, then the resource list for its size.
    void Layout() override { SetLayoutFromWidth(canvas().GetWidth()); }

    static void RecordLoading(SelvaEngine::PaintCanvas* canvas, int progress, void* self) {
        static_cast<ShowroomModule*>(self)->loading.push_back(progress);
        loadingScreen(canvas, progress, nullptr);
    }

    SelvaEngine::ApplicationManager& manager() { return *gl->engine->manager; }

    // Loads the showroom for a brand and waits until its fade-in has ended.
    void Open(int brand) {
        GameData::current_brand = brand;
        manager().SetCurrentApplicationModule(1);
        for (int i = 0; i < 20 && manager().state != SelvaEngine::ApplicationManager::StateRunning; ++i) Step(16);
        ASSERT_EQ(manager().state, SelvaEngine::ApplicationManager::StateRunning);
        Settle();
    }
    // One frame of the manager after `ms` milliseconds.
    void Step(long long ms = 20) {
        now += ms;
        manager().OnUpdate(now);
    }
    // Frames until no fade runs.
    void Settle() {
        for (int i = 0; i < 100 && (module->status() & (ModCarConfig::kFadeIn | ModCarConfig::kFadeOut)); ++i) Step();
        Step();
    }

    // A finger at a game position, handed to the manager in device coordinates.
    void Finger(int phase, int x, int y, void* touch) {
        int px = x, py = y;
        SelvaEngine::PaintCanvas& c = canvas();
        if (c.GetGameOrientation() == SelvaEngine::LandscapeLeft) px = y, py = c.GetWidth() - x;
        if (c.GetGameOrientation() == SelvaEngine::LandscapeRight) px = c.GetHeight() - y, py = x;
        if (phase == 0) manager().OnTouchBegin(px, py, touch);
        if (phase == 1) manager().OnTouchMove(px, py, touch);
        if (phase == 2) manager().OnTouchEnd(px, py, touch);
    }
    void Tap(int x, int y) {
        Finger(0, x, y, &fingerA);
        Finger(2, x, y, &fingerA);
        Step();
    }
    void Press(MenuButton const* b) { Tap(b->x, b->y); }
    // A button press and the page change it starts.
    void PressAndSettle(MenuButton const* b) {
        Press(b);
        Settle();
    }
    MenuButton* Main(int k) { return (*module->mainButtons)[k]; }
    MenuButton* Button(Array<MenuButton*>* buttons, int k) { return (*buttons)[k]; }

    // The sound ids started since the last call.
    std::vector<int> Sounds() {
        std::vector<int> ids;
        for (std::string const& call : kit.calls)
            if (call.rfind("start ", 0) == 0) ids.push_back(std::stoi(call.substr(6)));
        kit.calls.clear();
        return ids;
    }
    static bool Has(std::vector<int> const& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }
    static std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) out.push_back(a.name());
        return out;
    }
    static bool HasAction(std::string const& name) {
        std::vector<std::string> const a = Actions();
        return std::find(a.begin(), a.end(), name) != a.end();
    }
    Frame Shot(std::string const& name) {
        gl->engine->PreUpdate();
        return Grab(name);
    }

    audio::FakeKit kit;
    testing_support::Log log;
    kits::RecordingUrlOpener opener;
    kits::UrlOpener* oldOpener = nullptr;
    ModCarConfig* module = nullptr;  // owned by the manager
    std::vector<int> loading;
    long long now = 1000;
    int fingerA = 0, fingerB = 0;
};

}  // namespace showroom_test
