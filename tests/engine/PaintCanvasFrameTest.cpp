/*
 * Checks a PaintCanvas against live GL state on both the ES1 and ES2 pipelines, then checks its
 * projection and camera math without GL. CanvasFrame builds a GLEngine per pipeline and runs
 * PreUpdate before each test. Each test then calls a canvas method and reads the result back
 * through glIsEnabled and glGet queries or engine fields. CanvasLogic gives a plain Engine a
 * 960x640 display before initializing the canvas. It then adds cameras by handle and checks the
 * projection matrix, the status bar orientation and the projection of points onto the screen.
 */
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Camera.h"
#include "EngineSwitches.h"
#include "GLEngine.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::PaintCanvas;
using testing_support::GLEngine;
using testing_support::Pipeline;

// The pass state as GL holds it, in the view framebuffer's portrait terms.
class CanvasFrame : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        // The window switch is cleared before the GLEngine is built, and PreUpdate runs only once
        // the engine is ready.
        SelvaEngine::Engine::drawToWindow = false;
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        gl->engine->PreUpdate();
    }
    // The GL engine is destroyed here, before the fixture's own members are destroyed.
    void TearDown() override { gl.reset(); }
    PaintCanvas& canvas() { return *gl->engine->manager->canvas; }
    // Get returns 0 if the query writes nothing.
    GLint Get(GLenum name) {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }
    testing_support::EngineSwitches switches;
    std::unique_ptr<GLEngine> gl;
};

TEST_P(CanvasFrame, BlendModesSetTheirWholeState) {
    struct Case {
        int mode;
        bool cull, blend;
        GLenum source, destination;
        bool depthWrites, lit;
    };
    // Modes 0, 7 and 11 draw opaque with depth writes. Mode 10 blends yet keeps depth writes, and
    // only mode 3 turns culling off.
    Case const cases[] = {
        {0, true, false, 0, 0, true, false},
        {1, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {2, true, true, GL_ONE, GL_ONE, false, false},
        {3, false, true, GL_ONE, GL_ONE, false, false},
        {5, true, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, false},
        {6, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {7, true, false, 0, 0, true, true},
        {8, true, true, GL_ONE, GL_ONE, false, true},
        {9, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true},
        {10, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true, true},
        {11, true, false, 0, 0, true, false},
        {22, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {23, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
    };
    bool const es1 = GetParam() == Pipeline::ES1;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        canvas().SetBlendMode(c.mode);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend);
        if (c.blend) {
            // ES1 has a single source and destination factor. ES2 splits them into RGB and alpha,
            // and only the RGB half is compared.
            EXPECT_EQ(Get(es1 ? GL_BLEND_SRC : GL_BLEND_SRC_RGB), static_cast<GLint>(c.source));
            EXPECT_EQ(Get(es1 ? GL_BLEND_DST : GL_BLEND_DST_RGB), static_cast<GLint>(c.destination));
        }
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites == GL_TRUE, c.depthWrites);
        EXPECT_EQ(gl->engine->lighting, c.lit);
        if (es1) {
            EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lit);
        }
        // Mode 11 turns on a GEQUAL alpha test on ES1. On ES2 it sets bit 0x2 in featureBits
        // instead.
        if (c.mode == 11) {
            if (es1) {
                EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
                EXPECT_EQ(Get(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
            } else {
                EXPECT_TRUE(gl->engine->featureBits & 0x2);
            }
        }
        // On ES1, modes 22 and 23 differ only in the texture combiner, ADD versus INTERPOLATE.
        if (es1 && (c.mode == 22 || c.mode == 23)) {
            GLint combine = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &combine);
            EXPECT_EQ(combine, c.mode == 22 ? GL_ADD : GL_INTERPOLATE);
        }
    }
    // Any other mode only switches lighting off.
    canvas().SetBlendMode(9);
    // Mode 4 clears the lighting that mode 9 set, but leaves mode 9's blending enabled.
    canvas().SetBlendMode(4);
    EXPECT_FALSE(gl->engine->lighting);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CanvasFrame, ClipTurnsWithTheGameOrientation) {
    struct Case {
        SelvaEngine::LandscapeMode mode;
        int box[4];
    };
    // W 960, H 640; the clip asked for is (100, 50, 200, 80).
    Case const cases[] = {
        {SelvaEngine::LandscapeLeft, {50, 100, 80, 200}},
        {SelvaEngine::LandscapeRight, {640 - 50 - 80, 960 - 100 - 200, 80, 200}},
        {SelvaEngine::LandscapeUnrotated, {100, 640 - 50 - 80, 200, 80}},
    };
    // LandscapeLeft swaps the axes, turning (100,50,200,80) into (50,100,80,200). LandscapeRight
    // also mirrors the origin, giving 640-50-80 = 510 and 960-100-200 = 660. Unrotated flips only
    // y, giving 510.
    for (Case const& c : cases) {
        canvas().gameOrientation = c.mode;
        canvas().EnableClip(100, 50, 200, 80);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << c.mode << " " << i;
    }
    canvas().gameOrientation = SelvaEngine::LandscapeLeft;
    // A full-screen clip in LandscapeLeft comes out 640 wide and 960 tall in the portrait
    // framebuffer.
    canvas().EnableClip(0, 0, 960, 640);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 640);
    EXPECT_EQ(box[3], 960);
    canvas().DisableClip();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_P(CanvasFrame, BeginsSetTheirPassState) {
    canvas().SetColor(0xFF000080);
    canvas().Begin2d();
    EXPECT_TRUE(gl->engine->drawing2D);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // After Begin2d the engine's green component is 1 even though the canvas colour has none.
    // GetColor still returns the canvas's own value.
    EXPECT_FLOAT_EQ(gl->engine->color[1], 1.0f);
    EXPECT_EQ(static_cast<unsigned int>(canvas().GetColor()), 0xFF000080u);  // the canvas keeps its own

    canvas().BeginBG();
    // BeginBG clears the 2D flag and still draws without a depth test.
    EXPECT_FALSE(gl->engine->drawing2D);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    canvas().Begin3d();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    if (GetParam() == Pipeline::ES1) {
        GLfloat texture[16];
        glGetFloatv(GL_TEXTURE_MATRIX, texture);
        // On ES1, element 5 of the texture matrix is -1, a flip of v. ES2 instead carries
        // projection3d into the engine's projection.
        EXPECT_FLOAT_EQ(texture[5], -1.0f);
    } else {
        EXPECT_FLOAT_EQ(gl->engine->projection[1], canvas().projection3d[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CanvasFrame, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// ---- Logic without GL ----

class CanvasLogic : public ::testing::Test {
protected:
    void SetUp() override {
        // The display size must be set before Initialize, because the aspect ratio 960/640 = 1.5
        // enters the projection.
        engine.displayWidth = 960;
        engine.displayHeight = 640;
        canvas = engine.manager->canvas;
        canvas->Initialize();
    }
    unsigned int AddCamera(float fov, float zNear, float zFar) {
        ArrayAdd(new SelvaEngine::Camera(fov, zNear, zFar, 960, 640), canvas->cameras);
        // A camera's handle is its index in the cameras array.
        return canvas->cameras.length - 1;
    }
    Engine engine;
    PaintCanvas* canvas = nullptr;
};

TEST_F(CanvasLogic, ProjectionCarriesTheQuarterTurn) {
    // f = cot(0.5) is the focal factor for a field of view of 1.
    float const f = static_cast<float>(std::cos(0.5) / std::sin(0.5));
    canvas->SetProjectionMatrix3d(1.0f, 1.0f, 100.0f);
    float left[16];
    std::memcpy(left, canvas->projection3d, sizeof left);
    // The quarter turn puts the x scale f/1.5 in element 1 and the y scale -f in element 4.
    EXPECT_NEAR(left[1], f / 1.5f, 1e-5);
    EXPECT_NEAR(left[4], -f, 1e-5);
    EXPECT_FLOAT_EQ(left[11], -1.0f);
    // With near 1 and far 100, elements 10 and 14 are (far + near)/(near - far) = 101/-99 and
    // 2·far·near/(near - far) = 200/-99.
    EXPECT_FLOAT_EQ(left[10], 101.0f / -99.0f);
    EXPECT_FLOAT_EQ(left[14], 200.0f / -99.0f);

    // LandscapeRight negates only elements 1 and 4, and returning to LandscapeLeft restores the
    // matrix exactly.
    canvas->SetGameOrientation(SelvaEngine::LandscapeRight);
    for (int i = 0; i < 16; ++i) {
        float const expected = (i == 1 || i == 4) ? -left[i] : left[i];
        EXPECT_FLOAT_EQ(canvas->projection3d[i], expected) << i;
    }
    canvas->SetGameOrientation(SelvaEngine::LandscapeLeft);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(canvas->projection3d[i], left[i]) << i;
}

TEST_F(CanvasLogic, TheSameOrientationDoesNotReachTheShell) {
    // The reported orientation starts at 4 and becomes 3 for LandscapeRight. Switching to
    // LandscapeUnrotated leaves it at 3.
    EXPECT_EQ(engine.GetStatusBarOrientation(), 4);
    canvas->SetGameOrientation(SelvaEngine::LandscapeRight);
    EXPECT_EQ(engine.GetStatusBarOrientation(), 3);
    canvas->SetGameOrientation(SelvaEngine::LandscapeUnrotated);
    EXPECT_EQ(engine.GetStatusBarOrientation(), 3);
}

TEST_F(CanvasLogic, CamerasAndTheirProjection) {
    // With no current camera, the factor is 1 and the current handle is 0xFFFFFFFF.
    EXPECT_FLOAT_EQ(canvas->CameraGetCurrentFactor1(), 1.0f);
    EXPECT_EQ(canvas->CameraGetCurrent(), 0xFFFFFFFFu);
    unsigned int const cam = AddCamera(1.0f, 10.0f, 1000.0f);
    canvas->CameraSetCurrent(cam);
    EXPECT_EQ(canvas->CameraGetCurrent(), cam);
    // The factor is tan(fov/2), and making the camera current rebuilds projection3d from its near
    // and far planes: 20000/-990 here.
    EXPECT_NEAR(canvas->CameraGetCurrentFactor1(), std::tan(0.5), 1e-6);
    EXPECT_FLOAT_EQ(canvas->projection3d[14], 2.0f * 1000.0f * 10.0f / (10.0f - 1000.0f));
    // Changing the current camera's perspective updates projection3d at once.
    canvas->CameraSetPerspective(cam, 1.0f, 20.0f, 1000.0f);
    EXPECT_FLOAT_EQ(canvas->projection3d[14], 2.0f * 1000.0f * 20.0f / (20.0f - 1000.0f));
    // An invalid handle gives the identity and makes no camera current.
    SelvaEngine::SVMath::Matrix& local = canvas->CameraGetLocal(99);
    // Handle 99 is past the single camera, so the identity matrix comes back.
    EXPECT_FLOAT_EQ(local.m[0], 1.0f);
    EXPECT_FLOAT_EQ(local.m[3], 0.0f);
    canvas->CameraSetCurrent(99);
    EXPECT_EQ(canvas->CameraGetCurrent(), 0xFFFFFFFFu);
}

TEST_F(CanvasLogic, PointsProjectToTheScreen) {
    SelvaEngine::SVMath::Vector screen;
    // Without a current camera, no point projects.
    EXPECT_FALSE(canvas->GetScreenPosition(SelvaEngine::SVMath::Vector(0, 0, -100), screen));  // no camera
    unsigned int const cam = AddCamera(1.0f, 10.0f, 1000.0f);
    canvas->CameraSetCurrent(cam);
    struct Case {
        SelvaEngine::SVMath::Vector point;
        bool onScreen;
        float x, y;
    };
    // At depth 100 the view's half-height is 100·t and its half-width is 1.5 times that. Half of
    // each lands midway between the centre (480, 320) and an edge. Screen y grows downward, so a
    // positive y gives 160.
    float const t = static_cast<float>(std::tan(0.5));
    Case const cases[] = {
        {{0, 0, -100}, true, 480, 320},
        // Half-way to the left edge of the view (the camera looks along -z).
        {{-0.5f * 100 * t * 1.5f, 0, -100}, true, 240, 320},
        {{0, 0.5f * 100 * t, -100}, true, 480, 160},
        {{0, 0, 100}, false, 0, 0},  // behind the camera
    };
    for (Case const& c : cases) {
        bool const visible = canvas->GetScreenPosition(c.point, screen);
        EXPECT_EQ(visible, c.onScreen);
        if (c.onScreen) {
            EXPECT_NEAR(screen.x, c.x, 0.01);
            EXPECT_NEAR(screen.y, c.y, 0.01);
        }
    }
}

}  // namespace
