#pragma once
// What the GL-timing benchmarks share: the GL library's own entry point behind
// one this program defines, and the time of a frame.
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Engine.h"

namespace bench_gl {

template <typename F>
F Real(char const* name) {
    void* const p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "no GL entry point %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(p);
}

// Milliseconds per frame over `frames` frames, after a few to warm up.
template <typename F>
double MillisPerFrame(int frames, F&& frame) {
    for (int i = 0; i < 10; ++i) frame();
    auto const start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The engine's bare frame: cleared and presented. Every timed frame waits for
// GL to finish, or a clear nobody reads might never be done.
inline void BareFrame(SelvaEngine::Engine* engine) {
    engine->PreUpdate();
    engine->ClearBuffer(0x102030FF);
    engine->SwapBuffer();
    glFinish();
}

}  // namespace bench_gl
