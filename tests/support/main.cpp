#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never need a display: GL runs on Mesa through SDL's offscreen driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // OpenAL's silent output: a device opens and mixes in real time, nothing reaches a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Keep Mesa's driver libraries loaded until exit, so the leak checker can
    // name (and the suppression file can match) what they keep for good.
    char const* const drivers[] = {"libEGL_mesa.so.0", "libglapi.so.0", "swrast_dri.so",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (char const* name : drivers) dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
