#include "ScrollableTouchItemList.h"

#include <algorithm>
#include <cmath>

#include "MenuSound.h"
#include "PaintCanvas.h"
#include "TouchArea.h"

namespace {

constexpr int kSnapSound = 8;

unsigned short Clamp16(int v) { return static_cast<unsigned short>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

}  // namespace

ScrollableTouchItemList::ScrollableTouchItemList(SelvaEngine::PaintCanvas* canvas, int startPosition,
                                                 unsigned int highlightImage, int top, int bottom, int left,
                                                 int right, int centreX, int centreY, int spacing)
    : canvas(canvas),
      touchArea(new TouchArea(0, Clamp16(std::max(left, 0)), Clamp16(top),
                              Clamp16(std::min(canvas->GetWidth(), right)), Clamp16(bottom - top))),
      state(0),
      icons(nullptr),
      count(0),
      highlightImage(highlightImage),
      selectedIndex(0),
      offset(startPosition * spacing),
      first(0),
      rem(0),
      snapping(false),
      snapTarget(0),
      lastX(0),
      lastDx(0),
      held(false),
      velocity(0.0f),
      highlightScaleX(1.0f),
      highlightScaleY(1.0f),
      top(top),
      bottom(bottom),
      left(left),
      right(right),
      centreX(centreX),
      centreY(centreY),
      spacing(spacing > 0 ? spacing : 1) {}

ScrollableTouchItemList::~ScrollableTouchItemList() {
    delete touchArea;
    delete[] icons;
}

void ScrollableTouchItemList::setItemIcons(unsigned int* newIcons, int n) {
    delete[] icons;
    icons = newIcons;
    count = n;
    if (count > 0) {
        int const p = offset / spacing;
        selectedIndex = (((p - 3) % count) + count) % count;
    }
}

void ScrollableTouchItemList::setSelectedItem(int i) {
    int p = i + 3;
    if (p > count - 1) p -= count;
    offset = p * spacing;
    selectedIndex = i;
    if (count > 0) {
        first = (offset / spacing) % count;
        rem = offset % spacing;
    }
}

bool ScrollableTouchItemList::interaction(int x, int y, signed char phase) {
    int const w = canvas->GetWidth();
    switch (phase) {
        case 0:
            if (!touchArea->isIn(Clamp16(x), Clamp16(y))) return false;
            held = true;
            lastX = x;
            lastDx = 0;
            snapping = false;
            if (x > w / 2 - w / 6 && x < w / 2 + w / 6 && std::fabs(velocity) < 5.0f) state = 1;
            return true;
        case 1:
            if (!held) return false;
            lastDx = lastX - x;
            lastX = x;
            offset -= lastDx;
            state = 2;
            return true;
        default:
            if (!held) return false;
            velocity = static_cast<float>(lastDx);
            held = false;
            snapping = false;
            state = state == 1 ? 3 : 2;
            return true;
    }
}

void ScrollableTouchItemList::update(int ms) {
    if (count <= 0) return;
    if (!held) {
        if (std::fabs(velocity) > 3.5f) {
            velocity = std::min(60.0f, std::max(-60.0f, velocity));
            velocity *= 0.94f;
            offset = static_cast<int>(static_cast<float>(offset) +
                                      velocity * (static_cast<float>(ms) / -25.0f));
        } else if (!snapping) {
            int const q = offset / spacing;
            int const up = spacing * (offset > 0 ? q + 1 : q);
            int const down = spacing * (offset < 0 ? q - 1 : q);
            snapTarget = std::abs(down - offset) >= std::abs(up - offset) ? up : down;
            snapping = true;
        } else if (rem == 0) {
            selectedIndex = (first - 3 + 2 * count) % count;
        } else {
            int const before = rem;
            offset = static_cast<int>(static_cast<float>(snapTarget) +
                                      static_cast<float>(offset - snapTarget) * 0.7f);
            if (std::abs(before) >= spacing - 5) {
                offset = snapTarget;
                MenuSound::play(kSnapSound);
            }
        }
    }
    offset %= spacing * count;
    first = (offset / spacing) % count;
    rem = offset % spacing;
}

bool ScrollableTouchItemList::wasItemSelected() {
    bool const selected = state == 3;
    if (selected) state = 0;
    return selected;
}

int ScrollableTouchItemList::getSelectedItemId() { return selectedIndex; }

int ScrollableTouchItemList::SlotIndex(int k) const {
    int index = k - first;
    if (index < 0) index += count;
    if (index > count - 1) index -= count;
    // Lists shorter than four can still be out of range: the index is reduced fully.
    index %= count;
    if (index < 0) index += count;
    return index;
}

void ScrollableTouchItemList::draw(float alpha) {
    if (!icons || count <= 0) return;
    if (rem == 0 && std::fabs(velocity) < 5.0f) {
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(alpha * 255.0f));
        int const hw = static_cast<int>(static_cast<float>(canvas->GetImage2DWidth(highlightImage)) * highlightScaleX);
        int const hh = static_cast<int>(static_cast<float>(canvas->GetImage2DHeight(highlightImage)) * highlightScaleY);
        canvas->DrawImage2D(highlightImage, centreX - hw / 2, centreY - hh / 2, hw, hh, 0, 0, 0);
    }
    for (int k = 0; k < 5; ++k) {
        unsigned int const icon = icons[SlotIndex(k)];
        int const iw = canvas->GetImage2DWidth(icon);
        int const ih = canvas->GetImage2DHeight(icon);
        int const x = centreX + (k - 2) * spacing + rem;
        int const xc = std::max(x, left);
        float const f = 1.0f - static_cast<float>(std::abs(xc - centreX)) / static_cast<float>(centreX - left);
        int const w2 = static_cast<int>(static_cast<float>(iw) * 0.7f + static_cast<float>(iw) * 0.45f * f);
        int const h2 = static_cast<int>(static_cast<float>(ih) * 0.7f + static_cast<float>(ih) * 0.45f * f);
        if (iw > 0) highlightScaleX = std::max(highlightScaleX, static_cast<float>(w2) / static_cast<float>(iw));
        if (ih > 0) highlightScaleY = std::max(highlightScaleY, static_cast<float>(h2) / static_cast<float>(ih));
        if (!(x < right && x > left - iw)) continue;
        // Past the middle on the far side the factor falls below 0: such an icon is clear.
        float const shown = std::min(1.0f, std::max(0.0f, f));
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(shown * 255.0f * alpha));
        canvas->DrawImage2D(icon, xc - w2 / 2, centreY - h2 / 2, w2, h2, 0, 0, 0);
    }
}
