// The program: the application delegate launches the GL view (which starts
// the game) in an SDL window, and the loop ticks it at the view's frame
// interval, handing it the window's input and the tilt in between. Closing the
// window, SIGINT and SIGTERM end the program the way the platform ends an
// application: the game is saved and the engine released.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppView.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "FileInterfaceIPhone.h"
#include "MVStat.h"
#include "ShellInput.h"
#include "StartUp.h"
#include "TiltAccelerometer.h"
#include "ViewLayer.h"
#include "media/FolderMediaKit.h"
#include "window/HostInput.h"
#include "window/Tilt.h"
#include "window/Window.h"

#ifndef VELMIRA_BUNDLE_VERSION
#define VELMIRA_BUNDLE_VERSION "0"
#endif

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

class SdlHost : public ShellHost {
public:
    explicit SdlHost(kits::Window& window) : window_(window) {}
    // One window holds everything: the game's frame or the slide the
    // delegate presents in its place.
    void bringGameViewToFront() override {}
    void showPicture(kits::RgbaImage const*) override {}
    void setIdleTimerDisabled(bool disabled) override { kits::SetScreenSaverEnabled(!disabled); }
    void showKeyboard(bool shown) override { kits::SetTextInput(shown); }
    kits::Window* communityWindow() override { return &window_; }

private:
    kits::Window& window_;
};

}  // namespace

int main() {
    SelvaEngine::ViewLayer layer;
    ChooseScreen(layer);
    // The landscape width decides the high-resolution files.
    int const width = layer.pointHeight * layer.scale;
    int const height = layer.pointWidth * layer.scale;
    std::string const data = FileInterfaceIPhone::BundleRoot();
    std::string const missing = MissingStartUpFile(data, width == 960 || width == 1024);
    if (!missing.empty()) {
        std::fprintf(stderr, "The data folder %s lacks %s: `make run` makes it\n", data.c_str(), missing.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "No display: %s\n", SDL_GetError());
        return 1;
    }
    kits::Window* window = kits::Window::Create("Velmira", width, height, true);
    if (!window) {
        std::fprintf(stderr, "The window could not be opened\n");
        SDL_Quit();
        return 1;
    }
    layer.window = window;

    SdlHost host(*window);
    kits::SdlTiltInput tiltInput;
    TiltAccelerometer accelerometer(tiltInput);
    auto media = std::make_unique<media::FolderMediaKit>();
    auto controller = std::make_unique<AppController>(host, *media);
    bool const launched = controller->applicationDidFinishLaunching([&]() {
        return AppView::Create(&layer, static_cast<float>(layer.scale), VELMIRA_BUNDLE_VERSION, &accelerometer);
    });
    if (!launched) {
        controller.reset();
        delete window;
        SDL_Quit();
        return 1;
    }
    // The platform activates every application right after its launch.
    controller->applicationDidBecomeActive();

    kits::HostInput input(width, height);
    std::vector<kits::HostEvent> events;
    // The tick is due one interval after the last one was; a new interval
    // (the picker's, or the game's again) counts from there at once.
    double lastDue = static_cast<double>(kits::MonotonicMillis());
    for (;;) {
        double const interval = controller->glView()->animationInterval() * 1000.0;
        double const due = lastDue + interval;
        long long const now = kits::MonotonicMillis();
        if (static_cast<double>(now) < due) {
            // Sleep until the tick; input wakes the loop early.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(due - static_cast<double>(now)) + 1);
            input.Pump();
            continue;
        }
        // A loop that fell behind starts counting again from now.
        lastDue = static_cast<double>(now) - due > interval ? static_cast<double>(now) : due;
        int windowWidth = width;
        int windowHeight = height;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), &windowWidth, &windowHeight);
        if (!ShellTick(*controller, input, events, accelerometer, windowWidth, windowHeight, now)) break;
    }
    controller->applicationWillTerminate();
    MVStat::DropUpload();  // its sessions stay stored for the next start
    controller.reset();
    media.reset();
    delete window;
    SDL_Quit();
    return 0;
}
