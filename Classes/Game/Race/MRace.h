#pragma once
// The race module (module 0): loads in 100 steps under the loading screen.
// So far it holds its loading counter, the view range it sets while loading
// and its release; the race itself joins it later.

#include "IApplicationModule.h"

class Car;
class RLevel;

class MRace : public SelvaEngine::IApplicationModule {
public:
    MRace();
    ~MRace() override {}

    int OnInitialize() override;
    // Stops every sound (when the sound service still exists), releases the
    // canvas resources and writes the save file.
    void OnRelease() override;
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnUpdate() override {}
    void OnRender3D() override {}
    void OnRender2D() override {}
    bool ShowLoadingScreen() override { return true; }

    // Hands car `carIndex`'s tuning to a freshly constructed car.
    void doCarSetup(Car* car, int carIndex);

    int load_step;
    bool loaded;
    int view_tiles;
    float chase_camera_factor;
    RLevel* level;  // the loaded track, not owned
};
