// The time display drawn on both pipelines with digit images of distinct
// colours, read back glyph by glyph; the canvas colour is kept.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameTurn.h"
#include "GLEngine.h"
#include "GameDataReset.h"
#include "Race/GUI.h"
#include "Resource.h"
#include "SviWriter.h"
#include "TempDir.h"

namespace {

using SelvaEngine::Resource;
using testing_support::GLEngine;
using testing_support::Pipeline;

// This is the resource id of the test atlas that all 13 glyph regions point into.
constexpr unsigned short kAtlas = 11990;
// Glyphs in atlas order: digits 0-9, separator, plus, minus.
constexpr unsigned short kIds[13] = {408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 465, 466};
constexpr char kChars[13] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', '+', '-'};

// Each glyph index gets its own colour, with blue fixed at 100. For example, glyph 0 is (20, 240)
// and glyph 12 is (236, 60).
unsigned char Red(int i) { return static_cast<unsigned char>(20 + i * 18); }
unsigned char Green(int i) { return static_cast<unsigned char>(240 - i * 15); }

class TimeDraw : public ::testing::TestWithParam<Pipeline> {
protected:
    // SetUp builds a 104 x 8 atlas of 13 solid 8 x 8 glyphs and writes it to data/times.svi in the
    // temporary directory. It then registers the atlas and one region image per glyph id and lays
    // out the GUI on the canvas size.
    void SetUp() override {
        ASSERT_TRUE(gl.ready);
        tools::SviFile file;
        file.format = 1;
        file.width = 8 * 13;
        file.height = 8;
        // The payload holds 4 bytes per pixel: red, green, blue and alpha.
        file.payload.resize(std::size_t(file.width) * 8 * 4);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < file.width; ++x) {
                unsigned char* p = &file.payload[(std::size_t(y) * file.width + x) * 4];
                // Every 8 columns form one glyph, so each glyph is filled with one solid colour.
                int const g = x / 8;
                p[0] = Red(g);
                p[1] = Green(g);
                p[2] = 100;
                p[3] = 255;
            }
        }
        for (int i = 0; i < 13; ++i) file.regions.push_back({std::uint16_t(8 * i), 0, 8, 8});
        file.fontSection = false;
        std::filesystem::create_directories(dir.file("data"));
        ASSERT_TRUE(tools::WriteSvi(dir.file("data/times.svi"), file));
        gl.engine->PreUpdate();
        // The resource list is emptied so that only the test atlas and its regions are known.
        canvas().SetResourceList(nullptr, 0);
        canvas().AddResource(new Resource(kAtlas, Resource::Texture, new SelvaEngine::ResourceTexture("data/times.svi", 0)));
        for (int i = 0; i < 13; ++i) {
            canvas().AddResource(new Resource(kIds[i], Resource::Image2DRegion,
                                              new SelvaEngine::ResourceAtlasRef{kAtlas, std::uint16_t(i)}));
            // GUI images are indexed from kFirstImage, so glyph id 408 uses slot 408 -
            // kFirstImage.
            canvas().Image2DCreate(kIds[i], gui.images[kIds[i] - GUI::kFirstImage]);
            gui.SetImageSize(kIds[i], 8, 8);
        }
        gui.canvas = &canvas();
        gui.Layout(canvas().GetWidth(), canvas().GetHeight());
    }
    SelvaEngine::PaintCanvas& canvas() { return *gl.engine->manager->canvas; }
    // Draws the time at (100, 100) on black and reads each glyph's colour back as text.
    std::string Drawn(int time, bool hours, bool sign) {
        gl.engine->PreUpdate();
        canvas().ClearBuffer(0x000000FFu);
        canvas().Begin2d();
        GUI::TimeLayout layout;
        gui.LayoutTimes(time, 100, false, 0, hours, sign, true, layout);
        int const width = gui.DrawTimes(time, 100, 100, -1, false, 0, hours, sign, true);
        canvas().End2d();
        // LayoutTimes and DrawTimes have to agree on the width for the glyph positions to be
        // valid.
        EXPECT_EQ(layout.width, width);
        gl.engine->PreUpdate();
        SelvaEngine::Engine& e = *gl.engine;
        std::vector<unsigned char> rows(std::size_t(e.backingWidth) * e.backingHeight * 4);
        e.ReadViewPixels(0, 0, e.backingWidth, e.backingHeight, rows.data());
        kits::RgbaImage const image =
            SelvaEngine::TurnToGameOrientation(rows.data(), e.backingWidth, e.backingHeight, canvas().GetGameOrientation());
        std::string text;
        for (int i = 0; i < layout.count; ++i) {
            // Row 104 is 4 pixels into the 8-pixel glyph drawn at y 100, and x + 2 is inside the
            // glyph. The colour there is matched to the nearest glyph by summed channel distance,
            // and a distance of 12 or more gives '?'.
            unsigned char const* p = &image.pixels[(std::size_t(104) * image.width + layout.glyphs[i].x + 2) * 4];
            int best = -1, distance = 1 << 30;
            for (int g = 0; g < 13; ++g) {
                int const d = std::abs(p[0] - Red(g)) + std::abs(p[1] - Green(g)) + std::abs(p[2] - 100);
                if (d < distance) {
                    distance = d;
                    best = g;
                }
            }
            text += distance < 12 ? kChars[best] : '?';
        }
        return text;
    }

    testing_support::ScopedGameData state;
    testing_support::TempDir dir;
    // Members are built in declaration order, so the data variable points at the temporary
    // directory before the engine is created.
    testing_support::ScopedEnv bundleEnv{"VELMIRA_DATA", dir.path()};
    GLEngine gl{GetParam()};
    GUI gui;
};

TEST_P(TimeDraw, DigitsReadBackAsTheTime) {
    // 83456 ms is 1 minute, 23 seconds and 45 hundredths, and 0 is drawn as dashes. 3723000 ms
    // without hours wraps to 02:03:00, while with hours it shows 01:02:03.
    EXPECT_EQ("01:23:45", Drawn(83456, false, false));
    EXPECT_EQ("--:--:--", Drawn(0, false, false));
    EXPECT_EQ("02:03:00", Drawn(3723000, false, false));
    EXPECT_EQ("01:02:03", Drawn(3723000, true, false));
    EXPECT_EQ("-00:01:50", Drawn(-1500, false, true));
    EXPECT_EQ("+00:01:50", Drawn(1500, false, true));
}

TEST_P(TimeDraw, TheCanvasColourIsKept) {
    canvas().Begin2d();
    for (int before : {0, 0x12345678, -1}) {
        for (int time : {0, 83456, -1500}) {
            canvas().SetColor(before);
            // Each draw must restore the colour that was set before it, whether the value is zero,
            // arbitrary or all ones.
            gui.DrawTimes(time, 10, 10, static_cast<int>(0xFF0000FFu), false, 0, false, time < 0, false);
            EXPECT_EQ(before, canvas().GetColor()) << time;
            gui.DrawCurrentTime(time, true);
            gui.DrawRecordTime(time);
            EXPECT_EQ(before, canvas().GetColor()) << time;
        }
    }
    canvas().End2d();
}

INSTANTIATE_TEST_SUITE_P(Pipelines, TimeDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
