#pragma once
// The main-menu module (module 2), the first one shown. So far it holds its
// loading steps with the save at step 85 and the community start at step 35;
// the menu itself joins it later.

#include "IApplicationModule.h"

class ModMenu : public SelvaEngine::IApplicationModule {
public:
    ModMenu();
    ~ModMenu() override { OnRelease(); }

    int OnInitialize() override;
    void OnRelease() override;
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnUpdate() override {}
    void OnRender3D() override {}
    void OnRender2D() override {}
    // The first start shows the intro instead of the loading screen.
    bool ShowLoadingScreen() override { return !isFirstStart; }

    // The first start of the menu in this run has not finished.
    static bool isFirstStart;
    // The next entry opens on the brand carousel (set when the showroom goes back).
    static bool startWithBrandSelect;

    int loadingStep;
};
