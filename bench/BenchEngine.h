#pragma once
// A benchmark's engine: an offscreen 960 x 640 window with the ES 2.0 (or the
// ES 1.1) pipeline and a temporary bundle folder, all removed again at the end.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ApplicationManager.h"
#include "Engine.h"
#include "ViewLayer.h"
#include "window/Window.h"

class BenchEngine {
public:
    explicit BenchEngine(char const* name)
        // The process id keeps two runs at the same time out of each other's folder.
        : bundle((std::filesystem::temp_directory_path() /
                  (std::string("velmira-") + name + "-" + std::to_string(getpid())))
                     .string()) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::create_directories(bundle + "/data");
        setenv("VELMIRA_DATA", bundle.c_str(), 1);
    }
    ~BenchEngine() {
        delete engine;
        delete window;
        std::filesystem::remove_all(bundle);
    }
    BenchEngine(BenchEngine const&) = delete;
    BenchEngine& operator=(BenchEngine const&) = delete;

    // Opens the window and the engine once the bundle holds the data; false when GL is missing.
    bool Open(char const* title, bool es2 = true) {
        window = kits::Window::Create(title, 960, 640, false);
        if (!window) return false;
        layer.window = window;
        engine = new SelvaEngine::Engine();
        return engine->InitGL(&layer, es2);
    }
    SelvaEngine::PaintCanvas* Canvas() const { return engine->manager->canvas; }

    std::string const bundle;
    SelvaEngine::ViewLayer layer;
    kits::Window* window = nullptr;
    SelvaEngine::Engine* engine = nullptr;
};
