#pragma once
// An on/off switch of an option page. It toggles when a touch that went down
// inside it ends, wherever the finger lifts.

#include <memory>

#include "TouchArea.h"

namespace SelvaEngine {
class PaintCanvas;
}

class MenuSwitch {
public:
    MenuSwitch(SelvaEngine::PaintCanvas* canvas, short x, short y, unsigned int imgBase, unsigned int imgOn,
               unsigned int imgOff);
    MenuSwitch(MenuSwitch const&) = delete;
    MenuSwitch& operator=(MenuSwitch const&) = delete;

    void setState(bool state) { on = state; }
    // Phase 0 begin, 1 move, 2 end.
    void update(int x, int y, signed char phase);
    void draw(float alpha);

    SelvaEngine::PaintCanvas* canvas;
    std::unique_ptr<TouchArea> touchArea;
    bool enabled;
    bool on;
    bool pressedInside;
    short x, y;
    unsigned int imgBase, imgOn, imgOff;
};
