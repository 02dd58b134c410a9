// Render targets and the two post effects on a real ES 2.0 context.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ApplicationManager.h"
#include "FBOContainer.h"
#include "GLEngine.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "PostEffectShaders.h"
#include "SVLoadedTexture.h"
#include "ShaderIndices.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::FBOContainer;
using testing_support::GLEngine;
using testing_support::Pipeline;

// Reads one integer of GL state; the tests use it to compare the engine's cached bindings with
// what GL actually holds.
GLint Integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// An engine made with post effects on, so its GL set-up creates a capture target.
class PostEffect : public ::testing::Test {
protected:
    // firstRender is reset so that the bloom starts as on a first frame. EnablePostEffect is on
    // only while the engine is built, so its GL set-up makes a capture target and engines made
    // later in a test get none.
    void SetUp() override {
        SelvaEngine::firstRender = true;
        Engine::EnablePostEffect = true;
        gl.reset(new GLEngine(Pipeline::ES2));
        Engine::EnablePostEffect = false;
        ASSERT_TRUE(gl->ready);
        ASSERT_NE(engine().captureTarget, nullptr);
    }
    void TearDown() override {
        gl.reset();
        // Static settings changed by the tests are put back after the engine is gone, so later
        // tests start from the same values.
        Engine::switchBloom = 3;
        SelvaEngine::firstRender = true;
    }
    Engine& engine() { return *gl->engine; }
    SelvaEngine::PaintCanvas& canvas() { return *engine().manager->canvas; }
    // The shader table holds base pointers, and the cast reaches members of the bloom such as
    // blackTarget.
    SelvaEngine::BloomShader& bloom() {
        return *static_cast<SelvaEngine::BloomShader*>(engine().shaders[SelvaEngine::kBloomShader]);
    }
    // A frame of one colour drawn into the capture target the way the manager does.
    void CaptureFrame(unsigned int rgba) {
        // Binds the capture target and clears it to rgba. Callers end the capture either with
        // StopDraw2FBO, which composites onto the view, or with DeactivateRender2TextureFBO
        // followed by an explicit RenderEffect.
        engine().PreUpdate();
        canvas().StartDraw2FBO();
        engine().ClearBuffer(rgba);
    }

    std::unique_ptr<GLEngine> gl;
};

TEST_F(PostEffect, ARenderTargetIsCompleteAndLeavesTheViewBound) {
    struct Case {
        bool linear;
        GLint filter;
    };
    // Each case makes a fresh 256 x 256 target, once with linear filtering and once with nearest.
    for (Case const c : {Case{true, GL_LINEAR}, Case{false, GL_NEAREST}}) {
        engine().PreUpdate();
        FBOContainer target(&engine());
        testing::internal::CaptureStdout();
        // Create must print exactly one line, naming the colour texture it generated.
        target.Create(256, 256, c.linear, false);
        std::string const printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "glGenTextures 1: " + std::to_string(target.colorTexture) + "\n");
        EXPECT_TRUE(target.created);
        EXPECT_EQ(target.GetWidth(), 256);
        EXPECT_EQ(target.GetHeight(), 256);
        // Create binds the target only while building it and leaves the view framebuffer bound
        // afterwards.
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), engine().viewFramebuffer);

        engine().ActivateTextureUnit(0);
        // Activate binds the colour texture on the current unit and marks the engine's record for
        // unit 0 as kNoTexture, so the engine does not treat its own texture as still bound.
        target.Activate();
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), target.colorTexture);
        EXPECT_EQ(engine().boundTextures[0], Engine::kNoTexture);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, c.filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, c.filter);

        // During capture the framebuffer has the colour texture and a 24-bit depth renderbuffer
        // attached, and the viewport takes the target's size.
        target.BeginCapture();
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), target.frameBuffer);
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), target.colorTexture);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), target.depthBuffer);
        GLint depthBits = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depthBits);
        EXPECT_EQ(depthBits, 24);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 256);
        EXPECT_EQ(viewport[3], 256);
        // EndCapture binds the view framebuffer again but leaves the viewport at 256 x 256.
        target.EndCapture();
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), engine().viewFramebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 256);  // the viewport stays the target's
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PostEffect, AnIncompleteTargetIsReportedAndNeverUsed) {
    engine().PreUpdate();
    // A capture on an incomplete target must leave this 640 x 960 viewport as it is.
    glViewport(0, 0, 640, 960);
    FBOContainer target(&engine());
    testing::internal::CaptureStdout();
    // A 0 x 0 target cannot be complete, so Create prints the failure and leaves created false.
    target.Create(0, 0, true, false);
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("failed to make complete framebuffer object"), std::string::npos) << printed;
    EXPECT_FALSE(target.created);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), engine().viewFramebuffer);

    // BeginCapture on such a target changes neither the binding nor the viewport.
    target.BeginCapture();
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), engine().viewFramebuffer);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 960);

    // Neither effect draws from it.
    engine().ClearBuffer(0x336699FF);
    // Both effects draw nothing, whether given this target or no target, so the view still shows
    // the cleared 0x336699FF.
    bloom().RenderEffect(&target, &engine());
    engine().shaders[SelvaEngine::kPostBWShader]->RenderEffect(&target, &engine());
    bloom().RenderEffect(nullptr, &engine());
    EXPECT_EQ(gl->ViewPixel(320, 480), 0x336699FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PostEffect, TheGLSetUpMakesADisplaySizedCaptureTarget) {
    FBOContainer const& capture = *engine().captureTarget;
    EXPECT_TRUE(capture.created);
    EXPECT_EQ(capture.GetWidth(), engine().GetDisplayWidth());
    EXPECT_EQ(capture.GetHeight(), engine().GetDisplayHeight());
    engine().PreUpdate();
    canvas().StartDraw2FBO();
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), capture.frameBuffer);
    engine().DeactivateRender2TextureFBO();
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), engine().viewFramebuffer);

    // Without post effects at set-up there is no capture target and capturing does nothing.
    GLEngine plain(Pipeline::ES2);
    // plain is built while the fixture's engine still exists, and its capture call must keep its
    // own main framebuffer bound.
    ASSERT_TRUE(plain.ready);
    EXPECT_EQ(plain.engine->captureTarget, nullptr);
    plain.engine->PreUpdate();
    plain.engine->ActivateRender2TextureFBO();
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_FRAMEBUFFER_BINDING)), plain.engine->GetMainFrameBufferIndex());
}

TEST_F(PostEffect, TheBloomCompositesTheCapturedFrame) {
    // Bright pass per channel: up to about 0.5056 nothing; 0.6 gives 0.169, 0.8 gives 0.428,
    // 1.0 gives 0.592. A uniform frame blurs to itself.
    struct Case {
        unsigned int frame;
        int mode;
        unsigned int expected;
    };
    // Worked row: 0x99 is 153 / 255 = 0.6, and 0.6 + 0.169 = 0.769, which is 196 or 0xC4; 0x33 and
    // 0x66 are below the cut-off and pass through unchanged. In the mode 1 rows, 0x80 is about
    // 0.502, which is under the cut-off, so green becomes 0; 0xCC is 0.8, which gives 0.428, about
    // 109 or 0x6D.
    Case const cases[] = {
        {0x664D33FF, 3, 0x664D33FF},  // no channel above the cut-off: the frame itself
        {0xFFFFFFFF, 3, 0xFFFFFFFF},  // the sum is clamped at white
        {0x993366FF, 3, 0xC43366FF},  // 0.6 + 0.169
        {0xFF80CCFF, 1, 0x97006DFF},  // the bright pass alone: 0.592, 0, 0.428
        {0xFF80CCFF, 2, 0x97006DFF},  // the blurred bright pass
        {0xFF80CCFF, 0, 0xFF80CCFF},  // the frame over the black target
    };
    for (Case const& c : cases) {
        Engine::switchBloom = c.mode;
        // switchBloom is set before the frame, and StopDraw2FBO composites in that mode.
        CaptureFrame(c.frame);
        canvas().StopDraw2FBO();
        unsigned int const seen = gl->ViewPixel(320, 480);
        // Each byte of the packed RGBA value is compared on its own, allowing 2 either way for
        // rounding.
        for (int shift = 0; shift < 32; shift += 8) {
            int const s = static_cast<int>((seen >> shift) & 0xFF);
            int const e = static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_NEAR(s, e, 2) << std::hex << "frame " << c.frame << " mode " << c.mode << " seen " << seen;
        }
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 640);  // the view's whole portrait framebuffer again
        EXPECT_EQ(viewport[3], 960);
    }
    // The first composite clears the firstRender flag that SetUp had set.
    EXPECT_FALSE(SelvaEngine::firstRender);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PostEffect, TheBlackTargetIsClearedByTheFirstEffectOnly) {
    // Mode 0 composites the frame over the black target, so anything left in that target shows in
    // the result.
    Engine::switchBloom = 0;
    for (int round = 0; round < 2; ++round) {
        // Something drawn into the black target before the effect.
        bloom().blackTarget->BeginCapture();
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        bloom().blackTarget->EndCapture();
        // Round 0 is the first effect since SetUp set firstRender, so it clears the black target
        // and shows the frame's 0x40 red alone. In round 1 the half blue drawn beforehand remains
        // and adds 0x80 of blue.
        CaptureFrame(0x400000FF);
        canvas().StopDraw2FBO();
        // First effect: the frame alone; afterwards the blue stays added.
        EXPECT_EQ(gl->ViewPixel(320, 480), round == 0 ? 0x400000FFu : 0x400080FFu) << round;
    }
}

TEST_F(PostEffect, TheBlueFilterKeepsBlueAndAlpha) {
    CaptureFrame(0x336699FF);  // (0.2, 0.4, 0.6, 1.0)
    engine().DeactivateRender2TextureFBO();
    // Red and green drop to 0, while blue 0x99 and alpha 0xFF pass through.
    engine().shaders[SelvaEngine::kPostBWShader]->RenderEffect(engine().captureTarget, &engine());
    EXPECT_EQ(gl->ViewPixel(320, 480), 0x000099FFu);
}

// Both effects must leave the viewport covering the whole view framebuffer, with width and height
// swapped for the rotated orientations: 960 x 640 unrotated, and 640 x 960 for left or right.
TEST_F(PostEffect, TheCompositeCoversTheFramebufferInTheGameOrientation) {
    struct Case {
        SelvaEngine::LandscapeMode orientation;
        int width, height;
    };
    Case const cases[] = {
        {SelvaEngine::LandscapeUnrotated, 960, 640},
        {SelvaEngine::LandscapeLeft, 640, 960},
        {SelvaEngine::LandscapeRight, 640, 960},
    };
    for (int effect : {SelvaEngine::kBloomShader, SelvaEngine::kPostBWShader}) {
        for (Case const& c : cases) {
            canvas().SetGameOrientation(c.orientation);
            CaptureFrame(0x000000FF);
            engine().DeactivateRender2TextureFBO();
            engine().shaders[effect]->RenderEffect(engine().captureTarget, &engine());
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], c.width) << effect << " orientation " << c.orientation;
            EXPECT_EQ(viewport[3], c.height) << effect << " orientation " << c.orientation;
        }
    }
}

// After an effect the next frame draws as if nothing had happened behind the
// engine's back: the program, texture units and bindings it believes in are GL's.
TEST_F(PostEffect, TheEngineStateCacheStillMatchesGLAfterAnEffect) {
    // A 1 x 1 red texture bound through the engine, so that the engine's binding cache records it.
    unsigned char const red[4] = {255, 0, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    engine().ActivateTextureUnit(0);
    engine().BindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    SelvaEngine::SVLoadedTexture record;
    record.glName = texture;
    // The record is a local registered as canvas texture 0, which SetTextures(0, ...) in drawFrame
    // selects; it is taken out of the list at the end, before it goes out of scope.
    ArrayAdd(&record, canvas().textures);

    SelvaEngine::Mesh* quad = nullptr;
    // A quad with 4 points and 2 triangles running from -1 to 1 in x and y; with identity matrices
    // it fills the view, so the centre pixel shows its texture.
    ASSERT_EQ(SelvaEngine::MeshCreate(&engine(), 4, 2, 0x13, &quad), 1);
    float const positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    unsigned short const indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(quad->positions, positions, sizeof positions);
    std::memcpy(quad->indices, indices, sizeof indices);
    auto drawFrame = [&] {
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        engine().SetPerspMatrix(identity);
        engine().SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
        // Texture handle 0 goes in the first slot, and 0xFFFF, meaning no texture, in the second.
        engine().SetTextures(0, 0xFFFF);
        engine().GlEnable(GL_TEXTURE_2D, true);
        engine().SetColor(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        engine().RenderMesh(quad);
    };

    for (int effect : {SelvaEngine::kBloomShader, SelvaEngine::kPostBWShader}) {
        // The engine's caches hold the red texture and the textured program; the effect
        // then binds the green captured frame and programs of its own.
        engine().PreUpdate();
        drawFrame();
        CaptureFrame(0x00FF00FF);
        engine().DeactivateRender2TextureFBO();
        engine().shaders[effect]->RenderEffect(engine().captureTarget, &engine());

        // The engine's cached program, active unit and bindings for units 0 and 1 must equal GL's
        // after the effect; units the engine marks as kNoTexture are not compared.
        EXPECT_EQ(engine().currentProgram, Integer(GL_CURRENT_PROGRAM)) << effect;
        EXPECT_EQ(GL_TEXTURE0 + engine().GetActiveTextureUnit(), static_cast<unsigned int>(Integer(GL_ACTIVE_TEXTURE)));
        for (unsigned int unit = 0; unit < 2; ++unit) {
            engine().ActivateTextureUnit(unit);
            if (engine().boundTextures[unit] != Engine::kNoTexture) {
                EXPECT_EQ(engine().boundTextures[unit], static_cast<unsigned int>(Integer(GL_TEXTURE_BINDING_2D)));
            }
        }
        engine().ActivateTextureUnit(0);
        // The effect must leave blending on, with source alpha as the source factor.
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);

        // The same textured draw as before the effect shows its texture, not the capture.
        engine().ActivateViewBuffer();
        // Drawing the same quad again must show red; if the engine trusted a stale binding, the
        // captured green would appear instead.
        drawFrame();
        EXPECT_EQ(gl->ViewPixel(320, 480), 0xFF0000FFu) << effect;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Clean-up runs in order: the mesh, then the texture record, then the GL texture, and finally
    // the engine forgets its bindings so its cache does not keep the deleted name.
    SelvaEngine::MeshRelease(&engine(), &quad);
    ArrayRemoveAll(canvas().textures);
    glDeleteTextures(1, &texture);
    engine().ForgetTextureBindings();
}

}  // namespace
