/*
 * Builds, runs and draws the sound and controls option pages as shared static state. initialize
 * loads the images and places the sliders, switches, buttons and touch areas from the canvas size
 * and the current GameData settings; release frees them and puts each handle back to kNoImage. The
 * handle functions pass a touch and its phase to the widgets and copy their values into GameData
 * at once, and volume changes go straight on to the sound system. The draw functions rebuild the
 * same geometry through Layout on each frame, and these four functions return early while their
 * page's first slider is null. drawSoundOptions also reads the button press flags and runs the
 * playlist picker across frames through the show_playlist and last_show_playlist pair.
 */
#include "MenuOptions.h"

#include <cstdio>

#include "ApplicationManager.h"
#include "FModSound.h"
#include "GameData.h"
#include "GameText.h"
#include "MVStat.h"
#include "MenuButton.h"
#include "MenuElements.h"
#include "PaintCanvas.h"
#include "TouchArea.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

// Handle value that means no image is loaded. Image passes it in as the starting handle, and
// release resets every font and image handle to it.
constexpr unsigned int kNoImage = 65535;

// Image resource ids passed to Image2DCreate. kControlBG is the first of six ids in a row that
// initialize loads, in order, into the steering images.
enum : unsigned short {
    kSubBackground = 113,
    kTrack = 114,
    kFill = 115,
    kSwitchOff = 119,
    kSwitchOn = 120,
    kSwitchBase = 122,
    kSeparator = 123,
    kButton = 128,
    kButtonPressed = 129,
    kKnob = 131,
    kControlBG = 134,
};

// Text ids. kFirstLabel starts seven ids in a row, copied into labels_ in the order of Label.
enum : int { kTextGameMusic = 85, kTextPicker = 86, kFirstLabel = 87 };
// Indexes into labels_: entry i holds text kFirstLabel + i.
enum Label : int { kMusic, kFx, kTilt, kTouch, kSensitivity, kGears, kThrottle };

// Sound category ids passed to enableCategory and setVolume.
constexpr int kMusicCategory = 1;
constexpr int kFxCategory = 2;

// The measures both pages share, in pixels of the current canvas.
struct Layout {
    // Example for a 1000x600 canvas: L = 85 and C = 830, so content runs from 85 to 915 with equal
    // side margins. M = 45 and M2 = 90 are half of 15% and all of 15% of the height. k is an
    // offset chosen by isRetinaDisplay and is subtracted from the y of the switch labels.
    explicit Layout(PaintCanvas const* canvas)
        : W(canvas->GetWidth()),
          H(canvas->GetHeight()),
          L(static_cast<int>(W * 0.17 * 0.5)),
          C(W - static_cast<int>(W * 0.17)),
          T(MenuElements::hp(72)),
          B(MenuElements::hp(110)),
          P(MenuElements::hp(16)),
          M(static_cast<int>(H * 0.15 * 0.5)),
          M2(static_cast<int>(H * 0.15)),
          k(GameData::isRetinaDisplay ? 19 : 9) {}
    int W, H, L, C, T, B, P, M, M2, k;
};

// Falls back to an empty string when no game text is loaded or the id has none, so a label always
// holds a string.
String TextOrEmpty(int id) {
    String const* text = GameData::gameText ? GameData::gameText->getText(id) : nullptr;
    return text ? String(*text, false) : String("", false);
}

// Loads image id into the canvas and returns its handle. The handle starts at kNoImage, and that
// value comes back if Image2DCreate leaves it unchanged.
unsigned int Image(PaintCanvas* canvas, unsigned short id) {
    unsigned int handle = kNoImage;
    canvas->Image2DCreate(id, handle);
    return handle;
}

// Paints the whole canvas opaque black, then restores the caller's colour so later draws keep
// their tint.
void FillBlack(PaintCanvas* canvas) {
    int const colour = canvas->GetColor();
    canvas->SetColor(0, 0, 0, 255);
    canvas->FillRectangle(0, 0, canvas->GetWidth(), canvas->GetHeight());
    canvas->SetColor(colour);
}

}  // namespace

// Start values of the shared state. release returns every one of them except labels_ to these
// values.
PaintCanvas* MenuOptions::Canvas = nullptr;
SelvaEngine::ApplicationManager* MenuOptions::app_manager = nullptr;
unsigned int MenuOptions::font_small = kNoImage;
unsigned int MenuOptions::font_headline = kNoImage;
unsigned int MenuOptions::imgSubBackground = kNoImage;
unsigned int MenuOptions::imgSeperatingLine = kNoImage;
unsigned int MenuOptions::imgControlBG = kNoImage;
unsigned int MenuOptions::imgControlHighlight = kNoImage;
unsigned int MenuOptions::imgControlAccelAdd = kNoImage;
unsigned int MenuOptions::imgControlTouch = kNoImage;
unsigned int MenuOptions::imgControlBrake = kNoImage;
unsigned int MenuOptions::imgControlGas = kNoImage;
std::unique_ptr<MenuSlider> MenuOptions::slVolMusic;
std::unique_ptr<MenuSlider> MenuOptions::slVolFX;
Array<MenuButton*> MenuOptions::menu_sound;
std::unique_ptr<MenuSlider> MenuOptions::slSensitivityAccel;
std::unique_ptr<MenuSwitch> MenuOptions::swManualGearShift;
std::unique_ptr<MenuSwitch> MenuOptions::swAutoGas;
std::unique_ptr<TouchArea> MenuOptions::taControlAccel;
std::unique_ptr<TouchArea> MenuOptions::taControlTouch;
bool MenuOptions::isTouchSteering = false;
int MenuOptions::yStartSubBox = 0;
int MenuOptions::yGear = 0;
int MenuOptions::yGas = 0;
bool MenuOptions::show_playlist = false;
bool MenuOptions::last_show_playlist = false;
String MenuOptions::labels_[7];

void MenuOptions::initialize(PaintCanvas* canvas, SelvaEngine::ApplicationManager* manager, unsigned int fontSmall,
                             unsigned int fontHeadline) {
    // Frees the widgets of an earlier call first, so a repeated initialize replaces the buttons in
    // menu_sound instead of adding to them.
    release();
    Canvas = canvas;
    app_manager = manager;
    font_small = fontSmall;
    font_headline = fontHeadline;
    for (int i = 0; i < 7; ++i) labels_[i] = TextOrEmpty(kFirstLabel + i);
    Layout const l(canvas);

    imgSubBackground = Image(canvas, kSubBackground);
    imgSeperatingLine = Image(canvas, kSeparator);
    // The sub box height also places the switches and the sensitivity slider further down.
    int const hSub = canvas->GetImage2DHeight(imgSubBackground);
    unsigned int const fill = Image(canvas, kFill);
    unsigned int const track = Image(canvas, kTrack);
    unsigned int const knob = Image(canvas, kKnob);

    // R is a quarter of the band between the top and bottom bars. The music slider sits one R into
    // it and the effects slider three R into it, each shifted by hp(10), which are the centres
    // drawSoundOptions uses for its two sub boxes. A 328-pixel band gives R = 82, so the offsets
    // are 82 and 246.
    int const R = static_cast<int>((l.H - l.B - l.T - l.M2) * 0.25);
    // Keeps the track short of the content's right edge by 4 * P + hp(100). MenuSlider draws its
    // value digits in that space, past the track's end.
    auto const SW = static_cast<short>(l.C - 4 * l.P - MenuElements::hp(100));
    // Sliders and their labels start two paddings inside the left margin.
    auto const SX = static_cast<short>(l.L + 2 * l.P);
    slVolMusic = std::make_unique<MenuSlider>(canvas, fontHeadline, SX,
                                              static_cast<short>(MenuElements::hp(10) + l.T + l.M + R), SW, fill,
                                              track, knob);
    // Volumes are kept in GameData as floats on the slider's 0 to 100 scale.
    slVolMusic->setValue(static_cast<int>(GameData::volumeMusic));
    slVolFX = std::make_unique<MenuSlider>(canvas, fontHeadline, SX,
                                           static_cast<short>(MenuElements::hp(10) + l.T + 3 * R + l.M), SW, fill,
                                           track, knob);
    slVolFX->setValue(static_cast<int>(GameData::volumeFx));

    unsigned int const button = Image(canvas, kButton);
    unsigned int const pressed = Image(canvas, kButtonPressed);
    int const bw = canvas->GetImage2DWidth(button);
    int const gap = static_cast<int>(bw * 0.02);
    // Centres the two buttons as a pair. With W 1000 and bw 200, gap is 4 and x0 = 100 + 298 =
    // 398; the second button gets 602, and both sit evenly around 500.
    int const x0 = bw / 2 + (l.W - 2 * bw - gap) / 2;
    int const by = MenuElements::getMenuButtonY();
    // The order matters: drawSoundOptions takes index 0 as the game music button and index 1 as
    // the picker.
    ArrayAdd(new MenuButton(canvas, TextOrEmpty(kTextGameMusic), fontSmall, x0, by, button, pressed), menu_sound);
    ArrayAdd(new MenuButton(canvas, TextOrEmpty(kTextPicker), fontSmall, x0 + gap + bw, by, button, pressed),
             menu_sound);

    // Fills the six steering handles from consecutive ids starting at kControlBG, so the pointer
    // order must match the id order.
    unsigned int* const steering[6] = {&imgControlBG,    &imgControlHighlight, &imgControlAccelAdd,
                                       &imgControlTouch, &imgControlBrake,     &imgControlGas};
    for (int i = 0; i < 6; ++i) *steering[i] = Image(canvas, static_cast<unsigned short>(kControlBG + i));

    // The two touch areas split the content width into a left (tilt) half and a right (touch) half
    // below the top bar. handleControlsOptions picks the steering mode by the area a touch lands
    // in.
    auto const areaW = TouchArea::clamp(l.C / 2);
    auto const areaH = TouchArea::clamp((l.H - l.T - l.M2) / 2);
    taControlAccel = std::make_unique<TouchArea>(0, TouchArea::clamp(l.L), TouchArea::clamp(l.T + l.M), areaW, areaH);
    taControlTouch =
        std::make_unique<TouchArea>(0, TouchArea::clamp(l.L + l.C / 2), TouchArea::clamp(l.T + l.M), areaW, areaH);
    // steer_mode 1 means touch steering and any other value means tilt. handleControlsOptions
    // writes back only 0 or 1.
    isTouchSteering = GameData::steer_mode == 1;

    unsigned int const base = Image(canvas, kSwitchBase);
    unsigned int const on = Image(canvas, kSwitchOn);
    unsigned int const off = Image(canvas, kSwitchOff);
    // The sub box's bottom edge sits P + M2 - M above the canvas bottom. yGear and yGas lie at a
    // quarter and three quarters of its height, and the switches and their labels are centred on
    // them.
    yStartSubBox = l.H - l.P - hSub - l.M2 + l.M;
    yGear = yStartSubBox + static_cast<int>(hSub * 0.25);
    yGas = yStartSubBox + static_cast<int>(hSub * 0.75);
    // Right-aligns the switches two paddings inside the content's right edge.
    auto const switchX = static_cast<short>(l.L + l.C - 2 * l.P - canvas->GetImage2DWidth(base));
    // A switch's y is its top, so taking off half the base height centres it on yGear or yGas.
    int const halfBase = canvas->GetImage2DHeight(base) / 2;
    swManualGearShift =
        std::make_unique<MenuSwitch>(canvas, switchX, static_cast<short>(yGear - halfBase), base, on, off);
    swManualGearShift->setState(GameData::manual_gear_change);
    swAutoGas = std::make_unique<MenuSwitch>(canvas, switchX, static_cast<short>(yGas - halfBase), base, on, off);
    swAutoGas->setState(GameData::auto_gas);

    // The sensitivity slider sits three paddings above the sub box and is 65% of half the content
    // width, so it stays inside the tilt column.
    slSensitivityAccel =
        std::make_unique<MenuSlider>(canvas, fontHeadline, SX, static_cast<short>(yStartSubBox - 3 * l.P),
                                     static_cast<short>(static_cast<int>(l.C / 2 * 0.65)), fill, track, knob);
    // Sensitivity reads 1 to 100. zeroBased must be cleared before setValue so the knob is placed
    // on that scale.
    slSensitivityAccel->zeroBased = false;
    slSensitivityAccel->setValue(GameData::controls_sensor_sensitivity);
    // Cleared so the picker state of an earlier session can't reopen the playlist.
    show_playlist = last_show_playlist = false;
}

void MenuOptions::release() {
    // The buttons are raw pointers owned here, so they are deleted before the array is emptied.
    for (unsigned int i = 0; i < menu_sound.length; ++i) delete menu_sound[static_cast<int>(i)];
    ArrayRemoveAll(menu_sound);
    slVolMusic.reset();
    slVolFX.reset();
    slSensitivityAccel.reset();
    swManualGearShift.reset();
    swAutoGas.reset();
    taControlAccel.reset();
    taControlTouch.reset();
    // With app_manager null, inRace answers false until the next initialize.
    Canvas = nullptr;
    app_manager = nullptr;
    for (unsigned int* image : {&font_small, &font_headline, &imgSubBackground, &imgSeperatingLine, &imgControlBG,
                                &imgControlHighlight, &imgControlAccelAdd, &imgControlTouch, &imgControlBrake,
                                &imgControlGas})
        *image = kNoImage;
    isTouchSteering = false;
    yStartSubBox = yGear = yGas = 0;
    show_playlist = last_show_playlist = false;
}

bool MenuOptions::inRace() { return app_manager && app_manager->GetCurrentApplicationModule() == 0; }

// Draws the sub background across the content width less one padding on each side, at the image's
// own height, with y as its top edge.
void MenuOptions::drawSubBox(int y, float alpha) {
    Layout const l(Canvas);
    Canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, 255));
    Canvas->DrawImage2D(imgSubBackground, l.L + l.P, y, l.C - 2 * l.P, Canvas->GetImage2DHeight(imgSubBackground), 0,
                        0, 0);
}

void MenuOptions::handleSoundOptions(int x, int y, signed char phase, SelvaEngine::ApplicationManager*) {
    if (!slVolMusic) return;
    FModSound* const sound = GameData::sound;
    // The old values are read from GameData before the update, so only a real change reaches the
    // sound system.
    int const oldMusic = static_cast<int>(GameData::volumeMusic);
    slVolMusic->update(x, y, phase);
    int const music = slVolMusic->getValue();
    GameData::volumeMusic = static_cast<float>(music);
    if (music != oldMusic && sound) {
        // Leaving 0 turns the music category back on and restarts the music, and inRace tells
        // StartGameMusic whether the race runs. Reaching 0 turns the category off. For example, 0
        // to 35 enables and restarts, 35 to 0 disables and sets volume 0, and 35 to 60 only
        // changes the volume.
        if (oldMusic == 0) {
            sound->enableCategory(kMusicCategory, true);
            GameData::StartGameMusic(false, inRace());
        } else if (music == 0) {
            sound->enableCategory(kMusicCategory, false);
        }
        // The sound system takes volume on a 0 to 1 scale, so 35 becomes 0.35.
        sound->setVolume(kMusicCategory, GameData::volumeMusic * 0.01f);
    }
    int const oldFx = static_cast<int>(GameData::volumeFx);
    slVolFX->update(x, y, phase);
    int const fx = slVolFX->getValue();
    GameData::volumeFx = static_cast<float>(fx);
    if (fx != oldFx && sound) sound->setVolume(kFxCategory, GameData::volumeFx * 0.01f);
    // The buttons only learn whether this is the end phase. Their press flags are read later, in
    // drawSoundOptions.
    for (unsigned int i = 0; i < menu_sound.length; ++i) menu_sound[static_cast<int>(i)]->update(x, y, phase == 2);
}

void MenuOptions::drawSoundOptions(float alpha) {
    if (!slVolMusic) return;
    // Relies on the order set in initialize: index 0 starts game music and index 1 opens the
    // picker.
    MenuButton* const gameMusic = menu_sound[0];
    MenuButton* const picker = menu_sound[1];
    if (gameMusic->wasPressed()) {
        MVStat_addAction("Start Game Music");
        GameData::StartGameMusic(true, inRace());
    }
    // The playlist opens one frame after the picker press. The press sets show_playlist after
    // last_show_playlist has been copied, and the next frame sees it newly set and sets
    // GameData::showPlaylist just once.
    if (show_playlist && !last_show_playlist) {
        GameData::showPlaylist = true;
        MVStat_addAction("Open Playlist");
    }
    last_show_playlist = show_playlist;
    if (picker->wasPressed()) {
        FillBlack(Canvas);
        std::printf("sndplaylist was pressed\n");
        show_playlist = true;
    }

    Layout const l(Canvas);
    // The buttons follow the bottom bar's slide-in offset for this alpha.
    int const buttonY = MenuElements::getMenuButtonY() + MenuElements::getBottomBarAnimOffset(alpha);
    gameMusic->y = picker->y = buttonY;
    MenuElements::drawRoundBoxSmall(alpha);
    MenuElements::drawBottomBar(alpha);
    int const hSub = Canvas->GetImage2DHeight(imgSubBackground);
    // The sub boxes are centred at one quarter and three quarters of this band, matching the
    // slider places chosen in initialize.
    int const band = l.H - l.B - l.T - l.M2;
    drawSubBox(l.T - hSub / 2 + l.M + static_cast<int>(band * 0.25), alpha);
    drawSubBox(l.T - hSub / 2 + l.M + static_cast<int>(band * 0.75), alpha);

    unsigned char const a = MenuElements::alphaByte(alpha, 255);
    Canvas->SetColor(255, 255, 255, a);
    slVolMusic->draw(alpha);
    // The colour is set again after each slider because the slider's draw sets its own, dimmed
    // when it is disabled.
    Canvas->SetColor(255, 255, 255, a);
    Canvas->DrawString(font_small, labels_[kMusic], l.L + 2 * l.P, slVolMusic->y - MenuElements::hp(45), false);
    slVolFX->draw(alpha);
    Canvas->SetColor(255, 255, 255, a);
    Canvas->DrawString(font_small, labels_[kFx], l.L + 2 * l.P, slVolFX->y - MenuElements::hp(45), false);
    gameMusic->draw(alpha);
    picker->draw(alpha);

    // While the picker is open, each frame asks CheckPlaylist whether it has closed, and a true
    // answer clears show_playlist. Otherwise CheckPlaylist is still polled on every frame of this
    // page.
    if (show_playlist && last_show_playlist) {
        show_playlist = !GameData::CheckPlaylist(false);
        // The picker is up: nothing of the page shows.
        FillBlack(Canvas);
    } else {
        GameData::CheckPlaylist(false);
    }
    if (GameData::sound) GameData::sound->updateAll(nullptr, nullptr, nullptr, nullptr);
}

void MenuOptions::handleControlsOptions(int x, int y, signed char phase) {
    if (!slSensitivityAccel) return;
    // The touch areas take clamped coordinates; the widgets take raw ones and clamp them
    // themselves.
    auto const px = TouchArea::clamp(x);
    auto const py = TouchArea::clamp(y);
    // A touch in either area switches the mode in any phase, including moves and ends. A touch in
    // neither area keeps the current mode.
    if (taControlAccel->isIn(px, py)) isTouchSteering = false;
    if (taControlTouch->isIn(px, py)) isTouchSteering = true;
    // Touch steering freezes the sensitivity slider and the auto-gas switch. The slider gets no
    // update, and both disabled flags make the widgets ignore input and draw dimmed.
    if (isTouchSteering) {
        slSensitivityAccel->enabled = false;
        swAutoGas->enabled = false;
    } else {
        slSensitivityAccel->update(x, y, phase);
        // The sensitivity is written to GameData on every call in tilt mode, whether or not it
        // changed.
        GameData::controls_sensor_sensitivity = slSensitivityAccel->getValue();
        slSensitivityAccel->enabled = true;
        swAutoGas->enabled = true;
    }
    GameData::steer_mode = isTouchSteering ? 1 : 0;
    swManualGearShift->update(x, y, phase);
    // The switch states go to GameData on every call, so a toggle made on a touch end is stored at
    // once.
    GameData::manual_gear_change = swManualGearShift->on;
    swAutoGas->update(x, y, phase);
    GameData::auto_gas = swAutoGas->on;
}

void MenuOptions::drawControlsOptions(float alpha, int) {
    if (!slSensitivityAccel) return;
    Layout const l(Canvas);
    MenuElements::drawRoundBoxBig(alpha);
    unsigned char const a = MenuElements::alphaByte(alpha, 255);
    Canvas->SetColor(255, 255, 255, a);
    // cL and cR are the centres of the tilt and touch columns, at a quarter and three quarters of
    // the content width.
    int const cL = static_cast<int>(l.C * 0.25) + l.L;
    int const cR = static_cast<int>(l.C * 0.75) + l.L;
    int const titleY = l.T + 2 * l.P + l.M;
    Canvas->DrawString(font_small, labels_[kTilt], cL - Canvas->GetTextWidth(font_small, labels_[kTilt]) / 2, titleY,
                       false);
    Canvas->DrawString(font_small, labels_[kTouch], cR - Canvas->GetTextWidth(font_small, labels_[kTouch]) / 2,
                       titleY, false);

    drawSubBox(yStartSubBox, alpha);
    int const hSub = Canvas->GetImage2DHeight(imgSubBackground);
    // The separator runs from one padding below the top area down to exactly yStartSubBox, so it
    // ends where the sub box begins.
    Canvas->DrawImage2D(imgSeperatingLine, l.L + l.C / 2, l.T + l.P + l.M, Canvas->GetImage2DWidth(imgSeperatingLine),
                        l.H - 2 * l.P - l.T - l.M2 - hSub, 0, 0, 0);

    // Image anchors: 4 horizontal centre, 1 left edge, 2 right edge; 0x10 top, 0x40 vertical centre.
    int const y0 = l.T + MenuElements::hp(100) + l.M;
    // The background's size places the side images at its left and right edges and the centre
    // icons at its middle.
    int const wBG = Canvas->GetImage2DWidth(imgControlBG);
    int const hBG = Canvas->GetImage2DHeight(imgControlBG);
    Canvas->DrawImage2D(imgControlBG, cL, y0, 0, 0x14);
    Canvas->DrawImage2D(imgControlAccelAdd, cL - wBG / 2, y0, 0, 0x44);
    Canvas->DrawImage2D(imgControlAccelAdd, cL + wBG / 2, y0 + hBG, Canvas->GetImage2DWidth(imgControlAccelAdd),
                        Canvas->GetImage2DHeight(imgControlAccelAdd), 0, 0x44, 3);
    Canvas->DrawImage2D(GameData::auto_gas ? imgControlBrake : imgControlGas, cL, y0 + hBG / 2, 0, 0x14);
    Canvas->DrawImage2D(imgControlBG, cR, y0, 0, 0x14);
    int const wTouch = Canvas->GetImage2DWidth(imgControlTouch);
    int const hTouch = Canvas->GetImage2DHeight(imgControlTouch);
    Canvas->DrawImage2D(imgControlTouch, cR, y0 + hBG / 2, 0, 0x41);
    Canvas->DrawImage2D(imgControlTouch, cR, y0 + hBG / 2, wTouch, hTouch, 0, 0x42, 1);

    // The highlight covers the chosen column at 180 of 255 opacity. It moves the moment a touch
    // enters the other area, because isTouchSteering changes in the handler.
    Canvas->SetColor(255, 255, 255, MenuElements::alphaByte(alpha, 180));
    Canvas->DrawImage2D(imgControlHighlight, isTouchSteering ? cR : cL, y0, 0, 0x14);

    // The sensitivity label sits hp(45) above the slider, the same spacing the sound page uses for
    // its labels.
    slSensitivityAccel->draw(alpha);
    Canvas->SetColor(255, 255, 255, a);
    Canvas->DrawString(font_small, labels_[kSensitivity], l.L + 2 * l.P, slSensitivityAccel->y - MenuElements::hp(45),
                       false);
    swManualGearShift->draw(alpha);
    Canvas->SetColor(255, 255, 255, a);
    // The switch labels line up with the switch centre lines, raised by the display-dependent k.
    Canvas->DrawString(font_small, labels_[kGears], l.L + 2 * l.P, yGear - l.k, false);
    swAutoGas->draw(alpha);
    Canvas->SetColor(255, 255, 255, a);
    Canvas->DrawString(font_small, labels_[kThrottle], l.L + 2 * l.P, yGas - l.k, false);
}
