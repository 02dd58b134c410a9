#pragma once
// An endless horizontal carousel of icons: five show, the middle one is the
// chosen one, a finger drags the row, a released row glides on and always comes
// to rest with an icon exactly in the middle; a short tap on the middle icon
// reports a selection.

namespace SelvaEngine {
class PaintCanvas;
}
class TouchArea;

class ScrollableTouchItemList {
public:
    ScrollableTouchItemList(SelvaEngine::PaintCanvas* canvas, int startPosition, unsigned int highlightImage, int top,
                            int bottom, int left, int right, int centreX, int centreY, int spacing);
    virtual ~ScrollableTouchItemList();
    ScrollableTouchItemList(ScrollableTouchItemList const&) = delete;
    ScrollableTouchItemList& operator=(ScrollableTouchItemList const&) = delete;

    // Takes the array (made with new[]), which the list deletes.
    void setItemIcons(unsigned int* icons, int n);
    void setSelectedItem(int i);
    // Phase 0 begin, 1 move, 2 end; true when the list took the touch.
    bool interaction(int x, int y, signed char phase);
    void update(int ms);
    // True once after a completed tap.
    bool wasItemSelected();
    virtual void draw(float alpha);
    virtual int getSelectedItemId();

    SelvaEngine::PaintCanvas* canvas;
    TouchArea* touchArea;
    int state;  // 0 idle, 1 tap candidate, 2 dragged, 3 tapped
    unsigned int* icons;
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
    // The icon of slot k (0 to 4), or -1 when the list is too short to fill it.
    int SlotIndex(int k) const;
};
