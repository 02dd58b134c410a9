/*
 * Lays out and draws a dealer bar on top of MenuButton's touch handling. The constructor lets the
 * base build its area from the tile image, then replaces it with one covering the whole bar, and
 * splits the bar into left cap, whole tiles, a remainder and the right cap. draw repeats that
 * split each frame with the pressed or normal images, and setData fits the texts to the bar.
 */
#include "MenuButtonDealer.h"

#include "GameData.h"
#include "MenuElements.h"
#include "PaintCanvas.h"
#include "TouchArea.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

MenuButtonDealer::MenuButtonDealer(PaintCanvas* canvas, unsigned int font, int x, int y, int width,
                                   unsigned int capImage, unsigned int tileImage, unsigned int capPressedImage,
                                   unsigned int tilePressedImage)
    : MenuButton(canvas, String(), font, x, y, tileImage, tilePressedImage),
      index(1),
      barWidth(width),
      capImage(capImage),
      capPressedImage(capPressedImage) {
    String const empty;
    // Starts with index 1 and empty texts until the owner supplies a dealer.
    setData(1, empty, empty, empty);
    int const tileWidth = canvas->GetImage2DWidth(tileImage);
    int const tileHeight = canvas->GetImage2DHeight(tileImage);
    left = x - width / 2;
    top = y - tileHeight / 2;
    // The area spans the whole bar width, starting 5 pixels below the tile's top.
    area->setArea(clamp16(left), clamp16(top + 5), clamp16(width), clamp16(tileHeight));
    // With a 600-wide bar, 40-wide caps and 100-wide tiles, 520 is left: five tiles and a 20-pixel
    // remainder.
    restWidth = width - 2 * canvas->GetImage2DWidth(capImage);
    tileCount = 0;
    // A tile without width (an unknown image) would never fill the bar.
    while (tileWidth > 0 && restWidth >= tileWidth) {
        ++tileCount;
        restWidth -= tileWidth;
    }
}

void MenuButtonDealer::setData(int index, String const& name, String const& address, String const& distance) {
    this->index = index;
    int const inner = barWidth - 2 * MenuElements::hp(30);
    this->name = getShorterString(canvas, font, inner, name);
    // The address gets hp(125) less room, leaving space for the distance drawn at the right end of
    // the same row.
    this->address = getShorterString(canvas, font, inner - MenuElements::hp(125), address);
    this->distance = distance;
}

void MenuButtonDealer::draw(float alpha) {
    // The fade scales to 255 whether or not the button is active.
    canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, 255));
    bool const down = getState();
    unsigned int const tile = down ? pressedImage : image;
    unsigned int const cap = down ? capPressedImage : capImage;
    int const capWidth = canvas->GetImage2DWidth(capImage);
    int const tileWidth = canvas->GetImage2DWidth(image);
    int const tileHeight = canvas->GetImage2DHeight(image);
    canvas->DrawImage2D(cap, left, top);
    int px = left + capWidth;
    for (int i = 0; i < tileCount; ++i, px += tileWidth) canvas->DrawImage2D(tile, px, top);
    // The remainder is one tile squeezed to restWidth, so the right cap ends exactly at the bar's
    // right edge.
    canvas->DrawImage2D(tile, px, top, restWidth, tileHeight, 0, 0, 0);
    // The right cap is the left cap image drawn with mirror flag 1.
    canvas->DrawImage2D(cap, left + capWidth + tileCount * tileWidth + restWidth, top, capWidth,
                        canvas->GetImage2DHeight(capImage), 0, 0, 1);
    int const textLeft = left + MenuElements::hp(30);
    int const textTop = top + MenuElements::hp(10);
    canvas->DrawString(font, name, textLeft, textTop, false);
    canvas->DrawString(font, address, textLeft, textTop + MenuElements::hp(50), false);
    canvas->DrawString(font, distance, left + barWidth - MenuElements::hp(30) - canvas->GetTextWidth(font, distance),
                       textTop + MenuElements::hp(50), false);
}
