/*
 * Keeps the whole carousel position in one pixel offset. interaction adds finger movement to it,
 * and update coasts it with a decaying speed, picks the nearest multiple of spacing, eases onto it
 * and, once there, sets selectedIndex. Each update also wraps offset to one round of the ring and
 * splits it into first (whole steps) and rem (pixels past a step), which slot and draw read. Icons
 * must be supplied through setItemIcons before update or draw do anything, and wasItemSelected
 * hands out each tap once.
 */
#include "ScrollableTouchItemList.h"

#include <algorithm>
#include <cmath>

#include "MenuSound.h"
#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;

namespace {

constexpr int kSnapSound = 8;
constexpr float kTapSpeed = 5.0f;     // a touch-down on a faster row is no tap
constexpr float kFlingSpeed = 3.5f;   // slower rows snap
// Release speeds beyond this are cut. A speed is the last move's pixel step, applied as that many
// pixels per 25 ms of frame time.
constexpr float kMaxFling = 60.0f;
constexpr float kFlingDecay = 0.94f;  // per frame
constexpr float kSnapEase = 0.7f;     // per frame
constexpr int kSnapJump = 5;          // pixels before a position the row jumps onto it

}  // namespace

ScrollableTouchItemList::ScrollableTouchItemList(PaintCanvas* canvas, int startPosition, unsigned int highlightImage,
                                                 int top, int bottom, int left, int right, int centreX, int centreY,
                                                 int spacing)
    : canvas(canvas),
      state(kIdle),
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
      spacing(spacing),
      startPosition_(startPosition) {
    // The touch rectangle begins at left (never below 0) and is min(canvas width, right) wide,
    // each value held in TouchArea's 16-bit range.
    int const x = std::max(left, 0);
    int const width = std::min(canvas->GetWidth(), right);
    touchArea = std::make_unique<TouchArea>(0, TouchArea::clamp(x), TouchArea::clamp(top), TouchArea::clamp(width),
                                            TouchArea::clamp(bottom - top));
}

ScrollableTouchItemList::~ScrollableTouchItemList() = default;

// Takes ownership, and the old array is freed with delete[]. A null array or a negative n leaves
// count 0, so hasIcons turns update and draw off. Example: startPosition 5 with 6 icons gives
// selectedIndex ringIndex(2, 6) = 2.
void ScrollableTouchItemList::setItemIcons(unsigned int* newIcons, int n) {
    icons.reset(newIcons);
    count = newIcons ? std::max(n, 0) : 0;
    selectedIndex = count > 0 ? ringIndex(startPosition_ - 3, count) : 0;
}

void ScrollableTouchItemList::setSelectedItem(int i) {
    if (count <= 0) return;
    i = std::clamp(i, 0, count - 1);
    // This is the inverse of update's rule selectedIndex = first - 3. With 6 icons, i = 4 gives p
    // = 7, which wraps to 1, so offset = spacing and first = 1, and 1 - 3 wraps back to 4.
    int p = i + 3;
    // Fewer than four icons: one subtraction is not enough.
    p = ringIndex(p, count);
    offset = p * spacing;
    selectedIndex = i;
}

bool ScrollableTouchItemList::interaction(int x, int y, signed char phase) {
    switch (phase) {
        case 0: {
            if (!touchArea->isIn(TouchArea::clamp(x), TouchArea::clamp(y))) return false;
            held = true;
            lastX = x;
            lastDx = 0;
            snapping = false;
            int const w = canvas->GetWidth();
            // A touch-down is a tap candidate only inside the middle third of the screen and only
            // while the row moves slower than kTapSpeed. For example, width 960 takes x from 321
            // to 639. Otherwise state keeps its value.
            if (x > w / 2 - w / 6 && x < w / 2 + w / 6 && std::fabs(velocity) < kTapSpeed) state = kTapCandidate;
            return true;
        }
        case 1:
            if (!held) return false;
            // lastDx is positive when the finger moves left, and offset moves the other way. Any
            // move, even one of zero pixels, turns a tap candidate into kMoved.
            lastDx = lastX - x;
            lastX = x;
            offset -= lastDx;
            state = kMoved;
            return true;
        case 2:
            if (!held) return false;
            // Only the final move's step becomes the fling speed. Clearing snapping makes update
            // pick a fresh snap target once the fling has died down.
            velocity = static_cast<float>(lastDx);
            held = false;
            snapping = false;
            state = state == kTapCandidate ? kTapped : kMoved;
            return true;
        default: return false;
    }
}

void ScrollableTouchItemList::update(int ms) {
    // No icons or no spacing: nothing to rest on.
    if (!hasIcons()) return;
    // While the row is held, only the finger moves offset, but the wrap below still runs.
    if (!held) {
        if (std::fabs(velocity) > kFlingSpeed) {
            // Speed is cut to ±60, then decays by 6% per frame. For example, velocity 20 at 25 ms
            // becomes 18.8, and offset 100 becomes 81.2, truncated to 81.
            velocity = std::clamp(velocity, -kMaxFling, kMaxFling) * kFlingDecay;
            offset = static_cast<int>(static_cast<float>(offset) + velocity * (static_cast<float>(ms) / -25.0f));
        } else if (!snapping) {
            // q truncates towards zero, so up and down are the multiples of spacing on either side
            // of offset, and ties go to up. With spacing 100, offset 130 snaps to 100, 150 snaps
            // to 200 and -130 snaps to -100.
            int const q = offset / spacing;
            int const up = spacing * (offset > 0 ? q + 1 : q);
            int const down = spacing * (offset < 0 ? q - 1 : q);
            snapTarget = std::abs(down - offset) >= std::abs(up - offset) ? up : down;
            snapping = true;
        } else if (rem == 0) {
            // Resting on a position, the selection follows from first; for example, first 1 with 6
            // icons gives 4. This reruns each frame until a touch clears snapping.
            selectedIndex = ringIndex(first - 3, count);
        } else {
            // Moves 30% of the way each frame, truncated toward zero. Below a positive target that
            // truncation can stall: target 200 from 197 gives 197.9, which truncates to 197 again.
            // So a row that was within kSnapJump below a position (rem ≥ spacing - 5 in the
            // previous frame) jumps onto it and plays the snap sound.
            offset = static_cast<int>(static_cast<float>(snapTarget) +
                                      static_cast<float>(offset - snapTarget) * kSnapEase);
            if (std::abs(rem) >= spacing - kSnapJump) {
                offset = snapTarget;
                MenuSound::play(kSnapSound);
            }
        }
    }
    // The remainder keeps offset's sign, so offset stays within one ring width either way. With
    // spacing 100 and 6 icons, 650 becomes 50 and -650 becomes -50. first and rem can then be
    // negative, which slot and ringIndex allow.
    offset %= spacing * count;
    first = (offset / spacing) % count;
    rem = offset % spacing;
}

bool ScrollableTouchItemList::wasItemSelected() {
    bool const tapped = state == kTapped;
    if (tapped) state = kIdle;
    return tapped;
}

bool ScrollableTouchItemList::resting() const { return rem == 0 && std::fabs(velocity) < kTapSpeed; }

ScrollableTouchItemList::Slot ScrollableTouchItemList::slot(int k, int iw) const {
    Slot s;
    // The middle slot (k = 2) shows icon ringIndex(2 - first), which is count - 1 - selectedIndex
    // once update has set it. For example, 6 icons with first 1 give icon 1 and selectedIndex 4.
    s.index = ringIndex(k - first, count);
    // Slot 2 sits at centreX, shifted by rem. For example, centreX 480, spacing 150 and rem 30 put
    // slot 0 at 210 and slot 4 at 810.
    s.x = centreX + (k - 2) * spacing + rem;
    s.xc = std::max(s.x, left);
    // For example, with reach 400, an icon 200 pixels from centreX on either side gets f = 0.5.
    int const reach = centreX - left;
    // Held to 0..1: an icon further right than the left limit reaches fades out, it doesn't wrap.
    s.f = reach > 0 ? std::clamp(1.0f - static_cast<float>(std::abs(s.xc - centreX)) / static_cast<float>(reach),
                                 0.0f, 1.0f)
                    : 1.0f;
    s.shown = s.x < right && s.x > left - iw;
    return s;
}

void ScrollableTouchItemList::draw(float alpha) {
    if (!hasIcons()) return;
    // The highlight is drawn first, behind the icons, and only while resting. Its scale comes from
    // earlier frames.
    if (resting()) {
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(alpha * 255.0f));
        int const hw = static_cast<int>(static_cast<float>(canvas->GetImage2DWidth(highlightImage)) * highlightScaleX);
        int const hh =
            static_cast<int>(static_cast<float>(canvas->GetImage2DHeight(highlightImage)) * highlightScaleY);
        canvas->DrawImage2D(highlightImage, centreX - hw / 2, centreY - hh / 2, hw, hh, 0, 0, 0);
    }
    for (int k = 0; k < 5; ++k) {
        // The icon is looked up with width 0 first, since its own width is needed for the shown
        // test.
        unsigned int const icon = icons[static_cast<std::size_t>(slot(k, 0).index)];
        int const iw = canvas->GetImage2DWidth(icon);
        int const ih = canvas->GetImage2DHeight(icon);
        Slot const s = slot(k, iw);
        float const w = static_cast<float>(iw);
        float const h = static_cast<float>(ih);
        // Icons run from 0.7 of their size at f = 0 to 1.15 at f = 1. For example, an icon 100
        // wide at f 0.5 draws 92 wide.
        int const dw = static_cast<int>(w * 0.7f + w * 0.45f * s.f);
        int const dh = static_cast<int>(h * 0.7f + h * 0.45f * s.f);
        // Here the highlight scales can only grow, to the largest icon scale met, which is 1.15
        // once a middle icon has been drawn.
        if (iw > 0) highlightScaleX = std::max(highlightScaleX, static_cast<float>(dw) / w);
        if (ih > 0) highlightScaleY = std::max(highlightScaleY, static_cast<float>(dh) / h);
        if (!s.shown) continue;
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(s.f * 255.0f * alpha));
        canvas->DrawImage2D(icon, s.xc, centreY - dh / 2, dw, dh, 0, 0x04, 0);
    }
}
