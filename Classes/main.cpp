// The program's host: the device is classified, the engine with its device
// half opens in a window, the game starts inside it and runs once a frame
// until the window closes; then the game stops with its module released
// before the sound service goes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FileInterfaceIPhone.h"
#include "GameData.h"
#include "MVStat.h"
#include "PaintCanvas.h"
#include "StartUp.h"
#include "SVCommunityTools.h"
#include "SVCommunityToolsCpp.h"
#include "ViewLayer.h"
#include "window/Tilt.h"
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
    // The landscape width decides the high-resolution files.
    int const width = layer.pointHeight * layer.scale;
    std::string const data = FileInterfaceIPhone::BundleRoot();
    std::string const missing = MissingStartUpFile(data, width == 960 || width == 1024);
    if (!missing.empty()) {
        std::printf("The data folder %s lacks %s: `make run` makes it\n", data.c_str(), missing.c_str());
        return 1;
    }
    GameData::identifyDevice();
    kits::Window* window = kits::Window::Create("Velmira", layer.pointHeight * layer.scale,
                                                layer.pointWidth * layer.scale, true);
    if (!window) return 1;
    layer.window = window;

    auto* engine = new SelvaEngine::Engine();
    if (!engine->InitGL(&layer, GameData::use_opengl_es2 != 0)) {
        std::printf("The GL view could not be set up\n");
        delete engine;
        delete window;
        return 1;
    }
    engine->Initialize(OnCreateApplication);
    engine->SetOnDestroyApp(OnDestroyApplication);
    SVGetCommunityToolsSingleton()->setWindow(window);
    // A usage session runs while the program does; the stored ones are sent now.
    MVStat::initAndStartWithAppCode(MVStat::AppCodeFromEnvironment());
    kits::SdlTiltInput tiltInput;
    kits::Tilt tilt(tiltInput);
    while (!kits::PollQuitRequested()) {
        // Logins and closed community screens finish here.
        SVCommunityToolsCpp::Poll();
        MVStat::Poll();
        // The accelerometer: raw, then the low-passed gravity estimate.
        tilt.Update(engine->manager->canvas->GetGameOrientation() == SelvaEngine::LandscapeRight);
        engine->SetAccelValue(tilt.Raw()[0], tilt.Raw()[1], tilt.Raw()[2]);
        engine->SetGravValue(tilt.Gravity()[0], tilt.Gravity()[1], tilt.Gravity()[2]);
        engine->manager->OnUpdate(kits::MonotonicMillis());
        // The frame timer ticks at 1/120 s.
        timespec const tick{0, 8333333};
        nanosleep(&tick, nullptr);
    }
    MVStat::end();
    MVStat::DropUpload();  // its sessions stay stored for the next start
    TerminateGame(engine);
    engine->Release();
    delete engine;
    delete window;
    return 0;
}
