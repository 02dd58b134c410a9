// Counts the heap allocations of steady showroom frames, page by page: the
// main page, colours and rims with their carousels, the data table, the more
// page, the race modes, the hidden menu with the fly-around, and the dealer
// error page. The car, the room and the menu come from the sample data.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "ApplicationManager.h"
#include "BenchEngine.h"
#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "LangFileWriter.h"
#include "Menu/MenuButton.h"
#include "PaintCanvas.h"
#include "ResourceFiles.h"
#include "ResourceList.h"
#include "SampleData.h"
#include "SampleTexts.h"
#include "Showroom/ModCarConfig.h"
#include "Showroom/ShowroomScene.h"
#include "StartUp.h"

namespace {

// Writes language file 0 and each sample resource whose name contains showroom, mainmenu or
// font_en; after the first failure the && skips every later write, and the error text is printed.
bool WriteBundle(std::string const& bundle) {
    std::string error;
    bool ok = tools::WriteLangFile(bundle + "/" + tools::LanguageFileName(0), tools::GameTexts(0));
    for (std::string const& name : GameResourceFiles()) {
        bool wanted = false;
        for (char const* part : {"showroom", "mainmenu", "font_en"}) wanted = wanted || name.find(part) != std::string::npos;
        if (wanted) ok = ok && tools::WriteSampleResource(bundle, name, error);
    }
    if (!ok) std::printf("sample data not written: %s\n", error.c_str());
    return ok;
}

}  // namespace

int main() {
    BenchEngine bench("showroom-frame");
    if (!WriteBundle(bench.bundle)) return 1;
    unsetenv("VELMIRA_LOCATION");  // the dealer search ends on its error page
    if (!bench.Open("showroom_frame")) return 1;
    SelvaEngine::ApplicationManager* const manager = bench.engine->manager;
    SetLayoutFromWidth(bench.Canvas()->GetWidth());
    BuildResourceList(bench.engine);
    // The game's globals are set before the module is registered: the texts in language 0, six
    // zeroed colour and rim slots, and brand 4.
    GameData::gameText = new GameText();
    GameData::gameText->setLanguage(0, tools::kTextCount);
    GameData::car_color = new int[6]{};
    GameData::current_rim = new int[6]{};
    GameData::musicPlay = true;  // no music service here
    GameData::current_brand = 4;
    auto* module = new ModCarConfig();
    manager->RegisterApplicationModule(1, module);
    manager->SetCurrentApplicationModule(1);

    long long t = 0;
    // Every frame advances the hand-kept clock by 16 ms.
    auto frame = [&] { manager->OnUpdate(t += 16); };
    auto settle = [&] {
        for (int i = 0; i < 60; ++i) frame();
    };
    // One fixed non-null value stands for the finger in both touch calls.
    void* const finger = reinterpret_cast<void*>(1);
    // After each tap, settle runs 60 frames, so the page that the tap opens has already run before
    // it is measured.
    auto tap = [&](int x, int y) {
        module->OnTouchBegin(x, y, finger);
        module->OnTouchEnd(x, y, finger);
        settle();
    };
    auto press = [&](MenuButton const* b) { tap(b->x, b->y); };
    settle();
    if (!alloc_counter::Start()) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }

    int const measured = 120;
    long worst = 0;
    // Prints each page's total and keeps the highest rounded-up per-frame figure; for example, 5
    // allocations in 120 frames gives 1.
    auto measure = [&](char const* page) {
        long const total = alloc_counter::CountDuring(measured, frame);
        long const perFrame = (total + measured - 1) / measured;
        std::printf("%-14s (status 0x%x) allocations in %d frames: %ld\n", page, module->status(), measured, total);
        if (perFrame > worst) worst = perFrame;
    };
    Array<MenuButton*>& main = *module->mainButtons;
    measure("main");
    // Main buttons 0 to 2 open colours, rims and data, and back returns to the main page each
    // time.
    for (int k : {0, 1, 2}) {
        press(main[k]);
        measure(k == 0 ? "colours" : k == 1 ? "rims" : "data");
        press(module->backButton);
    }
    press(main[3]);
    measure("more");
    // The second more button starts the dealer search, which fails without a location; the extra
    // settle gives it 60 more frames to reach its error page.
    press((*module->moreButtons)[1]);
    settle();
    measure("dealer error");
    // Two backs return to the main page before the race button is pressed.
    press(module->backButton);
    press(module->backButton);
    press(module->raceButton);
    measure("race modes");
    press(module->backButton);
    press(module->videoButton);
    int const w = bench.Canvas()->GetWidth();
    int const h = bench.Canvas()->GetHeight();
    // A tap at the canvas centre after the video button leads to the page measured as hidden and
    // flying.
    tap(w / 2, h / 2);
    measure("hidden, flying");
    std::printf("allocations per steady showroom frame: %ld\n", worst);
    // The exit status is 0 whatever the count, so only the printed figure reports it.
    return 0;
}
