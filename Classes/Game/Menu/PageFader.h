#pragma once
// The page protocol of the main menu, the showroom and the race's overlays: a
// status bit set changed only together with the screen's onStatusChange, page
// changes as a timed fade-out, one exchange of pending bits and a fade-in,
// a slower last fade-out before the module switch, and one finger owning the
// screen at a time. Each screen names its own role and lock bits.

#include <cstdint>

namespace SelvaEngine {
class ApplicationManager;
}

class PageFader {
public:
    // The bits that play the protocol's roles in one screen's status set.
    struct Roles {
        std::uint64_t fadeIn;
        std::uint64_t fadeOut;
        std::uint64_t leave;
        std::uint64_t entering;
        std::uint64_t locks;  // while any is set, touches are not passed on
    };

    // The screen's entry and exit actions, run after `status` changed.
    class Screen {
    public:
        virtual void onStatusChange(std::uint64_t added, std::uint64_t removed) = 0;

    protected:
        ~Screen() = default;
    };

    static constexpr float kSlow = 0.002f;  // alpha per millisecond: 500 ms
    static constexpr float kFast = 0.004f;  // 250 ms

    PageFader(Roles const& roles, Screen& screen);

    // Back to the state after loading, for a screen that loads again.
    void reset(SelvaEngine::ApplicationManager* manager);

    void add(std::uint64_t bits);
    void remove(std::uint64_t bits);
    // Fades the old page out, then exchanges the bits and fades the new one in.
    void requestPage(std::uint64_t addBits, std::uint64_t removeBits);
    // Fades out slowly, then asks the manager for the module.
    void leave(short module);

    // Role actions for the screen's onStatusChange, in the screen's own order.
    void fadeInAdded();
    void fadeOutAdded();
    void enteringAdded();
    void leaveAdded();
    void leaveRemoved();
    // All role actions in the main menu's order: fade-in, fade-out, entering and
    // leave among the added bits, then leave among the removed ones.
    void roleActions(std::uint64_t added, std::uint64_t removed);

    // The fade steps, first thing in the screen's OnUpdate.
    void step();

    // The touch rule; true when the event goes on to the page.
    bool touchBegin(void const* touch);
    bool touchMove(void const* touch);
    bool touchEnd(void const* touch);
    // A touch whose end will never come (suspend, resume) no longer owns the screen.
    void cancelTouches() { activeTouch = nullptr; }

    // Rows that slide with the fade: the bottom button row and the back button.
    int menuButtonY() const;
    int backButtonY() const;

    bool fading() const { return (status & (roles.fadeIn | roles.fadeOut)) != 0; }

    std::uint64_t status = 0;
    float alpha = 1.0f;
    float fadeSpeed = kFast;
    std::uint64_t pendingAdd = 0;
    std::uint64_t pendingRemove = 0;
    short nextModule = 0;
    bool switchRequested = false;
    void const* activeTouch = nullptr;
    Roles roles;

private:
    bool locked() const { return (status & roles.locks) != 0; }

    Screen& screen_;
    SelvaEngine::ApplicationManager* manager_ = nullptr;
};
