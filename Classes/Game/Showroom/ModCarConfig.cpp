#include "ModCarConfig.h"

#include "ApplicationManager.h"
#include "GameData.h"
#include "Menu/ModMenu.h"
#include "PaintCanvas.h"

ModCarConfig::ModCarConfig() : loadStep(100) {}

int ModCarConfig::OnInitialize() {
    if (loadStep == 100) {
        GameData::current_car = GameData::current_brand;
        loadStep = 0;
    }
    return loadStep;
}

void ModCarConfig::OnRelease() {
    loadStep = 100;
    if (canvas) canvas->ReleaseAllResources();
}

void ModCarConfig::OnUpdate() {
    ModMenu::startWithBrandSelect = true;
    if (manager) manager->SetCurrentApplicationModule(2);
}
