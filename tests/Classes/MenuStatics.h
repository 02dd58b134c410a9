#pragma once
// Puts back, when it goes, every static that the menu tests change: the layout
// and service statics of the game state, the kit's canvas and images, and the
// current language.

#include "FModSound.h"
#include "GameData.h"
#include "GameText.h"
#include "Menu/MenuElements.h"

namespace menu_test {

class MenuStatics {
public:
    MenuStatics() = default;
    ~MenuStatics() {
        GameData::sf = sf_;
        GameData::isRetinaDisplay = retina_;
        GameData::sound = sound_;
        GameData::gameText = text_;
        MenuElements::Canvas = canvas_;
        MenuElements::imgGlowBG = glow_;
        MenuElements::imgBoxCorner = corner_;
        MenuElements::imgBackgroundGradient = gradient_;
        GameText::currentLang = language_;
    }
    MenuStatics(MenuStatics const&) = delete;
    MenuStatics& operator=(MenuStatics const&) = delete;

private:
    int sf_ = GameData::sf;
    bool retina_ = GameData::isRetinaDisplay;
    FModSound* sound_ = GameData::sound;
    GameText* text_ = GameData::gameText;
    SelvaEngine::PaintCanvas* canvas_ = MenuElements::Canvas;
    unsigned int glow_ = MenuElements::imgGlowBG;
    unsigned int corner_ = MenuElements::imgBoxCorner;
    unsigned int gradient_ = MenuElements::imgBackgroundGradient;
    short language_ = GameText::currentLang;
};

}  // namespace menu_test
