/*
 * Implements the on/off switch. The constructor builds a touch area around the base image, update
 * toggles the state at the end of a touch that began inside, and draw shows the base with the on
 * knob at its right end or the off knob at its left.
 */
#include "MenuSwitch.h"

#include "MenuElements.h"
#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;

MenuSwitch::MenuSwitch(PaintCanvas* canvas, short x, short y, unsigned int imgBase, unsigned int imgOn,
                       unsigned int imgOff)
    : canvas(canvas),
      enabled(true),
      on(false),
      pressedInside(false),
      x(x),
      y(y),
      imgBase(imgBase),
      imgOn(imgOn),
      imgOff(imgOff) {
    // The touch area adds a quarter of the base height above and below it. A base 40 tall at y 20
    // gives top 10 and height 60.
    int const h = canvas->GetImage2DHeight(imgBase);
    int const q = static_cast<int>(static_cast<float>(h) * 0.25f);
    int top = y - q;
    int height = 2 * q + h;
    if (top < 0) height += top, top = 0;
    touchArea = std::make_unique<TouchArea>(0, TouchArea::clamp(x), TouchArea::clamp(top),
                                            TouchArea::clamp(canvas->GetImage2DWidth(imgBase)),
                                            TouchArea::clamp(height));
}

// Move phases are ignored: only the begin decides whether the end toggles.
void MenuSwitch::update(int px, int py, signed char phase) {
    if (!enabled) return;
    if (phase == 0) pressedInside = touchArea->isIn(TouchArea::clamp(px), TouchArea::clamp(py));
    if (phase == 2) {
        if (pressedInside) on = !on;
        pressedInside = false;
    }
}

void MenuSwitch::draw(float alpha) {
    canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, enabled ? 255 : 120));
    int const w = canvas->GetImage2DWidth(imgBase);
    if (enabled) {
        canvas->DrawImage2D(imgBase, x, y);
    } else {
        // Only the half under the knob: the switch can't be moved.
        if (on)
            canvas->EnableClip(x, 0, w / 2, canvas->GetHeight());
        else
            canvas->EnableClip(x + w / 2, 0, w - w / 2, canvas->GetHeight());
        canvas->DrawImage2D(imgBase, x, y);
        canvas->DisableClip();
    }
    // The on knob is right-aligned in the base and the off knob left-aligned.
    if (on)
        canvas->DrawImage2D(imgOn, x + w - canvas->GetImage2DWidth(imgOn), y);
    else
        canvas->DrawImage2D(imgOff, x, y);
}
