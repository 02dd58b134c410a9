// The race HUD with the sample art at both layouts: every piece on screen and
// clear of every other piece shown at the same time, except the ones drawn
// together on purpose; and each gear shows its own number.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FontFace.h"
#include "GameDataReset.h"
#include "Race/GUI.h"
#include "SampleAtlases.h"

namespace {

// Screen rectangles in pixels. Being half-open, a box's width is x1 - x0, and two boxes that only
// share an edge do not overlap.
struct Box {
    int x0, y0, x1, y1;  // half-open: [x0, x1) x [y0, y1)
};

Box At(int x, int y, int w, int h) { return Box{x, y, x + w, y + h}; }
// Centres a box on a point, rounding the half size down: Around(10, 10, 5, 5) gives (8,8)-(13,13).
Box Around(int cx, int cy, int w, int h) { return At(cx - w / 2, cy - h / 2, w, h); }
// Smallest box holding both, used to cover two stacked panels with one piece.
Box Union(Box a, Box b) {
    return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Strict comparisons keep touching boxes apart: (0,0)-(10,10) and (10,0)-(20,10) do not overlap.
bool Overlap(Box const& a, Box const& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
std::string Show(Box const& b) {
    return "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," +
           std::to_string(b.y1) + ")";
}

// What one screen shows at once. Pieces of one group are drawn together by
// design (the speed panel behind its digits, unit and gauge; the popup's
// panels and its icon; the counters' backdrop and its icons and digits).
struct Piece {
    std::string name;
    int group;
    Box box;
};

// Pieces of one group may overlap each other; only pieces of different groups are checked against
// each other.
enum Group { kSpeed, kTime, kPause, kBanner, kMap, kPopup, kCounters, kLamps };

// The parameter picks the layout: false for the 480 by 320 screen, true for 960 by 640 with the
// large art.
class HudArt : public ::testing::TestWithParam<bool> {
protected:
    // Builds both atlases at the chosen size and gives the GUI every region's size, under
    // consecutive ids from the atlas's first region id, before laying out the screen. Only the
    // ingame atlas is kept, for reading gear pictures pixel by pixel.
    void SetUp() override {
        bool const large = GetParam();
        for (char const* atlas : {"ingame", "minimap"}) {
            tools::SviFile file;
            // A fatal failure here ends SetUp, and gtest then skips the test body.
            ASSERT_TRUE(tools::BuildAtlas(atlas, large, file)) << atlas;
            int const first = tools::AtlasFirstRegionId(atlas);
            for (std::size_t k = 0; k < file.regions.size(); ++k)
                gui.SetImageSize(first + static_cast<int>(k), file.regions[k].w, file.regions[k].h);
            if (std::string(atlas) == "ingame") ingame = file;
        }
        gui.large = large;
        width = large ? 960 : 480;
        height = large ? 640 : 320;
        gui.Layout(width, height);
        gui.SetControls(0, true);
    }

    // Sizes as the GUI holds them after SetUp.
    int W(int id) const { return gui.ImageWidth(id); }
    int H(int id) const { return gui.ImageHeight(id); }

    // The pieces the racing HUD of every mode shows.
    std::vector<Piece> Racing() {
        bool const L = gui.large;
        std::vector<Piece> p;
        // Flush with the top-right corner of the screen.
        p.push_back({"speed panel", kSpeed, At(width - W(405), 0, W(405), H(405))});
        // Room for three digits, each as wide as image 420.
        p.push_back({"speed digits", kSpeed, At(gui.speed_x, gui.speed_y, 3 * W(420), H(420))});
        // Both unit images share one anchor and each gets its own piece, so the wider one decides.
        for (int unit : {448, 449}) p.push_back({"speed unit", kSpeed, At(gui.unit_x, gui.unit_y, W(unit), H(unit))});
        // The dial and the lit segments hanging from its centre all the way round.
        int reach = W(400) / 2;
        // A segment of height H hanging from the centre reaches its far corner at hypot(H, W/2): H
        // 30 and W 8 give 30.27, rounded up to 31. Reach is the largest of these and the dial's
        // half width.
        for (int segment : {401, 402, 403})
            reach = std::max(reach, static_cast<int>(std::ceil(std::hypot(H(segment), W(segment) / 2.0))));
        p.push_back({"rev gauge", kSpeed, Around(gui.gauge_x, gui.gauge_y, 2 * reach, 2 * reach)});
        for (int gear = -1; gear <= 7; ++gear) {
            int const id = GUI::GearImage(gear);
            // The + 1 covers the fraction the int cast drops: at a scale of 1.3, width 21 gives
            // 27.3, so 27 + 1 = 28.
            int const popW = static_cast<int>(W(id) * GUI::GearPopScale(75)) + 1;
            int const popH = static_cast<int>(H(id) * GUI::GearPopScale(75)) + 1;
            // Every gear is centred on the gauge in the speed group, so gears may overlap the
            // gauge and each other but nothing outside.
            p.push_back({"gear " + std::to_string(gear), kSpeed, Around(gui.gauge_x, gui.gauge_y, popW, popH)});
        }
        // Each panel is centred on its row's y; the union covers both rows and any gap between
        // them.
        Box panels = At(gui.panel_x, gui.record_y - H(406) / 2, W(406), H(406));
        panels = Union(panels, At(gui.panel_x, gui.current_y - H(406) / 2, W(406), H(406)));
        p.push_back({"time panel", kTime, panels});
        GUI::TimeLayout widest, dashes;
        // Two layouts, a large time value and 0 with the last flag set; the wider one sets the box
        // for either form.
        gui.LayoutTimes(5999990, gui.time_x, false, 0, false, false, false, widest);
        gui.LayoutTimes(0, gui.time_x, false, 0, false, false, true, dashes);
        int const timeW = std::max(widest.width, dashes.width);
        for (int row : {gui.record_y, gui.current_y}) {
            p.push_back({"time", kTime, At(gui.time_x, row - H(408) / 2 + 1, timeW, H(408))});
            for (int label : {446, 447})
                p.push_back({"time label", kTime, At(gui.panel_x + (L ? 3 : 1), row - H(label) / 2, W(label), H(label))});
        }
        p.push_back({"pause button", kPause, At(gui.pause.x, gui.pause.y, W(431), H(431))});
        // Centred across the screen at a fixed height.
        p.push_back({"wrong way", kBanner, At((width - W(445)) / 2, L ? 100 : 60, W(445), H(445))});
        return p;
    }

    // The two-panel popup row of the stage time and the slalom result.
    void AddPopup(std::vector<Piece>& p) {
        // Starts half a panel above popup_y and is two panels tall, covering both panels of the
        // row.
        p.push_back({"popup panels", kPopup, At(gui.panel_x, gui.popup_y - H(406) / 2, W(406), 2 * H(406))});
        p.push_back({"stage time", kPopup,
                     At(gui.stage_text_x, gui.popup_y + H(406) - H(408) / 2 + 1, gui.measure_width, H(408))});
    }

    std::vector<Piece> TimeTrial() {
        std::vector<Piece> p = Racing();
        AddPopup(p);
        // Half size, turned half a turn about its top-left corner.
        int const off = gui.large ? 10 : 5;
        // Turned half a turn about its anchor, the half-size map reaches up and left of it: with
        // W(390) of 200 the box runs from map_x + off - 100 to map_x + off.
        p.push_back({"map", kMap, At(gui.map_x + off - W(390) / 2, gui.map_y + off - H(390) / 2, W(390) / 2, H(390) / 2)});
        return p;
    }

    std::vector<Piece> Slalom() {
        bool const L = gui.large;
        std::vector<Piece> p = Racing();
        AddPopup(p);
        // The three feedback icons share one spot; each is checked.
        for (int icon : {458, 459, 460}) p.push_back({"feedback icon", kPopup, At(gui.feedback_x, gui.feedback_y, W(icon), H(icon))});
        int const x0 = gui.counters_x, y0 = gui.counters_y;
        // The backdrop sits 6 or 3 pixels above the counters' row.
        p.push_back({"counters backdrop", kCounters, At(x0, y0 - (L ? 6 : 3), W(464), H(464))});
        p.push_back({"counters first icon", kCounters, At(x0 + (L ? 20 : 10), y0, W(463), H(463))});
        for (int i = 0; i < 3; ++i)
            p.push_back({"count " + std::to_string(i), kCounters,
                         At(gui.counter_digits_x[i], y0, gui.counter_advance + W(408), H(408))});
        for (int i = 0; i < 2; ++i)
            p.push_back({"counter icon " + std::to_string(i), kCounters,
                         At(gui.counter_icons_x[i], y0, W(GUI::kCounterIcons[i]), H(GUI::kCounterIcons[i]))});
        return p;
    }

    std::vector<Piece> Countdown() {
        // Two lamp images side by side; only the pause button shows with them.
        return {{"start lamps", kLamps, At(gui.lamp_x, gui.lamp_y, 2 * W(434), H(434))},
                {"pause button", kPause, At(gui.pause.x, gui.pause.y, W(431), H(431))}};
    }

    // Each piece must lie inside [0, width) x [0, height). Each pair from different groups is
    // checked once, the address order picking one of the two orders within the vector. EXPECT
    // keeps going, so every fault is reported.
    void ExpectFits(std::vector<Piece> const& pieces) {
        Box const screen{0, 0, width, height};
        for (Piece const& a : pieces) {
            EXPECT_TRUE(a.box.x0 >= 0 && a.box.y0 >= 0 && a.box.x1 <= screen.x1 && a.box.y1 <= screen.y1)
                << a.name << " " << Show(a.box) << " leaves the screen";
            for (Piece const& b : pieces) {
                if (&a < &b && a.group != b.group) {
                    EXPECT_FALSE(Overlap(a.box, b.box)) << a.name << " " << Show(a.box) << " covers " << b.name << " "
                                                        << Show(b.box);
                }
            }
        }
    }

    // Members are built in declaration order, so the game data exists before gui is built and
    // outlives it.
    testing_support::ScopedGameData state;
    GUI gui;
    tools::SviFile ingame;
    int width = 0, height = 0;
};

// Each screen runs under its own trace so a failure names it; the brake test shows only the racing
// HUD.
TEST_P(HudArt, EveryPieceFitsItsPlaceAndCoversNoOther) {
    {
        SCOPED_TRACE("time trial");
        ExpectFits(TimeTrial());
    }
    {
        SCOPED_TRACE("slalom");
        ExpectFits(Slalom());
    }
    {
        SCOPED_TRACE("brake test");
        ExpectFits(Racing());
    }
    {
        SCOPED_TRACE("countdown");
        ExpectFits(Countdown());
    }
    // The times end inside their panels, and the stage time inside the popup.
    GUI::TimeLayout dashes;
    gui.LayoutTimes(0, gui.time_x, false, 0, false, false, true, dashes);
    // The dashes form must end by the panel's right edge.
    EXPECT_LE(gui.time_x + dashes.width, gui.panel_x + W(406));
    // The stage time must start and end within the popup panel's width.
    EXPECT_GE(gui.stage_text_x, gui.panel_x);
    EXPECT_LE(gui.stage_text_x + gui.measure_width, gui.panel_x + W(406));
}

// The alpha of the atlas's region for `id`.
std::vector<int> Coverage(tools::SviFile const& atlas, int id) {
    // The index is id minus ingame's first id, so id must be an ingame region.
    tools::SviRect const r = atlas.regions[id - tools::AtlasFirstRegionId("ingame")];
    std::vector<int> alpha;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) alpha.push_back(atlas.payload[(std::size_t(y) * atlas.width + x) * 4 + 3]);
    return alpha;
}

// The label among `labels` that the picture of `id` shows: the one whose
// lettering, drawn to the picture's size, differs least from it.
std::string ReadLabel(tools::SviFile const& atlas, int id, std::vector<std::string> const& labels) {
    tools::SviRect const r = atlas.regions[id - tools::AtlasFirstRegionId("ingame")];
    std::unique_ptr<tools::FontFace> face = tools::FontFace::Open(tools::kLatinBoldFontPath);
    std::vector<int> const seen = Coverage(atlas, id);
    std::string best;
    long bestDiff = LONG_MAX;
    for (std::string const& label : labels) {
        tools::Raster drawn(r.w, r.h);
        // Drawn in opaque white, so alpha alone carries the lettering's coverage.
        face->DrawFitted(drawn, 0, 0, r.w, r.h, label, tools::Rgba{255, 255, 255, 255}, r.h + r.h / 3);
        long diff = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) diff += std::abs(drawn.At(x, y).a - seen[std::size_t(y) * r.w + x]);
        // Strict < keeps the earlier label on a tie; with no labels the result is empty.
        if (diff < bestDiff) {
            bestDiff = diff;
            best = label;
        }
    }
    return best;
}

TEST_P(HudArt, EachGearShowsItsOwnNumber) {
    // Indexed by gear + 1: gear -1 reads "R", 0 reads "N", 1 reads "1".
    std::vector<std::string> const labels = {"R", "N", "1", "2", "3", "4", "5", "6", "7"};
    for (int gear = -1; gear <= 7; ++gear)
        EXPECT_EQ(ReadLabel(ingame, GUI::GearImage(gear), labels), labels[gear + 1]) << "gear " << gear;
}

// Names the instances Standard (false) and Double (true).
INSTANTIATE_TEST_SUITE_P(Layouts, HudArt, ::testing::Values(false, true),
                         [](testing::TestParamInfo<bool> const& info) { return info.param ? "Double" : "Standard"; });

}  // namespace
