/*
 * Implements the slider. pos is the knob's pixel offset from x, kept between 0 and maxPos, and
 * getValue and setValue convert between it and the 0 to 100 or 1 to 100 value using integer
 * arithmetic. update follows one touch through its phases and takes it only if it began inside the
 * touch area. draw paints the track, then the fill clipped at pos, then the value as digits.
 */
#include "MenuSlider.h"

#include <algorithm>

#include "GameData.h"
#include "MenuElements.h"
#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;

MenuSlider::MenuSlider(PaintCanvas* canvas, unsigned int font, short x, short y, short width, unsigned int imgFill,
                       unsigned int imgTrack, unsigned int imgKnob)
    : canvas(canvas),
      lastX(0),
      maxPos(width),
      pos(width / 2),
      dragging(false),
      enabled(true),
      x(x),
      y(y),
      width(width),
      imgFill(imgFill),
      imgTrack(imgTrack),
      imgKnob(imgKnob),
      font(font),
      zeroBased(true),
      digits_("000", false) {
    // The touch area reaches one fill height above the track and is three heights tall, trimmed at
    // the canvas top. For example, y 5 with a fill height of 10 gives top 0 and height 25.
    int const hF = canvas->GetImage2DHeight(imgFill);
    int top = y - hF;
    int height = 3 * hF;
    if (top < 0) height += top, top = 0;
    touchArea = std::make_unique<TouchArea>(0, TouchArea::clamp(x), TouchArea::clamp(top), TouchArea::clamp(width),
                                            TouchArea::clamp(height));
}

// Exact integer arithmetic: a knob put there by setValue reads back the same value.
int MenuSlider::getValue() const {
    int const first = zeroBased ? 0 : 1;
    // A width of zero or less gives the lowest value and avoids dividing by zero.
    if (maxPos <= 0) return first;
    int const p = std::clamp(pos, 0, maxPos);
    // Width 200 and pos 101 give 50 when zero-based, and 101 * 99 / 200 + 1 = 50 otherwise.
    return zeroBased ? p * 100 / maxPos : p * 99 / maxPos + 1;
}

void MenuSlider::setValue(int v) {
    int const first = zeroBased ? 0 : 1;
    int const steps = zeroBased ? 100 : 99;
    // Width 200, v 50, zero-based: pos = (50 * 200 + 99) / 100 = 100, and getValue gives 100 * 100
    // / 200 = 50 back.
    v = std::clamp(v, first, 100);
    // The first knob position that reads as v.
    pos = maxPos <= 0 ? 0 : ((v - first) * maxPos + steps - 1) / steps;
}

void MenuSlider::update(int px, int py, signed char phase) {
    if (!enabled) return;
    switch (phase) {
        case 0:
            // A begin outside the area ends any drag, so later moves are ignored until the next
            // begin inside.
            dragging = touchArea->isIn(TouchArea::clamp(px), TouchArea::clamp(py));
            if (dragging) {
                lastX = px;
                pos = std::clamp(px - x, 0, maxPos);
            }
            break;
        case 1:
            if (dragging) {
                // Each move adds the finger's change in x since the last event, clamped to the
                // track.
                pos = std::clamp(pos + px - lastX, 0, maxPos);
                lastX = px;
            }
            break;
        case 2: dragging = false; break;
        default: break;
    }
}

void MenuSlider::draw(float alpha) {
    canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, enabled ? 255 : 120));
    int const h = canvas->GetImage2DHeight(imgTrack);
    canvas->DrawImage2D(imgTrack, x, y, width, h, 0, 0, 0);
    // The fill shows only up to the knob, and is at least 4 pixels wide so an empty slider still
    // shows a sliver.
    canvas->EnableClip(x, 0, std::max(pos, 4), canvas->GetHeight());
    canvas->DrawImage2D(imgFill, x, y, width, h, 0, 0, 0);
    canvas->DisableClip();
    if (dragging) canvas->DrawImage2D(imgKnob, x + pos, y + h / 2, 0, 0x44);
    int const value = getValue();
    // Hundreds, tens and units, so 7 shows as 007 and 100 as 100.
    digits_[0] = static_cast<unsigned short>('0' + value / 100 % 10);
    digits_[1] = static_cast<unsigned short>('0' + value / 10 % 10);
    digits_[2] = static_cast<unsigned short>('0' + value % 10);
    int const k = GameData::isRetinaDisplay ? 19 : 9;
    canvas->DrawString(font, digits_, x + maxPos + MenuElements::hp(20), y + h / 2 - k, false);
}
