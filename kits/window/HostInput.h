#pragma once
// The window's input as the shell takes it once a frame: fingers (the mouse is
// one finger; SDL touches are many), the keys the shell gives a meaning,
// focus changes, the request to close, and typed text while text input is on.
// Positions are window pixels, clamped to the window. Within a frame a finger
// moves at most once (to its latest position); began and ended fingers keep
// their order. A lost focus ends every finger and lets go of every key.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

union SDL_Event;

namespace kits {

struct HostTouch {
    std::uintptr_t identity = 0;  // never 0
    float x = 0;
    float y = 0;
    int clicks = 1;
};

// Keys by their label (the layout's keycode); A and Z by where they lie on a
// layout without Latin letters.
enum class HostKey { Up, Down, Space, A, Z, Escape };
constexpr int kHostKeyCount = 6;

struct HostEvent {
    enum class Kind {
        TouchesBegan,
        TouchesMoved,
        TouchesEnded,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        Quit,
        Text,
        Return,
        Backspace
    };
    Kind kind = Kind::Quit;
    HostKey key = HostKey::Up;  // KeyDown, KeyUp
    std::vector<HostTouch> touches;
    // Ended: the fingers down when they lifted, these included.
    std::size_t touchesInEvent = 0;
    std::string text;  // Text: UTF-8
};

class HostInput {
public:
    // The mouse's finger identity.
    static constexpr std::uintptr_t kMouseIdentity = 1;

    HostInput(int windowWidth, int windowHeight) : width_(windowWidth), height_(windowHeight) {}

    // Takes every event waiting in SDL's queue.
    void Pump();
    void Handle(SDL_Event const& event);
    // The events since the last call, oldest first; `out` is replaced.
    void TakeFrame(std::vector<HostEvent>& out);
    // Fingers down now.
    std::size_t ActiveTouches() const { return active_.size(); }
    bool QuitRequested() const { return quit_; }

private:
    void Add(HostEvent::Kind kind, HostTouch const& touch);
    void Push(HostEvent::Kind kind, char const* text = nullptr);
    void EndAll();
    void Key(HostKey key, bool down);
    void ReleaseKeys();
    std::uintptr_t FingerIdentity(long long finger);
    float ClampX(float x) const;
    float ClampY(float y) const;

    int width_;
    int height_;
    bool mouseDown_ = false;
    bool quit_ = false;
    unsigned keysHeld_ = 0;  // bit per HostKey
    std::vector<std::uintptr_t> active_;
    std::map<long long, std::uintptr_t> fingers_;
    std::map<std::uintptr_t, HostTouch> lastPosition_;
    std::uintptr_t nextIdentity_ = kMouseIdentity + 1;
    std::vector<HostEvent> pending_;
};

}  // namespace kits
