#pragma once
// An image button with a word-wrapped caption. It shows its pressed image while
// a finger is on it, plays sound 1 when a touch enters it and sound 2 when one
// ends inside, and latches the press for the owning screen to poll.

#include "Array.h"

namespace SelvaEngine {
class PaintCanvas;
class String;
}  // namespace SelvaEngine

#include "TouchArea.h"

class MenuButton {
public:
    MenuButton(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& caption, unsigned int font, int x, int y,
               unsigned int image, unsigned int pressedImage);
    MenuButton(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& caption, unsigned int font, int x, int y,
               bool releaseSound, unsigned int image, unsigned int pressedImage);
    // The back-button style: the caption beside the image's centre.
    MenuButton(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& caption, unsigned int font, int x, int y,
               unsigned int image, unsigned int pressedImage, bool shiftRight);
    virtual ~MenuButton();
    MenuButton(MenuButton const&) = delete;
    MenuButton& operator=(MenuButton const&) = delete;

    // Width -1: the normal image's width.
    void setCaption(SelvaEngine::String const& caption, int width);
    // One touch position; released is true for the touch's end.
    virtual void update(int x, int y, bool released);
    virtual void draw(float alpha);
    virtual void draw() { draw(1.0f); }

    bool wasPressed();
    void setActive(bool on) { active = on; }
    bool getState() const;
    void setState(bool touched);

    SelvaEngine::PaintCanvas* canvas;
    TouchArea* area;
    Array<SelvaEngine::String*>* captionLines;
    unsigned int font;
    unsigned int image;
    unsigned int pressedImage;
    int x, y;
    int textOffset;
    int marginX, marginY;
    bool pressed;
    bool shiftedCaption;
    bool shiftRight;
    bool releaseSound;
    bool active;
    unsigned int textColor;

protected:
    // Positions outside the 16-bit range of an area are held at its ends.
    static unsigned short clamp16(int v) { return TouchArea::clamp(v); }
    // int(alpha * 255), or int(alpha * 90) while inactive.
    unsigned char fadeAlpha(float alpha) const;
    // The caption colour with its alpha byte replaced.
    void setTextColor(unsigned char alpha) const;

private:
    void init(SelvaEngine::PaintCanvas* canvas, SelvaEngine::String const& caption, unsigned int font, int x, int y,
              unsigned int image, unsigned int pressedImage);
};
