#pragma once
// The window layer: an SDL2 window with OpenGL ES contexts on it.
// Under SDL's offscreen driver it needs no display (tests, CI).

namespace kits {

class Window {
public:
    // A window of the given pixel size, or null (the reason is printed).
    static Window* Create(char const* title, int width, int height, bool visible);
    ~Window();
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    void* NativeHandle() const { return window_; }
    // Pixel size of the window's default framebuffer.
    void DrawableSize(int& width, int& height) const;
    void SwapBuffers();

private:
    explicit Window(void* window) : window_(window) {}
    void* window_;
};

// An OpenGL ES context on a window; null when the driver refuses that version.
class GLContext {
public:
    static GLContext* Create(Window& window, int majorVersion, int minorVersion);
    ~GLContext();
    GLContext(GLContext const&) = delete;
    GLContext& operator=(GLContext const&) = delete;

    bool MakeCurrent();
    bool IsCurrent() const;
    static void ClearCurrent();
    // Whatever context is current now is made current again when this ends.
    class KeepCurrent {
    public:
        KeepCurrent();
        ~KeepCurrent();
        KeepCurrent(KeepCurrent const&) = delete;
        KeepCurrent& operator=(KeepCurrent const&) = delete;

    private:
        void* window_;
        void* context_;
    };
    static void* GetProcAddress(char const* name);

private:
    GLContext(Window& window, void* context) : window_(window), context_(context) {}
    Window& window_;
    void* context_;
};

// Monotonic milliseconds: frame time never steps backwards.
long long MonotonicMillis();

}  // namespace kits

namespace kits {
// Drains pending window events; true once the user has asked to close the window.
bool PollQuitRequested();
}  // namespace kits

namespace kits {
// The screen saver (the platform's idle timer) on or off.
void SetScreenSaverEnabled(bool enabled);
// Typed text arrives as text events while on.
void SetTextInput(bool on);
}  // namespace kits
