/*
 * Shows text wrapped into lines inside a rounded box that scrolls vertically by finger drag and
 * coasts after release. The constructor and setText wrap the text into the owned lines array and
 * derive how many lines fit and the largest scroll. userInteraction takes phase 0 to begin, 1 to
 * move and 2 to end a drag; update applies coasting each frame; draw paints the box, a track and
 * knob when scrollable, and the visible lines with the partly shown edge lines faded.
 */
#include "ScrollTextBox.h"

#include "MenuElements.h"
#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

constexpr float kMaxCoast = 30.0f;     // pixels per frame
constexpr float kCoastDecay = 0.03f;   // pixels per frame, per millisecond

}  // namespace

ScrollTextBox::ScrollTextBox(PaintCanvas* canvas, String const& text, unsigned int font, int x, int y, int w, int h,
                             unsigned int trackImage, unsigned int knobImage, unsigned int knobPressedImage,
                             bool centred)
    : canvas(canvas),
      x(x),
      y(y),
      w(w),
      h(h),
      text(text),
      font(font),
      lines(new Array<String*>()),
      trackImage(trackImage),
      knobImage(knobImage),
      knobPressedImage(knobPressedImage),
      centred(centred) {
    int const tw = canvas->GetImage2DWidth(trackImage);
    // Three track widths on the right are kept free of text; the track sits two and a half widths
    // in from the right edge.
    textReserve = static_cast<int>(static_cast<float>(tw) * 3.0f);
    trackInset = static_cast<int>(static_cast<float>(tw) * 2.5f);
    trackMargin = MenuElements::hp(20);
    trackLength = h - 2 * MenuElements::hp(20);
    knobOffset = MenuElements::hp(-26);
    // With a canvas width of 1000, w of 600 and a track width of 10, the text width is 600 - 60 -
    // 30 = 510.
    wrapWidth = w - 2 * static_cast<int>(canvas->GetWidth() * 0.03) - textReserve;
    wrap();
    dragging = false;
    reInit();
}

ScrollTextBox::~ScrollTextBox() {
    MenuElements::freeLines(lines);
    delete lines;
}

void ScrollTextBox::wrap() {
    MenuElements::getLineArray(canvas, font, text, wrapWidth, lines);
    int const pitch = MenuElements::lineHeight();
    visibleLines = static_cast<short>((h - 2 * static_cast<int>(canvas->GetHeight() * 0.06)) / pitch + 1);
    int const count = static_cast<int>(lines->length);
    scrollable = count > visibleLines;
    // With pitch 20, 12 lines and 5 visible, maxScroll is 8 * 20 - 1 = 159. Scrollable needs at
    // least visibleLines + 1 lines, so maxScroll is then positive; otherwise it may be negative,
    // which clamp treats as zero.
    maxScroll = (count + 1 - visibleLines) * pitch - 1;
}

void ScrollTextBox::setText(String const& newText, unsigned int newFont, bool newCentred) {
    text = newText;
    font = newFont;
    centred = newCentred;
    // Old line strings are freed before the same array is filled again, and the scroll resets
    // because the old position may lie beyond the new maxScroll.
    MenuElements::freeLines(lines);
    wrap();
    reInit();
    dragging = false;
}

void ScrollTextBox::reInit() {
    lastY = 0;
    scroll = 0.0f;
    firstLine = 0;
    velocity = 0.0f;
}

void ScrollTextBox::clamp() {
    if (scroll < static_cast<float>(maxScroll)) {
        if (scroll < 0.0f) scroll = 0.0f;
    } else {
        scroll = maxScroll < 0 ? 0.0f : static_cast<float>(maxScroll);
    }
    firstLine = static_cast<short>(static_cast<int>(scroll) / MenuElements::lineHeight());
}

void ScrollTextBox::userInteraction(int px, int py, signed char phase) {
    if (!scrollable) return;
    switch (phase) {
        case 0:
            // A drag starts only strictly inside the box; moves without one are ignored.
            if (px > x && px < x + w && py > y && py < y + h) {
                lastY = py;
                dragging = true;
            }
            break;
        case 1:
            if (!dragging) break;
            // Velocity is the finger's travel since the last event; moving down lowers scroll, so
            // the text follows the finger.
            velocity = static_cast<float>(py - lastY);
            scroll -= velocity;
            clamp();
            lastY = py;
            break;
        case 2:
            dragging = false;
            break;
        default:
            break;
    }
}

void ScrollTextBox::update(int ms) {
    if (dragging) return;
    float const decay = static_cast<float>(ms) * kCoastDecay;
    if (velocity > 0.0f) {
        // Coasting is capped at 30 pixels per frame and loses 0.03 per millisecond: velocity 40
        // after a 16 ms frame becomes 30 - 0.48 = 29.52.
        velocity = (velocity < kMaxCoast ? velocity : kMaxCoast) - decay;
        if (velocity < 0.0f) velocity = 0.0f;
    } else if (velocity < 0.0f) {
        velocity = (velocity > -kMaxCoast ? velocity : -kMaxCoast) + decay;
        if (velocity > 0.0f) velocity = 0.0f;
    }
    scroll -= velocity;
    clamp();
}

void ScrollTextBox::draw(float alpha) {
    MenuElements::drawRoundBoxCustom(x, y, w, h, alpha);
    float const a = alpha * 255.0f;
    canvas->SetColor(255, 255, 255, static_cast<unsigned char>(static_cast<int>(a)));
    if (scrollable) {
        int const tw = canvas->GetImage2DWidth(trackImage);
        canvas->DrawImage2D(trackImage, x + w - trackInset, y + trackMargin, tw, trackLength, 0, 0, 0);
        float const knobHeight = static_cast<float>(canvas->GetImage2DHeight(knobImage));
        // The knob runs down the track as scroll goes from zero to maxScroll, which is positive
        // whenever scrollable is set.
        float const travel = (static_cast<float>(trackLength) - knobHeight - 2.0f * static_cast<float>(knobOffset)) /
                             static_cast<float>(maxScroll) * static_cast<float>(static_cast<int>(scroll));
        canvas->DrawImage2D(dragging ? knobPressedImage : knobImage, x + w + knobOffset - trackInset,
                            y + knobOffset + trackMargin + static_cast<int>(travel));
    }
    int const pitch = MenuElements::lineHeight();
    int const rem = static_cast<int>(scroll) % pitch;
    int const fadeTop = static_cast<int>(a * static_cast<float>(pitch - rem) / static_cast<float>(pitch));
    // Without a track, the text shifts right by half the reserve, which centres it in the box.
    int const shift = scrollable ? 0 : textReserve / 2;
    int const fadeBottom = scrollable ? static_cast<int>(a - static_cast<float>(fadeTop)) : static_cast<int>(a);
    MenuElements::drawLines(canvas, font, lines, x + shift + static_cast<int>(canvas->GetWidth() * 0.03),
                            y - rem + static_cast<int>(canvas->GetHeight() * 0.06), firstLine,
                            firstLine + visibleLines - 1, fadeTop, fadeBottom, centred, wrapWidth,
                            static_cast<int>(a));
}
