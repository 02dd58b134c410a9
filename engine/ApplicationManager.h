/*
 * Declares the manager that hosts the program's modules under numeric ids and steps the current
 * one through switching, loading, running and suspension. Its fields are public and hold the owned
 * subsystems, the module lists, the state machine, the callbacks and the frame clock. All the
 * frame logic runs in OnUpdate, and the touch handlers forward input to the current module.
 */
#pragma once

#include "Array.h"
#include "LandscapeMode.h"

class SVSoundRessource;

namespace SelvaEngine {

class CheatHandler;
class ConfigReader;
class Engine;
class IApplicationModule;
class PaintCanvas;
struct KeyCode;

// Hosts the program's modes by number and drives the current one frame by frame.
class ApplicationManager {
public:
    // Frame states.
    enum {
        StateSwitchingIn = 0,
        StateSwitchingOut = 1,
        StateSuspended = 3,
        StateResumed = 4,
        StateRunning = 5,
        StateWarmingUp = 6,
        StateStreaming = 7,
    };

    explicit ApplicationManager(Engine* owner);
    ~ApplicationManager();
    ApplicationManager(ApplicationManager const&) = delete;
    ApplicationManager& operator=(ApplicationManager const&) = delete;

    void RegisterApplicationModule(unsigned int id, IApplicationModule* module);
    void SetCurrentApplicationModule(unsigned int id);
    void SetApplicationModule(IApplicationModule* module);
    unsigned int GetCurrentApplicationModule() const { return currentModuleId; }

    void Quit();
    void SetApplicationData(void* data) { applicationData = data; }
    void* GetApplicationData() const { return applicationData; }
    Engine* GetEngine() const { return engine; }
    void SetLoadingCallback(void (*callback)(PaintCanvas*, int, void*), void* data);

    void Suspend();
    void Resume(bool);

    // Elapsed time is the difference between the last two frame times; the current and system
    // getters both return the accumulated app clock.
    long long GetElapsedTimeMillis() const { return frameTimeMillis - prevFrameTimeMillis; }
    long long GetCurrentTimeMillis() const { return appTimeMillis; }
    long long GetSystemTimeMillis() const { return appTimeMillis; }

    void CheckForOrientationChange();
    void OnUpdate(long long timeMillis);
    void ConvertTouchCoords(int& x, int& y);
    void OnTouchBegin(int x, int y, void* touch);
    void OnTouchMove(int x, int y, void* touch);
    void OnTouchEnd(int x, int y, void* touch);
    // This overload does nothing.
    void OnTouchEnd() {}

    void KeyCodeSetMapping(Array<KeyCode*>* mapping);

    PaintCanvas* canvas;
    Engine* engine;
    SVSoundRessource* soundRessource;
    ConfigReader* configReader;
    CheatHandler* cheatHandler;
    KeyCode* keyCodes;
    bool checkSoundLooping;

    // Parallel to moduleIds: the same index belongs to the same module.
    Array<IApplicationModule*> modules;
    Array<unsigned int> moduleIds;
    IApplicationModule* currentModule;
    // Holds a requested module until SwitchIn makes it current.
    IApplicationModule* pendingModule;
    unsigned int currentModuleId;
    // One of the State values above; savedState is what Suspend stored, for Resume to bring back.
    int state;
    int savedState;

    void (*loadingCallback)(PaintCanvas*, int, void*);
    void* loadingCallbackData;
    bool (*render2DHook)(PaintCanvas*, void*);
    void* render2DHookData;
    void (*quitCallback)(ApplicationManager*);
    void* applicationData;

    // Raw times passed to OnUpdate, whereas appTimeMillis sums their differences and can be reset
    // or wrapped.
    long long frameTimeMillis;
    long long prevFrameTimeMillis;
    long long appTimeMillis;
    int lastTouchX;
    int lastTouchY;

    // Counters that live as long as the manager, so a second manager starts fresh.
    int fpsTimer;
    int fpsCounter;
    int currentFps;
    int swapCounter;  // black frames still to show before the next switch-in
    int orientationChangeTimer;
    // Index of the next texture and the next mesh to stream.
    unsigned int loadTexture;
    unsigned int loadMesh;

private:
    void Advance(long long t);
    void Restart(long long t);
    void SwitchIn(long long t);
    void RunFrame();
    void WarmUp();
    void Stream();
    void DrawStatistics();
    bool RouteTouch(int& x, int& y);
};

}  // namespace SelvaEngine
