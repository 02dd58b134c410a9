/*
 * Turns one frame of window events into calls on the application delegate and its view, and runs
 * one program tick. DispatchHostEvents handles the frame's events in order: touches become
 * portrait view points through WindowToView, mapped keys go to the key-control mailbox, and focus,
 * text and quit events go to the controller. ShellTick pumps and collects the input, dispatches
 * it, samples the accelerometer, draws when the view animates, then ends the key tick and polls
 * the community and statistics layers.
 */
#include "ShellInput.h"

#include "AppController.h"
#include "ApplicationManager.h"
#include "Engine.h"
#include "KeyControls.h"
#include "MVStat.h"
#include "PaintCanvas.h"
#include "SVCommunityToolsCpp.h"
#include "TiltAccelerometer.h"

ViewTouch WindowToView(kits::HostTouch const& touch, int windowWidth, int windowHeight, int gameWidth,
                       int gameHeight, SelvaEngine::LandscapeMode mode, float scaleFactor) {
    // Window pixels are first scaled to game pixels. For example, a 1920x1280 window showing a
    // 960x640 game turns a touch at (960, 640) into gx 480, gy 320. In LandscapeLeft that becomes
    // px 320, py 960-480=480, and a scaleFactor of 2 gives view point (160, 240). windowWidth,
    // windowHeight and scaleFactor must be nonzero.
    float const gx = touch.x * static_cast<float>(gameWidth) / static_cast<float>(windowWidth);
    float const gy = touch.y * static_cast<float>(gameHeight) / static_cast<float>(windowHeight);
    // The inverse of the manager's turn from portrait to game coordinates.
    float px = gx;
    float py = gy;
    // Any mode other than the two landscape ones leaves the game coordinates as they are.
    if (mode == SelvaEngine::LandscapeLeft) {
        px = gy;
        py = static_cast<float>(gameWidth) - gx;
    } else if (mode == SelvaEngine::LandscapeRight) {
        px = static_cast<float>(gameHeight) - gy;
        py = gx;
    }
    ViewTouch out;
    out.identity = touch.identity;
    out.x = px / scaleFactor;
    out.y = py / scaleFactor;
    out.tapCount = touch.clicks;
    return out;
}

namespace {
// Callers must have checked that the view has an engine, since the canvas is reached through it.
std::vector<ViewTouch> ToView(AppView const& view, std::vector<kits::HostTouch> const& touches, int windowWidth,
                              int windowHeight) {
    SelvaEngine::PaintCanvas const* canvas = view.engine()->manager->canvas;
    std::vector<ViewTouch> out;
    out.reserve(touches.size());
    for (kits::HostTouch const& t : touches)
        out.push_back(WindowToView(t, windowWidth, windowHeight, canvas->GetWidth(), canvas->GetHeight(),
                                   canvas->GetGameOrientation(), view.scaleFactor()));
    return out;
}

// The keys that stand in for the race's touch controls.
struct KeyMapping {
    kits::HostKey key;
    KeyControl control;
};
// Down and Space both brake. A key missing from this table is ignored.
constexpr KeyMapping kKeyControls[] = {
    {kits::HostKey::Down, KeyControl::Brake},  {kits::HostKey::Space, KeyControl::Brake},
    {kits::HostKey::Up, KeyControl::Gas},      {kits::HostKey::A, KeyControl::ShiftUp},
    {kits::HostKey::Z, KeyControl::ShiftDown}, {kits::HostKey::Escape, KeyControl::Pause},
};

// Each key appears once in the table, so a key sets at most one control.
void HandKeyToGame(kits::HostKey key, bool down) {
    for (KeyMapping const& m : kKeyControls)
        if (m.key == key) SetKeyControl(m.control, static_cast<int>(key), down);
}
}  // namespace

bool DispatchHostEvents(AppController& controller, std::vector<kits::HostEvent> const& events, int windowWidth,
                        int windowHeight) {
    using Kind = kits::HostEvent::Kind;
    for (kits::HostEvent const& e : events) {
        // The view is read again for each event, so a view set or cleared by an earlier event's
        // handler is the one the next event sees.
        AppView* view = controller.glView();
        bool const hasEngine = view && view->engine();
        switch (e.kind) {
            case Kind::TouchesBegan:
                if (hasEngine) view->touchesBegan(ToView(*view, e.touches, windowWidth, windowHeight));
                break;
            case Kind::TouchesMoved:
                if (hasEngine) view->touchesMoved(ToView(*view, e.touches, windowWidth, windowHeight));
                break;
            case Kind::TouchesEnded:
                if (hasEngine)
                    view->touchesEnded(ToView(*view, e.touches, windowWidth, windowHeight), e.touchesInEvent);
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                HandKeyToGame(e.key, e.kind == Kind::KeyDown);
                break;
            // The controller is told it resigns before it is told it enters the background.
            // Regaining focus only reports becoming active.
            case Kind::FocusLost:
                controller.applicationWillResignActive();
                controller.applicationDidEnterBackground();
                break;
            case Kind::FocusGained:
                controller.applicationDidBecomeActive();
                break;
            // Events after Quit in the same frame are not dispatched.
            case Kind::Quit:
                return false;
            // Typed text, backspace and return are dropped unless the controller is editing text.
            case Kind::Text:
                if (controller.isEditingText()) controller.textField.Type(e.text);
                break;
            case Kind::Backspace:
                if (controller.isEditingText()) controller.textField.Backspace();
                break;
            case Kind::Return:
                if (controller.isEditingText()) controller.textFieldShouldReturn();
                break;
        }
    }
    return true;
}

bool ShellTick(AppController& controller, kits::HostInput& input, std::vector<kits::HostEvent>& events,
               TiltAccelerometer& accelerometer, int windowWidth, int windowHeight, long long now) {
    input.Pump();
    // The same vector is refilled every tick, so its storage is reused.
    input.TakeFrame(events);
    if (!DispatchHostEvents(controller, events, windowWidth, windowHeight)) return false;
    AppView* view = controller.glView();
    // Unlike the dispatch, this path relies on the controller having a view. Only the engine may
    // be absent, and then landscapeRight is false.
    SelvaEngine::Engine* engine = view->engine();
    bool const landscapeRight =
        engine && engine->manager->canvas->GetGameOrientation() == SelvaEngine::LandscapeRight;
    accelerometer.Sample(now, landscapeRight, controller.isEditingText());
    if (view->isAnimating()) {
        view->drawView();
        controller.presentSlide();
    }
    // Key-control presses are ended only after the view's frame, so a press made this tick is
    // visible to that frame first.
    EndKeyControlTick();
    // A pushed share screen runs beside the slowed game.
    controller.updatePushedScreens();
    // Logins, closed community screens and statistics uploads finish here.
    SVCommunityToolsCpp::Poll();
    MVStat::Poll();
    return true;
}
