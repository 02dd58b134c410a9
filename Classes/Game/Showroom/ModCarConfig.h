#pragma once
// The showroom and configurator module (module 1). So far it holds its
// loading counter; the showroom itself joins it later.

#include "IApplicationModule.h"

class ModCarConfig : public SelvaEngine::IApplicationModule {
public:
    ModCarConfig();
    ~ModCarConfig() override {}

    int OnInitialize() override;
    void OnRelease() override;
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    // Until the showroom exists: straight back to the menu on its carousel, as its back button will.
    void OnUpdate() override;
    void OnRender3D() override {}
    void OnRender2D() override {}
    bool ShowLoadingScreen() override { return true; }

    int loadStep;
};
