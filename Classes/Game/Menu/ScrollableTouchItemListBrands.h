#pragma once
// The main menu's brand carousel: brand logos that grow towards the middle,
// each with its name under it, and a light beam with a glow over the chosen one.

#include "ScrollableTouchItemList.h"

class ScrollableTouchItemListBrands : public ScrollableTouchItemList {
public:
    ScrollableTouchItemListBrands(SelvaEngine::PaintCanvas* canvas, int startPosition, unsigned int highlightImage,
                                  int top, int bottom, int left, int right, int centreX, int centreY, int spacing);
    ~ScrollableTouchItemListBrands() override = default;

    void draw(float alpha) override;
    // The icons are the logos in brand order: the middle icon's index.
    int getSelectedItemId() override { return count > 0 ? count - 1 - selectedIndex : 0; }

    static constexpr int kBrands = 6;
    std::unique_ptr<unsigned int[]> nameImages;
    unsigned int glowImage;
};
