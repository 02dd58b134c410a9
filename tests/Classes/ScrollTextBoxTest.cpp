// The scrolling text box: when it scrolls, dragging and coasting with their
// clamps, the knob's travel and the faded edge lines, read back as pixels.

#include <memory>
#include <string>

#include "Menu/ScrollTextBox.h"
#include "MenuFixture.h"

namespace {

using namespace menu_test;

class TextBox : public MenuCanvas {
protected:
    // A box of 300 x 200 at (40, 40), doubled on the large layout.
    void SetUp() override {
        MenuCanvas::SetUp();
        x = 40 * sf, y = 40 * sf, w = 300 * sf, h = 200 * sf;
    }
    std::unique_ptr<ScrollTextBox> Box(int count) {
        return std::make_unique<ScrollTextBox>(canvas, Lines(count), font, x, y, w, h, Image(kTrack), Image(kKnob),
                                               Image(kKnobPressed), false);
    }
    static String Lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += i ? "\nAAA" : "AAA";
        return String(text.c_str(), false);
    }
    int P() const { return MenuElements::lineHeight(); }
    int Visible() const { return (h - 2 * int(H() * 0.06)) / P() + 1; }
    int TextLeft() const { return x + int(W() * 0.03); }
    int TextTop() const { return y + int(H() * 0.06); }
    // The shade of the glyphs of visible row k, drawn `up` pixels higher than at rest.
    int Row(int left, int k, int up = 0) { return int(Pixel(left + 5, TextTop() - up - 2 + 8 + k * P()) >> 24); }

    int x = 0, y = 0, w = 0, h = 0;
};

TEST_P(TextBox, ATextThatFitsIsStillCentredAndTakesNoTouch) {
    auto box = Box(0);
    int const visible = Visible();
    box->setText(Lines(visible), font, false);
    EXPECT_EQ(visible, box->visibleLines);
    EXPECT_EQ(visible, int(box->lines->length));
    EXPECT_FALSE(box->scrollable);
    EXPECT_EQ(w - 2 * int(W() * 0.03) - 18, box->wrapWidth);  // the track is 6 wide: 18 kept for it
    box->userInteraction(x + 50, y + 150, 0);
    box->userInteraction(x + 50, y + 50, 1);
    EXPECT_FALSE(box->dragging);
    EXPECT_EQ(0.0f, box->scroll);
    Begin();
    box->draw(1.0f);
    int const shifted = TextLeft() + 9;
    EXPECT_EQ(255, Row(shifted, 0));
    EXPECT_EQ(255, Row(shifted, visible - 1));
    EXPECT_EQ(0, int(Pixel(shifted - 2, TextTop()) >> 24));
    EXPECT_EQ(0, int(Pixel(x + w - 15 + 2, y + h - hp(20) - 1) >> 24));  // no track
}

TEST_P(TextBox, DragFollowsTheFingerWithinItsClamps) {
    auto box = Box(Visible() + 5);
    ASSERT_TRUE(box->scrollable);
    int const maxScroll = 6 * P() - 1;
    EXPECT_EQ(maxScroll, box->maxScroll);
    struct Step {
        int y;
        signed char phase;
        float scroll;
    };
    int const y0 = y + 150;
    Step const steps[] = {
        {y0, 0, 0.0f},        {y0 - 40, 1, 40.0f},           {y0 - 5000, 1, float(maxScroll)},
        {y0, 1, 0.0f},        {y0 + 3000, 1, 0.0f},          {y0 + 2990, 1, 10.0f},
        {y0 + 2990, 2, 10.0f}, {y0 - 400, 1, 10.0f},  // no longer dragging
    };
    for (Step s : steps) {
        box->userInteraction(x + 50, s.y, s.phase);
        EXPECT_EQ(s.scroll, box->scroll) << s.y - y0;
    }
    // A touch that begins outside the box and moves inside does not drag.
    box->userInteraction(x - 5, y0, 0);
    box->userInteraction(x + 50, y0 - 30, 1);
    EXPECT_FALSE(box->dragging);
    EXPECT_EQ(10.0f, box->scroll);
}

TEST_P(TextBox, CoastingSlowsDownAndSetTextStopsIt) {
    auto box = Box(Visible() + 80);
    box->userInteraction(x + 50, y + 150, 0);
    box->userInteraction(x + 50, y + 100, 1);
    box->update(16);  // nothing moves under the finger
    EXPECT_EQ(50.0f, box->scroll);
    box->userInteraction(x + 50, y + 100, 2);
    float previous = box->scroll;
    for (float expected : {29.52f, 29.04f, 28.56f}) {
        box->update(16);
        EXPECT_NEAR(expected, box->scroll - previous, 1e-3f);
        previous = box->scroll;
    }
    int frames = 3;
    while (box->velocity != 0.0f && frames < 1000) box->update(16), ++frames;
    EXPECT_EQ(63, frames);  // 30 less 63 times 0.48 would turn the text back: it stops
    float const rest = box->scroll;
    box->update(16);
    EXPECT_EQ(rest, box->scroll);
    EXPECT_EQ(int(rest) / P(), box->firstLine);

    // Coasting the other way meets the top and stays there.
    box->userInteraction(x + 50, y + 100, 0);
    box->userInteraction(x + 50, y + 190, 1);
    box->userInteraction(x + 50, y + 190, 2);
    for (int i = 0; i < 100; ++i) box->update(16);
    EXPECT_EQ(0.0f, box->scroll);

    box->userInteraction(x + 50, y + 150, 0);
    box->userInteraction(x + 50, y + 100, 1);
    box->userInteraction(x + 50, y + 100, 2);
    box->update(16);
    box->setText(Lines(Visible() + 80), font, true);
    EXPECT_EQ(0.0f, box->scroll);
    EXPECT_EQ(0.0f, box->velocity);
    EXPECT_EQ(0, box->firstLine);
    box->update(16);
    EXPECT_EQ(0.0f, box->scroll);
}

TEST_P(TextBox, EdgeLinesFadeWithTheRemainderAndTheKnobTravels) {
    auto box = Box(Visible() + 5);
    int const visible = Visible();
    int const kx = x + w + hp(-26) - 15;
    int const ky = y + hp(-26) + hp(20);
    Begin();
    box->draw(1.0f);
    EXPECT_EQ(kYellow, Pixel(kx + 1, ky + 1));
    EXPECT_NE(kYellow, Pixel(kx + 1, ky - 1));
    EXPECT_EQ(kGray, Pixel(x + w - 15 + 2, y + h - hp(20) - 1));
    EXPECT_EQ(255, Row(TextLeft(), 0));
    EXPECT_EQ(0, Row(TextLeft(), visible - 1));  // the extra line is hidden at a whole line

    // A drag of one line and 5 pixels: line 1 on top, 5 pixels higher, the edges faded.
    box->userInteraction(x + 50, y + 150, 0);
    box->userInteraction(x + 50, y + 150 - (P() + 5), 1);
    EXPECT_EQ(1, box->firstLine);
    Begin();
    box->draw(1.0f);
    int const top = int(255.0f * (P() - 5) / P());
    EXPECT_NEAR(top, Row(TextLeft(), 0, 5), 1);
    EXPECT_NEAR(255, Row(TextLeft(), 1, 5), 1);
    EXPECT_NEAR(int(255.0f - top), Row(TextLeft(), visible - 1, 5), 1);
    int const travel = int((box->trackLength - 10 - 2 * hp(-26)) / float(box->maxScroll) * (P() + 5));
    EXPECT_EQ(kCyan, Pixel(kx + 1, ky + travel + 1));  // pressed while held
    EXPECT_NE(kCyan, Pixel(kx + 1, ky + travel - 1));

    // At the end of the text the knob has travelled the track less its height, 13 half-points past each end.
    box->userInteraction(x + 50, -20000, 1);
    box->userInteraction(x + 50, -20000, 2);
    Begin();
    box->draw(1.0f);
    int const end = ky + int((box->trackLength - 10 - 2 * hp(-26)) / float(box->maxScroll) * box->maxScroll);
    EXPECT_EQ(kYellow, Pixel(kx + 1, end + 1));
    EXPECT_EQ(kYellow, Pixel(kx + 8, end + 8));
    EXPECT_NE(kYellow, Pixel(kx + 1, end - 1));
}

MENU_LAYOUTS(TextBox);

}  // namespace
