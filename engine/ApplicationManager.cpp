/*
 * Owns the canvas, sound resource, config reader, key table, cheat handler and every registered
 * module, and drives the current module through a state machine that OnUpdate advances once per
 * frame. A switch requested through SetApplicationModule only records the pending module. Later
 * frames release the old module, show Engine::SwapCounter black frames, and call the new module's
 * OnInitialize until it returns 0, which puts the manager in the running state. Running frames
 * call the module's update, 3D and 2D passes and then advance the clock. Touches reach the module
 * only while it runs, rotated to the game orientation; Suspend and Resume save and restore the
 * state around a pause.
 */
#include "ApplicationManager.h"

#include "CheatHandler.h"
#include "ConfigReader.h"
#include "Engine.h"
#include "IApplicationModule.h"
#include "KeyCode.h"
#include "PaintCanvas.h"
#include "SVOut.h"
#include "SVSoundRessource.h"
#include "ShaderBaseStruct.h"
#include "String.h"

namespace SelvaEngine {

// A null owner clears the canvas together with the manager.
void IApplicationModule::SetApplicationManager(ApplicationManager* owner) {
    manager = owner;
    canvas = owner ? owner->canvas : nullptr;
}

ApplicationManager::ApplicationManager(Engine* owner)
    : canvas(nullptr),
      engine(owner),
      soundRessource(nullptr),
      configReader(nullptr),
      cheatHandler(nullptr),
      keyCodes(nullptr),
      checkSoundLooping(true),
      currentModule(nullptr),
      pendingModule(nullptr),
      currentModuleId(0xFFFFFFFFu),
      state(StateRunning),
      savedState(StateRunning),
      loadingCallback(nullptr),
      loadingCallbackData(nullptr),
      render2DHook(nullptr),
      render2DHookData(nullptr),
      quitCallback(nullptr),
      applicationData(nullptr),
      frameTimeMillis(0),
      prevFrameTimeMillis(0),
      appTimeMillis(0),
      lastTouchX(-1),
      lastTouchY(-1),
      fpsTimer(0),
      fpsCounter(0),
      currentFps(0),
      swapCounter(0),
      orientationChangeTimer(0),
      loadTexture(0),
      loadMesh(0) {
    // The key table is filled before CheatHandler receives its pointer, and the ConfigReader
    // constructor registers its tokens with the engine.
    canvas = new PaintCanvas(engine);
    soundRessource = new SVSoundRessource();
    configReader = new ConfigReader(engine);
    keyCodes = new KeyCode[kKeyCodeCount];
    FillDefaultKeyCodes(keyCodes);
    cheatHandler = new CheatHandler(keyCodes);
}

ApplicationManager::~ApplicationManager() {
    // The current module gets OnRelease before the registered modules are deleted; the manager
    // owns every registered module.
    if (currentModule) currentModule->OnRelease();
    for (unsigned int i = 0; i < modules.length; ++i) {
        delete modules[i];
        modules[i] = nullptr;
    }
    ArrayRelease(modules);
    ArrayRelease(moduleIds);
    delete canvas;
    delete soundRessource;
    delete cheatHandler;
    delete configReader;
    delete[] keyCodes;
}

void ApplicationManager::RegisterApplicationModule(unsigned int id, IApplicationModule* module) {
    if (!module) return;
    // The same object registered twice would be deleted twice.
    for (unsigned int i = 0; i < modules.length; ++i) {
        if (modules[i] == module) return;
    }
    module->SetApplicationManager(this);
    // Modules and ids are appended in step, so index i of one matches index i of the other, which
    // SetCurrentApplicationModule relies on.
    ArrayAdd(module, modules);
    ArrayAdd(id, moduleIds);
}

void ApplicationManager::SetCurrentApplicationModule(unsigned int id) {
    // With a duplicate id the first registration wins; an unknown id changes nothing.
    for (unsigned int i = 0; i < moduleIds.length; ++i) {
        if (moduleIds[i] == id) {
            SetApplicationModule(modules[i]);
            currentModuleId = id;
            return;
        }
    }
}

void ApplicationManager::SetApplicationModule(IApplicationModule* module) {
    pendingModule = module;
    // Nothing switches here; OnUpdate carries out the switch over the following frames.
    state = currentModule ? StateSwitchingOut : StateSwitchingIn;
}

void ApplicationManager::Quit() {
    if (quitCallback) quitCallback(this);
}

void ApplicationManager::SetLoadingCallback(void (*callback)(PaintCanvas*, int, void*), void* data) {
    loadingCallback = callback;
    loadingCallbackData = data;
}

void ApplicationManager::Suspend() {
    if (!currentModule || state == StateSuspended) return;
    currentModule->OnSuspend();
    engine->Suspend();
    // A suspension before the resumed frame ran keeps the state saved the first time.
    if (state != StateResumed) savedState = state;
    state = StateSuspended;
}

void ApplicationManager::Resume(bool) {
    if (!currentModule || state != StateSuspended) return;
    currentModule->OnResume();
    engine->Resume();
    state = StateResumed;
}

// The app clock grows by the difference between frame times: frames at 1000 and 1016 add 16.
void ApplicationManager::Advance(long long t) {
    prevFrameTimeMillis = frameTimeMillis;
    frameTimeMillis = t;
    appTimeMillis += frameTimeMillis - prevFrameTimeMillis;
}

// Setting the previous time to t - 1 makes the next elapsed time 1 ms rather than 0 or the length
// of the loading gap.
void ApplicationManager::Restart(long long t) {
    frameTimeMillis = t;
    prevFrameTimeMillis = t - 1;
    appTimeMillis = 0;
}

// The orientation flips only after the sideways tilt, opposite to the current landscape, has
// lasted over 250 ms of frame time; any frame outside that band resets the timer. With 16 ms
// frames, 16 frames in a row give 256 and flip.
void ApplicationManager::CheckForOrientationChange() {
    double const x = engine->accel[0];
    LandscapeMode const o = canvas->GetGameOrientation();
    LandscapeMode target;
    if (x < -0.5 && o == LandscapeLeft) {
        target = LandscapeRight;
    } else if (x > 0.5 && o == LandscapeRight) {
        target = LandscapeLeft;
    } else {
        orientationChangeTimer = 0;
        return;
    }
    orientationChangeTimer += static_cast<int>(GetElapsedTimeMillis());
    if (orientationChangeTimer > 250) {
        canvas->SetGameOrientation(target);
        orientationChangeTimer = 0;
    }
}

void ApplicationManager::OnUpdate(long long t) {
    // Every path swaps the buffer exactly once per call, either in the black-frame branch or at
    // the end.
    engine->PreUpdate();
    if (Engine::CheckForOrientationChange) CheckForOrientationChange();
    if (soundRessource && checkSoundLooping) soundRessource->checkLooping();

    switch (state) {
        case StateSwitchingIn:
            // Returns early so that the black frame is not swapped a second time at the end.
            if (swapCounter > 0) {
                --swapCounter;
                engine->ClearBuffer(0);
                engine->SwapBuffer();
                return;
            }
            SwitchIn(t);
            break;
        case StateSwitchingOut:
            if (currentModule) {
                currentModule->OnRelease();
                engine->ResetLightParam();
                // Arms the black frames that SwitchingIn shows before the pending module starts
                // initialising.
                swapCounter = Engine::SwapCounter;
                currentModule = nullptr;
                state = StateSwitchingIn;
            }
            break;
        // Restarting the frame times keeps the suspended span out of the elapsed time; the app
        // clock moves by 1 and the state saved at Suspend comes back.
        case StateResumed:
            frameTimeMillis = t;
            prevFrameTimeMillis = t - 1;
            appTimeMillis += 1;
            state = savedState;
            break;
        case StateRunning:
            if (currentModule) {
                // RunFrame comes before Advance, so the module sees the elapsed time measured
                // between the two previous calls.
                RunFrame();
                Advance(t);
            }
            break;
        case StateWarmingUp:
            // WarmUpTexture is tried only while the app clock is 0; because the clock wraps to 0
            // past 500, a failed attempt is retried about every half second.
            if (appTimeMillis == 0 && canvas->WarmUpTexture()) {
                state = StateRunning;
                Restart(t);
            }
            Advance(t);
            if (appTimeMillis > 500) appTimeMillis = 0;
            break;
        case StateStreaming:
            // Each frame streams one texture and up to ten meshes until both counters reach the
            // canvas lists.
            if (canvas->textures.length > loadTexture || canvas->meshes.length > loadMesh) {
                Stream();
            } else {
                state = StateRunning;
                Restart(t);
            }
            Advance(t);
            if (appTimeMillis > 500) appTimeMillis = 0;
            break;
        default:
            break;
    }
    engine->SwapBuffer();
}

void ApplicationManager::SwitchIn(long long t) {
    // The pending module is taken only once, and the loading callback first receives -1. Later
    // frames skip this block and call OnInitialize again until it returns 0; its return value is
    // passed on to the loading callback as the step.
    if (pendingModule) {
        currentModule = pendingModule;
        pendingModule = nullptr;
        if (loadingCallback && currentModule->ShowLoadingScreen()) {
            loadingCallback(canvas, -1, loadingCallbackData);
        }
    }
    if (!currentModule) return;
    IApplicationModule* const loading = currentModule;
    int const step = loading->OnInitialize();
    if (loadingCallback && loading->ShowLoadingScreen()) loadingCallback(canvas, step, loadingCallbackData);
    // A module that asks for a switch while it loads keeps that switch.
    bool const switchRequested = state != StateSwitchingIn;
    // A switch requested during OnInitialize leaves the state at SwitchingOut, so the next frame
    // releases this module.
    if (step == 0 && !switchRequested) {
        state = StateRunning;
        Restart(t);
        // Resetting the counters makes a later streaming pass start from the first texture and the
        // first mesh.
        loadTexture = 0;
        loadMesh = 0;
    } else {
        Advance(t);
    }
}

void ApplicationManager::RunFrame() {
    // Counts frames per span of more than 1000 ms and keeps the remainder: after 61 frames the
    // timer reads 1016, giving an fps of 61 and a timer of 16.
    fpsTimer += static_cast<int>(GetElapsedTimeMillis());
    ++fpsCounter;
    if (fpsTimer > 1000) {
        currentFps = fpsCounter;
        fpsCounter = 0;
        fpsTimer -= 1000;
    }
    bool const postEffect = Engine::EnablePostEffect && Engine::enableShader;
    if (postEffect) canvas->StartDraw2FBO();
    // A switch asked for in the update takes effect next frame; this frame still draws.
    currentModule->OnUpdate();
    // The counters are cleared after the update and before the render passes, so the statistics
    // cover this frame's 3D and 2D drawing.
    engine->triangles3D = 0;
    engine->triangles2D = 0;
    engine->drawCalls3D = 0;
    engine->drawCalls2D = 0;
    engine->vboTriangles3D = 0;
    canvas->culledCount = 0;
    currentModule->OnRender3D();
    if (postEffect) canvas->StopDraw2FBO();
    // A hook that returns true replaces the module's 2D pass.
    if (!render2DHook || !render2DHook(canvas, render2DHookData)) currentModule->OnRender2D();
    if (engine->showStatistics) DrawStatistics();
}

void ApplicationManager::Stream() {
    // The loading screen is shown with step 0 only when streaming starts.
    if (loadTexture == 0 && loadingCallback && currentModule && currentModule->ShowLoadingScreen()) {
        loadingCallback(canvas, 0, loadingCallbackData);
    }
    if (loadTexture < canvas->textures.length) {
        canvas->StreamTexture(loadTexture);
        ++loadTexture;
    }
    for (int i = 0; i < 10; ++i) {
        if (loadMesh >= canvas->meshes.length) break;
        canvas->MeshConvertToVBO(loadMesh);
        SVOut("ConvertMesh   %d/%d\n", loadMesh, canvas->meshes.length);
        ++loadMesh;
    }
}

void ApplicationManager::DrawStatistics() {
    // Both flags are set back to true at the end, whatever they were before the call.
    engine->countStatistics = false;
    engine->textLayout = false;
    canvas->SetColor(0, 255, 0, 255);
    unsigned int const f = engine->statisticsFont;
    int const h = canvas->GetTextHeight(f);
    auto line = [&](String const& text, int y) { canvas->DrawString(f, text, 5, y, false); };
    line(String("fps: ", false) + currentFps, 5);
    line(String("t3D: ", false) + engine->triangles3D, h + 10);
    line(String("t2D: ", false) + engine->triangles2D, 2 * h + 15);
    line(String("d3D: ", false) + engine->drawCalls3D, 3 * h + 20);
    line(String("d2D: ", false) + engine->drawCalls2D, 4 * h + 25);
    line(String("vfC: ", false) + canvas->culledCount, 5 * h + 30);
    line(String("T: ", false) + lastTouchX + String("  ", false) + lastTouchY, 6 * h + 35);
    line(String("vbo3D: ", false) + engine->vboTriangles3D, 7 * h + 35);
    // Integer division: texture memory is shown in MiB and VBO memory in KiB.
    line(String("vRam: ", false) + engine->textureBytes / 1048576 + String(" + ", false) + Engine::vboSize / 1024,
         8 * h + 35);
    line(String("biasD: ", false) + String(Engine::lodBiasDiffuse), 9 * h + 35);
    line(String("biasN: ", false) + String(Engine::lodBiasNormal), 10 * h + 35);
    if (Engine::enableShader) {
        String const es2("ES2", false);
        // The width of "ES2 ", trailing space included, leaves a margin at the right edge.
        canvas->DrawString(f, es2, canvas->GetWidth() - canvas->GetTextWidth(f, String("ES2 ", false)), 5, false);
        int y = h + 10;
        // Stops at the shorter of the two lists and skips shaders that drew no triangles.
        for (unsigned int i = 0; i < engine->shaders.length && i < engine->shaderTriangles.length; ++i) {
            if (engine->shaderTriangles[i] == 0) continue;
            String const text = String(engine->shaderTriangles[i]) + String(" ", false) + engine->shaders[i]->GetShaderName();
            canvas->DrawString(f, text, canvas->GetWidth() - 300, y, false);
            y += h + 5;
        }
    }
    engine->countStatistics = true;
    engine->textLayout = true;
}

void ApplicationManager::ConvertTouchCoords(int& x, int& y) {
    int const oldX = x;
    int const oldY = y;
    // A 640-high canvas in LandscapeRight turns a touch at (100, 50) into (50, 540); orientations
    // other than the two landscapes leave the coordinates unchanged.
    switch (canvas->GetGameOrientation()) {
        case LandscapeRight:
            x = oldY;
            y = canvas->GetHeight() - oldX;
            break;
        case LandscapeLeft:
            x = canvas->GetWidth() - oldY;
            y = oldX;
            break;
        default:
            break;
    }
}

bool ApplicationManager::RouteTouch(int& x, int& y) {
    // Touches are dropped while switching, suspended, warming up or streaming.
    if (!currentModule || state != StateRunning) return false;
    ConvertTouchCoords(x, y);
    return true;
}

void ApplicationManager::OnTouchBegin(int x, int y, void* touch) {
    if (!RouteTouch(x, y)) return;
    IApplicationModule* const module = currentModule;
    module->OnTouchBegin(x, y, touch);
    // Both overloads are called, first the one that takes the touch pointer.
    module->OnTouchBegin(x, y);
    lastTouchX = x;
    lastTouchY = y;
    if (!engine->showStatistics) return;
    // With statistics shown, taps in the top 100 pixels change the diffuse LOD bias and taps in
    // the bottom 100 change the normal bias, by -0.1 in the left half and +0.1 in the right.
    float const step = x < canvas->GetWidth() / 2 ? -0.1f : 0.1f;
    if (y < 100) Engine::lodBiasDiffuse += step;
    if (y > canvas->GetHeight() - 100) Engine::lodBiasNormal += step;
}

void ApplicationManager::OnTouchMove(int x, int y, void* touch) {
    if (!RouteTouch(x, y)) return;
    IApplicationModule* const module = currentModule;
    module->OnTouchMove(x, y, touch);
    module->OnTouchMove(x, y);
    lastTouchX = x;
    lastTouchY = y;
}

void ApplicationManager::OnTouchEnd(int x, int y, void* touch) {
    if (!RouteTouch(x, y)) return;
    IApplicationModule* const module = currentModule;
    module->OnTouchEnd(x, y, touch);
    module->OnTouchEnd(x, y);
    lastTouchX = x;
    lastTouchY = y;
}

void ApplicationManager::KeyCodeSetMapping(Array<KeyCode*>* mapping) {
    // The mapping must have exactly kKeyCodeCount entries; a null entry keeps that key unchanged.
    if (!mapping || mapping->length != static_cast<unsigned int>(kKeyCodeCount)) return;
    for (int i = 0; i < kKeyCodeCount; ++i) {
        KeyCode const* entry = (*mapping)[i];
        if (entry) keyCodes[i] = *entry;
    }
}

}  // namespace SelvaEngine
