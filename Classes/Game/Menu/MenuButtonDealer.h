#pragma once
// One dealer of the dealer list: a wide bar of a cap, repeated tiles and the
// mirrored cap, showing the dealer's name, address and distance.

#include "MenuButton.h"
#include "String.h"

class MenuButtonDealer : public MenuButton {
public:
    MenuButtonDealer(SelvaEngine::PaintCanvas* canvas, unsigned int font, int x, int y, int width,
                     unsigned int capImage, unsigned int tileImage, unsigned int capPressedImage,
                     unsigned int tilePressedImage);
    ~MenuButtonDealer() override = default;

    // Name and address are shortened with "..." to fit the bar.
    void setData(int index, SelvaEngine::String const& name, SelvaEngine::String const& address,
                 SelvaEngine::String const& distance);
    void draw(float alpha) override;

    SelvaEngine::String name;
    SelvaEngine::String address;
    SelvaEngine::String distance;
    int index;
    int left, top, barWidth;
    int tileCount;
    int restWidth;
    unsigned int capImage;
    unsigned int capPressedImage;
};
