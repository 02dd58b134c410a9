#pragma once
// Engines with real GL contexts on Mesa for the fuzzers, made once per process
// through SDL's offscreen driver (no display needed): one per pipeline.
#include <stdlib.h>

#include <vector>

#include "Engine.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace fuzz_support {

// Leaks inside the system's GL, EGL and SDL libraries are not the readers'.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\n"
           "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libGLdispatch\nleak:libEGL.so\n";
}

// Mesa's caches (shader variants, upload buffers) keep growing while a GL
// fuzzer runs, so most inputs allocate more than they free and libFuzzer would
// scan for leaks after each one: tens of inputs a second instead of thousands.
// The GL fuzzers call this from LLVMFuzzerInitialize, before libFuzzer reads
// its flags, and leave leaks to the sanitizer's check at exit.
inline void LeakCheckAtExitOnly(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char flag[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.push_back(flag);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// The engine of the ES 2.0 (shader) or ES 1.1 pipeline, its context made
// current and the pipeline switch set to match; null when it cannot be had.
inline SelvaEngine::Engine* GLEngine(bool es2) {
    struct Slot {
        kits::Window* window = nullptr;
        SelvaEngine::ViewLayer layer;
        SelvaEngine::Engine* engine = nullptr;
        bool tried = false;
        bool ready = false;
    };
    static Slot slots[2];
    Slot& s = slots[es2 ? 1 : 0];
    if (!s.tried) {
        s.tried = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        s.window = kits::Window::Create("fuzz", 960, 640, false);
        s.layer.window = s.window;
        s.engine = new SelvaEngine::Engine();
        s.ready = s.window && s.engine->InitGL(&s.layer, es2) && SelvaEngine::Engine::enableShader == es2;
    }
    if (!s.ready) return nullptr;
    SelvaEngine::Engine::enableShader = es2;
    s.engine->PreUpdate();
    return s.engine;
}

}  // namespace fuzz_support
