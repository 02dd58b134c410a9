// A scripted time trial on both pipelines, frames read back: after the
// countdown, with automatic gas and the left arrow held, the car drives off
// and turns left while the speed, gear, rev gauge and time panel change, and
// the sound listener stays on the camera.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTurn.h"
#include "GameText.h"
#include "Race/GUI.h"
#include "RaceFixture.h"
#include "photos/Photos.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
namespace SVMath = SelvaEngine::SVMath;

class RaceDrive : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    kits::RgbaImage Grab(std::string const& name) { return rig.Grab(name); }
    // Pixels that differ between two frames inside a rectangle.
    static int Changed(kits::RgbaImage const& a, kits::RgbaImage const& b, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(a.height, y0 + h); ++y) {
            for (int x = std::max(0, x0); x < std::min(a.width, x0 + w); ++x) {
                std::size_t const i = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4;
                n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
            }
        }
        return n;
    }
    RaceRig rig{GetParam()};
};

TEST_P(RaceDrive, ATimeTrialWithTheLeftArrowHeld) {
    GameData::race_type = 0;
    GameData::steer_mode = 1;
    GameData::auto_gas = true;
    rig.Load();
    rig.StartRacing();
    MRace& race = *rig.race;
    GUI& gui = *race.gui;
    rig.Frame(16, true);
    kits::RgbaImage const start = Grab("race_start");
    {
        // The roof above the brake pedal shows the car's blue paint, not the darkened
        // underside of its texture (no reflection lightens it on the fixed-function path).
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = start.height * 515 / 1000; y < start.height * 56 / 100; ++y)
            for (int x = start.width * 5 / 12; x < start.width * 7 / 12; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += start.pixels[(std::size_t(y) * start.width + x) * 4 + c];
        EXPECT_GT(sum[2] / n, 45);
        EXPECT_GT(sum[2] / n, sum[0] / n + 30);
    }
    SVMath::Matrix t0;
    rig.player().GetWorldMatrix(t0);
    SVMath::Vector const p0 = SVMath::MatrixGetPosition(t0);
    // The start's right hand: the heading crossed with up.
    SVMath::Vector const right0 = SVMath::VectorCross(SVMath::MatrixGetDir(t0), SVMath::Vector(0, 1, 0));
    SVMath::Vector const listener0 = race.listener_position;
    EXPECT_EQ(0, rig.player().GetSpeed(650));

    int finger = 0;
    race.OnTouchBegin(gui.left.x + gui.left.w / 2, gui.left.y + gui.left.h / 2, &finger);
    ASSERT_TRUE(gui.DigiLeftTouched());
    for (int i = 0; i < 90; ++i) rig.Frame(33, i % 10 == 9);
    kits::RgbaImage const later = Grab("race_left");
    race.OnTouchEnd(gui.left.x + gui.left.w / 2, gui.left.y + gui.left.h / 2, &finger);
    EXPECT_FALSE(gui.DigiLeftTouched());

    SVMath::Matrix t1;
    rig.player().GetWorldMatrix(t1);
    SVMath::Vector const p1 = SVMath::MatrixGetPosition(t1);
    EXPECT_GT(SVMath::VectorLength(p1 - p0), 500.0f);
    // Turned left: the heading now points to the start's left side.
    EXPECT_LT(SVMath::VectorDot(SVMath::MatrixGetDir(t1), right0), -0.05f);
    EXPECT_GT(rig.player().GetSpeed(650), 30);
    EXPECT_GE(rig.player().GetGear(), 1);

    EXPECT_GT(Changed(start, later, gui.speed_x, gui.speed_y, 3 * gui.ImageWidth(420), gui.ImageHeight(420)), 20);
    int const gw = gui.ImageWidth(400), gh = gui.ImageHeight(400);
    EXPECT_GT(Changed(start, later, gui.gauge_x - gw / 2, gui.gauge_y - gh / 2, gw, gh), 20);
    EXPECT_GT(Changed(start, later, gui.time_x, gui.current_y - gui.ImageHeight(408) / 2, 8 * gui.ImageWidth(408), gui.ImageHeight(408)), 10);

    // The listener is where the camera is.
    SVMath::Vector const camera =
        SVMath::MatrixGetPosition(rig.canvas().CameraGetLocal(rig.canvas().CameraGetCurrent()));
    EXPECT_FLOAT_EQ(camera.x, race.listener_position.x);
    EXPECT_FLOAT_EQ(camera.z, race.listener_position.z);
    EXPECT_GT(SVMath::VectorLength(race.listener_position - listener0), 500.0f);
    EXPECT_TRUE(rig.kit.countCalls("set3DListenerAttributes") > 0);
}

// The HUD's pieces with the sample art, each drawn alone on grey and read back:
// the time labels end where the time starts, the gear and rev ring stay off the
// speed digits, and the vignette's four quarters meet without a seam.
TEST_P(RaceDrive, HudPiecesKeepClearOfEachOther) {
    rig.Load();
    GUI& gui = *rig.race->gui;
    SelvaEngine::PaintCanvas& canvas = rig.canvas();
    auto drawn = [&](auto draw) {
        rig.gl->engine->PreUpdate();
        canvas.ClearBuffer(0x606060FFu);
        canvas.Begin2d();
        draw();
        canvas.End2d();
        rig.gl->engine->PreUpdate();
        return Grab("hud_piece");
    };
    auto at = [](kits::RgbaImage const& im, int x, int y) { return &im.pixels[(std::size_t(y) * im.width + x) * 4]; };

    kits::RgbaImage const times = drawn([&] { gui.DrawCurrentTime(83456, true); });
    int green = 0, white = 0, greenLeft = 0, whiteRight = 0;
    int const rowTop = gui.current_y - gui.ImageHeight(408) / 2;
    for (int y = rowTop; y < rowTop + gui.ImageHeight(408); ++y) {
        for (int x = gui.panel_x; x < gui.panel_x + gui.ImageWidth(406); ++x) {
            unsigned char const* p = at(times, x, y);
            if (p[1] > 160 && p[0] < 90 && p[2] < 90) {
                ++green;
                greenLeft += x < gui.time_x;
            }
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++white;
                whiteRight += x >= gui.time_x;
            }
        }
    }
    EXPECT_GT(green, 50);
    EXPECT_GT(white, 10);
    EXPECT_EQ(0, greenLeft) << "time digits left of the time's place";
    EXPECT_EQ(0, whiteRight) << "label pixels in the time";

    // Another gear and a full rev ring change nothing on the speed digits and their unit.
    int const unit = GameText::getLanguage() == 0 ? 449 : 448;
    int const stripW = gui.unit_x + gui.ImageWidth(unit) - gui.speed_x;
    kits::RgbaImage const low = drawn([&] { gui.DrawStats(1, 888, 0); });
    kits::RgbaImage const high = drawn([&] { gui.DrawStats(5, 888, 100); });
    EXPECT_EQ(0, Changed(low, high, gui.speed_x, gui.speed_y, stripW, gui.ImageHeight(420)));
    EXPECT_GT(Changed(low, high, gui.gauge_x - gui.ImageWidth(400) / 2, 0, gui.ImageWidth(400), gui.ImageHeight(400)), 50);

    kits::RgbaImage const shade = drawn([&] { gui.DrawVignette(); });
    int const W = shade.width, H = shade.height;
    auto near = [&](int x0, int y0, int x1, int y1) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(shade, x0, y0)[c], at(shade, x1, y1)[c], 2) << x0 << "," << y0;
    };
    for (int y : {H / 8, H / 4, 3 * H / 4}) {
        near(W / 2 - 1, y, W / 2 - 4, y);
        near(W / 2, y, W / 2 + 3, y);
    }
    for (int x : {W / 8, W / 4, 3 * W / 4}) {
        near(x, H / 2 - 1, x, H / 2 - 4);
        near(x, H / 2, x, H / 2 + 3);
    }
}

// The results overlay's way: the same times in the HUD font.
TEST_P(RaceDrive, TimesInTheHudFont) {
    GameData::race_type = 0;
    rig.Load();
    GUI& gui = *rig.race->gui;
    unsigned const font = rig.race->hud_font;
    int const d = rig.canvas().GetTextWidth(font, SelvaEngine::String("0", false));
    int const c = rig.canvas().GetTextWidth(font, SelvaEngine::String(":", false)) + 1;
    int const sign = rig.canvas().GetTextWidth(font, SelvaEngine::String(" + ", false));
    ASSERT_GT(d, 0);
    struct Case {
        int time;
        bool withSign, dashes;
        char const* text;
        int width;
    } const cases[] = {
        {0, false, false, "00:00:00", 6 * d + 2 * c},  {0, false, true, "--:--:--", 6 * d + 2 * c},
        {83456, false, true, "01:23:45", 6 * d + 2 * c}, {-83456, true, false, "-01:23:45", sign + 6 * d + 2 * c},
    };
    for (Case const& k : cases) {
        GUI::TimeLayout l;
        gui.LayoutTimes(k.time, 0, true, font, false, k.withSign, k.dashes, l);
        std::string text;
        for (int i = 0; i < l.count; ++i) text += l.glyphs[i].text;
        EXPECT_EQ(k.text, text);
        EXPECT_EQ(k.width, l.width) << k.text;
        int const colour = rig.canvas().GetColor();
        EXPECT_EQ(k.width, gui.DrawTimes(k.time, 0, 0, 0x00FF00FF, true, font, false, k.withSign, k.dashes));
        EXPECT_EQ(colour, rig.canvas().GetColor());
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RaceDrive, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
