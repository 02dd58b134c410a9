#include "ModMenu.h"

#include "GameData.h"
#include "PaintCanvas.h"
#include "SVCommunityToolsCpp.h"
#include "SaveFile.h"

bool ModMenu::isFirstStart = true;
bool ModMenu::startWithBrandSelect = false;

ModMenu::ModMenu() : loadingStep(100) {
    isFirstStart = true;
}

int ModMenu::OnInitialize() {
    switch (loadingStep) {
        case 100: loadingStep = 85; break;
        case 85:
            RecordStoreWrite();
            loadingStep = 65;
            break;
        case 65: loadingStep = 50; break;
        case 50: loadingStep = 45; break;
        case 45: loadingStep = 40; break;
        case 40: loadingStep = 35; break;
        case 35:
            if (GameData::startGameCenter && !SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
                SVCommunityToolsCpp::SetAllowedOrientations(3);
                if (canvas) SVCommunityToolsCpp::SetStartOrientation(canvas->GetGameOrientation());
                SVCommunityToolsCpp::ActivateGameCenter();
                SVCommunityToolsCpp::StartGameCenter();
                GameData::communityToolsStartedOnce = true;
            }
            loadingStep = 20;
            break;
        case 20:
            loadingStep = 0;
            // Until the intro exists, the first start ends with its loading.
            isFirstStart = false;
            break;
        default: break;
    }
    return loadingStep;
}

void ModMenu::OnRelease() {
    loadingStep = 100;
    if (canvas) canvas->ReleaseAllResources();
}
