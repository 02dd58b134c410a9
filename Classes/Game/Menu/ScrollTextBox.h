#pragma once
// A longer text word-wrapped in a translucent rounded box. When it has more
// lines than fit, a scroll bar appears and one finger drags the text, which
// coasts on after the finger lifts; the edge lines fade with the scroll.

#include "Array.h"
#include "String.h"

namespace SelvaEngine {
class PaintCanvas;
}

class ScrollTextBox {
public:
    ScrollTextBox(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& text, unsigned int font, int x, int y,
                  int w, int h, unsigned int trackImage, unsigned int knobImage, unsigned int knobPressedImage,
                  bool centred);
    ~ScrollTextBox();
    ScrollTextBox(ScrollTextBox const&) = delete;
    ScrollTextBox& operator=(ScrollTextBox const&) = delete;

    void setText(SelvaEngine::String const& text, unsigned int font, bool centred);
    // Coasting, once per frame with the frame interval in milliseconds.
    void update(int ms);
    // Phase 0 begin, 1 move, 2 end.
    void userInteraction(int x, int y, signed char phase);
    void reInit();
    void draw(float alpha);

    int wrapWidth;
    SelvaEngine::PaintCanvas* canvas;
    int x, y, w, h;
    SelvaEngine::String text;
    unsigned int font;
    Array<SelvaEngine::String*>* lines;
    short visibleLines;
    short firstLine;
    unsigned int trackImage, knobImage, knobPressedImage;
    bool scrollable;
    bool dragging;
    int trackInset;
    int trackMargin;
    int knobOffset;
    int trackLength;
    int textReserve;
    int lastY;
    int maxScroll;
    float scroll;
    float velocity;
    bool centred;

private:
    // Wraps the text and derives the line counts from it.
    void wrap();
    void clamp();
};
