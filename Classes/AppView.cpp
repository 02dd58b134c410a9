/*
 * Runs the game view: Create builds and initializes the engine and hands it to an AppView, which
 * owns it until DeleteEngine. Each drawView measures frame time from the injected clock and serves
 * one pending platform request through the delegate. It re-registers the accelerometer when
 * readings stop, then feeds raw and filtered acceleration and one OnUpdate to the engine's
 * manager. While showIndex is nonzero the game frame is skipped and only slides advance. Touch
 * handlers convert points to pixels and forward each finger keyed by its identity.
 */
#include "AppView.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "GameData.h"
#include "PlatformRequests.h"
#include "StartUp.h"
#include "ShellLinks.h"
#include "net/UrlOpener.h"
#include "window/Window.h"

long long ShellTimeMillis() {
    // The wall clock is read once; from then on a monotonic clock counts, so a
    // clock step never gives a negative or huge frame time.
    static long long const wallAtStart = [] {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    }();
    static long long const monotonicAtStart = kits::MonotonicMillis();
    return wallAtStart + (kits::MonotonicMillis() - monotonicAtStart);
}

AppView* AppView::Create(SelvaEngine::ViewLayer* layer, float scaleFactor, char const* bundleVersion,
                         Accelerometer* accelerometer, ViewClock clock) {
    auto* engine = new SelvaEngine::Engine();
    // The device is classified before InitGL because InitGL reads use_opengl_es2, which that
    // classification sets.
    GameData::identifyDevice();
    if (!engine->InitGL(layer, GameData::use_opengl_es2 != 0)) {
        std::fprintf(stderr, "The GL view could not be set up: no OpenGL ES context on this display\n");
        delete engine;
        return nullptr;
    }
    engine->bundleVersion = SelvaEngine::String(bundleVersion, false);
    // Application create and destroy callbacks are attached only after GL is up; on failure the
    // engine was never initialized, so a plain delete suffices.
    engine->Initialize(OnCreateApplication);
    engine->SetOnDestroyApp(OnDestroyApplication);
    return new AppView(engine, scaleFactor, accelerometer, clock);
}

AppView::AppView(SelvaEngine::Engine* engine, float scaleFactor, Accelerometer* accelerometer, ViewClock clock)
    : engine_(engine), accelerometer_(accelerometer), clock_(clock), scale(scaleFactor) {
    // Marked dead until the first reading arrives, so drawView's watchdog re-registers every 25th
    // frame until the sensor answers.
    engine_->accelerometerAlive = false;
    accelDelay = 0;
    RegisterAccelerometer();
    lastTime = clock_();
}

AppView::~AppView() {
    // The accelerometer delegate is cleared before the engine goes, so no reading reaches this
    // view after deletion.
    stopAnimation();
    if (accelerometer_) accelerometer_->setDelegate(nullptr);
    DeleteEngine();
}

void AppView::DeleteEngine() {
    // Safe to call twice; afterwards engine_ is null, so drawView and the touch handlers return at
    // once.
    if (!engine_) return;
    engine_->Release();
    delete engine_;
    engine_ = nullptr;
}

void AppView::RegisterAccelerometer() {
    if (!accelerometer_) return;
    // Detaching first makes a repeat registration replace the old one; 0.025 s asks for 40
    // readings a second.
    accelerometer_->setDelegate(nullptr);
    accelerometer_->setUpdateInterval(0.025);
    accelerometer_->setDelegate(this);
}

void AppView::setAnimationInterval(double seconds) {
    // The loop reads the interval at every wait, so a running timer takes the
    // new one at once.
    interval = seconds;
}

void AppView::setDelegate(AppViewDelegate* d) {
    delegate_ = d;
    // delegateSetup is false only for a non-null delegate that wants setupView, so drawView's
    // setupView call never dereferences null.
    delegateSetup = !d || !d->respondsToSetupView();
}

void AppView::drawView() {
    if (!engine_) return;
    long long const now = clock_();
    if (lastTime == 0) lastTime = now;
    long long const previous = lastTime;
    lastTime = now;
    // The first frame and a clock that steps back both give 0; e.g. previous 1000, now 1016 gives
    // 16 ms.
    int const elapsed = static_cast<int>(now > previous ? now - previous : 0);

    // The playlist request is taken every frame, so without a delegate it is dropped.
    if (TakeShowPlaylistRequest() && delegate_) delegate_->ShowPlaylist();
    if (delegate_) delegate_->updateApplicationData();

    if (engine_->accelerometerAlive) {
        // A reading resets checkForAccelTime to 1000, so more than a second of frame time without
        // one marks the sensor dead.
        checkForAccelTime -= elapsed;
        if (checkForAccelTime < 0) engine_->accelerometerAlive = false;
    }
    if (!engine_->accelerometerAlive && ++accelDelay >= 25) {
        accelDelay = 0;
        RegisterAccelerometer();
    }

    if (showIndex != 0) {
        slideTime += elapsed;
        // Slides advance after more than 3000 ms of accumulated frame time; the early return skips
        // setup, requests and the manager update.
        if (slideTime > 3000) {
            if (delegate_) delegate_->nextSlide();
            slideTime = 0;
        }
        return;
    }

    if (!delegateSetup) {
        delegate_->setupView(this);
        delegateSetup = true;
    }
    ServeRequest();
    if (engine_->textInputRequest && delegate_) {
        delegate_->ShowTextField();
        engine_->inputText = delegate_->getTextFieldText();
    }
    engine_->SetAccelValue(currentAccel[0], currentAccel[1], currentAccel[2]);
    // Low-pass filter toward the raw reading: after a step from 0 to 1, gravity is 0.05 after one
    // frame and about 0.51 after fourteen.
    for (int i = 0; i < 3; ++i) accel[i] = accel[i] * 0.95 + currentAccel[i] * 0.05;
    engine_->SetGravValue(accel[0], accel[1], accel[2]);
    engine_->manager->OnUpdate(now);
}

void AppView::ServeRequest() {
    PlatformRequest const request = TakePlatformRequest();
    // The request is already taken, so without a delegate every kind but OpenURL is discarded.
    if (!delegate_ && request != PlatformRequest::OpenURL) return;
    switch (request) {
        case PlatformRequest::None:
        case PlatformRequest::ConnectToFacebook:  // nothing serves it: taking it cleared it
            break;
        case PlatformRequest::MoreGames:
            delegate_->ShowMoreGames();
            break;
        case PlatformRequest::Rating:
            delegate_->RateApp();
            break;
        case PlatformRequest::Email:
            delegate_->SendEmail(GameData::sendEmailSubject, GameData::sendEmailBodyText, GameData::sendEmailTo);
            break;
        case PlatformRequest::ShareScreenshot:
            delegate_->ShareScreenshot();
            break;
        case PlatformRequest::ShareHighscore:
            delegate_->ShareHighscore();
            break;
        case PlatformRequest::OpenURL:
            OpenWebPage(ToUtf8(GameData::openURLURL));
            break;
        case PlatformRequest::TextFieldLimitation:
            delegate_->changeTextFieldBehaviour(GameData::limitTextFieldCharactersAndLength);
            break;
    }
}

namespace {
// Points to pixels, truncated toward zero.
int Pixel(float points, float scale) { return static_cast<int>(points * scale); }
}  // namespace

void AppView::touchesBegan(std::vector<ViewTouch> const& touches) {
    if (!engine_ || showIndex != 0 || touches.empty()) return;
    // Only the first finger's tap count is kept; the identity cast lets the manager match a finger
    // across begin, move and end.
    engine_->tapCount = touches.front().tapCount;
    for (ViewTouch const& t : touches)
        engine_->manager->OnTouchBegin(Pixel(t.x, scale), Pixel(t.y, scale), reinterpret_cast<void*>(t.identity));
}

void AppView::touchesMoved(std::vector<ViewTouch> const& touches) {
    if (!engine_ || showIndex != 0) return;
    for (ViewTouch const& t : touches)
        engine_->manager->OnTouchMove(Pixel(t.x, scale), Pixel(t.y, scale), reinterpret_cast<void*>(t.identity));
}

void AppView::touchesEnded(std::vector<ViewTouch> const& touches, std::size_t touchesInEvent) {
    if (!engine_) return;
    if (showIndex != 0) {
        if (delegate_) delegate_->nextSlide();
        slideTime = 0;
        return;
    }
    for (ViewTouch const& t : touches)
        engine_->manager->OnTouchEnd(Pixel(t.x, scale), Pixel(t.y, scale), reinterpret_cast<void*>(t.identity));
    // Fires only when every finger of the event is ending: with two down, the first lift gives 1
    // of 2 and is skipped, the second gives 1 of 1.
    if (!touches.empty() && touches.size() == touchesInEvent) {
        engine_->manager->OnTouchEnd();
        ++lastFingersLifted_;
    }
}

void AppView::accelerometerDidAccelerate(double x, double y, double z) {
    if (!engine_) return;
    engine_->accelerometerAlive = true;
    // Opens a fresh 1000 ms window for drawView's watchdog.
    checkForAccelTime = 1000;
    currentAccel[0] = x;
    currentAccel[1] = y;
    currentAccel[2] = z;
}
