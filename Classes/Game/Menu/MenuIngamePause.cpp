/*
 * Drives the in-race pause overlay. OnInitialize loads fonts, images, button rows and text boxes
 * over three calls (loadingStep 100, 70, 30, then 0), and every other entry point does nothing
 * until loadingStep reaches 0. Which page is on screen lives only in the bit set fader.status.
 * onStatusChange maps newly added page bits to the button row and text box in use. OnUpdate turns
 * presses into page requests or a leave with a command, while Touch, Headline and OnRender2D all
 * branch on the same bits. The race reads the outcome through getCurrentCommand and reopens the
 * overlay with reInit.
 */
#include "MenuIngamePause.h"

#include "ApplicationManager.h"
#include "GameData.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuOptions.h"
#include "Menu/OverlayKit.h"
#include "Menu/ScrollTextBox.h"
#include "PaintCanvas.h"
#include "SaveFile.h"

using SelvaEngine::String;

namespace {

// PAUSE_INTRO, PAUSE_CONTROLS_INFO, PAUSE_ASK_QUIT and PAUSE_ASK_RESTART
// (0x20|0x40|0x20000000|0x40000000): the pages that show a ScrollTextBox.
constexpr std::uint64_t kTextBoxPages = 0x60000060;
// The text-box pages plus PAUSE_LIST_MAIN and PAUSE_LIST_OPTIONS (0x8000000|0x10000000): every
// page that draws currentList.
constexpr std::uint64_t kButtonRowPages = 0x78000060;
// PAUSE_PAGE_SOUND|PAUSE_PAGE_CONTROLS: the two pages that MenuOptions draws and handles instead
// of a button row.
constexpr std::uint64_t kOptionPages = 0xC00000;
// PAUSE_LEAVE|PAUSE_ENTERING (0x8|0x10): set while the overlay animates in or out.
constexpr std::uint64_t kEnterOrLeave = 0x18;

// Slots of the headline texts; apart from the class's command names.
enum HeadlineSlot {
    // Slots 0 to 5 are filled in enum order from the ids array in OnInitialize, and slots 6 and 7
    // are each joined from two texts. kHeadNone is never written, so it stays an empty string.
    kHeadIntro,
    kHeadControls,
    kHeadMain,
    kHeadOptions,
    kHeadRestart,
    kHeadQuit,
    kHeadSound,
    kHeadControlsPage,
    kHeadNone
};

}  // namespace

// loadingStep 100 marks that nothing is loaded, and every pointer starts null so OnRelease can run
// before or without loading. The fader gets the fade-in, fade-out, leave and entering bits plus
// the combined fade mask, and this object as its screen.
MenuIngamePause::MenuIngamePause()
    : fader({PAUSE_FADE_IN, PAUSE_FADE_OUT, PAUSE_LEAVE, PAUSE_ENTERING, PAUSE_FADE_IN | PAUSE_FADE_OUT}, *this),
      loadingStep(100),
      currentList(nullptr),
      pauseList(nullptr),
      optionsList(nullptr),
      quitList(nullptr),
      restartList(nullptr),
      introOkList(nullptr),
      controlsOkList(nullptr),
      restartBox(nullptr),
      quitBox(nullptr),
      introBox(nullptr),
      controlsBox(nullptr),
      currentTextBox(nullptr),
      fontSmall(0),
      fontHeadline(0),
      backButton(nullptr),
      imgBack(0),
      imgBackPressed(0),
      imgButton(0),
      imgButtonPressed(0),
      currentCommand(kNone) {}

// Each call runs one loading step and returns what remains, which is 0 once done. Without a canvas
// it returns the current step unchanged, so loading waits until a canvas exists.
int MenuIngamePause::OnInitialize() {
    if (!canvas) return loadingStep;
    switch (loadingStep) {
        case 100: {
            fader.reset(manager);
            applicationData = manager ? manager->GetApplicationData() : nullptr;
            overlay::LoadFonts(canvas, fontSmall, fontHeadline);
            imgBack = overlay::Image(canvas, 103);
            imgBackPressed = overlay::Image(canvas, 104);
            imgButton = overlay::Image(canvas, 128);
            imgButtonPressed = overlay::Image(canvas, 129);
            int const x = MenuElements::hp(6) + canvas->GetImage2DWidth(imgBack) / 2;
            backButton = new MenuButton(canvas, overlay::Text(22), fontSmall, x, MenuElements::hp(72) / 2, imgBack,
                                        imgBackPressed, true);
            loadingStep = 70;
            break;
        }
        case 70: {
            // Button index order matters to OnUpdate: pauseList is 0 resume, 1 restart question, 2
            // options, 3 quit question, and the yes/no rows are 0 yes, 1 no. The two question rows
            // share one id array, but each MakeRow call builds its own row.
            int const pause[4] = {70, 71, 27, 72};
            int const options[2] = {29, 30};
            int const yesNo[2] = {50, 51};
            int const go[1] = {52};
            pauseList = overlay::MakeRow(canvas, pause, 4, fontSmall, imgButton, imgButtonPressed);
            optionsList = overlay::MakeRow(canvas, options, 2, fontSmall, imgButton, imgButtonPressed);
            restartList = overlay::MakeRow(canvas, yesNo, 2, fontSmall, imgButton, imgButtonPressed);
            quitList = overlay::MakeRow(canvas, yesNo, 2, fontSmall, imgButton, imgButtonPressed);
            introOkList = overlay::MakeRow(canvas, go, 1, fontSmall, imgButton, imgButtonPressed);
            controlsOkList = overlay::MakeRow(canvas, go, 1, fontSmall, imgButton, imgButtonPressed);
            loadingStep = 30;
            break;
        }
        case 30: {
            unsigned int const track = overlay::Image(canvas, 116);
            unsigned int const knob = overlay::Image(canvas, 118);
            unsigned int const knobPressed = overlay::Image(canvas, 117);
            int const W = canvas->GetWidth(), H = canvas->GetHeight();
            int const top = MenuElements::hp(72), bottom = MenuElements::hp(110);
            // The explanation boxes leave 16% of the width on each side and start 7.5% of the
            // height below the top offset. For W=1000, ex is 160 and ew is 680, spanning x 160 to
            // 840.
            int const ex = static_cast<int>(W * 0.32 * 0.5);
            int const ey = static_cast<int>(H * 0.15 * 0.5) + top;
            int const ew = W - static_cast<int>(W * 0.32);
            int const eh = H - bottom - top - static_cast<int>(H * 0.15);
            // race_type 1 picks text 19, race_type 2 picks 18, and any other value picks 17.
            int const raceText = GameData::race_type == 1 ? 19 : GameData::race_type == 2 ? 18 : 17;
            introBox = new ScrollTextBox(canvas, overlay::Text(raceText), fontSmall, ex, ey, ew, eh, track, knob,
                                         knobPressed, false);
            // The controls notes built here are rebuilt each time PAUSE_CONTROLS_INFO is added, so
            // GameData changes made in between show up.
            controlsBox = new ScrollTextBox(canvas, getUpdatedControlsText(), fontSmall, ex, ey, ew, eh, track, knob,
                                            knobPressed, false);
            int const qh = MenuElements::hp(270);
            // Question boxes are half the width and centred: W=1000 gives qx 250 and qw 500. qy
            // centres their hp(270) height between the top and bottom offsets.
            int const qx = static_cast<int>(W * 0.5 * 0.5);
            int const qy = top + (H - top - bottom - qh) / 2;
            int const qw = W - static_cast<int>(W * 0.5);
            restartBox = new ScrollTextBox(canvas, overlay::Text(73), fontSmall, qx, qy, qw, qh, track, knob,
                                           knobPressed, true);
            quitBox = new ScrollTextBox(canvas, overlay::Text(74), fontSmall, qx, qy, qw, qh, track, knob, knobPressed,
                                        true);
            MenuOptions::initialize(canvas, manager, fontSmall, fontHeadline);
            int const ids[6] = {75, 29, 76, 27, 71, 72};
            for (int i = 0; i < 6; ++i) headlines[i] = overlay::Text(ids[i]);
            String const dash(" - ", false);
            headlines[kHeadSound] = overlay::Text(27) + dash + overlay::Text(30);
            headlines[kHeadControlsPage] = overlay::Text(27) + dash + overlay::Text(29);
            // Loading ends by opening the pause page the same way reInit does with neither flag.
            // The whole status is set and announced with removed 0, so onStatusChange selects
            // pauseList and starts the entering fade.
            fader.activeTouch = nullptr;
            currentCommand = kNone;
            fader.status = PAUSE_LIST_MAIN | PAUSE_ENTERING;
            onStatusChange(fader.status, 0);
            loadingStep = 0;
            break;
        }
        default: break;
    }
    return loadingStep;
}

// Frees what OnInitialize made and nulls the box and back button pointers, so the destructor's
// call after an explicit release does not delete them twice.
void MenuIngamePause::OnRelease() {
    for (Array<MenuButton*>** row : {&pauseList, &optionsList, &quitList, &restartList, &introOkList, &controlsOkList}) {
        overlay::DeleteRow(*row);
    }
    for (ScrollTextBox** box : {&restartBox, &quitBox, &introBox, &controlsBox}) {
        delete *box;
        *box = nullptr;
    }
    currentList = nullptr;
    currentTextBox = nullptr;
    delete backButton;
    backButton = nullptr;
    // Canvas resources are released only if loading had started. Resetting to 100 makes the next
    // OnInitialize start over from the first step.
    bool const loaded = loadingStep != 100;
    loadingStep = 100;
    if (loaded && canvas) canvas->ReleaseAllResources();
}

// Ignored until loading is complete, since it uses backButton and the text boxes. intro wins over
// controlsInfo; with neither flag, the pause page opens.
void MenuIngamePause::reInit(bool intro, bool controlsInfo) {
    if (loadingStep != 0) return;
    fader.activeTouch = nullptr;
    currentCommand = kNone;
    // An explanation left without its go button must not leave the back button off.
    backButton->setActive(true);
    fader.status = intro ? (PAUSE_INTRO | PAUSE_ENTERING)
                         : controlsInfo ? (PAUSE_CONTROLS_INFO | PAUSE_ENTERING) : (PAUSE_LIST_MAIN | PAUSE_ENTERING);
    onStatusChange(fader.status, 0);
}

int MenuIngamePause::getCurrentCommand() const { return (fader.status & PAUSE_LEAVE) ? kNone : currentCommand; }

// Only added bits choose state: a page's bit sets currentList and, for text-box pages,
// currentTextBox. Pages without a text box leave currentTextBox as it was. It is used only under
// kTextBoxPages, so a stale value is never drawn or updated.
void MenuIngamePause::onStatusChange(std::uint64_t added, std::uint64_t removed) {
    if (added & PAUSE_INTRO) {
        currentList = introOkList;
        currentTextBox = introBox;
        // The explanation pages close only through their go button; OnUpdate reactivates the back
        // button when that is pressed.
        backButton->setActive(false);
    }
    if (added & PAUSE_CONTROLS_INFO) {
        currentList = controlsOkList;
        currentTextBox = controlsBox;
        // The notes are rebuilt on each entry, so settings changed since loading are reflected.
        controlsBox->setText(getUpdatedControlsText(), fontSmall, false);
        backButton->setActive(false);
    }
    if (added & PAUSE_LIST_MAIN) currentList = pauseList;
    if (added & PAUSE_LIST_OPTIONS) currentList = optionsList;
    if (added & PAUSE_ASK_RESTART) {
        currentList = restartList;
        currentTextBox = restartBox;
    }
    if (added & PAUSE_ASK_QUIT) {
        currentList = quitList;
        currentTextBox = quitBox;
    }
    // The box's reInit runs each time one of its pages is entered, not on every status change.
    if ((added & kTextBoxPages) && currentTextBox) currentTextBox->reInit();
    if (added & PAUSE_FADE_IN) fader.fadeInAdded();
    if (added & PAUSE_FADE_OUT) fader.fadeOutAdded();
    if (added & PAUSE_ENTERING) fader.enteringAdded();
    if (added & PAUSE_LEAVE) fader.leaveAdded();
    // Settings changed on the option pages are saved whenever the options list is left.
    if (removed & PAUSE_LIST_OPTIONS) RecordStoreWrite();
}

// Leaves with the page bit still set, so the page keeps drawing and its headline stays while the
// slow fade runs.
void MenuIngamePause::StartLeave(int command) {
    fader.fadeSpeed = PageFader::kSlow;
    fader.add(PAUSE_LEAVE);
    currentCommand = command;
}

// Unlike StartLeave, this drops the page bit at once and keeps the current fade speed. The page's
// buttons stop being drawn and polled, and Headline falls to the empty slot. Because the status is
// written directly, onStatusChange is called by hand with LEAVE added and the page removed.
void MenuIngamePause::LeaveFrom(std::uint64_t page, int command) {
    fader.status = (fader.status & ~page) | PAUSE_LEAVE;
    onStatusChange(PAUSE_LEAVE, page);
    currentCommand = command;
}

void MenuIngamePause::OnUpdate() {
    if (loadingStep != 0) return;
    fader.step();
    std::uint64_t const s = fader.status;
    // While entering or leaving, the back button follows the top bar's animation offset for the
    // current alpha; otherwise it rests at its normal y.
    backButton->y = MenuElements::getBackButtonY() + ((s & kEnterOrLeave) ? MenuElements::getTopBarAnimOffset(fader.alpha) : 0);
    int const ms = manager ? static_cast<int>(manager->GetElapsedTimeMillis()) : 0;
    // Elapsed milliseconds reach the scrolling text box only on text-box pages.
    if ((s & kTextBoxPages) && currentTextBox) currentTextBox->update(ms);
    overlay::PlaceRow(currentList, fader.menuButtonY());
    // Back is handled before the page dispatch, and page is read again after it. A back press on
    // the pause page clears PAUSE_LIST_MAIN through LeaveFrom, so the main row is not checked in
    // the same frame.
    if (backButton->wasPressed()) SetBackReference();

    // Treats a missing row, or an index past its length, as not pressed.
    auto pressed = [](Array<MenuButton*>* row, unsigned i) { return row && i < row->length && row->elements[i]->wasPressed(); };
    std::uint64_t const page = fader.status;
    // Only the first page bit set in this order is served each frame.
    if (page & PAUSE_INTRO) {
        if (pressed(introOkList, 0)) {
            StartLeave(kGoOn);
            // The back button was switched off when the explanation opened and is switched on
            // again for whatever page follows.
            backButton->setActive(true);
        }
    } else if (page & PAUSE_CONTROLS_INFO) {
        if (pressed(controlsOkList, 0)) {
            StartLeave(kGoOn);
            backButton->setActive(true);
        }
    } else if (page & PAUSE_LIST_MAIN) {
        if (pressed(pauseList, 0)) StartLeave(kGoOn);
        if (pressed(pauseList, 1)) fader.requestPage(PAUSE_ASK_RESTART, PAUSE_LIST_MAIN);
        if (pressed(pauseList, 2)) fader.requestPage(PAUSE_LIST_OPTIONS, PAUSE_LIST_MAIN);
        if (pressed(pauseList, 3)) fader.requestPage(PAUSE_ASK_QUIT, PAUSE_LIST_MAIN);
    } else if (page & PAUSE_LIST_OPTIONS) {
        // In the options row, index 1 opens the sound page and index 0 the controls page.
        if (pressed(optionsList, 1)) fader.requestPage(PAUSE_PAGE_SOUND, PAUSE_LIST_OPTIONS);
        if (pressed(optionsList, 0)) fader.requestPage(PAUSE_PAGE_CONTROLS, PAUSE_LIST_OPTIONS);
    } else if (page & PAUSE_ASK_RESTART) {
        // Yes leaves with the command; no returns to the pause page.
        if (pressed(restartList, 0)) LeaveFrom(PAUSE_ASK_RESTART, kRestart);
        if (pressed(restartList, 1)) fader.requestPage(PAUSE_LIST_MAIN, PAUSE_ASK_RESTART);
    } else if (page & PAUSE_ASK_QUIT) {
        if (pressed(quitList, 0)) LeaveFrom(PAUSE_ASK_QUIT, kQuit);
        if (pressed(quitList, 1)) fader.requestPage(PAUSE_LIST_MAIN, PAUSE_ASK_QUIT);
    }
}

// Back from the main list resumes the race. From options or a question it returns to the main
// list, and from the sound or controls page it returns to options. The explanation pages have no
// back step; the back button is inactive and undrawn there.
void MenuIngamePause::SetBackReference() {
    if (fader.status & PAUSE_LIST_MAIN) LeaveFrom(PAUSE_LIST_MAIN, kGoOn);
    for (std::uint64_t page : {PAUSE_LIST_OPTIONS, PAUSE_ASK_RESTART, PAUSE_ASK_QUIT}) {
        if (fader.status & page) fader.requestPage(PAUSE_LIST_MAIN, page);
    }
    for (std::uint64_t page : {PAUSE_PAGE_SOUND, PAUSE_PAGE_CONTROLS}) {
        if (fader.status & page) fader.requestPage(PAUSE_LIST_OPTIONS, page);
    }
}

void MenuIngamePause::OnTouchBegin(int x, int y, void* touch) {
    if (loadingStep == 0 && fader.touchBegin(touch)) Touch(x, y, 0);
}

void MenuIngamePause::OnTouchMove(int x, int y, void* touch) {
    if (loadingStep == 0 && fader.touchMove(touch)) Touch(x, y, 1);
}

void MenuIngamePause::OnTouchEnd(int x, int y, void* touch) {
    if (loadingStep == 0 && fader.touchEnd(touch)) Touch(x, y, 2);
}

// Phase 2 counts as a release for the buttons. On text-box pages the box sees every phase, and the
// back button sees every touch. The option pages route the touch to MenuOptions; otherwise the
// current row gets it.
void MenuIngamePause::Touch(int x, int y, signed char phase) {
    std::uint64_t const s = fader.status;
    bool const released = phase == 2;
    if ((s & kTextBoxPages) && currentTextBox) currentTextBox->userInteraction(x, y, phase);
    backButton->update(x, y, released);
    if (s & PAUSE_PAGE_SOUND) {
        MenuOptions::handleSoundOptions(x, y, phase, manager);
    } else if (s & PAUSE_PAGE_CONTROLS) {
        MenuOptions::handleControlsOptions(x, y, phase);
    } else {
        overlay::UpdateRow(currentList, x, y, released);
    }
}

// The checks run in a fixed order, so if two page bits were set, the earlier one's headline wins.
String const& MenuIngamePause::Headline() const {
    std::uint64_t const s = fader.status;
    if (s & PAUSE_INTRO) return headlines[kHeadIntro];
    if (s & PAUSE_CONTROLS_INFO) return headlines[kHeadControls];
    if (s & PAUSE_LIST_MAIN) return headlines[kHeadMain];
    if (s & PAUSE_LIST_OPTIONS) return headlines[kHeadOptions];
    if (s & PAUSE_ASK_RESTART) return headlines[kHeadRestart];
    if (s & PAUSE_ASK_QUIT) return headlines[kHeadQuit];
    if (s & PAUSE_PAGE_CONTROLS) return headlines[kHeadControlsPage];
    if (s & PAUSE_PAGE_SOUND) return headlines[kHeadSound];
    // A yes or back leaves with no page: the closing fade shows no headline.
    return headlines[kHeadNone];
}

// The top bar and back button stay opaque on a page and fade with alpha only while entering or
// leaving. The bottom bar is left out on the option pages.
void MenuIngamePause::OnRender2D() {
    if (loadingStep != 0 || !canvas) return;
    std::uint64_t const s = fader.status;
    float const alpha = fader.alpha;
    bool const moving = (s & kEnterOrLeave) != 0;
    float const barAlpha = moving ? alpha : 1.0f;
    canvas->Begin2d();
    MenuElements::drawBackgroundGlow(alpha);
    if (!(s & kOptionPages)) MenuElements::drawBottomBar(alpha);
    MenuElements::drawTopBar(barAlpha);
    // The explanation pages show no back button.
    if (!(s & (PAUSE_INTRO | PAUSE_CONTROLS_INFO))) backButton->draw(barAlpha);
    String const& headline = Headline();
    if (headline.length > 0) {
        // On the option pages the last flag is always true; elsewhere it is true only when not
        // entering or leaving.
        MenuElements::drawHeadline(fontHeadline, headline, alpha, (s & kOptionPages) ? true : !moving);
    }
    if ((s & kTextBoxPages) && currentTextBox) currentTextBox->draw(alpha);
    if (s & kButtonRowPages) overlay::DrawRow(currentList, alpha);
    if (s & PAUSE_PAGE_SOUND) MenuOptions::drawSoundOptions(alpha);
    if (s & PAUSE_PAGE_CONTROLS) {
        MenuOptions::drawControlsOptions(alpha, manager ? static_cast<int>(manager->GetElapsedTimeMillis()) : 0);
    }
    // Restart, and closing the race explanation, cover the screen with black as alpha falls: alpha
    // 1 gives 0 and alpha 0.25 gives 191. Quit instead fades the menu background in by the same
    // amount.
    if (currentCommand == kRestart || ((s & PAUSE_INTRO) && (s & PAUSE_LEAVE))) {
        overlay::FillBlack(canvas, static_cast<int>((1.0f - alpha) * 255.0f));
    } else if (currentCommand == kQuit) {
        MenuElements::drawBackground(1.0f - alpha);
    }
    canvas->End2d();
}

// Gives up to three lines, one each for steering, gas and gearing, each followed by a newline. A
// setting whose note was already shown adds nothing, and a steer_mode other than 0 or 1 adds no
// steering line, so the result can be empty.
String MenuIngamePause::getUpdatedControlsText() {
    String text("", false);
    String const newline("\n", false);
    auto note = [&](int id) { text += overlay::Text(id) + newline; };
    if (GameData::steer_mode == 1 && !GameData::showed_tutorial_control_digital) {
        note(211);
    } else if (GameData::steer_mode == 0 && !GameData::showed_tutorial_control_accel) {
        note(210);
    }
    if (GameData::auto_gas && !GameData::showed_tutorial_control_auto_gas_on) {
        note(209);
    } else if (!GameData::auto_gas && !GameData::showed_tutorial_control_auto_gas_off) {
        note(208);
    }
    if (GameData::manual_gear_change && !GameData::showed_tutorial_control_man_gear_on) {
        note(206);
    } else if (!GameData::manual_gear_change && !GameData::showed_tutorial_control_man_gear_off) {
        note(207);
    }
    return text;
}
