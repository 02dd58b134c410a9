// The caches that keep repeated values out of GL: a program's record of its
// uniforms, the culling switch that a run of 2D images leaves for the next
// draw, and the view framebuffer drawn into the presented texture.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>

#include "GLEngine.h"
#include "ShaderBaseStruct.h"
#include "ShaderIndices.h"
#include "ShaderSupport.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::ShaderSupport::UniformCache;
using testing_support::GLEngine;
using testing_support::Pipeline;

TEST(UniformCache, HoldsOnlyTheBytesLastSentToALocation) {
    UniformCache cache;
    float const red[4] = {1, 0, 0, 1};
    float const green[4] = {0, 1, 0, 1};
    struct Step {
        int location;
        float const* value;
        unsigned int size;
        bool held;
    };
    Step const steps[] = {
        {3, red, 16, false},   // never sent
        {3, red, 16, true},    // the same again
        {5, red, 16, false},   // another location
        {3, green, 16, false}, // a new value
        {3, red, 16, false},   // the old value is no longer there
        {3, red, 12, false},   // fewer bytes are another value
        {-1, red, 16, false},  // no location is never held
    };
    for (Step const& s : steps) {
        EXPECT_EQ(cache.Holds(s.location, s.value, s.size), s.held) << s.location << " " << s.size;
    }
    cache.Forget();
    EXPECT_FALSE(cache.Holds(5, red, 16));
}

// Each check on both pipelines, each with its own engine.
template <typename Check>
void OnBothPipelines(Check check) {
    for (Pipeline pipeline : {Pipeline::ES2, Pipeline::ES1}) {
        SCOPED_TRACE(pipeline == Pipeline::ES2 ? "ES2" : "ES1");
        GLEngine gl(pipeline);
        ASSERT_TRUE(gl.ready);
        gl.engine->PreUpdate();
        check(gl, *gl.engine);
    }
}

// Programs exist on ES 2.0 only.
TEST(ProgramUniforms, AProgramHoldsTheEngineColourAfterOtherProgramsRan) {
    GLEngine gl(Pipeline::ES2);
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    engine.PreUpdate();
    auto const program = static_cast<GLuint>(engine.shaders[SelvaEngine::kTextureLightShader]->GetProgramObject());
    GLint const location = glGetUniformLocation(program, "glColor");
    ASSERT_NE(location, -1);
    auto held = [&] {
        std::array<float, 4> v{};
        glGetUniformfv(program, location, v.data());
        return v;
    };
    using Colour = std::array<float, 4>;
    Colour const red{1, 0, 0, 1};
    Colour const green{0, 1, 0, 1};
    struct Step {
        Colour colour;
        int program;
    };
    // Another program sent green; this one still holds red, so green must reach it.
    Step const steps[] = {{red, SelvaEngine::kTextureLightShader},
                          {green, SelvaEngine::kTextureShader},
                          {green, SelvaEngine::kTextureLightShader},
                          {red, SelvaEngine::kTextureLightShader}};
    for (Step const& s : steps) {
        engine.SetColor(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
        engine.ShaderSetActive(s.program, nullptr);
        if (s.program == SelvaEngine::kTextureLightShader) {
            EXPECT_EQ(held(), s.colour);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLStateCache, CullingAskedForTheNextDrawWaitsForIt) {
    OnBothPipelines([](GLEngine&, Engine& engine) {
        engine.SetCullFace(false);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        engine.SetCullFaceForNextDraw(true);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        // An image right after asks for it off again: nothing was drawn with it on.
        engine.SetCullFace(false);
        engine.SetCullFaceForNextDraw(true);
        engine.ApplyPendingCullFace();
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        engine.SetCullFace(true);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    });
}

TEST(GLStateCache, TheFrameIsDrawnIntoThePresentedTexture) {
    OnBothPipelines([](GLEngine& gl, Engine& engine) {
        // No colour renderbuffer: the present draws the view framebuffer's own texture.
        EXPECT_EQ(engine.colorRenderbuffer, 0u);
        engine.ClearBuffer(0x336699FF);
        EXPECT_EQ(gl.ViewPixel(100, 100), 0x336699FFu);
        engine.SwapBuffer();
        gl.framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
        unsigned char p[4] = {};
        glReadPixels(480, 320, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        EXPECT_EQ(p[0], 0x33);
        EXPECT_EQ(p[1], 0x66);
        EXPECT_EQ(p[2], 0x99);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

}  // namespace
