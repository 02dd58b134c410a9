// The program's host: the engine with its device half in a window, driven
// once a frame until the window closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ApplicationManager.h"
#include "Engine.h"
#include "MVStat.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace {
// VELMIRA_SCREEN picks the device screen: 320x480, 640x960 (default) or 768x1024.
void ChooseScreen(SelvaEngine::ViewLayer& layer) {
    char const* screen = std::getenv("VELMIRA_SCREEN");
    if (!screen) return;
    if (std::strcmp(screen, "320x480") == 0) {
        layer.scale = 1;
    } else if (std::strcmp(screen, "768x1024") == 0) {
        layer.pointWidth = 768;
        layer.pointHeight = 1024;
        layer.scale = 1;
    } else if (std::strcmp(screen, "640x960") != 0) {
        std::printf("VELMIRA_SCREEN: unknown screen %s, using 640x960\n", screen);
    }
}
}  // namespace

int main() {
    SelvaEngine::ViewLayer layer;
    ChooseScreen(layer);
    kits::Window* window = kits::Window::Create("Velmira", layer.pointHeight * layer.scale,
                                                layer.pointWidth * layer.scale, true);
    if (!window) return 1;
    layer.window = window;

    auto* engine = new SelvaEngine::Engine();
    if (!engine->InitGL(&layer, true)) {
        std::printf("The GL view could not be set up\n");
        delete engine;
        delete window;
        return 1;
    }
    // A usage session runs while the program does; the stored ones are sent now.
    MVStat::initAndStartWithAppCode(MVStat::AppCodeFromEnvironment());
    while (!kits::PollQuitRequested()) {
        MVStat::Poll();
        engine->manager->OnUpdate(kits::MonotonicMillis());
        // The frame timer ticks at 1/120 s.
        timespec const tick{0, 8333333};
        nanosleep(&tick, nullptr);
    }
    MVStat::end();
    MVStat::DropUpload();  // its sessions stay stored for the next start
    engine->manager->Quit();
    engine->Release();
    delete engine;
    delete window;
    return 0;
}
