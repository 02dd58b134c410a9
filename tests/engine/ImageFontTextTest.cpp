/*
 * Tests text measuring and drawing on fonts built in memory. MakeFont gives each glyph a quad that
 * has only positions and indices. The widths and heights that ImageFontGetWidth and
 * ImageFontGetHeight report come from those quads. FontDrawing runs once per pipeline on a
 * GLEngine, adds such a font to the canvas and counts the draw calls and triangles that DrawString
 * produces between Begin2d and End2d.
 */
#include "ImageFontText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLEngine.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "String.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::ImageFont;
using testing_support::GLEngine;
using testing_support::Pipeline;

struct Glyph {
    unsigned short code;
    float width, height;
};

// A font made in memory: one quad per glyph with positions (0,0) (w,0) (w,h) (0,h).
ImageFont* MakeFont(Engine& engine, std::vector<Glyph> const& glyphs, short spacing = 0) {
    auto* font = new ImageFont;
    font->glyphCount = static_cast<unsigned short>(glyphs.size());
    font->glyphCodes = new unsigned short[glyphs.size()];
    font->glyphs = new SelvaEngine::Mesh*[glyphs.size()];
    font->spacing = spacing;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        font->glyphCodes[i] = glyphs[i].code;
        SelvaEngine::Mesh* quad = nullptr;
        // Only positions and indices are filled; texture coordinates stay as MeshCreate left them.
        SelvaEngine::MeshCreate(&engine, 4, 2, 0x13, &quad);
        float const w = glyphs[i].width;
        float const h = glyphs[i].height;
        float const p[12] = {0, 0, 0, w, 0, 0, w, h, 0, 0, h, 0};
        std::memcpy(quad->positions, p, sizeof p);
        // This is the same index order as the quads the image file reader builds.
        unsigned short const order[6] = {0, 2, 1, 0, 3, 2};
        std::memcpy(quad->indices, order, sizeof order);
        font->glyphs[i] = quad;
    }
    return font;
}

std::vector<unsigned short> Units(char const* text) { return std::vector<unsigned short>(text, text + std::strlen(text)); }

TEST(ImageFontText, Measuring) {
    Engine engine;
    struct Case {
        std::vector<Glyph> glyphs;
        short spacing;
        char const* text;
        int width;
    };
    // Width sums each found glyph's quad width plus spacing: "ab" with spacing 2 gives 10 + 2 + 12
    // + 2 = 26. Unknown codes add nothing, and a space 11 wide counts as 9 while one 10 wide
    // counts as 10.
    Case const cases[] = {
        {{{'a', 10, 24}, {'b', 12, 24}}, 2, "ab", 26},
        {{{'a', 10, 24}}, 2, "xyz", 0},            // no glyphs: nothing
        {{{' ', 11, 8}, {'a', 5, 8}}, 1, " a", 9 + 1 + 5 + 1},
        {{{' ', 10, 8}, {'a', 5, 8}}, 1, " a", 10 + 1 + 5 + 1},
        {{{'a', 4, 8}, {'a', 9, 8}}, 0, "aa", 8},  // the first glyph with a code wins
    };
    for (Case const& c : cases) {
        ImageFont* font = MakeFont(engine, c.glyphs, c.spacing);
        std::vector<unsigned short> const text = Units(c.text);
        EXPECT_EQ(SelvaEngine::ImageFontGetWidth(font, text.data(), static_cast<unsigned int>(text.size())), c.width)
            << c.text;
        SelvaEngine::ImageFontRelease(&engine, &font);
    }
    ImageFont* tall = MakeFont(engine, {{'a', 5, 24}});
    ImageFont* other = MakeFont(engine, {{'a', 5, 23}});
    EXPECT_EQ(SelvaEngine::ImageFontGetHeight(tall), 19);
    EXPECT_EQ(SelvaEngine::ImageFontGetHeight(other), 23);
    std::vector<unsigned short> const text = Units("aaaaaa");
    // The four-argument form measures 3 units from index 2: 3 * 5 = 15 with no spacing. A null
    // font measures 0.
    EXPECT_EQ(SelvaEngine::ImageFontGetWidth(tall, text.data(), 2u, 3u), 15);
    SelvaEngine::ImageFontRelease(&engine, &tall);
    SelvaEngine::ImageFontRelease(&engine, &other);
    EXPECT_EQ(SelvaEngine::ImageFontGetWidth(nullptr, text.data(), 3u), 0);
}

class FontDrawing : public ::testing::TestWithParam<Pipeline> {};

TEST_P(FontDrawing, BatchesAHundredGlyphsADrawAndCullsOffScreenOnes) {
    GLEngine gl(GetParam());
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    SelvaEngine::PaintCanvas& canvas = *engine.manager->canvas;
    ArrayAdd(MakeFont(engine, {{'a', 3, 8}}), canvas.fonts);
    canvas.Begin2d();
    std::string const many(250, 'a');
    engine.drawCalls2D = 0;
    canvas.DrawString(0, SelvaEngine::String(many.c_str(), false), 0, 100, false);
    // Batches flush at 100 quads, so 250 glyphs make two full draws and one of 50, at two
    // triangles per quad, with nothing left queued.
    EXPECT_EQ(engine.drawCalls2D, 3);  // 100, 100 and 50 quads
    EXPECT_EQ(engine.triangles2D, 500);
    EXPECT_EQ(canvas.batchQuads, 0);

    // Starting 10 pixels left of the screen: the first glyphs are skipped but still advance.
    engine.drawCalls2D = 0;
    engine.triangles2D = 0;
    canvas.DrawString(0, SelvaEngine::String("aaaaaa", false), -10, 100, false);
    EXPECT_EQ(engine.triangles2D, 3 * 2);  // pens -10, -7, -4 end left of 0; -1, 2 and 5 draw
    // A whole line off screen draws nothing; without batching one draw per glyph.
    engine.drawCalls2D = 0;
    canvas.DrawString(0, SelvaEngine::String("aaa", false), 10, 2000, false);
    EXPECT_EQ(engine.drawCalls2D, 0);
    engine.textLayout = false;
    canvas.DrawString(0, SelvaEngine::String("aaa", false), 10, 100, false);
    EXPECT_EQ(engine.drawCalls2D, 3);
    engine.textLayout = true;
    canvas.End2d();
}

// Each test runs on the ES2 and the ES1 pipeline, named by PipelineName.
INSTANTIATE_TEST_SUITE_P(Pipelines, FontDrawing, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
