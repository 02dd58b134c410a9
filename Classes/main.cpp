// The program's host: the engine with its device half in a window, driven
// once a frame until the window closes.
#include <cstdio>
#include <ctime>

#include "ApplicationManager.h"
#include "Engine.h"
#include "ViewLayer.h"
#include "window/Window.h"

int main() {
    SelvaEngine::ViewLayer layer;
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
    while (!kits::PollQuitRequested()) {
        engine->manager->OnUpdate(kits::MonotonicMillis());
        // The frame timer ticks at 1/120 s.
        timespec const tick{0, 8333333};
        nanosleep(&tick, nullptr);
    }
    engine->manager->Quit();
    engine->Release();
    delete engine;
    delete window;
    return 0;
}
