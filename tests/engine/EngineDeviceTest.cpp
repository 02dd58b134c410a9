/*
 * Runs the Engine's GL side on GL contexts created through SDL, with each parameterised suite run
 * once with the ES2 shader pipeline and once with fixed-function ES1. GLEngine builds the context
 * and the engine. With Engine::drawToWindow off, a frame is drawn into the 640 x 960 portrait view
 * framebuffer, and SwapBuffer presents it turned into the 960 x 640 window and takes a grab when
 * one was requested. SaveImageToPhotosAlbum then writes that grab as a PNG under XDG_PICTURES_DIR.
 * The WindowTarget suite covers frames drawn straight into the window, and the last tests cover
 * setup fallbacks and once-only debug prints.
 */
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "FramePresenter.h"
#include "FrameTurn.h"
#include "GLEngine.h"
#include "ImageDecode.h"
#include "SVOut.h"
#include "TempDir.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::LandscapeMode;
using testing_support::GLEngine;
using testing_support::Pipeline;

// The pixel at (x, y) from the top-left of the bound 960 x 640 window framebuffer, as 0xRRGGBBAA.
unsigned WindowPixel(int x, int y) {
    // glReadPixels counts rows from the bottom, so the row is flipped over the 640-row window.
    unsigned char p[4] = {};
    glReadPixels(x, 639 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

// The view framebuffer and the present, as frames go when the window cannot take them directly.
class EngineDevice : public ::testing::TestWithParam<Pipeline> {
protected:
    // The switch is set before the engine is made so that its frames go through the view
    // framebuffer. The switches member is declared before gl, so it is destroyed after the engine.
    void SetUp() override {
        Engine::drawToWindow = false;
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
    }
    void TearDown() override { gl.reset(); }
    Engine& engine() { return *gl->engine; }

    // Paints, through the canvas's own 2D matrices, a red box at the game's
    // top-left and a green box at its top-right on a blue frame.
    void PaintGameMarkers() {
        // The markers are drawn with scissored clears, so only the canvas matrices decide where
        // they land. The full blue clear runs with the scissor off so that it covers the whole
        // frame.
        engine().PreUpdate();
        glDisable(GL_SCISSOR_TEST);
        engine().ClearBuffer(0x0000FFFF);
        glEnable(GL_SCISSOR_TEST);
        FillGameRect(0, 0, 40, 20, 1, 0, 0);
        FillGameRect(920, 0, 40, 20, 0, 1, 0);
        glDisable(GL_SCISSOR_TEST);
    }

    // Where the canvas matrices put game point (x, y), in framebuffer pixels.
    void GameToFramebuffer(float x, float y, float& fx, float& fy) {
        SelvaEngine::PaintCanvas const& c = *engine().manager->canvas;
        float const in[4] = {x, y, 0, 1};
        float turned[4] = {};
        float clip[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) turned[r] += c.orientation2d[k * 4 + r] * in[k];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) clip[r] += c.ortho2d[k * 4 + r] * turned[k];
        fx = (clip[0] + 1) * 0.5f * engine().backingWidth;
        fy = (clip[1] + 1) * 0.5f * engine().backingHeight;
    }

    // A turned orientation can swap or mirror the corners, so the scissor box is built from the
    // min and max of both converted corners, rounded to whole pixels.
    void FillGameRect(int x, int y, int w, int h, float r, float g, float b) {
        float x0, y0, x1, y1;
        GameToFramebuffer(static_cast<float>(x), static_cast<float>(y), x0, y0);
        GameToFramebuffer(static_cast<float>(x + w), static_cast<float>(y + h), x1, y1);
        int const left = static_cast<int>(std::min(x0, x1) + 0.5f);
        int const bottom = static_cast<int>(std::min(y0, y1) + 0.5f);
        glScissor(left, bottom, static_cast<int>(std::max(x0, x1) + 0.5f) - left,
                  static_cast<int>(std::max(y0, y1) + 0.5f) - bottom);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    testing_support::EngineSwitches switches;
    std::unique_ptr<GLEngine> gl;
};

TEST_P(EngineDevice, SetUpChoosesThePipelineAndSizes) {
    EXPECT_EQ(Engine::enableShader, GetParam() == Pipeline::ES2);
    std::string const version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.find("ES-CM") != std::string::npos, GetParam() == Pipeline::ES1) << version;
    // The backing is portrait (640 x 960) while the display reports landscape (960 x 640).
    // ActivateViewBuffer must restore the full viewport after it has been changed.
    EXPECT_EQ(engine().backingWidth, 640);
    EXPECT_EQ(engine().backingHeight, 960);
    EXPECT_EQ(engine().GetDisplayWidth(), 960);
    EXPECT_EQ(engine().GetDisplayHeight(), 640);
    EXPECT_GT(engine().maxTextureSize, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);
    glViewport(0, 0, 1, 1);
    engine().ActivateViewBuffer();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // A fresh engine starts in LandscapeLeft, which reports status bar orientation 4.
    EXPECT_EQ(engine().manager->canvas->GetGameOrientation(), SelvaEngine::LandscapeLeft);
    EXPECT_EQ(engine().GetStatusBarOrientation(), 4);
    if (GetParam() == Pipeline::ES1) {
        GLint shade = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        EXPECT_EQ(shade, GL_SMOOTH);
        EXPECT_TRUE(glIsEnabled(GL_RESCALE_NORMAL));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(engine().shaders.length, 0u);
    } else {
        EXPECT_EQ(engine().featureBits & 0x1, 0x1);
    }
}

// ClearBuffer takes 0xRRGGBBAA, read back at the centre of the 640 x 960 view.
TEST_P(EngineDevice, ClearBufferTakesAPackedColour) {
    struct Case {
        unsigned int rgba;
        unsigned int seen;
    };
    Case const cases[] = {{0x00000000u, 0x00000000u}, {0xFF0000FFu, 0xFF0000FFu}, {0x00FF0080u, 0x00FF0080u}};
    for (Case const& c : cases) {
        engine().ClearBuffer(c.rgba);
        EXPECT_EQ(gl->ViewPixel(320, 480), c.seen);
    }
}

TEST_P(EngineDevice, GrabShowsTheGameUprightInBothLandscapeSides) {
    testing_support::TempDir dir;
    testing_support::ScopedEnv pictures("XDG_PICTURES_DIR", dir.path());
    for (LandscapeMode mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        engine().manager->canvas->SetGameOrientation(mode);
        PaintGameMarkers();
        engine().screenshotRequest = true;
        engine().SwapBuffer();
        // The swap takes the grab and clears the request.
        EXPECT_FALSE(engine().screenshotRequest);

        engine().photoSaveStatus = 7;
        engine().SaveImageToPhotosAlbum();
        EXPECT_EQ(engine().photoSaveStatus, 1);
        // Saved names sort by path, so the greatest one is the file just written into the album
        // subdirectory.
        std::filesystem::path newest;
        for (auto const& e : std::filesystem::directory_iterator(dir.path() + "/Velmira")) {
            if (newest.empty() || e.path() > newest) newest = e.path();
        }
        testing_support::DecodedImage photo;
        ASSERT_TRUE(testing_support::DecodePngFile(newest.string(), photo));
        ASSERT_EQ(photo.width, 960);
        ASSERT_EQ(photo.height, 640);
        SCOPED_TRACE(mode);
        // In both landscape sides the photo is 960 x 640 and upright: red at the top-left, green
        // at the top-right, blue everywhere else.
        EXPECT_EQ(photo.At(2, 2), 0xFF0000FFu);
        EXPECT_EQ(photo.At(37, 17), 0xFF0000FFu);
        EXPECT_EQ(photo.At(45, 2), 0x0000FFFFu);
        EXPECT_EQ(photo.At(2, 25), 0x0000FFFFu);
        EXPECT_EQ(photo.At(957, 2), 0x00FF00FFu);
        EXPECT_EQ(photo.At(2, 637), 0x0000FFFFu);
        EXPECT_EQ(photo.At(957, 637), 0x0000FFFFu);

        int w = 0;
        int h = 0;
        ASSERT_TRUE(testing_support::DecodeJpeg(engine().GetJPEGImageData(0.5f), w, h));
        EXPECT_EQ(w, 960);
        EXPECT_EQ(h, 640);
    }
}

// Before any grab, saving leaves the status as it was and the JPEG data is empty.
TEST_P(EngineDevice, NothingToSaveBeforeTheFirstGrab) {
    engine().photoSaveStatus = 7;
    engine().SaveImageToPhotosAlbum();
    EXPECT_EQ(engine().photoSaveStatus, 7);
    EXPECT_TRUE(engine().GetJPEGImageData(0.5f).empty());
}

// The pictures path names a regular file, so no album directory can be made under it and the save
// reports 2.
TEST_P(EngineDevice, AnUnwritableAlbumReportsAFailedSave) {
    testing_support::TempDir dir;
    std::string const blocker = dir.path() + "/file";
    FILE* f = std::fopen(blocker.c_str(), "w");
    std::fclose(f);
    testing_support::ScopedEnv pictures("XDG_PICTURES_DIR", blocker);
    engine().screenshotRequest = true;
    engine().SwapBuffer();
    engine().SaveImageToPhotosAlbum();
    EXPECT_EQ(engine().photoSaveStatus, 2);
}

// The presenter reads the 640 x 960 view framebuffer and draws it turned into the 960 x 640
// window. The window framebuffer 0 is bound before reading pixels back.
TEST_P(EngineDevice, PresentShowsTheGameUprightInTheWindow) {
    for (LandscapeMode mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        SCOPED_TRACE(mode);
        engine().manager->canvas->SetGameOrientation(mode);
        PaintGameMarkers();
        SelvaEngine::FramePresenter presenter;
        ASSERT_TRUE(presenter.Create(Engine::enableShader, 640, 960));
        presenter.Present(mode, 960, 640, engine().viewFramebuffer, gl->framebuffers);
        gl->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(WindowPixel(5, 5), 0xFF0000FFu);
        EXPECT_EQ(WindowPixel(955, 5), 0x00FF00FFu);
        EXPECT_EQ(WindowPixel(5, 635), 0x0000FFFFu);
        presenter.Release();
    }
}

// Texture units, bindings, enables, scissor, viewport, colour mask and the pipeline-specific state
// are all set to odd values. SwapBuffer must hand each one back unchanged, leave the view
// framebuffer bound, and raise no GL error.
TEST_P(EngineDevice, PresentLeavesTheGLStateAsItFoundIt) {
    engine().PreUpdate();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 3, 4);
    glViewport(3, 4, 100, 200);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    float const color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    if (GetParam() == Pipeline::ES1) {
        glColor4f(color[0], color[1], color[2], color[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(3, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glEnableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    } else {
        glEnableVertexAttribArray(3);
    }
    GLint programBefore = 0;
    if (GetParam() == Pipeline::ES2) glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);

    engine().SwapBuffer();

    GLint value = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), engine().viewFramebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE1);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 200);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[1]);
    if (GetParam() == Pipeline::ES1) {
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_FLOAT_EQ(current[1], 0.5f);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        EXPECT_FLOAT_EQ(projection[12], 3.0f);
        glGetIntegerv(GL_MATRIX_MODE, &value);
        EXPECT_EQ(value, GL_MODELVIEW);
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    } else {
        glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 1);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 0);
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, programBefore);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

// The per-program triangle counters are zeroed but their entries stay.
TEST_P(EngineDevice, SwapBufferEmptiesThePerProgramCounters) {
    ArrayAdd(12, engine().shaderTriangles);
    ArrayAdd(5, engine().shaderTriangles);
    engine().SwapBuffer();
    EXPECT_EQ(engine().shaderTriangles[0], 0);
    EXPECT_EQ(engine().shaderTriangles[1], 0);
}

TEST_P(EngineDevice, ReleaseLeavesNoCurrentContext) {
    engine().ReleaseGL();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(engine().HasGLContext());
    EXPECT_EQ(engine().viewFramebuffer, 0u);
}

// The first engine is destroyed while the second engine's context is current, and the second must
// still render.
TEST_P(EngineDevice, AnEngineDeletedLaterLeavesTheOtherWorking) {
    GLEngine second(GetParam());
    ASSERT_TRUE(second.ready);
    gl.reset();  // the first engine goes while the second one's context is current
    second.engine->ClearBuffer(0x123456FF);
    EXPECT_EQ(second.ViewPixel(10, 10), 0x123456FFu);
}

// The view framebuffer renders into a texture, and after the swap the window centre at (480, 320)
// shows its colour.
TEST_P(EngineDevice, TheFrameIsDrawnIntoThePresentedTexture) {
    // No colour renderbuffer: the present draws the view framebuffer's own texture.
    EXPECT_EQ(engine().colorRenderbuffer, 0u);
    engine().ClearBuffer(0x336699FF);
    EXPECT_EQ(gl->ViewPixel(100, 100), 0x336699FFu);
    engine().SwapBuffer();
    gl->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned char p[4] = {};
    glReadPixels(480, 320, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x66);
    EXPECT_EQ(p[2], 0x99);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, EngineDevice, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// A window the game picture's size takes the frame itself, turned as the
// present would turn it: what the canvas draws lands where the player sees it,
// reads back at its portrait place, and is grabbed upright before the swap.
using WindowTarget = ::testing::TestWithParam<Pipeline>;

TEST_P(WindowTarget, TheFrameGoesStraightIntoTheWindowTurnedLikeThePresent) {
    // This suite does not use the EngineDevice fixture, so drawToWindow keeps its default here.
    GLEngine gl(GetParam());
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    SelvaEngine::PaintCanvas& canvas = *engine.manager->canvas;
    testing_support::TempDir dir;
    testing_support::ScopedEnv pictures("XDG_PICTURES_DIR", dir.path());
    // Turns a game point into its portrait place in the view and flips it over the 960 rows for
    // ViewPixel.
    auto viewPixel = [&](int x, int y) {
        int px = 0, py = 0;
        SelvaEngine::GameToPortrait(canvas.GetGameOrientation(), 960, 640, x, y, px, py);
        return gl.ViewPixel(px, 959 - py);
    };
    for (LandscapeMode mode : {SelvaEngine::LandscapeLeft, SelvaEngine::LandscapeRight}) {
        SCOPED_TRACE(mode);
        canvas.SetGameOrientation(mode);
        engine.PreUpdate();
        ASSERT_TRUE(engine.DrawsToWindow());
        GLint value[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, value);
        EXPECT_EQ(value[0], 0);
        glGetIntegerv(GL_VIEWPORT, value);
        EXPECT_EQ(value[2], 960);
        EXPECT_EQ(value[3], 640);

        canvas.ClearBuffer(0x0000FFFF);
        canvas.Begin2d();
        canvas.SetColor(0xFF0000FF);
        canvas.FillRectangle(0, 0, 40, 20);
        // A clip keeps the green fill to the top-right box.
        canvas.EnableClip(920, 0, 40, 20);
        canvas.SetColor(0x00FF00FF);
        canvas.FillRectangle(0, 0, 960, 640);
        canvas.DisableClip();
        canvas.End2d();
        struct Spot {
            int x, y;
            unsigned int rgba;
        } const spots[] = {{5, 5, 0xFF0000FFu}, {38, 18, 0xFF0000FFu}, {955, 5, 0x00FF00FFu},
                           {918, 5, 0x0000FFFFu}, {5, 635, 0x0000FFFFu}, {480, 320, 0x0000FFFFu}};
        for (Spot const& s : spots) {
            EXPECT_EQ(WindowPixel(s.x, s.y), s.rgba) << s.x << "," << s.y;
            EXPECT_EQ(viewPixel(s.x, s.y), s.rgba) << s.x << "," << s.y;
        }

        engine.screenshotRequest = true;
        engine.SwapBuffer();
        engine.SaveImageToPhotosAlbum();
        ASSERT_EQ(engine.photoSaveStatus, 1);
        std::filesystem::path newest;
        for (auto const& e : std::filesystem::directory_iterator(dir.path() + "/Velmira")) {
            if (newest.empty() || e.path() > newest) newest = e.path();
        }
        testing_support::DecodedImage photo;
        ASSERT_TRUE(testing_support::DecodePngFile(newest.string(), photo));
        // The grab taken before the swap matches the same spots, so it is also upright.
        for (Spot const& s : spots) EXPECT_EQ(photo.At(s.x, s.y), s.rgba) << s.x << "," << s.y;
    }

    // A portrait game picture does not fit the landscape window, and the
    // switch can keep every frame in the view framebuffer.
    canvas.SetGameOrientation(SelvaEngine::LandscapeUnrotated);
    engine.PreUpdate();
    EXPECT_FALSE(engine.DrawsToWindow());
    canvas.SetGameOrientation(SelvaEngine::LandscapeLeft);
    testing_support::EngineSwitches switches;
    Engine::drawToWindow = false;
    engine.PreUpdate();
    EXPECT_FALSE(engine.DrawsToWindow());
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(static_cast<GLuint>(binding), engine.viewFramebuffer);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, WindowTarget, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// When ES2 is not available the engine sets itself up on ES1 and turns the shader switch off. ES1
// contexts report ES-CM in their version string.
TEST(EngineDeviceSetUp, FallsBackToES1WhereES2CannotBeHad) {
    GLEngine gl(Pipeline::ES2, 320, 480, 2, /*es2Available=*/false);
    ASSERT_TRUE(gl.ready);
    EXPECT_FALSE(Engine::enableShader);
    std::string const version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("ES-CM"), std::string::npos);
}

TEST(EngineDeviceSetUp, LayerSizesGiveTheBackingAndDisplaySizes) {
    // A 384 x 512 layer at scale 2 gives a 768 x 1024 backing and a display size of 1024 x 768,
    // with the sides swapped.
    GLEngine gl(Pipeline::ES2, 384, 512, 2);
    ASSERT_TRUE(gl.ready);
    EXPECT_EQ(gl.engine->backingWidth, 768);
    EXPECT_EQ(gl.engine->backingHeight, 1024);
    EXPECT_EQ(gl.engine->GetDisplayWidth(), 1024);
    EXPECT_EQ(gl.engine->GetDisplayHeight(), 768);
}

TEST(EngineDeviceSetUp, NoLayerNoContext) {
    Engine engine;
    // Without a layer, InitGL fails and no context is made.
    EXPECT_FALSE(engine.InitGL(nullptr, true));
    EXPECT_FALSE(engine.HasGLContext());
}

// A line a frame would repeat comes once per run, keyed by its format, not its arguments.
TEST(DebugPrint, OnceLinesPrintTheFirstTimeOnlyEachByItsFormat) {
    // The format pointers are compared, so both calls for a line must pass the same string.
    static char const* const kA = "texture %d missing\n";
    static char const* const kB = "mesh %s missing\n";
    struct Call {
        char const* format;
        int value;
        char const* printed;
    };
    // Only the first use of each format prints, whatever its argument; a repeated argument does
    // not print again either.
    Call const calls[] = {{kA, 1, "texture 1 missing\n"}, {kA, 2, ""}, {kB, 3, "mesh 3 missing\n"}, {kA, 1, ""}, {kB, 4, ""}};
    // The once memory lasts for the whole process, so it is cleared first and cleared again at the
    // end so that later tests start fresh.
    SVOutOnceForget();
    for (Call const& c : calls) {
        testing::internal::CaptureStdout();
        if (c.format == kA) {
            SVOutOnce(kA, c.value);
        } else {
            SVOutOnce(kB, std::to_string(c.value).c_str());
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.value;
    }
    // The plain print is not held back, and forgetting lets a once line come again.
    testing::internal::CaptureStdout();
    SVOut(kA, 5);
    SVOut(kA, 5);
    SVOutOnceForget();
    SVOutOnce(kA, 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "texture 5 missing\ntexture 5 missing\ntexture 6 missing\n");
    SVOutOnceForget();
}

}  // namespace
