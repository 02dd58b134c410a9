#pragma once
// A race-mode tile: the image with an icon on it and the caption below.

#include "MenuButton.h"

class MenuButtonMode : public MenuButton {
public:
    MenuButtonMode(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& caption, unsigned int font, int x,
                   int y, unsigned int image, unsigned int icon, unsigned int pressedImage)
        : MenuButton(canvas, caption, font, x, y, image, pressedImage), icon(icon) {}
    ~MenuButtonMode() override = default;

    void draw(float alpha) override;

    unsigned int icon;
};
