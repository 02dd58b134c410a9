#pragma once
// Hands the window's input of one frame to the application delegate and its
// view: window pixels go back through the present's turn to the view's
// portrait points; the keys that stand in for the race's touch controls go to
// the game state's key mailbox; focus loss ends every finger and key, then the
// program resigns and goes to the background; typed text goes to the hidden
// text field.

#include <vector>

#include "LandscapeMode.h"
#include "window/HostInput.h"

class AppController;
class TiltAccelerometer;
struct ViewTouch;

// A window pixel of a window showing the game picture (gameWidth x
// gameHeight pixels, landscape) as a point of the portrait view.
ViewTouch WindowToView(kits::HostTouch const& touch, int windowWidth, int windowHeight, int gameWidth,
                       int gameHeight, SelvaEngine::LandscapeMode mode, float scaleFactor);

// Returns false once the window asked to close.
bool DispatchHostEvents(AppController& controller, std::vector<kits::HostEvent> const& events, int windowWidth,
                        int windowHeight);

// One tick of the program: the frame's input to the delegate, a tilt sample,
// the view's frame when its timer runs (key presses it did not take end with
// the tick), then the pushed share screen, the community layer's and the
// statistics' pending answers. `events` is scratch space kept between ticks.
// Returns false once the window asked to close.
bool ShellTick(AppController& controller, kits::HostInput& input, std::vector<kits::HostEvent>& events,
               TiltAccelerometer& accelerometer, int windowWidth, int windowHeight, long long monotonicMillis);
