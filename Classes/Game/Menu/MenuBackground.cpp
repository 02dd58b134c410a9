/*
 * Animates and paints the menu's picture wall. initialize loads the six strip images and the
 * separator into handles, sets both eases' ranges, then resetAnimation starts the deal-in. update
 * first advances dealEase until it reaches 1, and only then moves panEase back and forth between 0
 * and six pan steps. draw reads both eases each frame to place the columns, the panned pictures
 * and the separator lines.
 */
#include "MenuBackground.h"

#include <algorithm>

#include "MenuElements.h"
#include "PaintCanvas.h"

using SelvaEngine::PaintCanvas;

namespace {

constexpr unsigned short kStrips[MenuBackground::kColumns] = {709, 711, 710, 712, 713, 714};
constexpr unsigned short kSeparator = 716;
constexpr float kDealSpeed = 30.0f;  // ease steps per millisecond: about 1.09 s
constexpr float kPanSpeed = 5.0f;    // about 6.55 s per half cycle

}  // namespace

int MenuBackground::panStep() { return MenuElements::hp(22); }

void MenuBackground::initialize(PaintCanvas* c) {
    canvas = c;
    for (int i = 0; i < kColumns; ++i) {
        // The handle is preset to all bits set before the canvas fills it, the same value the
        // header gives imgSeparator.
        strips[static_cast<std::size_t>(i)] = 0xFFFFFFFFu;
        canvas->Image2DCreate(kStrips[i], strips[static_cast<std::size_t>(i)]);
    }
    canvas->Image2DCreate(kSeparator, imgSeparator);
    dealEase.SetRange(0.0f, 1.0f);
    // One pan step per column: with panStep 33 the pan runs over 0..198, and draw gives column i
    // the slice from 33*i to 33*(i+1).
    panEase.SetRange(0.0f, static_cast<float>(kColumns * panStep()));
    resetAnimation();
}

void MenuBackground::resetAnimation() {
    dealEase.SetToMinValue();
    panEase.SetToMinValue();
    panForward = true;
    introRunning = true;
}

void MenuBackground::update(int ms) {
    float const t = static_cast<float>(ms);
    if (introRunning) {
        dealEase.Increase(t * kDealSpeed);
        // While the deal runs the pan stays still, and the frame that finishes the deal returns
        // before any panning.
        if (dealEase.GetValue() == dealEase.GetMaxValue()) introRunning = false;
        return;
    }
    if (panForward)
        panEase.Increase(kPanSpeed * t);
    else
        panEase.Decrease(kPanSpeed * t);
    // The direction flips only when the value equals an end of its range exactly.
    if (panEase.GetValue() == panEase.GetMaxValue()) panForward = false;
    if (panEase.GetValue() == panEase.GetMinValue()) panForward = true;
}

void MenuBackground::draw(float alpha) {
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    int const s = panStep();
    int const cw = W / kColumns;
    // The column height is the first picture scaled to a column's width: a 400x600 picture in
    // 160-pixel columns gives 240.
    int const w0 = canvas->GetImage2DWidth(strips[0]);
    int const h0 = canvas->GetImage2DHeight(strips[0]);
    // Without the first picture the columns have no height.
    int const ch = w0 > 0 ? h0 * cw / w0 : 0;
    int const y0 = static_cast<int>(static_cast<float>(H - h0) * 0.5f) + MenuElements::hp(30);
    // The deal edge runs from 0 to the full six columns as dealEase goes from 0 to 1.
    int const d = static_cast<int>(static_cast<float>(6 * cw) * dealEase.GetValue());
    int const v = static_cast<int>(panEase.GetValue());
    // The fade is squared, so at alpha 0.5 the pictures are drawn at about a quarter opacity (63).
    unsigned char const a = MenuElements::alphaByte(alpha * alpha, 255);
    // Columns are painted from the last to the first, so in the stack at the deal edge the
    // lowest-numbered column lies on top.
    for (int i = kColumns - 1; i >= 0; --i) {
        unsigned int const strip = strips[static_cast<std::size_t>(i)];
        // With 160-pixel columns and the deal edge at 200, column 0 already sits at 0 and columns
        // 1 to 5 all sit at 40.
        int const x = i * cw;
        // Columns not dealt in yet ride stacked on the deal edge.
        int const cx = std::min(d - cw, x);
        if (ch > 0) {
            canvas->EnableClip(cx, y0, cw, ch);
            // Each column takes its own share of the pan value: with s 33 and v 50, column 0 is
            // fully panned (33), column 1 has 17 and column 2 still 0.
            int const p = std::max(0, std::min(v, (i + 1) * s) - i * s);
            int const width = static_cast<int>(static_cast<float>(canvas->GetImage2DWidth(strip)) * 1.1f);
            canvas->SetColor(0, 0, 0, 255);
            // The picture starts s pixels left of the column and slides right by up to s; the
            // black fill under it uses the same rectangle, clipped to the column.
            canvas->FillRectangle(cx - s + p, y0, width, ch);
            canvas->SetColor(255, 255, 255, a);
            canvas->DrawImage2D(strip, cx - s + p, y0, width, ch, 0, 0, 0);
            canvas->DisableClip();
        }
        canvas->SetColor(255, 255, 255, 255);
        canvas->DrawImage2D(imgSeparator, std::min(d, x), 0, canvas->GetImage2DWidth(imgSeparator), H, 0, 0, 0);
    }
}
