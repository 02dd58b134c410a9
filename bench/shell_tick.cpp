// Counts the heap allocations that the program's own code makes in a steady
// tick of the device shell: input taken, tilt sampled, requests looked at,
// the accelerometer fed, one manager frame drawn and presented, polls run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AppController.h"
#include "AppView.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "IApplicationModule.h"
#include "PaintCanvas.h"
#include "ShellInput.h"
#include "TiltAccelerometer.h"
#include "ViewLayer.h"
#include "media/FakeMediaKit.h"
#include "window/HostInput.h"
#include "window/Tilt.h"
#include "window/Window.h"

namespace {

// An application module whose only work is to clear the frame to one fixed colour in its 3D pass,
// so a measured tick adds no game work of its own to the shell and manager.
class Clear : public SelvaEngine::IApplicationModule {
public:
    int OnInitialize() override { return 0; }
    void OnRelease() override {}
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnUpdate() override {}
    void OnRender3D() override { canvas->ClearBuffer(0x203040FF); }
    void OnRender2D() override {}
};

// A shell host that ignores every request made of it; communityWindow hands back the benchmark's
// one window, which stays null until main sets it.
class Host : public ShellHost {
public:
    void bringGameViewToFront() override {}
    void setIdleTimerDisabled(bool) override {}
    void showKeyboard(bool) override {}
    void showPicture(kits::RgbaImage const*) override {}
    kits::Window* communityWindow() override { return window; }
    kits::Window* window = nullptr;
};

}  // namespace

int main() {
    // The last argument 0 keeps a video driver the caller has already chosen, and otherwise SDL
    // draws offscreen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string const root = (std::filesystem::temp_directory_path() / "velmira-shell-tick").string();
    std::filesystem::create_directories(root + "/data");
    // The data and save paths both point into the temporary root that is removed before exit.
    setenv("VELMIRA_DATA", root.c_str(), 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    int result = 1;
    {
        SelvaEngine::ViewLayer layer;
        kits::Window* window = kits::Window::Create("shell_tick", 960, 640, false);
        if (!window) return 1;
        layer.window = window;
        Host host;
        host.window = window;
        media::FakeMediaKit media;
        kits::ScriptedTiltInput tiltInput;
        TiltAccelerometer accelerometer(tiltInput);
        AppController controller(host, media);
        // The factory deletes the engine and returns null when InitGL fails; otherwise it makes
        // the clearing module number 0, the current one, and wraps the engine in a view.
        bool const launched = controller.applicationDidFinishLaunching([&]() -> AppView* {
            auto* engine = new SelvaEngine::Engine();
            if (!engine->InitGL(&layer, true)) {
                delete engine;
                return nullptr;
            }
            engine->manager->RegisterApplicationModule(0, new Clear());
            engine->manager->SetCurrentApplicationModule(0);
            return new AppView(engine, 2.0f, &accelerometer);
        });
        if (launched) {
            controller.applicationDidBecomeActive();
            kits::HostInput input(960, 640);
            std::vector<kits::HostEvent> events;
            long long now = 0;
            // Each tick moves the shared clock 10 ms forward, and the 60 unmeasured ticks let the
            // state settle first.
            auto tick = [&] { ShellTick(controller, input, events, accelerometer, 960, 640, now += 10); };
            for (int i = 0; i < 60; ++i) tick();
            // A total of -1 marks an allocation counter that cannot start, which is checked once
            // the controller has terminated.
            long total = -1;
            int const measured = 200;
            if (alloc_counter::Start()) total = alloc_counter::CountDuring(measured, tick);
            // The tear-down prints lines of its own; the figure comes last.
            controller.applicationWillTerminate();
            std::fflush(stdout);
            if (total < 0) {
                std::printf("\nthe allocation counter does not work here\n");
            } else {
                std::printf("\nticks measured: %d, allocations in them: %ld\n", measured, total);
                // The count is rounded up, so 1 allocation in 200 ticks reads (1 + 199) / 200 = 1,
                // not 0.
                std::printf("allocations per steady tick: %ld\n", (total + measured - 1) / measured);
                // The result is 0 only when no tick allocated, and 2 otherwise; it stays 1 if
                // launch failed or the counter could not start.
                result = total == 0 ? 0 : 2;
            }
        }
        delete window;
    }
    std::filesystem::remove_all(root);
    return result;
}
