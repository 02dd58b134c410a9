#pragma once

namespace SelvaEngine {

class ApplicationManager;
class PaintCanvas;

// One top-level mode of the program, hosted and owned by the application manager.
class IApplicationModule {
public:
    virtual ~IApplicationModule() {}
    // One loading step per call; 0 when loading is complete.
    virtual int OnInitialize() = 0;
    virtual void OnRelease() = 0;
    virtual void OnKeyPress(long long, long long) = 0;
    virtual void OnKeyRelease(long long, long long) = 0;
    virtual void OnTouchBegin(int x, int y) = 0;
    virtual void OnTouchMove(int x, int y) = 0;
    virtual void OnTouchEnd(int x, int y) = 0;
    virtual void OnTouchBegin(int, int, void*) {}
    virtual void OnTouchMove(int, int, void*) {}
    virtual void OnTouchEnd(int, int, void*) {}
    virtual void OnUpdate() = 0;
    virtual void OnRender3D() = 0;
    virtual void OnRender2D() = 0;
    virtual void OnSuspend() {}
    virtual void OnResume() {}
    virtual bool ShowLoadingScreen() { return false; }

    void SetApplicationManager(ApplicationManager* owner);

    PaintCanvas* canvas = nullptr;
    ApplicationManager* manager = nullptr;
    // The game's shared-state object; modules that want it copy the manager's while loading.
    void* applicationData = nullptr;
};

}  // namespace SelvaEngine
