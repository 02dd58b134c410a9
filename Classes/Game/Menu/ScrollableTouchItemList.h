#pragma once
// An endless horizontal carousel of icons: five slots show, the middle one is
// the chosen icon. A finger drags the row; released, it glides on, slows down
// and always comes to rest with an icon exactly in the middle. A short tap on
// the middle icon reports a selection, polled with wasItemSelected().

#include <memory>

#include "TouchArea.h"

namespace SelvaEngine {
class PaintCanvas;
}

class ScrollableTouchItemList {
public:
    enum State { kIdle = 0, kTapCandidate = 1, kMoved = 2, kTapped = 3 };

    ScrollableTouchItemList(SelvaEngine::PaintCanvas* canvas, int startPosition, unsigned int highlightImage, int top,
                            int bottom, int left, int right, int centreX, int centreY, int spacing);
    virtual ~ScrollableTouchItemList();
    ScrollableTouchItemList(ScrollableTouchItemList const&) = delete;
    ScrollableTouchItemList& operator=(ScrollableTouchItemList const&) = delete;

    // Takes a new[] array of n image handles, stored in reverse item order.
    void setItemIcons(unsigned int* icons, int n);
    void setSelectedItem(int i);
    // Phase 0 begin, 1 move, 2 end; true when the list took the touch.
    bool interaction(int x, int y, signed char phase);
    // Once per frame with the frame interval in milliseconds.
    void update(int ms);
    bool wasItemSelected();
    // a mod n with the sign of n: where position a lands on a ring of n.
    static int ringIndex(int a, int n) {
        int const r = a % n;
        return r < 0 ? r + n : r;
    }
    virtual void draw(float alpha);
    virtual int getSelectedItemId() { return selectedIndex; }

    SelvaEngine::PaintCanvas* canvas;
    std::unique_ptr<TouchArea> touchArea;
    int state;
    std::unique_ptr<unsigned int[]> icons;
    int count;
    unsigned int highlightImage;
    int selectedIndex;
    int offset;
    int first;
    int rem;
    bool snapping;
    int snapTarget;
    int lastX;
    int lastDx;
    bool held;
    float velocity;
    float highlightScaleX, highlightScaleY;
    int top, bottom, left, right;
    int centreX, centreY;
    int spacing;

protected:
    // Where slot k (0 to 4, left to right) stands this frame.
    struct Slot {
        int index;    // into icons, 0 to count - 1
        int x;        // centre before holding it at the left limit
        int xc;       // centre as drawn
        float f;      // 1 in the middle, falling towards the left limit
        bool shown;   // inside the drawing limits for an icon iw wide
    };
    Slot slot(int k, int iw) const;
    // The row rests exactly on a position and is not flung.
    bool resting() const;
    bool hasIcons() const { return count > 0 && spacing > 0 && icons; }

private:
    int startPosition_;
};
