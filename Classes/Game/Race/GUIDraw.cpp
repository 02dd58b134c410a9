// Drawing of the race HUD and its time display.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GUI.h"
#include "GameData.h"
#include "GameText.h"
#include "PaintCanvas.h"
#include "String.h"

namespace SVMath = SelvaEngine::SVMath;

namespace {

// The constant the sprite turns and the map turn use; segments step by 2π/18 each.
constexpr float kPi = 3.14159265358979f;
// Handle value meaning no image or no font; Img() results and font handles are compared against it
// before use.
constexpr unsigned kNone = 0xFFFFFFFFu;

// White at alpha a.
int White(int a) { return static_cast<int>(0xFFFFFF00u | static_cast<unsigned>(std::clamp(a, 0, 255))); }

// Maps a digit to its large image: 0 to 8 give 420 to 428, while 9 gives 419, so the set is not in
// digit order; e.g. 3 gives 423.
int LargeDigit(int digit) { return digit == 9 ? 419 : 420 + digit; }

// The canvas colour is put back when this ends.
class KeepColour {
public:
    // The colour is read at construction; with a null canvas -1 is stored and the destructor
    // restores nothing.
    explicit KeepColour(SelvaEngine::PaintCanvas* c) : canvas_(c), colour_(c ? c->GetColor() : -1) {}
    ~KeepColour() {
        if (canvas_) canvas_->SetColor(colour_);
    }
    // Not copyable, since each copy would set the stored colour again when it is destroyed.
    KeepColour(KeepColour const&) = delete;
    KeepColour& operator=(KeepColour const&) = delete;

private:
    SelvaEngine::PaintCanvas* canvas_;
    int colour_;
};

// Looks up game text entry i; with no text table or no such entry it returns a default-constructed
// String, so callers can draw the result without checks.
SelvaEngine::String Text(int i) {
    SelvaEngine::String const* t = GameData::gameText ? GameData::gameText->getText(i) : nullptr;
    return t ? *t : SelvaEngine::String();
}

}  // namespace

// Draws a touch area only while its timer is positive. The glow alpha grows with the timer up to
// 130 (timer 500 gives 500*130/1000 = 65, 1000 or more gives 130) and the button alpha is the
// timer capped at 200; both images are centred on the knob and mirrored when asked.
void GUI::DrawArea(Area const& a, int image, bool mirrored) {
    if (a.timer <= 0) return;
    int const glow = ImageWidth(429), glowH = ImageHeight(429);
    canvas->SetColor(White(std::min(130, a.timer * 130 / 1000)));
    canvas->DrawImage2D(Img(429), a.knob_x - glow / 2, a.knob_y - glowH / 2, mirrored ? 1 : 0);
    canvas->SetColor(White(std::min(a.timer, 200)));
    canvas->DrawImage2D(Img(image), a.knob_x - ImageWidth(image) / 2, a.knob_y - ImageHeight(image) / 2,
                        mirrored ? 1 : 0);
}

// The brake area is always drawn, the gas area only when auto_gas is off, and the left and right
// areas only in steer_mode 1, where the right one is the same image mirrored; KeepColour undoes
// the colours DrawArea sets.
void GUI::DrawControls() {
    if (!canvas) return;
    KeepColour keep(canvas);
    DrawArea(brake, 432, false);
    if (!auto_gas) DrawArea(gas, 433, false);
    if (steer_mode == 1) {
        DrawArea(left, 404, false);
        DrawArea(right, 404, true);
    }
}

void GUI::DrawPauseButton() {
    if (!canvas) return;
    KeepColour keep(canvas);
    // Idle, the button is drawn at alpha 180; while pressed, the glow grows as in DrawArea and the
    // button alpha is the timer held within 180 to 200, e.g. timer 50 gives 180 and 190 gives 190.
    int alpha = 180;
    if (pause.timer > 0) {
        canvas->SetColor(White(std::min(130, pause.timer * 130 / 1000)));
        canvas->DrawImage2D(Img(429), pause.knob_x - ImageWidth(429) / 2, pause.knob_y - ImageHeight(429) / 2);
        alpha = std::clamp(pause.timer, 180, 200);
    }
    canvas->SetColor(White(alpha));
    // Unlike the glow, the button is placed by its top-left corner, not centred.
    canvas->DrawImage2D(Img(431), pause.x, pause.y);
}

// Draws the last two decimal digits of the absolute value from the small digit images starting at
// 408; e.g. -137 becomes 37, drawn as 411 and then 415 at x + advance. Callers must have checked
// canvas.
void GUI::DrawTwoDigits(int value, int x, int y, int advance) {
    int const v = std::abs(value) % 100;
    canvas->DrawImage2D(Img(408 + v / 10), x, y);
    canvas->DrawImage2D(Img(408 + v % 10), x + advance, y);
}

// Draws the controls and pause button first, then over them the stage popup while stage_time_ms is
// positive and, for race_type 1, the feedback popup and the three counters; the colour is restored
// once at the end.
void GUI::Draw() {
    if (!canvas) return;
    DrawControls();
    DrawPauseButton();
    KeepColour keep(canvas);
    int const panelW = ImageWidth(406), panelH = ImageHeight(406);
    // Without a font the text height is 0, so the popup offsets below still have a value.
    int const textH = font != kNone ? canvas->GetTextHeight(font) : 0;
    // The popup is two panel images, one centred half a panel above popup_y and one half below;
    // the title, text entry 4, is centred in the upper one and the stage time goes in the lower
    // one.
    if (stage_time_ms > 0) {
        canvas->SetColor(-1);
        canvas->DrawImage2D(Img(406), panel_x, popup_y - panelH / 2);
        if (font != kNone) {
            SelvaEngine::String const t = Text(4);
            canvas->DrawString(font, t, panel_x + (panelW - canvas->GetTextWidth(font, t)) / 2, popup_y - textH / 2, false);
        }
        canvas->DrawImage2D(Img(406), panel_x, popup_y + panelH / 2);
        // The time uses digit images with no hours and no sign; its colour is the first one for a
        // stage_time at or above zero and the second for a negative one.
        DrawTimes(stage_time, stage_text_x, popup_y + panelH - ImageHeight(408) / 2 + 1,
                  stage_time >= 0 ? static_cast<int>(0xFF0000FFu) : static_cast<int>(0x00FF00FFu), false, kNone, false,
                  false, false);
    }
    // Only types 1 to 3 are shown, since they index the icon, colour and text tables, whose slot 0
    // is filler; type 2 uses one panel and one line of text, the others two.
    if (race_type == 1 && feedback_ms > 0 && feedback_type >= 1 && feedback_type <= 3) {
        static constexpr int kIcon[4] = {0, 459, 458, 460};
        static constexpr unsigned kColour[4] = {0, 0xFF0000FFu, 0x15FF00FFu, 0xFFB700FFu};
        canvas->SetColor(-1);
        canvas->DrawImage2D(Img(406), panel_x, popup_y - panelH / 2);
        if (feedback_type != 2) canvas->DrawImage2D(Img(406), panel_x, popup_y + panelH / 2);
        canvas->DrawImage2D(Img(kIcon[feedback_type]), feedback_x, feedback_y);
        if (font != kNone) {
            canvas->SetColor(static_cast<int>(kColour[feedback_type]));
            SelvaEngine::String const& first = feedback_first[feedback_type];
            // The first line sits 2 px above plain centring on popup_y; the second sits one panel
            // height plus 2 px below the first.
            int const y1 = popup_y - (textH / 2 - 2);
            canvas->DrawString(font, first, panel_x + (panelW - canvas->GetTextWidth(font, first)) / 2, y1, false);
            if (feedback_type != 2) {
                SelvaEngine::String const& second = feedback_second[feedback_type];
                canvas->DrawString(font, second, panel_x + (panelW - canvas->GetTextWidth(font, second)) / 2,
                                   y1 + panelH + 2, false);
            }
        }
    }
    if (race_type == 1) {
        int const x0 = counters_x, y0 = counters_y;
        canvas->SetColor(-1);
        // Offsets double on large screens: the first image is raised by 6 instead of 3 and the
        // second shifted by 20 instead of 10.
        canvas->DrawImage2D(Img(464), x0, y0 - (large ? 6 : 3));
        canvas->DrawImage2D(Img(463), x0 + (large ? 20 : 10), y0);
        // kCounts reorders the counters: slot 0 shows feedback_counts[2], slot 1 shows [3] and
        // slot 2 shows [1], each in its own colour; only slots 0 and 1 get an icon, drawn in plain
        // colour.
        static constexpr int kCounts[3] = {2, 3, 1};
        static constexpr unsigned kColour[3] = {0x15FF00FFu, 0xFFB700FFu, 0xFF0000FFu};
            for (int i = 0; i < 3; ++i) {
            canvas->SetColor(static_cast<int>(kColour[i]));
            DrawTwoDigits(feedback_counts[kCounts[i]], counter_digits_x[i], y0, counter_advance);
            if (i < 2) {
                canvas->SetColor(-1);
                canvas->DrawImage2D(Img(kCounterIcons[i]), counter_icons_x[i], y0);
            }
        }
    }
}

// Draws the speed as three large digits with leading zeros (87 shows 0, 8, 7; 1234 shows 234), a
// unit image chosen by language, the rev gauge and the gear; it neither sets nor restores the
// canvas colour.
void GUI::DrawStats(int gear, int speed, int rpmPercent) {
    if (!canvas) return;
    canvas->DrawImage2D(Img(405), screen_w - ImageWidth(405), 0);
    int const s = std::abs(speed);
    int const digits[3] = {(s / 100) % 10, (s / 10) % 10, s % 10};
    for (int k = 0; k < 3; ++k) canvas->DrawImage2D(Img(LargeDigit(digits[k])), speed_x + k * ImageWidth(420), speed_y);
    canvas->DrawImage2D(Img(GameText::getLanguage() == 0 ? 449 : 448), unit_x, unit_y);
    canvas->DrawImage2D(Img(400), gauge_x - ImageWidth(400) / 2, gauge_y - ImageHeight(400) / 2);
    // GaugeSegments turns the percentage into a segment count; segment i is turned by i*2π/18, 20
    // degrees apart, about its top centre placed on the gauge centre, and segments 0 to 5, 6 to 12
    // and 13 onward each use a different image.
    int const n = GaugeSegments(rpmPercent);
    for (int i = 0; i < n; ++i) {
        int const id = i < 6 ? 401 : (i < 13 ? 403 : 402);
        int const w = ImageWidth(id);
        canvas->DrawRegion2D(Img(id), static_cast<float>(i) * 2.0f * kPi / 18.0f, w / 2, 0, gauge_x - w / 2, gauge_y, 1.0f,
                             1.0f);
    }
    // A gear change restarts a 150 ms pop, during which the gear image is scaled by GearPopScale;
    // at 0 or below it is drawn at scale 1.
    if (gear != last_gear) {
        last_gear = gear;
        gear_pop_ms = 150;
    }
    float const f = gear_pop_ms >= 1 ? GearPopScale(gear_pop_ms) : 1.0f;
    int const id = GearImage(gear);
    int const w = ImageWidth(id), h = ImageHeight(id);
    // Offsetting by half the size times f keeps the scaled image centred: w = 40 and f = 1.2 place
    // it at gauge_x - 24.
    canvas->DrawRegion2D(Img(id), 0.0f, w / 2, h / 2, gauge_x - static_cast<int>(static_cast<float>(w / 2) * f),
                         gauge_y - static_cast<int>(static_cast<float>(h / 2) * f), f, f);
}

// Draws the lamp frame twice, the second copy mirrored next to the first, then each lit lamp among
// the four; the first three use one image and the fourth another.
void GUI::DrawCountdown() {
    if (!canvas) return;
    int const frameW = ImageWidth(434), lampW = ImageWidth(436);
    canvas->DrawImage2D(Img(434), lamp_x, lamp_y);
    canvas->DrawImage2D(Img(434), lamp_x + frameW, lamp_y, 1);
    // Lamp positions step by one lamp width, with the first two shifted 1 px right.
    int const xs[4] = {lamp_x + 1, lamp_x + lampW + 1, lamp_x + 2 * lampW, lamp_x + 3 * lampW};
    for (int i = 0; i < 4; ++i) {
        if (lamps[i]) canvas->DrawImage2D(Img(i < 3 ? 436 : 435), xs[i], lamp_y);
    }
}

// Draws one digit centred horizontally on screen from the large or small set; only the last
// decimal digit of the absolute value is used, e.g. -47 draws 7.
void GUI::DrawDigit(int digit, int y, bool largeDigit) {
    if (!canvas) return;
    int const d = std::abs(digit) % 10;
    int const id = largeDigit ? LargeDigit(d) : 408 + d;
    canvas->DrawImage2D(Img(id), (screen_w - ImageWidth(id)) / 2, y);
}

// Fills the screen white with alpha value*255/max, e.g. 50 of 200 gives 63; max 0 returns before
// the division, and White() clamps ratios outside 0 to 1.
void GUI::DrawFlash(int value, int max) {
    if (!canvas || max == 0) return;
    KeepColour keep(canvas);
    canvas->SetColor(White(value * 255 / max));
    canvas->FillRectangle(0, 0, screen_w, screen_h);
}

// One corner image is drawn four times, one per quadrant, each half the screen plus a pixel in
// size and starting a pixel early, so the quarters overlap instead of leaving a seam; the last
// argument, 0 to 3, differs per quadrant. The colour is left at -1, not restored.
void GUI::DrawVignette() {
    if (!canvas) return;
    int const W = screen_w, H = screen_h;
    int const w = W / 2 + 1, h = H / 2 + 1;
    canvas->SetColor(White(120));
    canvas->DrawImage2D(Img(451), -1, -1, w, h, 0, 0, 0);
    canvas->DrawImage2D(Img(451), W / 2 - 1, 0, w, h, 0, 0, 1);
    canvas->DrawImage2D(Img(451), W / 2 - 1, H / 2 - 1, w, h, 0, 0, 3);
    canvas->DrawImage2D(Img(451), -1, H / 2 - 1, w, h, 0, 0, 2);
    canvas->SetColor(-1);
}

void GUI::DrawMap(SVMath::Matrix& carMatrix, int tilesX, int tilesZ, int) {
    if (!canvas) return;
    KeepColour keep(canvas);
    // The marker image is created on first use and its size recorded; if creation fails Img(457)
    // stays kNone and creation is tried again on the next call.
    if (Img(457) == kNone) {
        canvas->Image2DCreate(457, images[457 - kFirstImage]);
        if (Img(457) != kNone) SetImageSize(457, canvas->GetImage2DWidth(Img(457)), canvas->GetImage2DHeight(Img(457)));
    }
    int const off = large ? 10 : 5;
    int const mx = map_x, my = map_y;
    canvas->SetColor(White(160));
    // The map is drawn at half scale, turned by π and inset by 5 px, or 10 on large screens.
    canvas->DrawRegion2D(Img(390), kPi, 0, 0, mx + off, my + off, 0.5f, 0.5f);
    // Turned half a turn about the vertical axis and halved.
    float const px = -carMatrix.m[3] * 0.5f, pz = -carMatrix.m[11] * 0.5f;
    int dx, dz;
    // MapPoint turns the halved, negated world position into map pixels; when it fails the marker
    // is not drawn.
    if (!MapPoint(ImageWidth(390), ImageHeight(390), tilesX, tilesZ, px, pz, dx, dz)) return;
    SVMath::Vector const dir = SVMath::VectorNormalize(SVMath::MatrixGetDir(carMatrix));
    // The heading comes from acos of -dir.z, clamped so rounding cannot leave acos's domain; the
    // sign of the right vector's z then makes the angle signed.
    float a = SVMath::ACosf(std::clamp(-dir.z, -1.0f, 1.0f));
    if (SVMath::MatrixGetRight(carMatrix).z < 0.0f) a = -a;
    int const w = ImageWidth(457), h = ImageHeight(457);
    // Drawn at half scale, so subtracting a quarter of the width and height centres the marker on
    // the map point.
    canvas->DrawRegion2D(Img(457), -a - kPi, w / 2, h / 2, mx + dx - w / 4, my + dz - h / 4, 0.5f, 0.5f);
}

// Fills out with positioned glyphs, each an image id or a font character (image 0 meaning a
// character), and the total width, without drawing, so a time can be measured before it is placed.
// put drops glyphs past kMaxGlyphs while the cursor still advances, so the width still counts
// them.
void GUI::LayoutTimes(int time, int x, bool useFont, unsigned fontHandle, bool withHours, bool withSign,
                      bool zeroAsDashes, TimeLayout& out) {
    out.count = 0;
    // Text glyphs only when asked for, with a canvas and a valid font; otherwise every glyph is an
    // image.
    bool const text = useFont && canvas && fontHandle != kNone;
    auto put = [&](unsigned short image, char c, int at) {
        if (out.count < kMaxGlyphs) out.glyphs[out.count++] = Glyph{image, c, at};
    };
    int d, c, signW = 0;
    if (text) {
        // Measured with texts made once, so laying out a time allocates nothing.
        static SelvaEngine::String const zero("0", false), colon(":", false), sign(" + ", false);
        d = canvas->GetTextWidth(fontHandle, zero);
        // The colon gets one extra pixel of space.
        c = canvas->GetTextWidth(fontHandle, colon) + 1;
        if (withSign) signW = canvas->GetTextWidth(fontHandle, sign);
    } else {
        d = ImageWidth(408);
        c = ImageWidth(418);
    }
    int cursor = x;
    if (withSign) {
        if (text) {
            // Zero counts as positive; the image sign is 466 for a negative time and 465
            // otherwise, followed by one pixel of space.
            put(0, time < 0 ? '-' : '+', x);
            cursor += signW;
        } else {
            int const id = time < 0 ? 466 : 465;
            put(static_cast<unsigned short>(id), 0, x);
            cursor += ImageWidth(id) + 1;
        }
    }
    // 64 bits: the size of the smallest int has no int.
    long long const t = std::llabs(static_cast<long long>(time));
    // Example without hours: 83450 ms gives h 0, m 1, s 23, r 450, so tenths 4 and hundredths 5,
    // and the glyphs read 01:23:45. With hours, 3723000 ms reads 01:02:03 and the fraction is not
    // shown.
    long long const h = (t / 3600000) % 100;
    long long const m = t / 60000 - 60 * h;
    long long const s = t / 1000 - 60 * m - 3600 * h;
    long long const r = t - 60000 * m - 1000 * s - 3600000 * h;
    int const tenths = static_cast<int>((r / 100) % 10), hundredths = static_cast<int>((r % 100) / 10);
    // The added 10 keeps the result in 0 to 9 even for a negative v.
    auto digitOf = [](long long v) { return static_cast<int>(((v % 10) + 10) % 10); };
    // Zero draws an eight-slot placeholder with separators at slots 2 and 5: "00:00:00", or
    // "--:--:--" with zeroAsDashes, in text; with images every digit slot is image 466 whatever
    // zeroAsDashes says.
    if (t == 0) {
        char const z = text ? (zeroAsDashes ? '-' : '0') : 0;
        int const dash = ImageWidth(466) + 1;
        for (int k = 0; k < 8; ++k) {
            bool const sep = k == 2 || k == 5;
            if (text) {
                put(0, sep ? ':' : z, cursor);
                cursor += sep ? c : d;
            } else {
                put(static_cast<unsigned short>(sep ? 418 : 466), 0, cursor);
                cursor += sep ? c : dash;
            }
        }
        out.width = cursor - x;
        return;
    }
    // Image pairs advance 3 px less than two digit widths, packing consecutive pairs closer;
    // inside a pair the second digit is still a full width after the first.
    auto pair = [&](long long v) {
        int const tens = digitOf(v / 10), units = digitOf(v);
        if (text) {
            put(0, static_cast<char>('0' + tens), cursor);
            put(0, static_cast<char>('0' + units), cursor + d);
            cursor += 2 * d;
        } else {
            put(static_cast<unsigned short>(408 + tens), 0, cursor);
            put(static_cast<unsigned short>(408 + units), 0, cursor + d);
            cursor += 2 * d - 3;
        }
    };
    auto separator = [&]() {
        put(text ? 0 : 418, text ? ':' : 0, cursor);
        cursor += c;
    };
    auto single = [&](int v) {
        put(text ? 0 : static_cast<unsigned short>(408 + v), text ? static_cast<char>('0' + v) : 0, cursor);
        cursor += d;
    };
    // With hours the layout is HH:MM:SS; without, MM:SS followed by a separator and the tenths and
    // hundredths digits.
    if (withHours) {
        pair(h);
        separator();
    }
    pair(m);
    separator();
    pair(s);
    if (!withHours) {
        separator();
        single(tenths);
        single(hundredths);
    }
    out.width = cursor - x;
}

// Lays the time out first, so without a canvas it still returns the width; otherwise each glyph is
// drawn at its x on the shared y in the given colour, which is restored afterwards.
int GUI::DrawTimes(int time, int x, int y, int colour, bool useFont, unsigned fontHandle, bool withHours, bool withSign,
                   bool zeroAsDashes) {
    TimeLayout layout;
    LayoutTimes(time, x, useFont, fontHandle, withHours, withSign, zeroAsDashes, layout);
    if (!canvas) return layout.width;
    KeepColour keep(canvas);
    canvas->SetColor(colour);
    for (int i = 0; i < layout.count; ++i) {
        Glyph const& g = layout.glyphs[i];
        if (g.image) {
            canvas->DrawImage2D(Img(g.image), g.x, y);
        } else {
            // One text of one unit, reused: drawing a time allocates nothing.
            static SelvaEngine::String glyph(" ", false);
            // Each text glyph writes its character into the first byte of the reused String before
            // drawing it.
            glyph.buffer[0] = static_cast<unsigned char>(g.text);
            canvas->DrawString(fontHandle, glyph, g.x, y, false);
        }
    }
    return layout.width;
}

// The panel and label are centred on current_y and drawn only with a canvas; the time is drawn
// with digit images in the colour chosen by better, and its width is returned either way.
int GUI::DrawCurrentTime(int time, bool better) {
    if (canvas) {
        KeepColour keep(canvas);
        canvas->DrawImage2D(Img(406), panel_x, current_y - ImageHeight(406) / 2);
        canvas->DrawImage2D(Img(446), panel_x + (large ? 3 : 1), current_y - ImageHeight(446) / 2);
    }
    return DrawTimes(time, time_x, current_y - ImageHeight(408) / 2 + 1,
                     better ? static_cast<int>(0x00FF00FFu) : static_cast<int>(0xFF0000FFu), false, kNone, false, false,
                     false);
}

int GUI::DrawRecordTime(int time) {
    if (canvas) {
        KeepColour keep(canvas);
        canvas->DrawImage2D(Img(406), panel_x, record_y - ImageHeight(406) / 2);
        canvas->DrawImage2D(Img(447), panel_x + (large ? 3 : 1), record_y - ImageHeight(447) / 2);
    }
    // Drawn in colour -1 with zeroAsDashes set, but since digit images are used a zero record
    // shows the dash-image placeholder regardless.
    return DrawTimes(time, time_x, record_y - ImageHeight(408) / 2 + 1, -1, false, kNone, false, false, true);
}
