// The showroom's menu pass over the scene.
#include "CarData.h"
#include "GameData.h"
#include "GameText.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuElements.h"
#include "Menu/ScrollTextBox.h"
#include "Menu/ScrollableTouchItemList.h"
#include "ModCarConfig.h"
#include "PaintCanvas.h"

#include <algorithm>

using SelvaEngine::String;

namespace {

int hp(int n) { return MenuElements::hp(n); }

unsigned char Opacity(float alpha, int scale) { return MenuElements::alphaByte(alpha, scale); }

}  // namespace

// Draws the menu layer over the 3D scene in back-to-front order: flash, background and veil, then
// bars, side panel, page content, back button, main-page extras and the page's buttons. The early
// returns leave nothing drawn in the photo frame, only the background while a module switch is
// requested, and only the fill layers while hidden.
void ModCarConfig::OnRender2D() {
    std::uint32_t const s = status();
    // The frame with the photo bit is grabbed as it is: the scene alone. The
    // frame after it saves the picture.
    if (s & kPhoto) {
        // The first photo frame only sets the flag; in a later one with the flag already set, the
        // bit is handed to the fader for removal.
        if (photoFrameShown) fader.remove(kPhoto);
        photoFrameShown = true;
        return;
    }
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    float const alpha = fader.alpha;
    bool const moving = (s & (kEntering | kLeave)) != 0;
    std::uint64_t const pending = fader.pendingAdd | fader.pendingRemove;
    // Steady means no entering or leaving and no pending change to kHidden; then the top bar, logo
    // and headlines draw at full strength instead of at the fade alpha.
    bool const steady = !moving && !(pending & kHidden);
    bool const sideSteady = !moving && !(pending & kSidePages);
    canvas->Begin2d();
    // The flash comes before the early returns, so it also shows while a switch is requested.
    if (s & kFlash) {
        canvas->SetColor(255, 255, 255, Opacity(flashAlpha, 255));
        canvas->FillRectangle(0, 0, W, H);
    }
    if (fader.switchRequested) {
        MenuElements::drawBackground(1.0f);
        canvas->End2d();
        return;
    }
    // While entering or leaving, the background fades against the menus: at alpha 0.25 it draws at
    // 0.75.
    if (moving) MenuElements::drawBackground(1.0f - alpha);
    if (s & kVeilPages) {
        canvas->SetColor(255, 255, 255, Opacity(alpha, 100));
        canvas->FillRectangle(0, 0, W, H);
    }
    canvas->SetColor(static_cast<int>(0xFFFFFFFFu));
    // Hidden pages keep only the flash, background and veil drawn above.
    if (s & kHidden) {
        canvas->End2d();
        return;
    }
    MenuElements::drawTopBar(steady ? 1.0f : alpha);
    canvas->SetColor(255, 255, 255, steady ? 255 : Opacity(alpha, 255));
    canvas->DrawImage2D(imgLogo, hp(15), hp(6), 0x12, 0x12);
    if (!(s & kNoBottomBar)) MenuElements::drawBottomBar(alpha);
    if (s & kPhotoBox) photoBox->draw(alpha);
    if (!(s & kOverlayPages)) {
        int const bw = ImageW(imgPhoto) + 2 * hp(22);
        float const side = sideSteady ? 1.0f : alpha;
        // The box is 2*bw wide and slides in from the left: with bw 100, side 0 puts it at
        // -200..0, off screen, and side 1 at -100..100, showing half of it.
        MenuElements::drawRoundBoxCustom(static_cast<int>(static_cast<float>(-2 * bw) + static_cast<float>(bw) * side),
                                         hp(72) - hp(18) + static_cast<int>(static_cast<float>(H) * 0.15f * 0.5f),
                                         2 * bw, 2 * ImageH(imgPhoto) + 3 * hp(18), side);
        photoButton->draw(side);
        videoButton->draw(side);
    }
    if (s & kMain) {
        int const language = GameText::getLanguage();
        // The name sits centred between the back button and the brand logo at
        // the right. A name too long for that drops to the text font and, if
        // still too long, centres in the free gap instead of on the screen.
        int const gap = hp(10);
        int const left = hp(6) + ImageW(imgBack) + gap;
        int const right = W - hp(15) - ImageW(imgLogo) - gap;
        // Twice the shorter distance from the screen centre to either bound, so a centred name
        // clears both: W 960, left 100 and right 800 give 2 * min(380, 320) = 640.
        int const room = 2 * std::min(W / 2 - left, right - W / 2);
        bool const small = ((language == 10 || language == 11) && brand == 4) ||
                           canvas->GetTextWidth(headlineFont, carName) > room;
        unsigned int const font = small ? textFont : headlineFont;
        // -1 leaves the position to drawHeadline; a name wider than room centres on the gap
        // between left and right.
        int const centre = canvas->GetTextWidth(font, carName) > room ? (left + right) / 2 : -1;
        MenuElements::drawHeadline(font, carName, alpha, steady, centre);
    }
    if (s & kData) DrawTechData(alpha);
    if (s & kColours) {
        MenuElements::drawHeadline(headlineFont, headlineColours, alpha, steady);
        DrawLabel(colourLabel);
        colorList->draw(alpha);
    }
    if (s & kRims) {
        MenuElements::drawHeadline(headlineFont, headlineRims, alpha, steady);
        DrawLabel(rimLabel);
        rimList->draw(alpha);
    }
    if (s & kMore) MenuElements::drawHeadline(headlineFont, headlineMore, alpha, steady);
    if (s & kDealerPages) DrawDealerPages(alpha);
    if (s & kRaceMode) {
        MenuElements::drawHeadline(headlineFont, headlineRace, alpha, steady);
        MenuElements::drawRoundBoxCustom(raceBoxX, raceBoxY, raceBoxWidth, raceBoxHeight, alpha);
    }
    // The back button fades only while entering or leaving.
    backButton->draw(moving ? alpha : 1.0f);
    if (s & kMain) {
        canvas->SetColor(255, 255, 255, Opacity(alpha, 255));
        MenuButton const* last = (*mainButtons)[3];
        // With last.x 500, raceButton.x 700, a button 100 wide and a separator 10 wide, x is (1200
        // + 50 - 5) / 2 = 622. Needs at least four main buttons.
        int const x = ((last->x + raceButton->x) + ImageW(imgButton) / 2 - ImageW(imgRace) / 2) / 2;
        // Measured from the bottom edge, so the separator moves with the bottom bar's animation.
        int const y = H + MenuElements::getBottomBarAnimOffset(alpha) - (ImageH(imgBottomSeparator) + hp(110)) / 2;
        canvas->DrawImage2D(imgBottomSeparator, x, y);
        raceButton->draw(alpha);
    }
    // No buttons are drawn while currentButtons is null.
    if ((s & kButtonPages) && currentButtons) {
        for (unsigned int i = 0; i < currentButtons->length; ++i) (*currentButtons)[int(i)]->draw(alpha);
    }
    canvas->End2d();
}

void ModCarConfig::DrawTechData(float alpha) {
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    // The box covers the middle 83% of the width: W 1000 gives boxX 85 and boxWidth 830.
    int const boxX = static_cast<int>(static_cast<float>(W) * 0.17f * 0.5f);
    int const boxWidth = W - static_cast<int>(static_cast<float>(W) * 0.17f);
    int const m = hp(25);
    int const rowStep = GameData::isRetinaDisplay ? 38 : 18;
    MenuElements::drawHeadline(headlineFont, headlineData, alpha);
    MenuElements::drawRoundBoxBig(alpha);
    canvas->SetColor(255, 255, 255, Opacity(alpha, 255));
    int const top = hp(72) + m + static_cast<int>(static_cast<float>(H) * 0.15f * 0.5f);
    canvas->DrawString(textFont, carName, boxX + m, top, false);
    int y = top + (GameData::isRetinaDisplay ? 57 : 27);
    canvas->DrawImage2D(imgSeparator, boxX + m, y, boxWidth - 2 * m, ImageH(imgSeparator), 0, 0, 0);
    // Values are right-aligned 1.2 margins inside the box's right edge; captions start one margin
    // in from its left.
    int const valueRight = boxX + boxWidth - static_cast<int>(static_cast<float>(m) * 1.2f);
    // Exactly eight rows, so techCaptions and techValues need at least eight entries each.
    for (int row = 0; row < 8; ++row) {
        y += rowStep;
        canvas->DrawString(textFont, techCaptions[row], boxX + m, y, false);
        canvas->DrawString(textFont, techValues[row], valueRight - canvas->GetTextWidth(textFont, techValues[row]), y,
                           false);
    }
}

void ModCarConfig::DrawLabel(String const& label) {
    int const W = canvas->GetWidth();
    int const rowStep = GameData::isRetinaDisplay ? 38 : 18;
    int const top = hp(4) + hp(72);
    canvas->DrawImage2D(imgLabelBox, (W - ImageW(imgLabelBox)) / 2, top);
    canvas->DrawString(textFont, label, (W - canvas->GetTextWidth(textFont, label)) / 2,
                       top + hp(6) + (ImageH(imgLabelBox) - rowStep) / 2, false);
}
