#pragma once
// The full-screen view the game draws on: it owns the one engine, runs the
// frame tick (time, platform requests, accelerometer, one manager frame) and
// turns touches and accelerometer readings into engine input.

#include <cstdint>
#include <vector>

#include "AppMusicPlayer.h"

namespace SelvaEngine {
class Engine;
struct ViewLayer;
}  // namespace SelvaEngine

class AppView;

// What the view asks of the application delegate.
class AppViewDelegate {
public:
    virtual ~AppViewDelegate() = default;
    // False when the delegate has nothing to do before the first frame.
    virtual bool respondsToSetupView() const { return true; }
    virtual void setupView(AppView* view) { (void)view; }
    virtual void ShowPlaylist() = 0;
    virtual void updateApplicationData() = 0;
    virtual void SendEmail(SelvaEngine::String const* subject, SelvaEngine::String const* body,
                           SelvaEngine::String const* recipient) = 0;
    virtual void ShowMoreGames() = 0;
    virtual void RateApp() = 0;
    virtual void ShareScreenshot() = 0;
    virtual void ShareHighscore() = 0;
    virtual void changeTextFieldBehaviour(bool limited) = 0;
    virtual void ShowTextField() = 0;
    virtual SelvaEngine::String getTextFieldText() const = 0;
    virtual void nextSlide() = 0;
};

// The motion sensor as the view registers with it: readings arrive through
// AppView::accelerometerDidAccelerate every interval while a view is set.
class Accelerometer {
public:
    virtual ~Accelerometer() = default;
    virtual void setDelegate(AppView* view) = 0;
    virtual void setUpdateInterval(double seconds) = 0;
};

// One finger as the platform reports it: a non-null identity, a position in
// the view's points and the tap count.
struct ViewTouch {
    std::uintptr_t identity = 0;
    float x = 0;
    float y = 0;
    int tapCount = 1;
};

// Milliseconds since 1970 that never go backwards.
using ViewClock = long long (*)();
long long ShellTimeMillis();

class AppView : public FrameTimer {
public:
    // Creates the engine, classifies the device, sets up GL on the layer and
    // starts the game; null when GL cannot be set up (the reason is printed).
    static AppView* Create(SelvaEngine::ViewLayer* layer, float scaleFactor, char const* bundleVersion,
                           Accelerometer* accelerometer, ViewClock clock = ShellTimeMillis);
    // Over an engine that is already set up (owned from now on).
    AppView(SelvaEngine::Engine* engine, float scaleFactor, Accelerometer* accelerometer,
            ViewClock clock = ShellTimeMillis);
    ~AppView() override;
    AppView(AppView const&) = delete;
    AppView& operator=(AppView const&) = delete;

    // Frame timer.
    void startAnimation() override { timerRunning = true; }
    void stopAnimation() override { timerRunning = false; }
    void setAnimationInterval(double seconds) override;
    double animationInterval() const { return interval; }
    bool isAnimating() const { return timerRunning; }

    void setDelegate(AppViewDelegate* d);
    void drawView();

    // Touches: each list is one platform event. `touchesInEvent` counts the
    // fingers the event holds, the ended ones included.
    void touchesBegan(std::vector<ViewTouch> const& touches);
    void touchesMoved(std::vector<ViewTouch> const& touches);
    void touchesEnded(std::vector<ViewTouch> const& touches, std::size_t touchesInEvent);
    void touchesCancelled(std::vector<ViewTouch> const& touches, std::size_t touchesInEvent) {
        touchesEnded(touches, touchesInEvent);
    }

    void accelerometerDidAccelerate(double x, double y, double z);

    SelvaEngine::Engine* engine() const { return engine_; }
    // Releases and deletes the engine (termination).
    void DeleteEngine();
    int showIndex = 0;
    float scaleFactor() const { return scale; }
    AppViewDelegate* delegate() const { return delegate_; }
    double const* gravityEstimate() const { return accel; }
    // How often the last fingers on the view have lifted.
    int lastFingersLifted() const { return lastFingersLifted_; }

private:
    void RegisterAccelerometer();
    void ServeRequest();

    SelvaEngine::Engine* engine_ = nullptr;
    Accelerometer* accelerometer_ = nullptr;
    ViewClock clock_;
    int slideTime = 0;
    bool timerRunning = false;
    double interval = 1.0;
    AppViewDelegate* delegate_ = nullptr;
    bool delegateSetup = true;
    double accel[3] = {0, 0, 0};
    double currentAccel[3] = {0, 0, 0};
    int checkForAccelTime = 0;
    long long lastTime = 0;
    int accelDelay = 0;
    float scale = 1.0f;
    int lastFingersLifted_ = 0;
};
