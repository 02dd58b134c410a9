// Touch widgets through their real interface: touch sequences with the sounds
// they start, the press latch, and what the buttons draw.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Menu/MenuButton.h"
#include "Menu/MenuButtonDealer.h"
#include "Menu/MenuButtonMode.h"
#include "Menu/TouchArea.h"
#include "MenuFixture.h"

namespace {

using namespace menu_test;

// Handles left unset by the fixture keep this value; passed as an image or font it stands for one
// that does not exist.
constexpr unsigned int kNone = 0xFFFFFFFFu;

TEST(TouchArea, EdgesAreOutsideAndTheAnswerIsKept) {
    TouchArea area(480, 10, 20, 30, 40);
    struct Case {
        int x, y;
        bool in;
    };
    // With x 10, y 20, width 30 and height 40 the area spans 10..40 by 20..60; points on any of
    // those four lines are outside, so only 11..39 by 21..59 answers true.
    Case const cases[] = {{11, 21, true}, {39, 59, true}, {10, 30, false}, {40, 30, false},
                          {20, 20, false}, {20, 60, false}, {25, 40, true}};
    for (Case c : cases) {
        EXPECT_EQ(c.in, area.isIn(c.x, c.y)) << c.x << "," << c.y;
        // touched mirrors the result of the latest isIn call.
        EXPECT_EQ(c.in, area.touched);
    }
    area.setArea(0, 0, 5, 5);
    // setArea moves the rectangle but leaves touched as it was.
    EXPECT_TRUE(area.touched);  // the last answer stays until the next test
    EXPECT_TRUE(area.isIn(2, 2));
    // The constructor's first argument is kept as the tag.
    EXPECT_EQ(480, area.tag);
}

class Buttons : public MenuCanvas {
protected:
    // A touch: 'b' begin, 'm' move, 'e' end, at (x, y).
    struct Event {
        char phase;
        int x, y;
    };
    void Feed(MenuButton& button, std::vector<Event> const& events) {
        // Begin and move both pass false, so the button cannot tell them apart; only an end passes
        // true as the release flag.
        for (Event e : events) button.update(e.x, e.y, e.phase == 'e');
    }
    // The button image is 40 x 20 and is centred on (100, 100), which gives the area used by the
    // cases below.
    std::unique_ptr<MenuButton> Plain(char const* caption = "") {
        return std::make_unique<MenuButton>(canvas, String(caption, false), font, 100, 100, Image(kButton),
                                            Image(kButtonPressed));
    }
};

TEST_P(Buttons, TouchSequencesPlayTheirSoundsAndLatchPresses) {
    // The area is (80, 90) to (120, 110), edges outside.
    struct Case {
        char const* name;
        std::vector<Event> events;
        std::vector<int> sounds;
        bool fired;
        bool down;  // the pressed image shows afterwards
    };
    // Sound 1 plays on entering the area and sound 2 on a release inside it. Entering again after
    // leaving replays 1, and a release with no touch before it both fires and enters, with 2
    // expected first.
    Case const cases[] = {
        {"enters and ends inside", {{'b', 10, 10}, {'m', 100, 100}, {'e', 100, 100}}, {1, 2}, true, false},
        {"begins inside, ends outside", {{'b', 100, 100}, {'m', 150, 100}, {'e', 150, 100}}, {1}, false, false},
        {"ends on the left edge", {{'b', 100, 100}, {'e', 80, 100}}, {1}, false, false},
        {"ends on the right edge", {{'b', 100, 100}, {'e', 120, 100}}, {1}, false, false},
        {"ends just inside the edge", {{'b', 100, 100}, {'e', 81, 109}}, {1, 2}, true, false},
        {"release with no touch before", {{'e', 100, 100}}, {2, 1}, true, false},
        {"moves inside twice, enters once", {{'b', 100, 100}, {'m', 101, 101}, {'m', 102, 101}}, {1}, false, true},
        {"leaves and comes back", {{'b', 100, 100}, {'m', 10, 10}, {'m', 100, 100}, {'e', 100, 100}}, {1, 1, 2}, true,
         false},
        // Cut to 16 bits these would land on (100, 100).
        {"negative positions stay outside", {{'b', -65436, -65436}, {'e', -65436, -65436}}, {}, false, false},
    };
    for (Case const& c : cases) {
        auto button = Plain();
        // Drains the sounds started before this case, so the check below sees only this case's
        // sounds.
        Sounds();
        Feed(*button, c.events);
        EXPECT_EQ(c.sounds, Sounds()) << c.name;
        EXPECT_EQ(c.fired, button->wasPressed()) << c.name;
        // Reading wasPressed clears the latch, so a second read in a row is false.
        EXPECT_FALSE(button->wasPressed()) << c.name;
        EXPECT_EQ(c.down, button->getState()) << c.name;
    }
    // Without the release sound a press is silent at its end.
    MenuButton quiet(canvas, String(), font, 100, 100, false, Image(kButton), Image(kButtonPressed));
    Feed(quiet, {{'b', 100, 100}, {'e', 100, 100}});
    EXPECT_EQ(std::vector<int>{1}, Sounds());
    EXPECT_TRUE(quiet.wasPressed());
    // An inactive button takes no touch and keeps its look.
    auto inactive = Plain();
    // The pressed look is set before deactivating, to show that deactivation keeps it and that
    // later touches cannot change it.
    inactive->setState(true);
    inactive->setActive(false);
    Feed(*inactive, {{'b', 100, 100}, {'e', 100, 100}, {'e', 10, 10}});
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(inactive->wasPressed());
    EXPECT_TRUE(inactive->getState());
}

TEST_P(Buttons, ImagesShowTheTouchAndDimWhenInactive) {
    auto button = Plain();
    Begin();
    button->draw(1.0f);
    EXPECT_EQ(kRed, Pixel(100, 100));
    EXPECT_EQ(kRed, Pixel(80, 90));
    // The 40 x 20 image covers 80..119 by 90..109, so one pixel left of it and the far corner
    // (120, 110) stay black.
    EXPECT_EQ(0x000000FFu, Pixel(79, 90));
    EXPECT_EQ(0x000000FFu, Pixel(120, 110));
    // A touch inside without a release swaps in the pressed image.
    button->update(100, 100, false);
    Begin();
    button->draw();
    EXPECT_EQ(kGreen, Pixel(100, 100));
    button->update(100, 100, true);
    button->setActive(false);
    Begin();
    button->draw(1.0f);
    // Once inactive the red of 255 is drawn at about 90; at half alpha about 45, so the dimming
    // and the alpha multiply.
    EXPECT_NEAR(90, int(Pixel(100, 100) >> 24), 1);
    Begin();
    button->draw(0.5f);
    EXPECT_NEAR(45, int(Pixel(100, 100) >> 24), 1);
    // Unknown images and font: no area, a caption of one unit a line, nothing drawn.
    MenuButton ghost(canvas, String("AB CD", false), 77, 100, 100, kNone, kNone);
    // The space becomes an empty line, and a last line holding only a newline closes the list.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "", "C", "D", "\n"}), Texts(*ghost.captionLines));
    // With no image there is no area, so even a release at the centre does not fire.
    ghost.update(100, 100, true);
    EXPECT_FALSE(ghost.wasPressed());
    Begin();
    ghost.draw(1.0f);
    EXPECT_EQ(0x000000FFu, Pixel(100, 100));
    // A button reaching past the left edge keeps its visible part touchable.
    MenuButton edge(canvas, String(), font, 5, 100, Image(kButton), Image(kButtonPressed));
    // Centred at x 5, the 40-pixel image spans -15..25, and a touch at 10 inside the visible part
    // fires.
    edge.update(10, 100, true);
    EXPECT_TRUE(edge.wasPressed());
}

TEST_P(Buttons, CaptionsStandAroundTheCentreOrBesideIt) {
    // "ABC D" wraps at the image's 40 pixels into "ABC" (30 wide) and "D" (10 wide).
    int const L = hp(22);
    // At sf 1 hp halves its argument, so L is 11 and base is 0 + 5; at sf 2 L is 22 and base is 1
    // + 11.
    int const base = int(sf * 0.5f) + L / 2;
    EXPECT_EQ(sf == 1 ? 5 : 12, base);
    struct Case {
        int style;  // 0 plain, 1 shifted right, 2 shifted left
        int shift, d, r;
    };
    // Style 1 passes true and style 2 false as the last constructor argument. Both move the
    // caption sideways by hp(6) and down by hp(3), with one more pixel at sf 1.
    Case const cases[] = {
        {0, 0, 0, sf == 2 ? hp(2) : 0},
        {1, hp(6), hp(3), sf == 2 ? hp(2) : 1},
        {2, -hp(6), hp(3), sf == 2 ? hp(2) : 1},
    };
    for (Case c : cases) {
        String const caption("ABC D", false);
        std::unique_ptr<MenuButton> b;
        if (c.style == 0) {
            b = std::make_unique<MenuButton>(canvas, caption, font, 200, 150, Image(kButton), Image(kButtonPressed));
        } else {
            b = std::make_unique<MenuButton>(canvas, caption, font, 200, 150, Image(kButton), Image(kButtonPressed),
                                             c.style == 1);
        }
        ASSERT_EQ(2u, b->captionLines->length);
        Begin();
        b->draw(1.0f);
        // At sf 1, style 0: y0 = 150 - 8 - 5 = 137, and y1 = 148, a line height of 11 below; the
        // shifted styles also add d between the lines.
        int const y0 = 150 - hp(16) - base + c.d + c.r;
        int const y1 = 150 - hp(16) - base + 2 * c.d + L + c.r;
        // "ABC" is 30 wide and "D" 10, so each line starts half its width left of 200 - hp(8),
        // moved by the style's shift.
        int const x0 = 200 - hp(8) - 15 + c.shift;
        int const x1 = 200 - hp(8) - 5 + c.shift;
        EXPECT_EQ(kWhite, Pixel(x0 + 1, y0 - 2)) << c.style;  // glyph tops stand 2 pixels above
        EXPECT_NE(kWhite, Pixel(x0 + 1, y0 - 3)) << c.style;
        EXPECT_NE(kWhite, Pixel(x0 - 1, y0 + 2)) << c.style;
        // Glyphs are 16 rows tall from y - 2, so the last lit row of "D" is y1 + 13.
        EXPECT_EQ(kWhite, Pixel(x1 + 9, y1 + 13)) << c.style;
        EXPECT_NE(kWhite, Pixel(x1 + 9, y1 + 14)) << c.style;
    }
    // A wide image wraps 25 half-points in from each side; the caption can be replaced.
    auto b = Plain("AB CD");
    b->setCaption(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ", false), hp(230) + 1);
    int widest = 0;
    for (unsigned int i = 0; i < b->captionLines->length; ++i)
        widest = std::max(widest, canvas->GetTextWidth(font, *(*b->captionLines)[int(i)]));
    // With wrap width hp(230) + 1 - hp(50), the two checks keep the widest line less than 5 pixels
    // past it and at most 15 pixels short of it.
    EXPECT_LT(widest + 5, hp(230) + 1 - hp(50) + 10);
    EXPECT_GE(widest + 5 + 10, hp(230) + 1 - hp(50));
}

TEST_P(Buttons, DealerBarCapsTilesAndShortenedTexts) {
    int const left = 40, width = 400, y = 150;
    MenuButtonDealer bar(canvas, font, left + width / 2, y, width, Image(kCap), Image(kTile), Image(kCapPressed),
                         Image(kTilePressed));
    // The 10-pixel caps leave 400 - 20 = 380; 380 / 16 gives 23 whole tiles and 12 pixels left
    // over, drawn as one stretched tile.
    EXPECT_EQ(23, bar.tileCount);  // 380 between the caps: 23 tiles of 16 and 12 stretched
    EXPECT_EQ(12, bar.restWidth);
    // Half the 30-pixel cap height above the centre line.
    int const top = y - 15;
    EXPECT_EQ(top, bar.top);
    Begin();
    bar.draw(1.0f);
    struct Probe {
        int x;
        unsigned int colour;
    };
    // Yellow, then red, then blue tiles from the left; the right cap is mirrored, red inside and
    // yellow at the outer edge, and black lies outside the 400 pixels.
    Probe const probes[] = {{left - 1, 0x000000FFu}, {left + 2, kYellow},          {left + 7, kRed},
                            {left + 12, kBlue},      {left + 390 - 6, kBlue},      {left + width - 8, kRed},
                            {left + width - 3, kYellow}, {left + width, 0x000000FFu}};
    for (Probe p : probes) EXPECT_EQ(p.colour, Pixel(p.x, y)) << p.x - left;
    bar.setState(true);
    Begin();
    bar.draw(1.0f);
    // When pressed, the caps draw in gray and the tiles in cyan.
    EXPECT_EQ(kGray, Pixel(left + 2, y));
    EXPECT_EQ(kCyan, Pixel(left + 100, y));
    EXPECT_EQ(kGray, Pixel(left + width - 3, y));
    // The area is the bar, 5 pixels lower.
    EXPECT_EQ(left, bar.area->x);
    EXPECT_EQ(top + 5, bar.area->y);
    EXPECT_EQ(width, bar.area->width);

    std::string const longName(60, 'N');
    bar.setData(3, String(longName.c_str(), false), String(longName.c_str(), false), String("42 KM", false));
    // 60 letters of 10 pixels (600) exceed the inner width, so the name is cut and ends in a full
    // stop; the address gets hp(125) less room.
    int const inner = width - 2 * hp(30);
    EXPECT_EQ(3, bar.index);
    EXPECT_LE(canvas->GetTextWidth(font, bar.name), inner);
    EXPECT_LE(canvas->GetTextWidth(font, bar.address), inner - hp(125));
    EXPECT_EQ('.', bar.name[int(bar.name.length) - 1]);
    EXPECT_TRUE(bar.distance == String("42 KM", false));
    Begin();
    bar.setState(false);
    bar.draw(1.0f);
    // The distance is right-aligned hp(30) in from the bar's right end, on the row hp(50) below
    // the name's row.
    int const distanceX = left + width - hp(30) - canvas->GetTextWidth(font, bar.distance);
    EXPECT_EQ(kWhite, Pixel(distanceX + 1, top + hp(10) + hp(50)));
    EXPECT_NE(kWhite, Pixel(distanceX - 1, top + hp(10) + hp(50)));
    EXPECT_EQ(kWhite, Pixel(left + hp(30) + 1, top + hp(10)));

    // A tile without width ends the filling at once.
    MenuButtonDealer broken(canvas, font, 200, y, 300, Image(kCap), kNone, kNone, kNone);
    EXPECT_EQ(0, broken.tileCount);
    EXPECT_EQ(280, broken.restWidth);
}

TEST_P(Buttons, ModeTileCarriesItsIconAndCaptionBelow) {
    MenuButtonMode mode(canvas, String("AB", false), font, 200, 100, Image(kButton), Image(kIcon),
                        Image(kButtonPressed));
    Begin();
    mode.draw(1.0f);
    // The 40 x 20 image centred on (200, 100) spans 180..219 by 90..109.
    EXPECT_EQ(kRed, Pixel(182, 100));
    EXPECT_EQ(kCyan, Pixel(200, 91));  // icon centred at the top edge
    EXPECT_EQ(kRed, Pixel(200, 99));
    int const captionY = 100 - hp(16) + hp(100);
    // At sf 1 the two-glyph caption starts at 200 + 3 - 4 - 10 = 189, on row 100 - 8 + 50 = 142.
    int const captionX = 200 + hp(6) - hp(8) - 10;
    EXPECT_EQ(kWhite, Pixel(captionX + 1, captionY));
    EXPECT_EQ(0x000000FFu, Pixel(captionX - 1, captionY));
    mode.update(200, 100, false);
    Begin();
    mode.draw(1.0f);
    EXPECT_EQ(kGreen, Pixel(200, 91));  // the pressed image covers image and icon
    mode.setActive(false);
    Begin();
    mode.draw(1.0f);
    // The tile is still held down from the update above, so its green pressed image shows, dimmed
    // to about 90 like the plain button's red.
    EXPECT_NEAR(90, int((Pixel(182, 100) >> 16) & 0xFF), 1);
}

MENU_LAYOUTS(Buttons);

// The release sound as a listener hears it.
class ButtonSoundHeard : public MenuCanvas {};

TEST_P(ButtonSoundHeard, OnTheLoopbackDevice) {
    HeardSound heard;
    ASSERT_TRUE(heard.ready());
    MenuButton button(canvas, String(), font, 100, 100, Image(kButton), Image(kButtonPressed));
    // A touch outside without a release starts nothing, so the rendered level stays near silence.
    button.update(10, 10, false);
    EXPECT_LT(heard.Level(), 1e-6);
    // A release inside plays sound 2, the release sound, which must reach the loopback output
    // audibly.
    button.update(100, 100, true);
    EXPECT_TRUE(heard.sound.isPlaying(2));
    EXPECT_GT(heard.Level(), 0.01);
}

// Only one pipeline at scale 1 is run, since the check is about audio, not drawing.
INSTANTIATE_TEST_SUITE_P(Layout, ButtonSoundHeard,
                         ::testing::Values(std::make_tuple(testing_support::Pipeline::ES2, 1)), LayoutName);

}  // namespace
