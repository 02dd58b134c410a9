#pragma once
// Hands the window's input of one frame to the application delegate and its
// view: window pixels go back through the present's turn to the view's
// portrait points; focus loss ends every finger, then the program resigns
// and goes to the background; typed text goes to the hidden text field.

#include <vector>

#include "LandscapeMode.h"
#include "window/HostInput.h"

class AppController;
struct ViewTouch;

// A window pixel of a window showing the game picture (gameWidth x
// gameHeight pixels, landscape) as a point of the portrait view.
ViewTouch WindowToView(kits::HostTouch const& touch, int windowWidth, int windowHeight, int gameWidth,
                       int gameHeight, SelvaEngine::LandscapeMode mode, float scaleFactor);

// Returns false once the window asked to close.
bool DispatchHostEvents(AppController& controller, std::vector<kits::HostEvent> const& events, int windowWidth,
                        int windowHeight);
