/*
 * Implements the static drawing kit. initialize stores the canvas in Canvas and loads the glow,
 * corner and gradient images; the bar, box, background and headline functions all draw through
 * that stored canvas, so it must run first, while text, image, hp, createFonts and drawLoadingDisc
 * need no stored canvas. Lengths go through hp and fades become alpha bytes through alphaByte, so
 * one alpha value drives both the size and the opacity of the bars.
 */
#include "MenuElements.h"

#include "GameData.h"
#include "GameText.h"
#include "PaintCanvas.h"
#include "String.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

constexpr unsigned int kNoImage = 0xFFFFFFFFu;
constexpr unsigned short kGlowImage = 130;
constexpr unsigned short kCornerImage = 109;
constexpr unsigned short kGradientImage = 133;
constexpr unsigned short kDiscHalfImage = 111;
constexpr unsigned short kDiscDotImage = 112;

// The kit's mirror bits for the one top-right corner image.
constexpr unsigned char kMirrorX = 1;
constexpr unsigned char kMirrorY = 2;

}  // namespace

PaintCanvas* MenuElements::Canvas = nullptr;
unsigned int MenuElements::imgGlowBG = kNoImage;
unsigned int MenuElements::imgBoxCorner = kNoImage;
unsigned int MenuElements::imgBackgroundGradient = kNoImage;

// Dot positions for loading steps 0 to 7, in half-points from the left disc half's top-left.
MenuElements::DiscPos const MenuElements::loadDiscPos[8] = {
    {142, 21}, {233, 63}, {264, 148}, {233, 227}, {142, 266}, {51, 227}, {20, 148}, {51, 63},
};

String MenuElements::text(int id) {
    String const* t = GameData::gameText ? GameData::gameText->getText(id) : nullptr;
    // Without a text table or an entry the result is an empty string, never a null.
    return t ? String(*t, false) : String("", false);
}

unsigned int MenuElements::image(PaintCanvas* canvas, unsigned short id) {
    unsigned int handle = kNoImage;
    canvas->Image2DCreate(id, handle);
    return handle;
}

int MenuElements::hp(int halfPoints) {
    // At sf 2, hp(22) is 22 pixels; at sf 1 it is 11.
    return static_cast<int>(static_cast<float>(GameData::sf) * static_cast<float>(halfPoints) * 0.5f);
}

int MenuElements::lineHeight() { return GameData::isRetinaDisplay ? 38 : 18; }

void MenuElements::createFonts(PaintCanvas* canvas, unsigned int& textFont, unsigned int& headlineFont) {
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(false)), textFont, true);
    canvas->FontCreate(static_cast<unsigned short>(GameData::getFontId(true)), headlineFont, true);
    bool const retina = GameData::isRetinaDisplay;
    canvas->FontSetSpacing(headlineFont, retina ? -11 : -6);
    canvas->FontSetSpacing(textFont, retina ? -9 : -5);
    int const language = GameText::getLanguage();
    // Languages 10 and 11 also get their lines moved up.
    if (language == 10 || language == 11) {
        canvas->FontSetYOffset(headlineFont, retina ? -4 : -3);
        canvas->FontSetYOffset(textFont, -3);
    }
}

void MenuElements::initialize(PaintCanvas* canvas) {
    Canvas = canvas;
    canvas->Image2DCreate(kGlowImage, imgGlowBG);
    canvas->Image2DCreate(kCornerImage, imgBoxCorner);
    canvas->Image2DCreate(kGradientImage, imgBackgroundGradient);
}

int MenuElements::getTopBarAnimOffset(float alpha) {
    // Slides the top bar from hp(72) above the screen at alpha 0 to its place at alpha 1; the
    // bottom bar's offset runs downward by hp(110) the same way.
    return static_cast<int>(static_cast<float>(-hp(72)) * (1.0f - alpha));
}

int MenuElements::getBottomBarAnimOffset(float alpha) {
    return static_cast<int>(static_cast<float>(hp(110)) * (1.0f - alpha));
}

// Centre of the top bar, half of its hp(72) height.
int MenuElements::getBackButtonY() { return hp(72) / 2; }

// Centre of the bottom bar, half of its hp(110) height above the screen's bottom.
int MenuElements::getMenuButtonY() { return Canvas->GetHeight() - hp(110) / 2; }

void MenuElements::drawTopBar(float alpha) {
    Canvas->SetColor(0, 0, 0, alphaByte(alpha, 150));
    // The bar grows down from the top edge as alpha rises, with its opacity at most 150.
    Canvas->FillRectangle(0, 0, Canvas->GetWidth(), static_cast<int>(static_cast<float>(hp(72)) * alpha));
}

void MenuElements::drawBottomBar(float alpha) {
    Canvas->SetColor(0, 0, 0, alphaByte(alpha, 150));
    int const h = static_cast<int>(static_cast<float>(hp(110)) * alpha);
    // The bottom bar grows upward from the screen's bottom edge.
    Canvas->FillRectangle(0, Canvas->GetHeight() - h, Canvas->GetWidth(), h);
}

void MenuElements::drawBackgroundGlow(float alpha) {
    Canvas->SetColor(255, 255, 255, alphaByte(alpha, 255));
    Canvas->DrawImage2D(imgGlowBG, 0, 0, Canvas->GetWidth(), Canvas->GetHeight(), 0, 0, 0);
}

void MenuElements::drawBackground(float alpha) {
    Canvas->SetColor(255, 255, 255, alphaByte(alpha, 255));
    // The gradient is stretched 15 pixels past each side edge.
    Canvas->DrawImage2D(imgBackgroundGradient, -15, 0, Canvas->GetWidth() + 30, Canvas->GetHeight(), 0, 0, 0);
}

void MenuElements::drawRoundBoxCustom(int x, int y, int w, int h, float alpha) {
    // One top-right corner image makes all four corners through the mirror bits; its width is used
    // for its height too, and w and h are expected to be at least twice that width.
    int const c = Canvas->GetImage2DWidth(imgBoxCorner);
    Canvas->SetColor(0, 0, 0, alphaByte(alpha, 150));
    Canvas->DrawImage2D(imgBoxCorner, x, y, kMirrorX);
    Canvas->FillRectangle(x + c, y, w - 2 * c, c);
    Canvas->DrawImage2D(imgBoxCorner, x + w - c, y, 0);
    // The middle band spans the full width between the top and bottom corner rows.
    Canvas->FillRectangle(x, y + c, w, h - 2 * c);
    int const bottom = y + h - c;
    Canvas->DrawImage2D(imgBoxCorner, x, bottom, kMirrorX | kMirrorY);
    Canvas->FillRectangle(x + c, bottom, w - 2 * c, c);
    Canvas->DrawImage2D(imgBoxCorner, x + w - c, bottom, kMirrorY);
}

void MenuElements::drawRoundBoxSmall(float alpha) {
    int const w = Canvas->GetWidth();
    int const h = Canvas->GetHeight();
    // Insets 8.5% of the width on each side and 7.5% of the height below the top bar: at 1000 wide
    // the box starts at 85 and is 830 wide. The small box also keeps the bottom bar's hp(110)
    // free.
    drawRoundBoxCustom(static_cast<int>(w * 0.17 * 0.5), hp(72) + static_cast<int>(h * 0.15 * 0.5),
                       w - static_cast<int>(w * 0.17), h - hp(110) - hp(72) - static_cast<int>(h * 0.15), alpha);
}

void MenuElements::drawRoundBoxBig(float alpha) {
    int const w = Canvas->GetWidth();
    int const h = Canvas->GetHeight();
    // Same as the small box but reaching down over the bottom bar's area.
    drawRoundBoxCustom(static_cast<int>(w * 0.17 * 0.5), hp(72) + static_cast<int>(h * 0.15 * 0.5),
                       w - static_cast<int>(w * 0.17), h - hp(72) - static_cast<int>(h * 0.15), alpha);
}

void MenuElements::drawHeadline(unsigned int font, String const& text, float alpha, bool fixed, int centreX) {
    Canvas->SetColor(255, 255, 255, alphaByte(alpha, 255));
    float const slide = fixed ? 0.0f : 1.0f - alpha;
    // A negative centreX, the default, centres on the screen.
    int const centre = centreX < 0 ? Canvas->GetWidth() / 2 : centreX;
    int const x = centre - Canvas->GetTextWidth(font, text) / 2;
    // The line is centred in the top bar; when not fixed it slides up with the top bar as alpha
    // falls.
    int const y = static_cast<int>(static_cast<float>(-hp(72)) * slide) + (hp(72) - lineHeight()) / 2;
    Canvas->DrawString(font, text, x, y, false);
}

void MenuElements::drawLoadingDisc(PaintCanvas* canvas, float alpha, unsigned int font, String const& caption,
                                   short step, short yOffset) {
    unsigned int dot = kNoImage;
    unsigned int half = kNoImage;
    canvas->Image2DCreate(kDiscDotImage, dot);
    canvas->Image2DCreate(kDiscHalfImage, half);
    canvas->SetColor(255, 255, 255, alphaByte(alpha, 255));
    int const w = canvas->GetWidth();
    int const halfHeight = canvas->GetImage2DHeight(half);
    // yOffset raises the disc above the screen's vertical centre.
    int const top = (canvas->GetHeight() - halfHeight) / 2 - yOffset;
    int const left = w / 2 - canvas->GetImage2DWidth(half);
    canvas->DrawImage2D(half, left, top, 0);
    // The right half is the left half mirrored, so the disc is centred on the screen's middle.
    canvas->DrawImage2D(half, w / 2, top, kMirrorX);
    // kNoImage as the font skips the caption.
    if (font != kNoImage) {
        int const x = (w - canvas->GetTextWidth(font, caption)) / 2;
        canvas->DrawString(font, caption, x, top + hp(8) + (halfHeight - lineHeight()) / 2, false);
    }
    // A loader that reports past its range still shows a dot of the disc.
    DiscPos const& at = loadDiscPos[step < 0 ? 0 : step > 7 ? 7 : step];
    // The table is in half-points, scaled like hp: at sf 2 step 2 lands 264 pixels right of the
    // disc's left edge.
    float const sf = static_cast<float>(GameData::sf);
    canvas->DrawImage2D(dot, left + static_cast<int>(sf * static_cast<float>(at.x) * 0.5f),
                        top + static_cast<int>(sf * static_cast<float>(at.y) * 0.5f), 0, 0x44);
}
