#pragma once
// Plays a user's session into the real device shell: the program's own parts
// (SDL window, GL view, application delegate, tilt accelerometer, folder media
// kit) put together as the program's main does, ticked in fixed frame steps on
// a hand-moved clock. Input goes in as timed SDL events through SDL's own
// queue; the tilt stand-in is the scripted one. Frames are probed at named
// points of the game screen, read back from the view framebuffer.

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppView.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "FrameTurn.h"
#include "MVStat.h"
#include "PaintCanvas.h"
#include "ShellInput.h"
#include "TiltAccelerometer.h"
#include "ViewLayer.h"
#include "media/FolderMediaKit.h"
#include "window/HostInput.h"
#include "window/Tilt.h"
#include "window/Window.h"

namespace testing_support {

class InputPlayer {
public:
    // scale 1: the 480 x 320 screen, 2: 960 x 640.
    explicit InputPlayer(int scale = 1) : kWidth(480 * scale), kHeight(320 * scale) { layer_.scale = scale; }
    ~InputPlayer() { Quit(); }
    InputPlayer(InputPlayer const&) = delete;
    InputPlayer& operator=(InputPlayer const&) = delete;

    // Starts the program as its main does; false when it could not.
    bool Start() {
        window_.reset(kits::Window::Create("Velmira", kWidth, kHeight, true));
        if (!window_) return false;
        layer_.window = window_.get();
        host_ = std::make_unique<Host>();
        accelerometer_ = std::make_unique<TiltAccelerometer>(tilt);
        media_ = std::make_unique<media::FolderMediaKit>();
        controller_ = std::make_unique<AppController>(*host_, *media_);
        bool const launched = controller_->applicationDidFinishLaunching([&] {
            return AppView::Create(&layer_, static_cast<float>(layer_.scale), "1.0", accelerometer_.get(), Clock);
        });
        if (!launched) {
            Release();
            return false;
        }
        controller_->applicationDidBecomeActive();
        input_ = std::make_unique<kits::HostInput>(kWidth, kHeight);
        running_ = true;
        return true;
    }

    // Closes the window as a user does, and lets the program end as it does.
    void Quit() {
        if (!controller_) return;
        if (running_) {
            Push(Event(SDL_QUIT));
            while (running_) Frame();
        }
        controller_->applicationWillTerminate();
        MVStat::DropUpload();
        Release();
    }

    // One tick of the shell `ms` milliseconds after the last one; the events
    // that fell due go into SDL's queue first.
    void Frame(int ms = 33) {
        if (!running_) return;
        now_ += ms;
        gNow() = now_;
        for (auto it = due_.begin(); it != due_.end() && it->first <= now_;) {
            SDL_Event e = it->second;
            SDL_PushEvent(&e);
            it = due_.erase(it);
        }
        running_ = ShellTick(*controller_, *input_, events_, *accelerometer_, kWidth, kHeight, now_);
        // A window's present waits for the frame it shows; the offscreen
        // driver's doesn't, so without this the frames queue up in the GL
        // driver and the close would wait for all of them.
        if (running_) glFinish();
    }
    void Frames(int n, int ms = 33) {
        for (int i = 0; i < n && running_; ++i) Frame(ms);
    }
    // Frames until the condition holds; false after `limit` frames.
    template <typename Condition>
    bool Until(Condition condition, int limit = 300, int ms = 33) {
        for (int i = 0; i < limit && running_; ++i) {
            if (condition()) return true;
            Frame(ms);
        }
        return condition();
    }

    // Mouse input in game pixels (the window shows the game at its own size),
    // `delay` milliseconds after the last tick.
    void Press(int x, int y, int delay = 0) { At(delay, Mouse(SDL_MOUSEBUTTONDOWN, x, y)); }
    void Move(int x, int y, int delay = 0) { At(delay, Mouse(SDL_MOUSEMOTION, x, y)); }
    void Release(int x, int y, int delay = 0) { At(delay, Mouse(SDL_MOUSEBUTTONUP, x, y)); }
    // A press and, a frame later, its release; then frames for the result.
    void Tap(int x, int y, int frames = 3) {
        Press(x, y, 1);
        Release(x, y, 34);
        Frames(frames);
    }
    // A drag from one point to another in `steps` frames, held still at the end.
    void Drag(int x0, int y0, int x1, int y1, int steps = 6) {
        Press(x0, y0, 1);
        Frame();
        for (int k = 1; k <= steps; ++k) {
            Move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps, 1);
            Frame();
        }
        Frames(4);
        Release(x1, y1, 1);
        Frame();
    }
    void Key(SDL_Keycode key, int delay = 0) {
        SDL_Event e = Event(SDL_KEYDOWN);
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.state = SDL_PRESSED;
        At(delay, e);
    }

    // Named points of the game screen and their pixels (0xRRGGBB) in the last drawn frame.
    void Name(std::string const& name, int x, int y) { points_[name] = {x, y}; }
    unsigned Probe(std::string const& name) {
        auto const& p = points_.at(name);
        return Pixel(p.first, p.second);
    }
    unsigned Pixel(int x, int y) {
        SelvaEngine::Engine& e = engine();
        SelvaEngine::PaintCanvas& c = *e.manager->canvas;
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(c.GetGameOrientation(), c.GetWidth(), c.GetHeight(), x, y, px, py);
        e.PreUpdate();
        unsigned char rgba[4] = {};
        e.ReadViewPixels(px, e.backingHeight - 1 - py, 1, 1, rgba);
        return (unsigned(rgba[0]) << 16) | (unsigned(rgba[1]) << 8) | rgba[2];
    }

    bool running() const { return running_; }
    AppController& controller() { return *controller_; }
    SelvaEngine::Engine& engine() { return *controller_->glView()->engine(); }
    SelvaEngine::ApplicationManager& manager() { return *engine().manager; }
    unsigned module() { return manager().GetCurrentApplicationModule(); }
    bool ModuleRuns(unsigned id) {
        return module() == id && manager().state == SelvaEngine::ApplicationManager::StateRunning;
    }
    template <typename T>
    T* Module(unsigned id) {
        return dynamic_cast<T*>(manager().modules[id]);
    }
    long long now() const { return now_; }

    // The tilt stand-in: the arrow keys and the game controller's stick.
    kits::ScriptedTiltInput tilt;

private:
    class Host : public ShellHost {
    public:
        void bringGameViewToFront() override {}
        void showPicture(kits::RgbaImage const*) override {}
        void setIdleTimerDisabled(bool) override {}
        void showKeyboard(bool) override {}
        kits::Window* communityWindow() override { return nullptr; }
    };

    // The view's clock: the player's, counted from the epoch as the shell's is.
    static long long& gNow() {
        static long long now = 0;
        return now;
    }
    static long long Clock() { return 1700000000000LL + gNow(); }

    SDL_Event Event(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (window_) e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window_->NativeHandle()));
        return e;
    }
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e = Event(type);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    void At(int delay, SDL_Event const& e) { due_.emplace(now_ + delay, e); }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Release() {
        controller_.reset();
        media_.reset();
        accelerometer_.reset();
        host_.reset();
        input_.reset();
        window_.reset();
        running_ = false;
    }

public:
    int const kWidth;
    int const kHeight;

private:
    std::unique_ptr<kits::Window> window_;
    SelvaEngine::ViewLayer layer_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<TiltAccelerometer> accelerometer_;
    std::unique_ptr<media::FolderMediaKit> media_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<kits::HostInput> input_;
    std::vector<kits::HostEvent> events_;
    std::multimap<long long, SDL_Event> due_;
    std::map<std::string, std::pair<int, int>> points_;
    long long now_ = 0;
    bool running_ = false;
};

}  // namespace testing_support
