#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Sanitizers.h"
#ifdef VELMIRA_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#ifdef VELMIRA_ADDRESS_SANITIZER
// The checker's settings live in the test programs, so a test started by hand
// checks the same way as one started by ctest.
extern "C" char const* __lsan_default_options() { return "print_suppressions=0"; }

// gcc 12's sanitizer follows __tls_get_addr to learn where each dynamic TLS
// block lies; for a block 16 bytes into a page it reads a size from the 16
// bytes before it, which under AddressSanitizer are its chunk header, and the
// leak checker's tracer crashes scanning that wild range (Mesa's ES 1.1 tests
// met it at exit). Those blocks come from the dynamic linker, whose
// allocations the checker scans as reachable all the same.
extern "C" char const* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Leaks inside the system's GL, EGL and SDL libraries are not ours.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:libSDL2\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libGLdispatch\n"
           "leak:libEGL.so\n";
}
#endif

int main(int argc, char** argv) {
    // Tests never need a display: GL runs on Mesa through SDL's offscreen driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // OpenAL's silent output: a device opens and mixes in real time, nothing reaches a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Keep Mesa's driver libraries loaded until exit, so the leak checker can
    // name (and the suppressions above can match) what they keep for good.
    char const* const drivers[] = {"libEGL_mesa.so.0", "libglapi.so.0", "swrast_dri.so",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (char const* name : drivers) dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    ::testing::InitGoogleTest(&argc, argv);
    int const result = RUN_ALL_TESTS();
#ifdef VELMIRA_ADDRESS_SANITIZER
    // Check for leaks now, while every driver thread is idle: the checker's own
    // exit-time run can meet Mesa's threads half-way through their exit and crash.
    __lsan_do_leak_check();
#endif
    return result;
}
