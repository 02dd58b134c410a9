/*
 * Builds an image button, tracks touches on it and draws it with its caption. Each constructor
 * goes through init, which fills every field, wraps the caption and builds the TouchArea from the
 * normal image's size; the variant constructors then override the flags init reset. The owning
 * screen feeds each touch position to update, which sets the area's touched flag, plays sounds and
 * latches a release inside as pressed, and later polls wasPressed; draw picks the image by the
 * touched flag.
 */
#include "MenuButton.h"

#include "GameData.h"
#include "MenuElements.h"
#include "MenuSound.h"
#include "PaintCanvas.h"
#include "String.h"
#include "TouchArea.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

MenuButton::MenuButton(PaintCanvas* canvas, String const& caption, unsigned int font, int x, int y,
                       unsigned int image, unsigned int pressedImage) {
    init(canvas, caption, font, x, y, image, pressedImage);
}

MenuButton::MenuButton(PaintCanvas* canvas, String const& caption, unsigned int font, int x, int y,
                       bool releaseSound, unsigned int image, unsigned int pressedImage) {
    init(canvas, caption, font, x, y, image, pressedImage);
    // Set after init, which resets releaseSound to true.
    this->releaseSound = releaseSound;
}

MenuButton::MenuButton(PaintCanvas* canvas, String const& caption, unsigned int font, int x, int y,
                       unsigned int image, unsigned int pressedImage, bool shiftRight) {
    init(canvas, caption, font, x, y, image, pressedImage);
    // Both flags are set after init, which clears them.
    shiftedCaption = true;
    this->shiftRight = shiftRight;
}

MenuButton::~MenuButton() {
    // The lines are freed before the array that holds them is deleted.
    MenuElements::freeLines(captionLines);
    delete captionLines;
    delete area;
}

void MenuButton::init(PaintCanvas* canvas, String const& caption, unsigned int font, int x, int y,
                      unsigned int image, unsigned int pressedImage) {
    this->canvas = canvas;
    this->font = font;
    this->image = image;
    this->pressedImage = pressedImage;
    // Nulled first so that setCaption's freeing of old lines finds nothing to free.
    captionLines = nullptr;
    textOffset = -MenuElements::hp(16);
    active = true;
    textColor = 0xFFFFFFFFu;
    // The caption is wrapped only after canvas, font and image are set, since width -1 takes the
    // image's width.
    setCaption(caption, -1);
    this->x = x;
    this->y = y;
    marginX = marginY = 0;
    int const w = canvas->GetImage2DWidth(image);
    int const h = canvas->GetImage2DHeight(image);
    // A button reaching past the left or top edge keeps its visible part touchable.
    int left = x - w / 2;
    int top = y - h / 2;
    int width = w + 2 * marginX;
    int height = h + 2 * marginY;
    // With x 20 and a 100-wide image, left is -30, so the area starts at 0 and is 70 wide.
    if (left < 0) width += left, left = 0;
    if (top < 0) height += top, top = 0;
    area = new TouchArea(canvas->GetWidth(), clamp16(left), clamp16(top), clamp16(width), clamp16(height));
    pressed = false;
    shiftedCaption = false;
    shiftRight = false;
    releaseSound = true;
}

void MenuButton::setCaption(String const& caption, int width) {
    MenuElements::freeLines(captionLines);
    delete captionLines;
    captionLines = new Array<String*>();
    if (width == -1) width = canvas->GetImage2DWidth(image);
    // Wide buttons wrap hp(50) inside their width: at sf 2, a 300-pixel image wraps at 250, while
    // a 200-pixel one wraps at its full width.
    int const wrap = width > MenuElements::hp(230) ? width - MenuElements::hp(50) : width;
    MenuElements::getLineArray(canvas, font, caption, wrap, captionLines);
}

void MenuButton::update(int px, int py, bool released) {
    if (!active) return;
    // The touched flag is read before isIn so that the enter sound plays only for a touch inside
    // while the flag was still false.
    bool const was = area->touched;
    bool const inside = area->isIn(clamp16(px), clamp16(py));
    if (inside && released) {
        // A release inside latches the press until wasPressed reads it, and clears touched so the
        // normal image shows again.
        pressed = true;
        if (releaseSound || (shiftedCaption && shiftRight)) MenuSound::play(MenuSound::kButtonRelease);
        area->touched = false;
    }
    if (inside && !was) MenuSound::play(MenuSound::kButtonEnter);
    // A release outside only clears the flag; nothing is latched.
    if (!inside && released) area->touched = false;
}

bool MenuButton::wasPressed() {
    bool const was = pressed;
    pressed = false;
    return was;
}

bool MenuButton::getState() const { return area->touched; }

void MenuButton::setState(bool touched) { area->touched = touched; }

unsigned char MenuButton::fadeAlpha(float alpha) const { return MenuElements::alphaByte(alpha, active ? 255 : 90); }

void MenuButton::setTextColor(unsigned char alpha) const {
    canvas->SetColor(static_cast<int>((textColor & 0xFFFFFF00u) | alpha));
}

void MenuButton::draw(float alpha) {
    unsigned char const a = fadeAlpha(alpha);
    canvas->SetColor(255, 255, 255, a);
    int const w = canvas->GetImage2DWidth(image);
    int const h = canvas->GetImage2DHeight(image);
    canvas->DrawImage2D(area->touched ? pressedImage : image, x - w / 2, y - h / 2);
    setTextColor(a);
    int const pitch = MenuElements::hp(22);
    int const n = static_cast<int>(captionLines->length);
    // base lifts the block of lines so it is centred on the button: with three lines and a
    // 22-pixel pitch it rises by 22 plus half of sf.
    int const base = static_cast<int>(static_cast<float>(GameData::sf) * 0.5f) +
                     static_cast<int>(static_cast<unsigned int>((n - 1) * pitch) / 2u);
    int const d = shiftedCaption ? MenuElements::hp(3) : 0;
    // Shifted captions move hp(6) right or left and drop hp(3) more for each line.
    int const shift = !shiftedCaption ? 0 : shiftRight ? MenuElements::hp(6) : -MenuElements::hp(6);
    // A small downward nudge: hp(2) on retina layouts, 1 pixel for shifted captions elsewhere.
    int const r = GameData::isRetinaDisplay ? MenuElements::hp(2) : shiftedCaption ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        String const& line = *(*captionLines)[i];
        int const lx = x - MenuElements::hp(8) - canvas->GetTextWidth(font, line) / 2 + shift;
        canvas->DrawString(font, line, lx, y + textOffset - base + (i + 1) * d + i * pitch + r, false);
    }
}
