/*
 * Shows the end-of-run overlay: the run's time, the record, and three buttons for race again,
 * leave and the leaderboard. OnInitialize loads over three calls (loadingStep 100, 70, 30), and
 * the last call runs reInit. reInit clears the figures, so setInformation must follow it. OnUpdate
 * turns the first two buttons into a leave with a command, which the race reads through
 * getCurrentCommand. The third opens the leaderboard, which waits across frames for a login when
 * none exists.
 */
#include "MenuIngameResults.h"

#include "ApplicationManager.h"
#include "GameData.h"
#include "MVStat.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "Menu/MenuOptions.h"
#include "Menu/OverlayKit.h"
#include "PaintCanvas.h"
#include "Race/GUI.h"
#include "SVCommunityToolsCpp.h"

using SelvaEngine::String;

namespace {

// RESULTS_LEAVE|RESULTS_ENTERING (0x8|0x10): set while the overlay animates in or out.
constexpr std::uint64_t kEnterOrLeave = 0x18;
// Indices into texts: the six loaded ids fill kHeadline to kNoTime in order, and kTemplate holds a
// fixed time string used only for measuring width.
enum Text { kHeadline, kNewRecord, kNoRecord, kTimeLabel, kRecordLabel, kNoTime, kTemplate };

}  // namespace

// loadingStep 100 means nothing is loaded. leaderboardPending set means a login was started and
// the board should open once it succeeds. gui starts null, and DrawFigures skips the times until
// it is set.
MenuIngameResults::MenuIngameResults()
    : fader({RESULTS_FADE_IN, RESULTS_FADE_OUT, RESULTS_LEAVE, RESULTS_ENTERING, RESULTS_FADE_IN | RESULTS_FADE_OUT},
            *this),
      loadingStep(100),
      buttonList(nullptr),
      fontSmall(0),
      fontHeadline(0),
      imgButton(0),
      imgButtonPressed(0),
      imgSeparator(0),
      currentCommand(kNone),
      newRecord(false),
      runTime(0),
      recordTime(0),
      gui(nullptr),
      leaderboardPending(false) {}

// Runs one step per call and returns 0 once done; without a canvas, the step is returned
// unchanged.
int MenuIngameResults::OnInitialize() {
    if (!canvas) return loadingStep;
    switch (loadingStep) {
        case 100:
            fader.reset(manager);
            applicationData = manager ? manager->GetApplicationData() : nullptr;
            overlay::LoadFonts(canvas, fontSmall, fontHeadline);
            imgButton = overlay::Image(canvas, 128);
            imgButtonPressed = overlay::Image(canvas, 129);
            imgSeparator = overlay::Image(canvas, 110);
            loadingStep = 70;
            break;
        case 70: {
            int const ids[3] = {77, 78, 79};
            buttonList = overlay::MakeRow(canvas, ids, 3, fontSmall, imgButton, imgButtonPressed);
            loadingStep = 30;
            break;
        }
        case 30: {
            MenuOptions::initialize(canvas, manager, fontSmall, fontHeadline);
            int const ids[6] = {80, 81, 82, 83, 84, 218};
            for (int i = 0; i < 6; ++i) texts[i] = overlay::Text(ids[i]);
            // Never drawn; its width right-aligns both times at the same x.
            texts[kTemplate] = String("00:00:00", false);
            loadingStep = 0;
            reInit();
            break;
        }
        default: break;
    }
    return loadingStep;
}

// Canvas resources are released only if loading started, and 100 makes the next OnInitialize start
// over.
void MenuIngameResults::OnRelease() {
    overlay::DeleteRow(buttonList);
    bool const loaded = loadingStep != 100;
    loadingStep = 100;
    if (loaded && canvas) canvas->ReleaseAllResources();
}

void MenuIngameResults::reInit() {
    fader.activeTouch = nullptr;
    currentCommand = kNone;
    newRecord = false;
    runTime = 0;
    recordTime = 0;
    fader.status = RESULTS_PAGE | RESULTS_ENTERING;
    onStatusChange(fader.status, 0);
}

// Stores the figures that DrawFigures shows; call this after reInit, which zeroes them.
void MenuIngameResults::setInformation(unsigned int time, unsigned int record, bool isNewRecord) {
    runTime = time;
    recordTime = record;
    newRecord = isNewRecord;
}

int MenuIngameResults::getCurrentCommand() const {
    return (fader.status & RESULTS_LEAVE) ? kNone : currentCommand;
}

void MenuIngameResults::onStatusChange(std::uint64_t added, std::uint64_t) {
    if (added & RESULTS_FADE_IN) fader.fadeInAdded();
    if (added & RESULTS_FADE_OUT) fader.fadeOutAdded();
    if (added & RESULTS_ENTERING) fader.enteringAdded();
    if (added & RESULTS_LEAVE) fader.leaveAdded();
}

// Reports scores, then opens the board for this race type and car: race_type 2 with current_car 3
// opens page 15. Other race types open without a page.
void MenuIngameResults::ShowLeaderboard() {
    GameData::reportLeaderboards();
    GameData::startGameCenter = true;
    // Boards exist for the time trial, the slalom and the brake test only.
    if (GameData::race_type >= 0 && GameData::race_type <= 2) {
        SVCommunityToolsCpp::LaunchGameCenterWithLeaderboardPage(GameData::race_type * 6 + GameData::current_car);
    } else {
        SVCommunityToolsCpp::LaunchGameCenterWithLeaderboardPage();
    }
}

// Without a login, this starts one and marks the board pending for OnUpdate; the board opens here
// only when a login already holds.
void MenuIngameResults::OpenLeaderboard() {
    MVStat_addAction("View Ranking");
    MVStat_addAction("Game Center");
    if (!SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
        SVCommunityToolsCpp::SetAllowedOrientations(3);
        SVCommunityToolsCpp::SetStartOrientation(static_cast<int>(canvas->GetGameOrientation()));
        SVCommunityToolsCpp::StartGameCenter();
        GameData::communityToolsStartedOnce = true;
        leaderboardPending = true;
    }
    if (SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
        // A login that completed at once must not open the board a second time.
        leaderboardPending = false;
        ShowLeaderboard();
    }
}

void MenuIngameResults::OnUpdate() {
    if (loadingStep != 0) return;
    // Opens the board once a pending login completes, clearing the flag first so the board opens
    // only once.
    if (leaderboardPending && SVCommunityToolsCpp::IsGCPlayerLoggedIn()) {
        leaderboardPending = false;
        ShowLeaderboard();
    }
    fader.step();
    overlay::PlaceRow(buttonList, fader.menuButtonY());
    // The buttons act only while the page bit is set, so presses during leaving are ignored.
    // Indices 0 to 2 rely on the three-button row built at loading.
    if (!(fader.status & RESULTS_PAGE)) return;
    if (buttonList->elements[0]->wasPressed()) {
        fader.fadeSpeed = PageFader::kSlow;
        fader.add(RESULTS_LEAVE);
        currentCommand = kRaceAgain;
    }
    if (buttonList->elements[1]->wasPressed()) {
        fader.fadeSpeed = PageFader::kSlow;
        fader.add(RESULTS_LEAVE);
        currentCommand = kLeave;
    }
    if (buttonList->elements[2]->wasPressed()) OpenLeaderboard();
}

void MenuIngameResults::OnTouchBegin(int x, int y, void* touch) {
    if (loadingStep == 0 && fader.touchBegin(touch)) overlay::UpdateRow(buttonList, x, y, false);
}

void MenuIngameResults::OnTouchMove(int x, int y, void* touch) {
    if (loadingStep == 0 && fader.touchMove(touch)) overlay::UpdateRow(buttonList, x, y, false);
}

void MenuIngameResults::OnTouchEnd(int x, int y, void* touch) {
    // Only the end phase counts as a release.
    if (loadingStep == 0 && fader.touchEnd(touch)) overlay::UpdateRow(buttonList, x, y, true);
}

// Columns keep 8.5% of the width plus hp(80) on each side. top centres an hp(190)-high block
// between the top and bottom offsets. Text alpha is alpha squared, so alpha 0.5 gives 63 of 255.
void MenuIngameResults::DrawFigures(float alpha) {
    int const W = canvas->GetWidth(), H = canvas->GetHeight();
    int const left = static_cast<int>(W * 0.17 * 0.5) + MenuElements::hp(80);
    int const right = W - left;
    int const top = MenuElements::hp(72) + static_cast<int>(H * 0.15 * 0.5) +
                    (H - MenuElements::hp(110) - MenuElements::hp(190) - MenuElements::hp(72) -
                     static_cast<int>(H * 0.15)) /
                        2;
    int const a = static_cast<int>(alpha * alpha * 255.0f);
    // The record and non-record colours differ only above the low byte, which carries the alpha.
    int const colour = static_cast<int>((newRecord ? 0x00FF0000u : 0xFF000000u) | static_cast<unsigned>(a));
    int const white = static_cast<int>(0xFFFFFF00u | static_cast<unsigned>(a));
    int const timeX = right - canvas->GetTextWidth(fontSmall, texts[kTemplate]);

    canvas->SetColor(colour);
    canvas->DrawString(fontSmall, texts[newRecord ? kNewRecord : kNoRecord], left, top, true);
    int const row2 = top + MenuElements::hp(85);
    canvas->DrawString(fontSmall, texts[kTimeLabel], left, row2, true);
    // With no new record and a run time of 0, the no-time text is drawn right-aligned instead of a
    // time.
    if (!newRecord && runTime == 0) {
        canvas->DrawString(fontSmall, texts[kNoTime], right - canvas->GetTextWidth(fontSmall, texts[kNoTime]), row2,
                           true);
    } else if (gui) {
        gui->DrawTimes(static_cast<int>(runTime), timeX, row2, colour, true, fontSmall, false, false, true);
    }
    canvas->SetColor(white);
    int const row3 = top + MenuElements::hp(139);
    canvas->DrawString(fontSmall, texts[kRecordLabel], left, row3, true);
    // A record of all bits means there is none, and it draws as 0.
    unsigned const record = recordTime == 0xFFFFFFFFu ? 0u : recordTime;
    if (gui) gui->DrawTimes(static_cast<int>(record), timeX, row3, white, true, fontSmall, false, false, true);
    canvas->SetColor(white);
    int const sh = canvas->GetImage2DHeight(imgSeparator);
    // One separator sits between the first row and the time row, and one under the record row.
    for (int y : {top + MenuElements::hp(55), top + MenuElements::hp(190)}) {
        canvas->DrawImage2D(imgSeparator, left + MenuElements::hp(5), y, right - left, sh, 0, 0, 0);
    }
}

void MenuIngameResults::OnRender2D() {
    if (loadingStep != 0 || !canvas) return;
    std::uint64_t const s = fader.status;
    float const alpha = fader.alpha;
    bool const moving = (s & kEnterOrLeave) != 0;
    canvas->Begin2d();
    // Racing again draws the background over black with falling alpha, so the screen ends black.
    // Otherwise the background stays full while leaving.
    if (currentCommand == kRaceAgain) {
        canvas->SetColor(static_cast<int>(0x000000FFu));
        canvas->FillRectangle(0, 0, canvas->GetWidth(), canvas->GetHeight());
        MenuElements::drawBackground(alpha);
    } else {
        MenuElements::drawBackground((s & RESULTS_LEAVE) ? 1.0f : alpha);
    }
    MenuElements::drawBottomBar(alpha);
    MenuElements::drawTopBar(moving ? alpha : 1.0f);
    // The headline and buttons appear only while the page is up; the box and figures stay through
    // the leaving fade.
    if (s & RESULTS_PAGE) MenuElements::drawHeadline(fontHeadline, texts[kHeadline], alpha, !moving);
    MenuElements::drawRoundBoxSmall(alpha);
    DrawFigures(alpha);
    if (s & RESULTS_PAGE) overlay::DrawRow(buttonList, alpha);
    canvas->End2d();
}
