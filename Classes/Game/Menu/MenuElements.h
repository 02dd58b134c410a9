#pragma once
// The shared drawing kit of every screen outside the 3D scene: sliding bars,
// rounded boxes, headlines, backgrounds, word wrapping and the loading disc.
// Static members only. Lengths are half-points scaled by GameData::sf.

#include "Array.h"

namespace SelvaEngine {
class PaintCanvas;
class String;
}  // namespace SelvaEngine

class MenuElements {
public:
    MenuElements() = delete;

    static SelvaEngine::PaintCanvas* Canvas;
    static unsigned int imgGlowBG;
    static unsigned int imgBoxCorner;
    static unsigned int imgBackgroundGradient;

    // One dot position of the loading disc in half-points from the disc's top-left.
    struct DiscPos {
        int x, y;
    };
    static DiscPos const loadDiscPos[8];

    // Text `id` of the text table as a copy; empty when it has none.
    static SelvaEngine::String text(int id);
    // The canvas's handle of 2D image `id`; all bits set when it has none.
    static unsigned int image(SelvaEngine::PaintCanvas* canvas, unsigned short id);

    // N half-points in pixels: int(sf * N * 0.5).
    static int hp(int halfPoints);
    // Distance between two text lines: 38 pixels on retina layouts, else 18.
    static int lineHeight();

    static void initialize(SelvaEngine::PaintCanvas* canvas);
    // The language's text and headline fonts with the menus' letter spacing and line offset.
    static void createFonts(SelvaEngine::PaintCanvas* canvas, unsigned int& textFont, unsigned int& headlineFont);
    static void release() {}

    static int getTopBarAnimOffset(float alpha);
    static int getBottomBarAnimOffset(float alpha);
    static int getBackButtonY();
    static int getMenuButtonY();

    static void drawTopBar(float alpha);
    static void drawBottomBar(float alpha);
    static void drawBackgroundGlow(float alpha);
    static void drawBackground(float alpha);
    static void drawRoundBoxCustom(int x, int y, int w, int h, float alpha);
    static void drawRoundBoxSmall(float alpha);
    static void drawRoundBoxBig(float alpha);
    // Centred on the screen, or on centreX when one is given.
    static void drawHeadline(unsigned int font, SelvaEngine::String const& text, float alpha, bool fixed = true,
                             int centreX = -1);

    // The first line of `text` (which ends with a newline) at maxWidth pixels.
    static void getLine(SelvaEngine::PaintCanvas* canvas, unsigned int font, SelvaEngine::String const& text,
                        int maxWidth, SelvaEngine::String* line);
    // The whole text wrapped into new lines owned by the caller; the array's old
    // entries are overwritten, not freed.
    static void getLineArray(SelvaEngine::PaintCanvas* canvas, unsigned int font, SelvaEngine::String const& text,
                             int maxWidth, Array<SelvaEngine::String*>* lines);
    // Frees every line of the array and empties it, keeping the array itself.
    static void freeLines(Array<SelvaEngine::String*>* lines);
    static void drawLines(SelvaEngine::PaintCanvas* canvas, unsigned int font,
                          Array<SelvaEngine::String*> const* lines, int x, int y, int first, int last, int alphaFirst,
                          int alphaLast, bool centred, int width, int alpha);
    static void drawLoadingDisc(SelvaEngine::PaintCanvas* canvas, float alpha, unsigned int font,
                                SelvaEngine::String const& caption, short step, short yOffset);

    // An 8-bit alpha from a fade value: int(alpha * scale), low 8 bits.
    static unsigned char alphaByte(float alpha, int scale) {
        return static_cast<unsigned char>(static_cast<int>(alpha * static_cast<float>(scale)));
    }

private:
    // Length of the line starting at `start` of `text`, which ends with a newline. At least 1.
    static unsigned int nextLineLength(SelvaEngine::PaintCanvas* canvas, unsigned int font,
                                       SelvaEngine::String const& text, unsigned int start, int maxWidth);
};
