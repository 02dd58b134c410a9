#include "SampleAtlases.h"

#include <cmath>
#include <memory>
#include <set>

#include "AtlasPacker.h"
#include "FontFace.h"
#include "SampleCars.h"
#include "SampleCourse.h"
#include "SampleTexts.h"

namespace tools {

namespace {

constexpr float kPi = 3.14159265f;

Rgba const kWhite{255, 255, 255, 255};
Rgba const kBlack{0, 0, 0, 255};
Rgba const kAccent{230, 40, 40, 255};      // the game's red
Rgba const kAccentDark{150, 16, 16, 255};
Rgba const kSteel{70, 76, 86, 255};
Rgba const kSteelLight{140, 148, 160, 255};

Rgba WithAlpha(Rgba c, int a) { return Rgba{c.r, c.g, c.b, std::uint8_t(a)}; }

// The labels are drawn with one bold face, opened once.
// Chinese labels take the Chinese face.
FontFace& LabelFace(bool chinese) {
    static std::unique_ptr<FontFace> latin = FontFace::Open(kLatinBoldFontPath);
    static std::unique_ptr<FontFace> cjk = FontFace::Open(kChineseFontPath);
    return chinese ? *cjk : *latin;
}

void Label(Raster& r, int x, int y, int w, int h, std::string const& text, Rgba colour, int maxPixels) {
    bool chinese = false;
    for (char32_t c : DecodeUtf8(text)) chinese = chinese || c >= 0x2E80;
    LabelFace(chinese).DrawFitted(r, x, y, w, h, text, colour, maxPixels);
}

// A button face: rounded, with a light top and a darker bottom.
Raster Button(int w, int h, Rgba top, Rgba bottom, int s) {
    Raster r(w, h);
    Raster fill(w, h);
    fill.VerticalGradient(0, 0, w, h, top, bottom);
    Raster mask(w, h);
    mask.RoundRect(0, 0, w, h, 6.0f * s, kWhite);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = fill.At(x, y);
            c.a = std::uint8_t(c.a * mask.At(x, y).a / 255);
            r.Set(x, y, c);
        }
    r.RoundRect(s, s, w - 2 * s, std::max(1, h / 2 - s), 5.0f * s, Rgba{255, 255, 255, 40});
    return r;
}

Raster PlainButton(int w, int h, bool pressed, int s) {
    return pressed ? Button(w, h, Rgba{250, 80, 60, 255}, kAccentDark, s)
                   : Button(w, h, Rgba{96, 104, 116, 235}, Rgba{34, 38, 46, 235}, s);
}

Raster Arrow(int w, int h, bool left, Rgba c) {
    Raster r(w, h);
    float const x0 = left ? w * 0.75f : w * 0.25f, x1 = left ? w * 0.25f : w * 0.75f;
    r.Triangle(x0, h * 0.15f, x1, h * 0.5f, x0, h * 0.85f, c);
    return r;
}

Raster BackButton(int w, int h, bool pressed, int s) {
    Raster r = PlainButton(w, h, pressed, s);
    // The arrow keeps to the left end; the caption is drawn right of centre.
    r.Triangle(h * 0.2f, h * 0.5f, h * 0.5f, h * 0.25f, h * 0.5f, h * 0.75f, kWhite);
    return r;
}

Raster Disc(int size, Rgba c) {
    Raster r(size, size);
    r.Ring(size / 2.0f, size / 2.0f, 0.0f, size / 2.0f - 0.5f, c);
    return r;
}

Raster Icon(int w, int h, Rgba c, std::string const& label, int s) {
    Raster r(w, h);
    r.RoundRect(0, 0, w, h, 8.0f * s, WithAlpha(c, 230));
    Label(r, 2 * s, 2 * s, w - 4 * s, h - 4 * s, label, kWhite, 14 * s);
    return r;
}

// A wheel seen from the side with n spokes, for the rim carousel.
Raster RimIcon(int size, int spokes, Rgba rim) {
    Raster r(size, size);
    float const c = size / 2.0f, outer = size / 2.0f - 1.0f;
    r.Ring(c, c, 0.0f, outer, Rgba{24, 24, 26, 255});
    r.Ring(c, c, 0.0f, outer * 0.72f, Rgba{50, 52, 56, 255});
    r.Ring(c, c, outer * 0.64f, outer * 0.72f, rim);
    for (int k = 0; k < spokes; ++k) {
        float const a = 2.0f * kPi * k / spokes;
        r.Line(c, c, c + std::cos(a) * outer * 0.66f, c + std::sin(a) * outer * 0.66f, std::max(1.5f, size * 0.05f),
               rim);
    }
    r.Ring(c, c, 0.0f, outer * 0.16f, rim);
    return r;
}

Raster Swatch(int size, Rgba paint) {
    Raster r(size, size);
    r.Ring(size / 2.0f, size / 2.0f, 0.0f, size / 2.0f - 1.0f, kWhite);
    r.Ring(size / 2.0f, size / 2.0f, 0.0f, size / 2.0f - size * 0.08f, paint);
    r.Ring(size * 0.4f, size * 0.36f, 0.0f, size * 0.14f, Rgba{255, 255, 255, 70});
    return r;
}

Raster Logo(int w, int h, std::string const& text, Rgba colour, int s) {
    Raster r(w, h);
    r.RoundRect(0, 0, w, h, 6.0f * s, Rgba{0, 0, 0, 150});
    r.FillRect(4 * s, h - 5 * s, w - 8 * s, 2 * s, kAccent);
    Label(r, 4 * s, 2 * s, w - 8 * s, h - 9 * s, text, colour, 28 * s);
    return r;
}

// The game logo: name plate with a red stripe.
Raster GameLogo(int w, int h, std::string const& subtitle, int s) {
    Raster r(w, h);
    r.RoundRect(0, 0, w, h, 10.0f * s, Rgba{10, 10, 14, 200});
    r.FillRect(8 * s, h * 2 / 3, w - 16 * s, 3 * s, kAccent);
    Label(r, 8 * s, 4 * s, w - 16 * s, h * 2 / 3 - 6 * s, "VELMIRA", kWhite, 48 * s);
    if (!subtitle.empty()) Label(r, 8 * s, h * 2 / 3 + 4 * s, w - 16 * s, h / 3 - 6 * s, subtitle, kWhite, 14 * s);
    return r;
}

Raster UpsideDown(Raster const& r) {
    Raster out(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) out.Set(x, r.height() - 1 - y, r.At(x, y));
    return out;
}

Raster Gradient(int w, int h, Rgba top, Rgba bottom) {
    Raster r(w, h);
    r.VerticalGradient(0, 0, w, h, top, bottom);
    return r;
}

Raster Glow(int size, Rgba c) {
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            float const a = std::max(0.0f, 1.0f - d);
            r.Set(x, y, WithAlpha(c, int(a * a * 255)));
        }
    return r;
}

Raster Digit(int w, int h, std::string const& text, Rgba c) {
    Raster r(w, h);
    Label(r, 0, 0, w, h, text, c, h + h / 3);
    return r;
}

Raster Panel(int w, int h, int s) {
    Raster r(w, h);
    r.RoundRect(0, 0, w, h, 6.0f * s, Rgba{0, 0, 0, 150});
    r.RoundRect(s, s, w - 2 * s, h - 2 * s, 5.0f * s, Rgba{255, 255, 255, 25});
    return r;
}

Raster TextPanel(int w, int h, std::string const& text, Rgba c, int s) {
    Raster r = Panel(w, h, s);
    Label(r, 4 * s, 2 * s, w - 8 * s, h - 4 * s, text, c, 30 * s);
    return r;
}

// Left half of the loading disc: a dark disc with a rim of eight dim dots.
Raster LoadingDiscHalf(int s) {
    int const w = 71 * s, h = 144 * s;
    Raster full(2 * w, h);
    full.Ring(w, h / 2.0f, 0.0f, w - 1.0f, Rgba{0, 0, 0, 140});
    full.Ring(w, h / 2.0f, w - 6.0f * s, w - 3.0f * s, Rgba{255, 255, 255, 90});
    int const pos[8][2] = {{142, 21}, {233, 63}, {264, 148}, {233, 227}, {142, 266}, {51, 227}, {20, 148}, {51, 63}};
    for (auto const& p : pos) full.Ring(p[0] * s * 0.5f, p[1] * s * 0.5f, 0.0f, 5.0f * s, Rgba{255, 255, 255, 60});
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) r.Set(x, y, full.At(x, y));
    return r;
}

// Top-right quarter of a rounded box: white, alpha is the shape.
Raster BoxCorner(int size) {
    Raster r(size, size);
    r.Ring(0.0f, float(size), 0.0f, size - 0.5f, kWhite);
    return r;
}

Raster Lamp(int size, Rgba c, int s) {
    Raster r(size, size);
    r.Ring(size / 2.0f, size / 2.0f, 0.0f, size / 2.0f - 1.0f, Rgba{20, 20, 20, 230});
    r.Ring(size / 2.0f, size / 2.0f, 0.0f, size / 2.0f - 4.0f * s, c);
    return r;
}

Raster Pedal(int w, int h, Rgba c, std::string const& label, int s) {
    Raster r(w, h);
    r.RoundRect(0, 0, w, h, 8.0f * s, Rgba{30, 30, 34, 210});
    for (int k = 1; k < 5; ++k) r.FillRect(6 * s, k * h / 5, w - 12 * s, 2 * s, Rgba{120, 120, 130, 200});
    r.RoundRect(3 * s, 3 * s, w - 6 * s, h - 6 * s, 6.0f * s, WithAlpha(c, 60));
    Label(r, 2 * s, h / 3, w - 4 * s, h / 3, label, kWhite, 12 * s);
    return r;
}

// One quarter of the screen's vignette, its dark corner at (0, 0). The four
// quarters overlap by a pixel at the screen's centre lines, so the shade is
// gone before the inner edges: no seam where they meet.
Raster Vignette(int w, int h) {
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float const fade = std::max(0.0f, 1.0f - std::hypot(float(x) / w, float(y) / h));
            r.Set(x, y, Rgba{0, 0, 0, std::uint8_t(fade * fade * 230.0f)});
        }
    return r;
}

// Rev gauge dial: a dark disc with the track the segments light.
Raster GaugeDial(int size, int s) {
    Raster r(size, size);
    float const c = size / 2.0f;
    r.Ring(c, c, 0.0f, c - 0.5f, Rgba{0, 0, 0, 170});
    r.Ring(c, c, c - 9.0f * s, c - 2.0f * s, Rgba{255, 255, 255, 30});
    return r;
}

// One rev segment hanging from the gauge centre: only its outer end is lit.
Raster GaugeSegment(int w, int h, Rgba outer, Rgba inner, int s) {
    Raster r(w, h);
    r.VerticalGradient(0, h - 7 * s, w, 6 * s, inner, outer);
    return r;
}

// Speed panel: a bar behind the digits that widens into a round seat for the
// gauge at its right end (the gauge centre is seatX from the right edge, seatY down).
Raster SpeedPanel(int w, int barH, int seatX, int seatY, int radius, int s) {
    Raster r(w, std::max(barH, seatY + radius));
    Raster mask(r.width(), r.height());
    mask.RoundRect(0, 0, w, barH, 6.0f * s, kWhite);
    mask.Ring(float(w - seatX), float(seatY), 0.0f, float(radius), kWhite);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < w; ++x) r.Set(x, y, Rgba{0, 0, 0, std::uint8_t(mask.At(x, y).a * 150 / 255)});
    return r;
}

// Start-lamp frame: two sockets side by side; the frame is drawn twice, mirrored.
Raster LampFrame(int lamp, int s) {
    Raster r(2 * lamp, lamp + 2 * s);
    r.RoundRect(0, 0, 2 * lamp, lamp + 2 * s, 10.0f * s, Rgba{10, 10, 12, 220});
    for (int k = 0; k < 2; ++k)
        r.Ring(lamp / 2.0f + k * lamp + s, lamp / 2.0f + s, 0.0f, lamp / 2.0f - 3.0f * s, Rgba{60, 60, 60, 255});
    return r;
}

Raster Strip(int w, int h, int car, int s) {
    Raster r = Gradient(w, h, BrandTone(car), Rgba{16, 16, 20, 255});
    r.Line(-w * 0.2f, h * 0.9f, w * 1.2f, h * 0.2f, 10.0f * s, Rgba{255, 255, 255, 40});
    r.FillRect(0, h * 7 / 10, w, h / 10, Rgba{0, 0, 0, 90});
    return r;
}

Raster Separator(int w, int h) {
    Raster r(w, h);
    if (w >= h) {
        r.HorizontalGradient(0, 0, w, h, Rgba{255, 255, 255, 0}, Rgba{255, 255, 255, 200});
        Raster mirror(w / 2, h);
        for (int x = w / 2; x < w; ++x)
            for (int y = 0; y < h; ++y) r.Set(x, y, r.At(w - 1 - x, y));
    } else {
        for (int y = 0; y < h; ++y) {
            float const t = 1.0f - std::fabs(2.0f * y / std::max(1, h - 1) - 1.0f);
            for (int x = 0; x < w; ++x) r.Set(x, y, Rgba{255, 255, 255, std::uint8_t(200 * t)});
        }
    }
    return r;
}

Raster Flare(int size, Rgba c) {
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            float const a = d < 1.0f ? (1.0f - d) * 0.6f + (d > 0.85f ? 0.3f : 0.0f) : 0.0f;
            r.Set(x, y, WithAlpha(c, int(std::min(1.0f, a) * 255)));
        }
    return r;
}

// Placeholder of the pictures no screen describes in detail.
Raster Generic(int w, int h, int id, int s) {
    Raster r = Panel(w, h, s);
    Label(r, 2 * s, 2 * s, w - 4 * s, h - 4 * s, std::to_string(id), Rgba{255, 255, 255, 160}, 12 * s);
    return r;
}

// Main menu atlas, ids 100 to 139.
Raster MainMenuRegion(int id, int s) {
    switch (id) {
        // Four page buttons and the race button share one row of the screen.
        case 100: return PlainButton(84 * s, 36 * s, false, s);
        case 101: return PlainButton(84 * s, 36 * s, true, s);
        case 102: return Panel(220 * s, 30 * s, s);
        case 103: return BackButton(80 * s, 28 * s, false, s);
        case 104: return BackButton(80 * s, 28 * s, true, s);
        case 105: return Button(100 * s, 40 * s, kAccent, kAccentDark, s);
        case 106: return Button(100 * s, 40 * s, Rgba{255, 120, 100, 255}, kAccent, s);
        case 109: return BoxCorner(8 * s);
        case 110: return Separator(200 * s, 2 * s);
        case 111: return LoadingDiscHalf(s);
        case 112: return Disc(12 * s, kAccent);
        // Tall enough for two switch rows.
        case 113: return Gradient(400 * s, 48 * s, Rgba{0, 0, 0, 110}, Rgba{0, 0, 0, 170});
        case 114: {
            Raster r(200 * s, 12 * s);
            r.RoundRect(0, 0, 200 * s, 12 * s, 6.0f * s, Rgba{40, 40, 44, 220});
            return r;
        }
        case 115: {
            Raster r(200 * s, 12 * s);
            r.RoundRect(0, 0, 200 * s, 12 * s, 6.0f * s, kAccent);
            return r;
        }
        case 116: {
            Raster r(8 * s, 100 * s);
            r.RoundRect(0, 0, 8 * s, 100 * s, 4.0f * s, Rgba{255, 255, 255, 60});
            return r;
        }
        case 117: {
            Raster r(12 * s, 24 * s);
            r.RoundRect(0, 0, 12 * s, 24 * s, 6.0f * s, kAccent);
            return r;
        }
        case 118: {
            Raster r(12 * s, 24 * s);
            r.RoundRect(0, 0, 12 * s, 24 * s, 6.0f * s, Rgba{220, 220, 224, 255});
            return r;
        }
        case 119: return Icon(48 * s, 20 * s, kSteel, "OFF", s);
        case 120: return Icon(48 * s, 20 * s, Rgba{40, 170, 60, 255}, "ON", s);
        case 121: return UpsideDown(GameLogo(240 * s, 80 * s, "SHOWROOM", s));  // the loading screen draws it flipped
        case 122: {
            Raster r(56 * s, 22 * s);
            r.RoundRect(0, 0, 56 * s, 22 * s, 11.0f * s, Rgba{20, 20, 24, 230});
            return r;
        }
        case 123: return Separator(2 * s, 40 * s);
        case 124: return Icon(48 * s, 48 * s, kAccent, "TIME", s);
        case 125: return Icon(48 * s, 48 * s, Rgba{40, 120, 220, 255}, "SLALOM", s);
        case 126: return Icon(48 * s, 48 * s, Rgba{240, 160, 20, 255}, "BRAKE", s);
        case 127: return Button(100 * s, 100 * s, Rgba{250, 80, 60, 255}, kAccentDark, s);
        case 128: return PlainButton(120 * s, 36 * s, false, s);
        case 129: return PlainButton(120 * s, 36 * s, true, s);
        case 130: return Glow(64 * s, Rgba{255, 240, 220, 255});
        case 131: return Disc(24 * s, Rgba{235, 235, 240, 255});
        case 132: return Button(100 * s, 100 * s, Rgba{96, 104, 116, 235}, Rgba{34, 38, 46, 235}, s);
        case 133: return Gradient(32 * s, 128 * s, Rgba{70, 74, 84, 255}, Rgba{8, 8, 12, 255});
        case 134: return Panel(120 * s, 64 * s, s);
        case 135: {
            Raster r(120 * s, 64 * s);
            r.RoundRect(0, 0, 120 * s, 64 * s, 8.0f * s, WithAlpha(kAccent, 120));
            return r;
        }
        case 136: return Icon(32 * s, 32 * s, kSteel, "TILT", s);
        case 137: return Arrow(32 * s, 32 * s, false, kWhite);
        case 138: return Pedal(22 * s, 32 * s, kAccent, "B", s);
        case 139: return Pedal(22 * s, 32 * s, Rgba{40, 200, 60, 255}, "G", s);
        default: return Generic(48 * s, 48 * s, id, s);
    }
}

// The colour and rim icons of each car, in carousel order.
struct CarIcons {
    int car;
    int colours[5];
    int rims[5];
};
CarIcons const kCarIcons[kCarCount] = {
    {0, {229, 228, 227, 226, 225}, {243}},           {1, {234, 233, 232, 231, 230}, {239}},
    {2, {219, 218, 217}, {209}},                     {3, {257, 251, 256, 235, 250}, {255, 254, 253, 238}},
    {4, {224, 223, 222, 221, 220}, {245, 247, 246, 248, 244}}, {5, {215, 213, 249, 214, 216}, {206, 207, 237, 208, 236}},
};
int const kShowroomLogo[kCarCount] = {203, 204, 201, 202, 205, 200};

Raster ShowroomRegion(int id, int s) {
    for (int c = 0; c < kCarCount; ++c) {
        if (kShowroomLogo[c] == id) return Logo(140 * s, 36 * s, Car(c).brand, kWhite, s);
        CarIcons const& icons = kCarIcons[c];
        for (int k = 0; k < Car(c).colourCount; ++k)
            if (icons.colours[k] == id) return Swatch(48 * s, Car(c).paints[k].colour);
        for (int k = 0; k < Car(c).rimCount; ++k)
            if (icons.rims[k] == id) return RimIcon(48 * s, Car(c).shape.spokes + k, Rgba{200, 204, 210, 255});
    }
    switch (id) {
        case 210:
        case 212: {
            Raster r(60 * s, 60 * s);
            r.Ring(30.0f * s, 30.0f * s, 26.0f * s, 29.0f * s, kAccent);
            return r;
        }
        // A dealer row holds two text lines: name, then address and distance.
        case 258: return Gradient(16 * s, 56 * s, Rgba{96, 104, 116, 235}, Rgba{34, 38, 46, 235});
        case 259: {
            Raster r = Button(24 * s, 56 * s, Rgba{96, 104, 116, 235}, Rgba{34, 38, 46, 235}, s);
            return r;
        }
        case 260: return Button(24 * s, 56 * s, Rgba{250, 80, 60, 255}, kAccentDark, s);
        case 261: return Gradient(16 * s, 56 * s, Rgba{250, 80, 60, 255}, kAccentDark);
        case 262: return Icon(44 * s, 44 * s, kSteel, "PHOTO", s);
        case 263: return Icon(44 * s, 44 * s, kSteel, "VIDEO", s);
        case 264: return Icon(44 * s, 44 * s, kAccent, "PHOTO", s);
        case 265: return Icon(44 * s, 44 * s, kAccent, "VIDEO", s);
        default: return Generic(48 * s, 48 * s, id, s);
    }
}

}  // namespace

Rgba BrandTone(int brand) {
    static Rgba const tones[kCarCount] = {
        {176, 36, 40, 255}, {150, 156, 168, 255}, {40, 60, 150, 255},
        {40, 130, 70, 255}, {210, 110, 30, 255}, {200, 170, 20, 255},
    };
    return tones[brand >= 0 && brand < kCarCount ? brand : 0];
}

namespace {

int const kCarouselLogo[kCarCount] = {705, 704, 702, 703, 700, 701};
int const kBrandName[kCarCount] = {729, 725, 730, 728, 726, 727};
int const kStrip[kCarCount] = {709, 711, 710, 712, 713, 714};

Raster BrandsRegion(int id, int s) {
    for (int c = 0; c < kCarCount; ++c) {
        if (kCarouselLogo[c] == id) {
            Raster r(96 * s, 96 * s);
            r.Ring(48.0f * s, 48.0f * s, 0.0f, 47.0f * s, BrandTone(c));
            r.Ring(48.0f * s, 48.0f * s, 42.0f * s, 46.0f * s, Car(c).paints[0].colour);
            Label(r, 10 * s, 30 * s, 76 * s, 36 * s, Car(c).brand, kWhite, 22 * s);
            return r;
        }
        if (kBrandName[c] == id) {
            Raster r(160 * s, 28 * s);
            Label(r, 0, 0, 160 * s, 28 * s, Car(c).model, kWhite, 16 * s);
            return r;
        }
        if (kStrip[c] == id) return Strip(96 * s, 256 * s, c, s);
    }
    switch (id) {
        case 706: {
            Raster r = Glow(64 * s, Rgba{255, 255, 255, 255});
            return r;
        }
        case 715: return GameLogo(300 * s, 100 * s, "SHOWROOM", s);
        case 717: return GameLogo(300 * s, 100 * s, "展厅", s);
        case 731: return GameLogo(300 * s, 100 * s, "展廳", s);
        case 716: return Separator(2 * s, 128 * s);
        case 724: return Glow(128 * s, Rgba{255, 220, 180, 255});
        default: return Generic(48 * s, 48 * s, id, s);
    }
}

// Slalom counter icons: a gate, a pin and a cross in the feedback colours.
Raster CounterIcon(int size, int id) {
    Raster r(size, size);
    float const c = size / 2.0f;
    r.Ring(c, c, 0.0f, c - 0.5f, Rgba{0, 0, 0, 200});
    if (id == 463) {
        Rgba const green{21, 255, 0, 255};
        r.FillRect(size / 4, size / 4, std::max(1, size / 8), size / 2, green);
        r.FillRect(size - size / 4 - std::max(1, size / 8), size / 4, std::max(1, size / 8), size / 2, green);
    } else if (id == 461) {
        r.Ring(c, c * 0.8f, 0.0f, size * 0.18f, Rgba{255, 183, 0, 255});
        r.FillRect(size * 2 / 5, size / 2, std::max(1, size / 5), size / 3, Rgba{255, 183, 0, 255});
    } else {
        r.Line(size * 0.28f, size * 0.28f, size * 0.72f, size * 0.72f, size * 0.14f, Rgba{255, 0, 0, 255});
        r.Line(size * 0.72f, size * 0.28f, size * 0.28f, size * 0.72f, size * 0.14f, Rgba{255, 0, 0, 255});
    }
    return r;
}

// Sizes of the race HUD at the standard layout (480 x 320); the double layout
// doubles them. They are chosen so that every piece fits where the HUD lays
// it out without covering another: the time panel ends above the wrong-way
// banner, the slalom counters run between the pause button and the time
// panel, and the speed panel keeps clear of the banner.
constexpr int kGauge = 46;               // rev dial; its centre is 27 from the right edge, 23 down
constexpr int kSmallDigitW = 9, kSmallDigitH = 16;
constexpr int kTimePanelW = 100, kTimePanelH = 24;
constexpr int kCounterIcon = 12;

Raster IngameRegion(int id, int s) {
    Rgba const gear = kWhite;
    // Gear numbers by gear: -1, 0, 1 ... 7.
    static int const kGearImage[9] = {441, 450, 438, 440, 439, 443, 437, 442, 444};
    static char const* const kGearLabel[9] = {"R", "N", "1", "2", "3", "4", "5", "6", "7"};
    for (int g = 0; g < 9; ++g)
        if (kGearImage[g] == id) return Digit(18 * s, 24 * s, kGearLabel[g], gear);
    switch (id) {
        case 400: return GaugeDial(kGauge * s, s);
        case 401: return GaugeSegment(6 * s, (kGauge / 2 - 1) * s, Rgba{80, 240, 80, 255}, Rgba{30, 160, 30, 255}, s);
        case 402: return GaugeSegment(6 * s, (kGauge / 2 - 1) * s, Rgba{255, 70, 50, 255}, Rgba{170, 20, 10, 255}, s);
        case 403: return GaugeSegment(6 * s, (kGauge / 2 - 1) * s, Rgba{255, 220, 40, 255}, Rgba{200, 150, 0, 255}, s);
        case 404: return Arrow(60 * s, 80 * s, true, Rgba{255, 255, 255, 220});
        // Three speed digits and the unit, then the seat of the gauge.
        case 405: return SpeedPanel(160 * s, 42 * s, (kGauge / 2 + 4) * s, (kGauge / 2) * s, (kGauge / 2 + 2) * s, s);
        // The time rows: a short label, then the time 28 pixels in.
        case 406: return Panel(kTimePanelW * s, kTimePanelH * s, s);
        case 418: return Digit(6 * s, kSmallDigitH * s, ":", kWhite);
        case 419: return Digit(20 * s, 30 * s, "9", kWhite);
        case 429: return Glow(80 * s, Rgba{255, 255, 255, 255});
        case 431: return Icon(36 * s, 36 * s, Rgba{0, 0, 0, 255}, "II", s);
        case 432: return Pedal(60 * s, 90 * s, kAccent, "BRAKE", s);
        case 433: return Pedal(60 * s, 90 * s, Rgba{40, 200, 60, 255}, "GAS", s);
        case 434: return LampFrame(40 * s, s);
        case 435: return Lamp(40 * s, Rgba{40, 230, 60, 255}, s);
        case 436: return Lamp(40 * s, Rgba{240, 30, 20, 255}, s);
        // A slim strip: it shows between the time panel and the popup row.
        case 445: return TextPanel(220 * s, 18 * s, "WRONG WAY", Rgba{255, 60, 40, 255}, s);
        case 446: return Digit(24 * s, 12 * s, "TIME", kWhite);
        case 447: return Digit(24 * s, 12 * s, "BEST", kWhite);
        case 448: return Digit(30 * s, 12 * s, "KM/H", kWhite);
        case 449: return Digit(30 * s, 12 * s, "MPH", kWhite);
        case 451: return Vignette(64 * s, 64 * s);
        case 452: return Glow(96 * s, Rgba{255, 250, 220, 255});
        case 453: return Flare(48 * s, Rgba{255, 200, 120, 255});
        case 454: return Flare(32 * s, Rgba{140, 200, 255, 255});
        case 455: return Flare(24 * s, Rgba{200, 255, 160, 255});
        case 456: return TextPanel(260 * s, 56 * s, "FINISH", kWhite, s);
        case 467: return TextPanel(260 * s, 56 * s, "DISQUALIFIED", Rgba{255, 60, 40, 255}, s);
        case 468: return TextPanel(260 * s, 56 * s, "完成", kWhite, s);
        case 471: return TextPanel(260 * s, 56 * s, "取消资格", Rgba{255, 60, 40, 255}, s);
        case 469: return TextPanel(260 * s, 56 * s, "完成", kWhite, s);
        case 470: return TextPanel(260 * s, 56 * s, "取消資格", Rgba{255, 60, 40, 255}, s);
        case 457: return Disc(10 * s, kAccent);
        case 458: return Icon(28 * s, 28 * s, Rgba{21, 255, 0, 255}, "OK", s);
        case 459: return Icon(28 * s, 28 * s, Rgba{255, 0, 0, 255}, "X", s);
        case 460: return Icon(28 * s, 28 * s, Rgba{255, 183, 0, 255}, "!", s);
        case 461:
        case 462:
        case 463: return CounterIcon(kCounterIcon * s, id);
        // Behind the counters row, from its left end to its last digit.
        case 464: return Panel(140 * s, (kSmallDigitH + 6) * s, s);
        case 465: return Digit(8 * s, kSmallDigitH * s, "+", kWhite);
        case 466: return Digit(8 * s, kSmallDigitH * s, "-", kWhite);
        default:
            if (id >= 408 && id <= 417) {
                // The time display starts the glyph after a pair 3 pixels into the
                // second digit's cell: the figure keeps to the cell's left part.
                Raster r(kSmallDigitW * s, kSmallDigitH * s);
                Label(r, 0, 0, (kSmallDigitW - 2) * s, kSmallDigitH * s, std::to_string(id - 408), kWhite,
                      kSmallDigitH * s + kSmallDigitH * s / 3);
                return r;
            }
            if (id >= 420 && id <= 428) return Digit(20 * s, 30 * s, std::to_string(id - 420), kWhite);
            return Generic(32 * s, 32 * s, id, s);
    }
}

struct AtlasDef {
    const char* name;
    int firstId;
    int count;
    Raster (*art)(int id, int s);
};
AtlasDef const kAtlases[] = {
    {"mainmenu", 100, 40, MainMenuRegion}, {"showroom", 200, 66, ShowroomRegion},
    {"brands", 700, 32, BrandsRegion},     {"ingame", 400, 72, IngameRegion},
    {"minimap", 390, 1, [](int, int s) { return CourseMap(128 * s, s); }},
};

// Every character the texts of the languages in `languages` use, plus printable ASCII.
std::u32string TextCharacters(std::initializer_list<int> languages) {
    std::set<char32_t> codes;
    for (char32_t c = 32; c < 127; ++c) codes.insert(c);
    for (int language : languages)
        for (std::string const& text : GameTexts(language))
            for (char32_t c : DecodeUtf8(text))
                if (c >= 32 && c <= 0xFFFF) codes.insert(c);
    return std::u32string(codes.begin(), codes.end());
}

// Every language but the two Chinese ones draws with this font.
std::u32string LatinCharacters() {
    std::u32string const used = TextCharacters({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13});
    std::set<char32_t> codes(used.begin(), used.end());
    for (char32_t c = 0xA0; c <= 0x17F; ++c) codes.insert(c);  // Western and Central European letters
    for (char32_t c = 0x410; c <= 0x44F; ++c) codes.insert(c);  // Cyrillic
    for (char32_t c = 0xFE70; c <= 0xFEFC; ++c) codes.insert(c);  // Arabic presentation forms after shaping
    return std::u32string(codes.begin(), codes.end());
}

// Headline (font 0) and small (font 1) fonts of a pair; the padding is what the game's spacing takes back.
std::vector<GlyphFontSpec> FontPair(std::string const& path, int faceIndex, std::u32string const& codes, int s) {
    GlyphFontSpec headline{path, faceIndex, 17 * s, 24 * s - (s == 2 ? 4 : 0), 3 * s, 3 * s + (s == 2 ? -1 : 0), codes};
    GlyphFontSpec small{path, faceIndex, 13 * s, 20 * s, 2 * s, 3 * s + (s == 2 ? -1 : 0), codes};
    return {headline, small};
}

}  // namespace

int AtlasFirstRegionId(std::string const& name) {
    for (AtlasDef const& a : kAtlases)
        if (name == a.name) return a.firstId;
    return -1;
}

int AtlasRegionCount(std::string const& name) {
    for (AtlasDef const& a : kAtlases)
        if (name == a.name) return a.count;
    return 0;
}

bool BuildAtlas(std::string const& name, bool doubleSize, SviFile& out) {
    int const s = doubleSize ? 2 : 1;
    std::vector<Raster> regions;
    std::vector<GlyphFontSpec> fonts;
    for (AtlasDef const& a : kAtlases)
        if (name == a.name)
            for (int k = 0; k < a.count; ++k) regions.push_back(a.art(a.firstId + k, s));
    if (name == "font_en") {
        fonts = FontPair(kLatinFontPath, 0, LatinCharacters(), s);
    } else if (name == "font_cn_s") {
        fonts = FontPair(kChineseFontPath, 0, TextCharacters({10}), s);
    } else if (name == "font_cn_t") {
        fonts = FontPair(kChineseFontPath, 0, TextCharacters({11}), s);
    } else if (name == "ingame") {
        // The statistics overlay draws with this font without spacing: no padding.
        fonts = {GlyphFontSpec{kLatinFontPath, 0, 12 * s, 16 * s, 0, 1, TextCharacters({0})}};
    } else if (regions.empty()) {
        return false;
    }
    return PackAtlas(regions, fonts, out);
}

}  // namespace tools
