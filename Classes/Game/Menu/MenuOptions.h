#pragma once
// The sound and controls settings pages that the main menu and the race's
// pause overlay show. Every control writes its game-state setting at once.
// Static members only; `initialize` builds both pages from the current
// settings, replacing the widgets of an earlier call.

#include <memory>

#include "Array.h"
#include "MenuSlider.h"
#include "MenuSwitch.h"
#include "String.h"

namespace SelvaEngine {
class ApplicationManager;
class PaintCanvas;
}  // namespace SelvaEngine

class MenuButton;
class TouchArea;

class MenuOptions {
public:
    MenuOptions() = delete;

    static void initialize(SelvaEngine::PaintCanvas* canvas, SelvaEngine::ApplicationManager* manager,
                           unsigned int fontSmall, unsigned int fontHeadline);
    // Frees the widgets and forgets the canvas, as before the first initialize.
    static void release();

    static void drawSubBox(int y, float alpha);
    // Phase 0 begin, 1 move, 2 end; the manager argument is not used.
    static void handleSoundOptions(int x, int y, signed char phase, SelvaEngine::ApplicationManager*);
    // Also serves the page's buttons and the music picker, and lets the sound system run.
    static void drawSoundOptions(float alpha);
    static void handleControlsOptions(int x, int y, signed char phase);
    static void drawControlsOptions(float alpha, int);

    static SelvaEngine::PaintCanvas* Canvas;
    static SelvaEngine::ApplicationManager* app_manager;
    static unsigned int font_small, font_headline;
    static unsigned int imgSubBackground;
    static unsigned int imgSeperatingLine;
    static unsigned int imgControlBG, imgControlHighlight, imgControlAccelAdd, imgControlTouch, imgControlBrake,
        imgControlGas;
    static std::unique_ptr<MenuSlider> slVolMusic, slVolFX;
    static Array<MenuButton*> menu_sound;
    static std::unique_ptr<MenuSlider> slSensitivityAccel;
    static std::unique_ptr<MenuSwitch> swManualGearShift, swAutoGas;
    static std::unique_ptr<TouchArea> taControlAccel, taControlTouch;
    static bool isTouchSteering;
    static int yStartSubBox, yGear, yGas;
    static bool show_playlist, last_show_playlist;

private:
    // Whether the race (module 0) runs under the page.
    static bool inRace();
    // Texts 87 to 93, copied once so no frame builds a string.
    static SelvaEngine::String labels_[7];
};
