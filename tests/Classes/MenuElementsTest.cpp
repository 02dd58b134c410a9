// The menu drawing kit on a real canvas: bars, boxes, headlines, backgrounds
// and the loading disc, read back as pixels.

#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Handles left unset by the fixture keep this value; used as an image or font it stands for one
// that does not exist.
constexpr unsigned int kNone = 0xFFFFFFFFu;

// A channel of a read-back pixel.
int Red(unsigned int rgba) { return int(rgba >> 24); }

class MenuKit : public MenuCanvas {};

TEST_P(MenuKit, MetricsFollowTheLayoutScale) {
    struct Expect {
        int top, bottom, backY, menuYFromBottom;
    };
    // hp halves its argument at sf 1 and keeps it at sf 2, so the bars are 36 and 55 pixels tall
    // at sf 1.
    Expect const e = sf == 1 ? Expect{36, 55, 18, 27} : Expect{72, 110, 36, 55};
    EXPECT_EQ(e.top, hp(72));
    EXPECT_EQ(e.bottom, hp(110));
    EXPECT_EQ(e.backY, MenuElements::getBackButtonY());
    EXPECT_EQ(H() - e.menuYFromBottom, MenuElements::getMenuButtonY());
    EXPECT_EQ(sf == 1 ? 18 : 38, MenuElements::lineHeight());
    EXPECT_EQ(0, MenuElements::getTopBarAnimOffset(1.0f));
    EXPECT_EQ(0, MenuElements::getBottomBarAnimOffset(1.0f));
    EXPECT_EQ(-e.top, MenuElements::getTopBarAnimOffset(0.0f));
    EXPECT_EQ(e.bottom, MenuElements::getBottomBarAnimOffset(0.0f));
    // At alpha 0.75 and sf 1 the top bar sits int(-36 * 0.25) = -9 pixels up; the offset grows to
    // the whole bar height at alpha 0.
    EXPECT_EQ(int(-e.top * 0.25f), MenuElements::getTopBarAnimOffset(0.75f));
}

TEST_P(MenuKit, BarsAreBlackAt150OverTheScreenAndShrinkWithAlpha) {
    struct Case {
        float alpha;
        int shade;  // white under black at alpha int(alpha * 150)
    };
    // Black at alpha int(alpha * 150) over white leaves 255 - 150 = 105 at full alpha and 180 at
    // half.
    for (Case c : {Case{1.0f, 255 - 150}, Case{0.5f, 255 - 75}}) {
        Begin(0xFFFFFFFFu);
        MenuElements::drawTopBar(c.alpha);
        MenuElements::drawBottomBar(c.alpha);
        // The bars' height scales with alpha too: at sf 1 and alpha 0.5 the top bar ends at row
        // int(36 * 0.5) = 18.
        int const top = int(hp(72) * c.alpha);
        int const bottom = int(hp(110) * c.alpha);
        EXPECT_NEAR(c.shade, Red(Pixel(5, top - 1)), 2) << c.alpha;
        EXPECT_EQ(255, Red(Pixel(5, top)));
        EXPECT_NEAR(c.shade, Red(Pixel(W() - 5, H() - bottom)), 2);
        EXPECT_EQ(255, Red(Pixel(W() - 5, H() - bottom - 1)));
    }
}

TEST_P(MenuKit, OneCornerImageServesAllFourCornersOfABox) {
    int const x = 40, y = 40, w = 100, h = 80;
    Begin(0xFFFFFFFFu);
    MenuElements::drawRoundBoxCustom(x, y, w, h, 1.0f);
    // The corner's clear quarter lies at the box's outer corner every time.
    struct Probe {
        int px, py;
        bool dark;
    };
    // Two pixels in from each outer corner lies the corner image's clear quarter, showing white;
    // 12 pixels along either edge is the opaque part, giving 105 like the bars.
    Probe const probes[] = {
        {x + 2, y + 2, false},         {x + 12, y + 2, true},          {x + 2, y + 12, true},
        {x + w - 3, y + 2, false},     {x + w - 13, y + 2, true},      {x + w - 3, y + 12, true},
        {x + 2, y + h - 3, false},     {x + 12, y + h - 3, true},      {x + 2, y + h - 13, true},
        {x + w - 3, y + h - 3, false}, {x + w - 13, y + h - 3, true},  {x + w - 3, y + h - 13, true},
        {x + w / 2, y + 1, true},      {x + w / 2, y + h / 2, true},   {x - 1, y + h / 2, false},
        {x + w, y + h / 2, false},     {x + w / 2, y + h, false},
    };
    for (Probe p : probes) EXPECT_EQ(p.dark ? 105 : 255, Red(Pixel(p.px, p.py))) << p.px << "," << p.py;

    // Without a corner image the box is a plain rectangle, corners included.
    MenuElements::imgBoxCorner = kNone;
    Begin(0xFFFFFFFFu);
    MenuElements::drawRoundBoxCustom(x, y, w, h, 1.0f);
    EXPECT_EQ(105, Red(Pixel(x + 1, y + 1)));
    EXPECT_EQ(105, Red(Pixel(x + w - 1, y + h - 1)));
}

TEST_P(MenuKit, StandardBoxesSitBetweenTheBars) {
    // The side margin is 8.5% of the width; at sf 1: left 40, width 480 - 81 = 399, top 36 + 24 =
    // 60.
    int const left = int(W() * 0.17 * 0.5);
    int const top = hp(72) + int(H() * 0.15 * 0.5);
    int const width = W() - int(W() * 0.17);
    // The small box stops above the bottom bar; the big one runs hp(110) further down.
    int const small = H() - hp(110) - hp(72) - int(H() * 0.15);
    int const big = H() - hp(72) - int(H() * 0.15);
    for (bool isBig : {false, true}) {
        Begin(0xFFFFFFFFu);
        isBig ? MenuElements::drawRoundBoxBig(1.0f) : MenuElements::drawRoundBoxSmall(1.0f);
        int const bottom = top + (isBig ? big : small);
        EXPECT_EQ(255, Red(Pixel(left - 1, top + 20)));
        EXPECT_EQ(105, Red(Pixel(left, top + 20)));
        EXPECT_EQ(105, Red(Pixel(left + width - 1, bottom - 20)));
        EXPECT_EQ(255, Red(Pixel(left + width, bottom - 20)));
        EXPECT_EQ(105, Red(Pixel(left + width / 2, bottom - 1)));
        EXPECT_EQ(255, Red(Pixel(left + width / 2, bottom)));
        EXPECT_EQ(255, Red(Pixel(left + width / 2, top - 1)));
    }
}

TEST_P(MenuKit, BackgroundsCoverTheScreen) {
    Begin();
    MenuElements::drawBackground(1.0f);
    EXPECT_EQ(kBlue, Pixel(0, 0));
    EXPECT_EQ(kBlue, Pixel(W() - 1, H() - 1));
    Begin();
    MenuElements::drawBackgroundGlow(1.0f);
    // The glow region is green in the atlas, so its colour at opposite corners shows it is
    // stretched over the whole screen.
    EXPECT_EQ(kGreen, Pixel(0, H() - 1));
    EXPECT_EQ(kGreen, Pixel(W() - 1, 0));
}

TEST_P(MenuKit, ANonFixedHeadlineSlidesWithItsBar) {
    String const title("AB", false);
    int const x = (W() - 20) / 2;
    // At sf 1 the headline rests (36 - 18) / 2 = 9 pixels down in the top bar.
    int const rest = (hp(72) - MenuElements::lineHeight()) / 2;
    for (float alpha : {1.0f, 0.75f, 0.5f}) {
        for (bool fixed : {true, false}) {
            Begin();
            MenuElements::drawHeadline(font, title, alpha, fixed);
            // A non-fixed headline rises by hp(72) * (1 - alpha): at sf 1 and alpha 0.5, y = -18 +
            // 9 = -9, so its glyph bottom is -9 - 2 + 16 = 5.
            int const y = (fixed ? 0 : int(-hp(72) * (1.0f - alpha))) + rest;
            int const glyphBottom = y - 2 + 16;  // glyph tops stand 2 pixels above y
            // The glyph's white fades with alpha, as 255 * alpha.
            int const lit = int(alpha * 255);
            if (glyphBottom < 1) continue;  // slid out of the screen
            EXPECT_NEAR(lit, Red(Pixel(x + 5, glyphBottom - 1)), 2) << alpha << fixed;
            EXPECT_EQ(0, Red(Pixel(x + 5, glyphBottom)));
            EXPECT_EQ(0, Red(Pixel(x - 1, glyphBottom - 1)));
        }
    }
}

TEST_P(MenuKit, TheDiscLightsOneDotPerStep) {
    String const caption("AB", false);
    int const yOffset = hp(40);
    int const left = W() / 2 - 72;
    int const top = (H() - 144) / 2 - yOffset;
    auto dot = [&](int k) {
        MenuElements::DiscPos const p = MenuElements::loadDiscPos[k];
        // loadDiscPos is in half-size units and scaled by sf * 0.5 onto the 144-pixel disc.
        return std::make_pair(left + int(sf * p.x * 0.5f), top + int(sf * p.y * 0.5f));
    };
    struct Case {
        short step;
        int lit;
    };
    // Steps outside 0..7 still light the nearest end of the disc.
    Case const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {-4, 0}, {12, 7}};
    for (Case c : cases) {
        Begin();
        // With the kNone font no caption is drawn, so only the dots can be white.
        MenuElements::drawLoadingDisc(canvas, 1.0f, kNone, caption, c.step, static_cast<short>(yOffset));
        for (int k = 0; k < 8; ++k) {
            auto const [px, py] = dot(k);
            EXPECT_EQ(k == c.lit, Pixel(px, py) == kWhite) << "step " << c.step << " dot " << k;
        }
    }
    // The two halves meet in the middle; the caption is centred over the disc.
    Begin();
    MenuElements::drawLoadingDisc(canvas, 1.0f, font, caption, 0, static_cast<short>(yOffset));
    // Each dim half image is 72 wide; they meet at W / 2, and the first pixel past the disc's
    // right edge is black.
    EXPECT_EQ(kDim, Pixel(W() / 2 - 1, top + 100));
    EXPECT_EQ(kDim, Pixel(W() / 2, top + 100));
    EXPECT_EQ(0u | 0xFF, Pixel(W() / 2 + 72, top + 100));
    // The caption sits hp(8) below the disc's top plus half of what remains of 144 after a line,
    // with glyphs starting 2 rows higher.
    int const captionTop = top + hp(8) + (144 - MenuElements::lineHeight()) / 2 - 2;
    EXPECT_EQ(kWhite, Pixel((W() - 20) / 2 + 1, captionTop + 1));
    EXPECT_EQ(kWhite, Pixel((W() + 20) / 2 - 1, captionTop + 15));
    EXPECT_EQ(kDim, Pixel((W() - 20) / 2 - 1, captionTop + 1));
}

MENU_LAYOUTS(MenuKit);

}  // namespace
