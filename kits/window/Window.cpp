/*
 * Wraps SDL's video subsystem. Window::Create starts video and opens an OpenGL-capable window, and
 * GLContext::Create makes an OpenGL ES context of a requested version on it. The free functions
 * cover the monotonic clock, quit polling, the screen saver and text input. Both classes hold SDL
 * pointers as void* and cast them back, and GLContext keeps a reference to its Window for
 * MakeCurrent, so the window must outlive it.
 */
#include "window/Window.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

namespace kits {

namespace {
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// The window's own framebuffer takes the frame directly: the 8-bit colour and
// alpha and the 24-bit depth of the view framebuffer. Set before the window is
// made too, as some drivers choose the window's pixel format then.
void SetFrameAttributes() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
}  // namespace

Window* Window::Create(char const* title, int width, int height, bool visible) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("Window: video start failed: %s\n", SDL_GetError());
        return nullptr;
    }
    // Reset first, so attributes left by an earlier context request, such as its ES profile, do
    // not shape the new window.
    SDL_GL_ResetAttributes();
    SetFrameAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        std::printf("Window: creation failed: %s\n", SDL_GetError());
        // SDL counts subsystem starts, so the failed start is undone to keep starts and quits
        // balanced.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new Window(w);
}

Window::~Window() {
    SDL_DestroyWindow(Sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(Sdl(window_), &width, &height); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(Sdl(window_)); }

GLContext* GLContext::Create(Window& window, int majorVersion, int minorVersion) {
    // The reset clears any earlier version request; because it drops the frame attributes too,
    // they are set again below.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minorVersion);
    SetFrameAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(Sdl(window.NativeHandle()));
    if (!context) return nullptr;
    return new GLContext(window, context);
}

GLContext::~GLContext() {
    // Detached first only when it is the current context.
    if (IsCurrent()) ClearCurrent();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool GLContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(Sdl(window_.NativeHandle()), static_cast<SDL_GLContext>(context_)) == 0;
}

bool GLContext::IsCurrent() const { return SDL_GL_GetCurrentContext() == context_; }

// Keeps the current window and detaches only the context.
void GLContext::ClearCurrent() { SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr); }

GLContext::KeepCurrent::KeepCurrent()
    : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}

GLContext::KeepCurrent::~KeepCurrent() {
    // Nothing is restored when no context was current at construction.
    if (context_) SDL_GL_MakeCurrent(Sdl(window_), static_cast<SDL_GLContext>(context_));
}

void* GLContext::GetProcAddress(char const* name) { return SDL_GL_GetProcAddress(name); }

long long MonotonicMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds combine into milliseconds: 12 s and 345678901 ns give 12345.
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace kits

namespace kits {
bool PollQuitRequested() {
    bool quit = false;
    SDL_Event event;
    // Every pending event is taken off SDL's queue; all but quit requests are discarded.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
    }
    return quit;
}
}  // namespace kits

namespace kits {
void SetScreenSaverEnabled(bool enabled) {
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
}  // namespace kits
