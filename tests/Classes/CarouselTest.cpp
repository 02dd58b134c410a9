// The icon carousel's logic through its interface: the selection it reports
// for every start, the tap rules, gliding and snapping with the snap sound,
// the ring across negative offsets, and lists without icons or spacing.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Menu/ScrollableTouchItemList.h"
#include "Menu/ScrollableTouchItemListBrands.h"
#include "MenuFixture.h"

namespace {

using namespace menu_test;

constexpr int kSpacing = 100;

class Carousel : public MenuCanvas {
protected:
    void SetUp() override {
        MenuCanvas::SetUp();
        kit.addEvent(8, 2);
    }
    // A list over the whole canvas with n icons, resting on start position p.
    std::unique_ptr<ScrollableTouchItemList> List(int n, int p = 0, int spacing = kSpacing) {
        auto list = std::make_unique<ScrollableTouchItemList>(canvas, p, Image(kKnob), 0, H(), -500, W() + 1000,
                                                              W() / 2, H() / 2, spacing);
        auto* icons = new unsigned int[static_cast<std::size_t>(std::max(n, 1))];
        for (int i = 0; i < n; ++i) icons[i] = Image(kIcon);
        list->setItemIcons(icons, n);
        return list;
    }
    int SnapSounds() {
        std::vector<int> const ids = Sounds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), 8));
    }
    // Frames of 16 ms until the row rests; false when it never does.
    bool Settle(ScrollableTouchItemList& list) {
        for (int i = 0; i < 600; ++i) {
            list.update(16);
            if (list.rem == 0 && list.snapping && std::abs(list.velocity) <= 3.5f) {
                list.update(16);
                return true;
            }
        }
        return false;
    }
};

TEST_P(Carousel, ReportsTheChosenItemFromTheFirstFrame) {
    for (int n : {1, 3, 5, 6}) {
        for (int i = 0; i < n; ++i) {
            auto list = List(n);
            list->setSelectedItem(i);
            for (int frame = 0; frame < 4; ++frame) {
                EXPECT_EQ(i, list->getSelectedItemId()) << n << " icons, item " << i << ", frame " << frame;
                list->update(16);
            }
            EXPECT_EQ(0, list->rem);
        }
        auto list = List(n);
        list->setSelectedItem(n + 4);
        list->update(16);
        list->update(16);
        EXPECT_EQ(n - 1, list->getSelectedItemId()) << "an item past the end is held at the last";
    }
    // The brand list built on brand b's start position shows and reports b.
    for (int b = 0; b < 6; ++b) {
        int const p = ((2 - b) % 6 + 6) % 6;
        ScrollableTouchItemListBrands brands(canvas, p, Image(kKnob), 0, H(), -500, W() + 1000, W() / 2, H() / 2,
                                             kSpacing);
        auto* logos = new unsigned int[6];
        for (int k = 0; k < 6; ++k) logos[k] = Image(kIcon);
        brands.setItemIcons(logos, 6);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(b, brands.getSelectedItemId()) << "brand " << b << ", frame " << frame;
            brands.update(16);
        }
    }
}

TEST_P(Carousel, TapsNeedASlowRowAStillFingerAndTheMiddle) {
    int const w = W();
    int const zoneLeft = w / 2 - w / 6;
    struct Case {
        char const* name;
        int x;
        float velocity;
        bool move;
        bool tapped;
    };
    Case const cases[] = {
        {"still finger in the middle", w / 2, 0.0f, false, true},
        {"just inside the zone", zoneLeft + 1, 4.9f, false, true},
        {"on the zone's edge", zoneLeft, 0.0f, false, false},
        {"a move before the lift", w / 2, 0.0f, true, false},
        {"down on a fast row", w / 2, -5.0f, false, false},
        {"off the middle", w - 10, 0.0f, false, false},
    };
    for (Case const& c : cases) {
        auto list = List(6);
        list->velocity = c.velocity;
        EXPECT_TRUE(list->interaction(c.x, H() / 2, 0)) << c.name;
        if (c.move) list->interaction(c.x + 1, H() / 2, 1);
        EXPECT_TRUE(list->interaction(c.x + 1, H() / 2, 2)) << c.name;
        EXPECT_EQ(c.tapped, list->wasItemSelected()) << c.name;
        EXPECT_FALSE(list->wasItemSelected()) << c.name;
    }
    // A touch that begins outside the band is not taken and changes nothing.
    auto banded = std::make_unique<ScrollableTouchItemList>(canvas, 0, Image(kKnob), 50, 150, -500, W() + 1000,
                                                            W() / 2, 100, kSpacing);
    banded->setItemIcons(new unsigned int[1]{Image(kIcon)}, 1);
    banded->state = ScrollableTouchItemList::kTapped;
    EXPECT_FALSE(banded->interaction(w / 2, 200, 0));
    EXPECT_FALSE(banded->interaction(w / 2 + 30, 200, 1));
    EXPECT_FALSE(banded->interaction(w / 2 + 30, 200, 2));
    EXPECT_EQ(ScrollableTouchItemList::kTapped, banded->state);
}

TEST_P(Carousel, AFlickGlidesThenRestsExactlyWithOneSnapSound) {
    auto list = List(6, 2);
    list->update(16);
    Sounds();
    list->interaction(300, 100, 0);
    list->interaction(288, 100, 1);  // the last move: 12 pixels to the left
    list->interaction(288, 100, 2);
    int const before = list->offset;
    list->update(25);
    // 12 x 0.94 x 25/25 pixels on in the finger's direction.
    EXPECT_NEAR(11.28, before - list->offset, 1.0);
    ASSERT_TRUE(Settle(*list));
    EXPECT_EQ(0, list->offset % kSpacing);
    EXPECT_LE(SnapSounds(), 1);

    // A drag released short of half a position goes back, one past it goes on;
    // a row whose remainder grows towards its position jumps the last pixels
    // with the sound, one whose remainder shrinks eases in silently.
    struct Case {
        int drag;
        int sounds;
    };
    for (Case c : {Case{-30, 1}, Case{-70, 0}, Case{30, 0}, Case{70, 1}}) {
        auto dragged = List(6, 2);
        dragged->update(16);
        Sounds();
        dragged->interaction(240, 100, 0);
        for (int x = 240, step = c.drag > 0 ? 1 : -1; x != 240 + c.drag; x += step) dragged->interaction(x + step, 100, 1);
        dragged->interaction(240 + c.drag, 100, 1);  // the finger stops before it lifts
        dragged->interaction(240 + c.drag, 100, 2);
        ASSERT_TRUE(Settle(*dragged)) << c.drag;
        EXPECT_EQ(0, dragged->rem) << c.drag;
        EXPECT_EQ(c.sounds, SnapSounds()) << c.drag;
        int const moved = c.drag > 50 ? 1 : c.drag < -50 ? -1 : 0;
        EXPECT_EQ(((2 + moved) % 6 + 6) % 6, dragged->first) << c.drag;
    }
}

TEST_P(Carousel, DraggingRoundTheRingKeepsEveryIndexInRange) {
    for (int n : {1, 3, 6}) {
        for (int direction : {1, -1}) {
            auto list = List(n);
            list->interaction(240, 100, 0);
            int x = 240;
            for (int frame = 0; frame < 40; ++frame) {
                x += 37 * direction;
                list->interaction(x, 100, 1);
                list->update(16);
                EXPECT_GT(list->first, -n);
                EXPECT_LT(list->first, n);
                Begin();
                list->draw(1.0f);  // reads only slots 0 .. n-1 of the icons
            }
            list->interaction(x, 100, 2);
            ASSERT_TRUE(Settle(*list)) << n;
            int const id = list->getSelectedItemId();
            EXPECT_GE(id, 0);
            EXPECT_LT(id, n);
            Begin();
            list->draw(1.0f);
            EXPECT_EQ(kCyan, Pixel(W() / 2, H() / 2)) << n << " icons: one rests in the middle";
        }
    }
}

TEST_P(Carousel, ListsWithoutIconsOrSpacingStayStill) {
    auto empty = List(0);
    auto flat = List(3, 2, 0);
    for (ScrollableTouchItemList* list : {empty.get(), flat.get()}) {
        list->interaction(240, 100, 0);
        list->interaction(200, 100, 1);
        list->interaction(100, 100, 2);
        for (int frame = 0; frame < 5; ++frame) list->update(16);
        Begin();
        list->draw(1.0f);
        EXPECT_EQ(0, list->rem);
        EXPECT_EQ(0, list->first);
    }
    EXPECT_EQ(0, empty->getSelectedItemId());
}

INSTANTIATE_TEST_SUITE_P(Layout, Carousel, ::testing::Values(std::make_tuple(testing_support::Pipeline::ES2, 1)),
                         LayoutName);

}  // namespace
