/*
 * Turns SDL's event queue into per-frame HostEvents. Pump drains SDL into Handle, which maps
 * mouse, finger, key, window and text events to Add, Push or Key, and TakeFrame hands the
 * accumulated pending_ list out and empties it. Add does the touch bookkeeping, merging moves and
 * grouping fingers that begin or end together, while active_ lists the fingers down in begin
 * order. fingers_ maps SDL finger ids to identities and lastPosition_ remembers where each was
 * last seen, so EndAll can close every finger on focus loss. keysHeld_ filters repeats so each key
 * alternates down and up.
 */
#include "window/HostInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kits {

void HostInput::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

// The upper bound is the last pixel, width_ - 1; a zero or negative width gives 0, so clamp's
// bounds stay ordered. With width 800, x 812 becomes 799.
float HostInput::ClampX(float x) const { return std::clamp(x, 0.0f, static_cast<float>(std::max(width_ - 1, 0))); }

float HostInput::ClampY(float y) const { return std::clamp(y, 0.0f, static_cast<float>(std::max(height_ - 1, 0))); }

// Identities count up from above kMouseIdentity, so no finger shares the mouse's. An SDL finger id
// keeps its identity until it is erased from fingers_, after which a new press gets a fresh
// number.
std::uintptr_t HostInput::FingerIdentity(long long finger) {
    auto const found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    std::uintptr_t const identity = nextIdentity_++;
    fingers_.emplace(finger, identity);
    return identity;
}

void HostInput::Add(HostEvent::Kind kind, HostTouch const& touch) {
    // True when the event already carries a touch of this finger.
    auto const holds = [&](HostEvent const& e) {
        return std::any_of(e.touches.begin(), e.touches.end(),
                           [&](HostTouch const& t) { return t.identity == touch.identity; });
    };
    auto const isTouch = [](HostEvent const& e) {
        return e.kind == HostEvent::Kind::TouchesBegan || e.kind == HostEvent::Kind::TouchesMoved ||
               e.kind == HostEvent::Kind::TouchesEnded;
    };
    if (kind == HostEvent::Kind::TouchesMoved) {
        // A later move of the same finger replaces the earlier one, unless the
        // finger began or ended in between.
        for (auto e = pending_.rbegin(); e != pending_.rend(); ++e) {
            // Events without this finger are skipped, so a move can merge past other fingers'
            // begins or ends.
            if (!holds(*e)) continue;
            if (e->kind != HostEvent::Kind::TouchesMoved) break;
            for (HostTouch& t : e->touches)
                if (t.identity == touch.identity) t = touch;
            // Merged into the earlier move: no new event, and active_ is unchanged.
            return;
        }
    }
    // A touch joins the last pending event only if it is the same touch kind and does not already
    // carry this finger. Fingers 2 and 3 beginning back to back share one TouchesBegan, while a
    // begin after a move starts a new event.
    bool const joins = !pending_.empty() && pending_.back().kind == kind && isTouch(pending_.back()) &&
                       !holds(pending_.back());
    if (!joins) {
        HostEvent event;
        event.kind = kind;
        // A new event starts with the count of fingers down before this touch. For TouchesEnded
        // the lifting finger is still in active_, so it is counted, and a second finger ending
        // into the same event was counted already.
        event.touchesInEvent = active_.size();
        pending_.push_back(std::move(event));
    }
    pending_.back().touches.push_back(touch);
    if (kind == HostEvent::Kind::TouchesBegan) {
        active_.push_back(touch.identity);
        // Began events count the fingers down after the newcomer: with one finger down, a second
        // begin gives touchesInEvent 2.
        pending_.back().touchesInEvent = active_.size();
    } else if (kind == HostEvent::Kind::TouchesEnded) {
        active_.erase(std::remove(active_.begin(), active_.end(), touch.identity), active_.end());
    }
}

// Non-touch events always get their own pending entry; a null text leaves text empty.
void HostInput::Push(HostEvent::Kind kind, char const* text) {
    HostEvent e;
    e.kind = kind;
    if (text) e.text = text;
    pending_.push_back(std::move(e));
}

// Closes every finger in one TouchesEnded event that counts all of them. It then clears the mouse
// flag and both finger maps, so Handle drops later SDL up or motion events for these fingers as
// unknown.
void HostInput::EndAll() {
    if (active_.empty()) return;
    HostEvent event;
    event.kind = HostEvent::Kind::TouchesEnded;
    event.touchesInEvent = active_.size();
    // Each finger ends where it was last seen.
    for (std::uintptr_t identity : active_) {
        HostTouch touch;
        touch.identity = identity;
        auto const last = lastPosition_.find(identity);
        if (last != lastPosition_.end()) touch = last->second;
        event.touches.push_back(touch);
    }
    active_.clear();
    mouseDown_ = false;
    fingers_.clear();
    lastPosition_.clear();
    pending_.push_back(std::move(event));
}

void HostInput::Key(HostKey key, bool down) {
    // One bit per HostKey, so kHostKeyCount must stay within the bit width of unsigned.
    unsigned const bit = 1u << static_cast<int>(key);
    // Auto-repeat and a release whose press went elsewhere are no news.
    if (down == ((keysHeld_ & bit) != 0)) return;
    // The check above ensures the bit differs from down, so toggling sets it on press and clears
    // it on release.
    keysHeld_ ^= bit;
    HostEvent e;
    e.kind = down ? HostEvent::Kind::KeyDown : HostEvent::Kind::KeyUp;
    e.key = key;
    pending_.push_back(std::move(e));
}

void HostInput::ReleaseKeys() {
    // Key's filter makes this emit KeyUp only for keys held now.
    for (int k = 0; k < kHostKeyCount; ++k) Key(static_cast<HostKey>(k), false);
}

namespace {
// Sets key and returns true for a recognised key; returns false with key untouched otherwise.
bool KeyOf(SDL_Keysym const& k, HostKey& key) {
    switch (k.sym) {
        case SDLK_UP: key = HostKey::Up; return true;
        case SDLK_DOWN: key = HostKey::Down; return true;
        case SDLK_SPACE: key = HostKey::Space; return true;
        case SDLK_a: key = HostKey::A; return true;
        case SDLK_z: key = HostKey::Z; return true;
        case SDLK_ESCAPE: key = HostKey::Escape; return true;
        default: break;
    }
    // A layout without Latin letters (Cyrillic, Arabic) gives its own
    // characters: there A and Z are the keys where they lie.
    bool const foreignLetter = k.sym > 0x7F && (k.sym & SDLK_SCANCODE_MASK) == 0;
    if (foreignLetter && k.scancode == SDL_SCANCODE_A) key = HostKey::A;
    else if (foreignLetter && k.scancode == SDL_SCANCODE_Z) key = HostKey::Z;
    else return false;
    return true;
}
}  // namespace

// Each branch returns by itself; only a window close falls through to the quit case.
void HostInput::Handle(SDL_Event const& event) {
    HostTouch touch;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as finger events; the mouse events SDL makes from them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            touch.identity = kMouseIdentity;
            touch.x = ClampX(static_cast<float>(event.button.x));
            touch.y = ClampY(static_cast<float>(event.button.y));
            // clicks is at least 1 even when SDL reports 0.
            touch.clicks = std::max<int>(event.button.clicks, 1);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // A second press with no release between is dropped, so begin and end stay paired.
                if (mouseDown_) return;
                mouseDown_ = true;
                Add(HostEvent::Kind::TouchesBegan, touch);
            } else {
                if (!mouseDown_) return;
                mouseDown_ = false;
                Add(HostEvent::Kind::TouchesEnded, touch);
            }
            // Stored after Add, so that EndAll can end the mouse where it was last seen.
            lastPosition_[touch.identity] = touch;
            return;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is down, so hovering makes no events.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            touch.identity = kMouseIdentity;
            touch.x = ClampX(static_cast<float>(event.motion.x));
            touch.y = ClampY(static_cast<float>(event.motion.y));
            Add(HostEvent::Kind::TouchesMoved, touch);
            lastPosition_[touch.identity] = touch;
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A finger reported down twice is ignored the second time, and moves or lifts of
            // fingers EndAll already ended are dropped.
            bool const known = fingers_.count(event.tfinger.fingerId) != 0;
            if (event.type != SDL_FINGERDOWN && !known) return;  // began before a focus loss ended it
            if (event.type == SDL_FINGERDOWN && known) return;
            touch.identity = FingerIdentity(event.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window, so they are scaled by the
            // current size: x 0.5 in an 800-wide window gives 400.
            touch.x = ClampX(event.tfinger.x * static_cast<float>(width_));
            touch.y = ClampY(event.tfinger.y * static_cast<float>(height_));
            HostEvent::Kind const kind = event.type == SDL_FINGERDOWN   ? HostEvent::Kind::TouchesBegan
                                         : event.type == SDL_FINGERUP ? HostEvent::Kind::TouchesEnded
                                                                      : HostEvent::Kind::TouchesMoved;
            Add(kind, touch);
            lastPosition_[touch.identity] = touch;
            if (kind == HostEvent::Kind::TouchesEnded) {
                // Ended fingers are forgotten, so the same SDL id can begin again with a new
                // identity.
                fingers_.erase(event.tfinger.fingerId);
                lastPosition_.erase(touch.identity);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Fingers end and keys go up before FocusLost is pushed, so the frame reads
                    // them in that order.
                    EndAll();
                    ReleaseKeys();
                    Push(HostEvent::Kind::FocusLost);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Push(HostEvent::Kind::FocusGained);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Only the stored size changes; positions already pending keep their old
                    // clamp.
                    width_ = event.window.data1;
                    height_ = event.window.data2;
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    break;
                default:
                    return;
            }
            [[fallthrough]];
        case SDL_QUIT:
            // A window close and SDL_QUIT can both arrive; only the first yields a Quit event.
            if (quit_) return;
            quit_ = true;
            Push(HostEvent::Kind::Quit);
            return;
        case SDL_TEXTINPUT:
            Push(HostEvent::Kind::Text, event.text.text);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode const sym = event.key.keysym.sym;
            HostKey key;
            if (KeyOf(event.key.keysym, key)) {
                Key(key, event.type == SDL_KEYDOWN);
                return;
            }
            // Other keys matter only on press and only while text input is on: Return and
            // Backspace become events of their own, and typed characters come through
            // SDL_TEXTINPUT.
            if (event.type != SDL_KEYDOWN || !SDL_IsTextInputActive()) return;
            if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
                Push(HostEvent::Kind::Return);
            else if (sym == SDLK_BACKSPACE)
                Push(HostEvent::Kind::Backspace);
            return;
        }
        default:
            return;
    }
}

// Clearing and swapping hands the pending events to the caller and leaves pending_ empty, reusing
// out's storage for the next frame.
void HostInput::TakeFrame(std::vector<HostEvent>& out) {
    out.clear();
    out.swap(pending_);
}

}  // namespace kits
