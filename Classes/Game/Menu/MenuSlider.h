#pragma once
// A horizontal slider of an option page: a track filled up to the knob, the
// knob shown while a finger drags it, and the value as three digits beside it.
// The knob jumps to a finger that goes down on the track.

#include <memory>

#include "String.h"
#include "TouchArea.h"

namespace SelvaEngine {
class PaintCanvas;
}

class MenuSlider {
public:
    MenuSlider(SelvaEngine::PaintCanvas* canvas, unsigned int font, short x, short y, short width,
               unsigned int imgFill, unsigned int imgTrack, unsigned int imgKnob);
    MenuSlider(MenuSlider const&) = delete;
    MenuSlider& operator=(MenuSlider const&) = delete;

    // 0 to 100, or 1 to 100 when not zero-based.
    int getValue() const;
    // The knob where getValue gives v back; v is held to the slider's range.
    void setValue(int v);
    // Phase 0 begin, 1 move, 2 end.
    void update(int x, int y, signed char phase);
    void draw(float alpha);

    SelvaEngine::PaintCanvas* canvas;
    std::unique_ptr<TouchArea> touchArea;
    int lastX;
    int maxPos;
    int pos;
    bool dragging;
    bool enabled;
    short x, y, width;
    unsigned int imgFill, imgTrack, imgKnob;
    unsigned int font;
    bool zeroBased;

private:
    // The three digits, rewritten in place so drawing allocates nothing.
    SelvaEngine::String digits_;
};
