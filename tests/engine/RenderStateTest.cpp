/*
 * Checks the engine's caches of GL state: texture bindings per unit, the current colour, feature
 * switches, client arrays, lights and material, and deferred face culling. State reaches GL only
 * when the cached value differs, so several tests change GL directly ("behind the cache") and
 * check that the engine sends nothing. The cached tests run on both pipelines; a separate fixture
 * forces the static enableShader flag on and, without any GL, checks what the shader path derives:
 * packed colour, combined matrices, model-space light and eye, and light products.
 */
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>

#include "GLEngine.h"
#include "SVLoadedTexture.h"
#include "StubShader.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::SVLoadedTexture;
using testing_support::GLEngine;
using testing_support::Pipeline;

class RenderState : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        engine().PreUpdate();
    }
    // The canvas owns the records and deletes their textures with itself.
    void TearDown() override { gl.reset(); }
    Engine& engine() { return *gl->engine; }

    // Texture records 0..n-1 over real GL textures.
    void MakeTextures(int n) {
        for (int i = 0; i < n; ++i) {
            auto* record = new SVLoadedTexture;
            glGenTextures(1, &record->glName);
            glBindTexture(GL_TEXTURE_2D, record->glName);
            record->loaded = 1;
            ++Engine::ImageCount;  // as the upload counts it
            ArrayAdd(record, engine().manager->canvas->textures);
        }
        // The glBindTexture calls above bypassed the engine, so its binding cache is dropped.
        engine().ForgetTextureBindings();
    }
    unsigned int Name(int record) { return engine().manager->canvas->textures[record]->glName; }
    // What GL has bound as a 2D texture on a unit (the active unit is put back).
    unsigned int BoundOnUnit(unsigned int unit) {
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        glActiveTexture(static_cast<GLenum>(active));
        return static_cast<unsigned int>(name);
    }

    std::unique_ptr<GLEngine> gl;
};

TEST_P(RenderState, TextureListBindsEachIdToItsUnit) {
    MakeTextures(10);
    // One id per unit: 99 is past the 10 records, so unit 1 stays empty; 0xFFFF is not bound, and
    // units 3 to 19 stay empty.
    engine().SetTexturesExt(3u, 99u, 5u, 0xFFFFu);
    EXPECT_EQ(BoundOnUnit(0), Name(3));
    EXPECT_EQ(BoundOnUnit(2), Name(5));
    EXPECT_EQ(engine().boundTextures[0], Name(3));
    EXPECT_EQ(engine().boundTextures[1], Engine::kNoTexture);
    EXPECT_EQ(engine().boundTextures[2], Name(5));
    for (int unit = 3; unit < 20; ++unit) EXPECT_EQ(engine().boundTextures[unit], Engine::kNoTexture);
}

TEST_P(RenderState, SecondUnitIsSwitchedOffWithoutATexture) {
    MakeTextures(3);
    engine().SetTextures(0, 1);
    EXPECT_EQ(BoundOnUnit(0), Name(0));
    EXPECT_EQ(BoundOnUnit(1), Name(1));
    // 0xFFFF for unit 1 unbinds it; on ES1 GL_TEXTURE_2D is also disabled on that unit.
    engine().SetTextures(2, 0xFFFF);
    EXPECT_EQ(BoundOnUnit(0), Name(2));
    EXPECT_EQ(engine().boundTextures[1], Engine::kNoTexture);
    if (GetParam() == Pipeline::ES1) {
        glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glActiveTexture(GL_TEXTURE0);
    }
}

TEST_P(RenderState, BindingsOnlyReachGLWhenTheCacheDiffers) {
    MakeTextures(2);
    // Binds record 0 on unit 0; the cache now holds it.
    engine().SetTextureSlot(0, 0);
    // Behind the cache: a repeated bind is not sent, so GL keeps what it was given.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Name(1));
    engine().SetTextureSlot(0, 0);
    EXPECT_EQ(BoundOnUnit(0), Name(1));
    // After a resume every binding reaches GL again.
    engine().Resume();
    engine().SetTextureSlot(0, 0);
    EXPECT_EQ(BoundOnUnit(0), Name(0));
}

TEST_P(RenderState, BindsThroughTheEngineKeepTheCacheTrue) {
    MakeTextures(2);
    engine().SetTextures(0, 1);  // leaves unit 1 active
    EXPECT_EQ(engine().GetActiveTextureUnit(), 1u);
    engine().ActivateTextureUnit(0);
    // Binding through the engine updates its cache, so the next SetTextures sees unit 0 differs
    // and rebinds record 0.
    engine().BindTexture(GL_TEXTURE_2D, Name(1));  // an upload binding its own texture
    engine().SetTextures(0, 1);
    EXPECT_EQ(BoundOnUnit(0), Name(0));
}

TEST_P(RenderState, ADeletedTextureBindsNothing) {
    MakeTextures(2);
    engine().SetTextureSlot(1, 0);
    SVLoadedTexture& record = *engine().manager->canvas->textures[0];
    glDeleteTextures(1, &record.glName);
    // A record without a GL name binds name 0 on the unit.
    record.glName = SVLoadedTexture::kNoName;
    engine().SetTextureSlot(0, 0);
    EXPECT_EQ(BoundOnUnit(0), 0u);
    // Also when nothing is known to be bound (after a resume): the old texture never stays.
    engine().SetTextureSlot(1, 0);
    engine().ForgetTextureBindings();
    engine().SetTextureSlot(0, 0);
    EXPECT_EQ(BoundOnUnit(0), 0u);
}

TEST_P(RenderState, HandlesOutOfRangeAreIgnored) {
    MakeTextures(2);
    // With two records, record 7 and 9 and unit 8 are refused without a GL error, leaving unit 0
    // on record 0.
    engine().SetTextures(0, 0xFFFF);
    engine().SetTextures(7, 1);
    engine().SetTextureSlot(1, 8);
    engine().SetTextureSlot(9, 0);
    EXPECT_EQ(BoundOnUnit(0), Name(0));
    EXPECT_EQ(engine().boundTextures[8], Engine::kNoTexture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderState, RepeatedColourMakesNoCall) {
    engine().SetColor(0.25f, 0.5f, 0.75f, 1);
    // Only the fixed-function path has a GL current colour to inspect.
    if (GetParam() == Pipeline::ES1) {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_FLOAT_EQ(c[2], 0.75f);
        glColor4f(0, 0, 0, 0);  // behind the cache
        engine().SetColor(0.25f, 0.5f, 0.75f, 1);
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_FLOAT_EQ(c[2], 0.0f);
    }
}

TEST_P(RenderState, FeatureSwitches) {
    bool const shaders = GetParam() == Pipeline::ES2;
    engine().featureBits = 0;
    // On ES2 the engine's own codes set featureBits and GL_BLEND is ignored; on ES1 featureBits
    // stays 0 and 0x1000000 toggles GL_ALPHA_TEST instead.
    engine().GlEnable(0x1000000, true);
    engine().GlEnable(0x1100004, true);
    engine().GlEnable(0x1100005, true);
    engine().GlEnable(0x110000A, true);
    engine().GlEnable(0x1100016, true);
    if (shaders) {
        EXPECT_EQ(engine().featureBits, 0x2 | 0x80 | 0x40 | 0x80000);
        // Switching 0x1100004 off clears exactly bit 0x80.
        engine().GlEnable(0x1100004, false);
        EXPECT_EQ(engine().featureBits, 0x2 | 0x40 | 0x80000);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        engine().GlEnable(GL_BLEND, true);  // not a feature on this path
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    } else {
        EXPECT_EQ(engine().featureBits, 0);
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        engine().GlEnable(0x1000000, false);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        engine().GlEnable(GL_BLEND, true);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RenderState, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

TEST(FixedFunctionState, ClientArraysFollowTheCache) {
    GLEngine gl(Pipeline::ES1);
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    // clientArrays is a bit mask: the normal array is bit 1 and the colour array bit 8.
    engine.SVClientState(GL_NORMAL_ARRAY, true);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(engine.clientArrays, 1);
    glDisableClientState(GL_NORMAL_ARRAY);  // behind the cache: enabling again sends nothing
    engine.SVClientState(GL_NORMAL_ARRAY, true);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    engine.SVClientState(GL_NORMAL_ARRAY, false);
    engine.SVClientState(GL_COLOR_ARRAY, true);
    // A capability that is not a client array leaves the mask unchanged.
    engine.SVClientState(GL_LIGHTING, true);  // not an array
    EXPECT_EQ(engine.clientArrays, 8);
}

TEST(FixedFunctionState, LightAndMaterialReachGL) {
    GLEngine gl(Pipeline::ES1);
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    engine.LightEnable(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    engine.LightSetLightColorDiffuse(0.5f, 0.25f, 1, GL_LIGHT0);
    engine.LightSetMaterialColorSpecular(0.1f, 0.2f, 0.3f);
    // While lit, the alpha of SetColor goes into the material, as the specular alpha of 0.5 shows.
    engine.SetColor(1, 1, 1, 0.5f);  // sets the material alpha while lit
    GLfloat v[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    EXPECT_FLOAT_EQ(v[1], 0.25f);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    EXPECT_FLOAT_EQ(v[2], 0.3f);
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    // Switching lighting off puts the material alpha back to 1.
    engine.LightEnable(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
}

// ---- Shader-path state, no GL needed ----

class ShaderPathState : public ::testing::Test {
protected:
    void SetUp() override {
        // The static flag is saved and restored so other tests see its old value; it is set before
        // the Engine is built.
        saved = Engine::enableShader;
        Engine::enableShader = true;
        engine.reset(new Engine());
    }
    void TearDown() override {
        engine.reset();
        Engine::enableShader = saved;
    }
    bool saved = false;
    std::unique_ptr<Engine> engine;
};

TEST_F(ShaderPathState, PackedColour) {
    struct Case {
        float r, g, b, a;
        int packed;
    };
    Case const cases[] = {
        {1, 0.5f, 0, 1, static_cast<int>(0xFF7F00FFu)},
        {1, 1, 1, 1, static_cast<int>(0xFFFFFFFFu)},
        {0, 0, 0, 0, 0},
        {2, -1, 0.5f, 1, static_cast<int>(0xFF007FFFu)},  // out of range stays in its byte
    };
    for (Case const& c : cases) {
        engine->SetColor(c.r, c.g, c.b, c.a);
        EXPECT_EQ(engine->packedColor, c.packed);
    }
}

TEST_F(ShaderPathState, MatricesCombineAsTheProgramsExpect) {
    float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    engine->SetPerspMatrix(projection);
    SelvaEngine::SVMath::Matrix view;
    SelvaEngine::SVMath::MatrixSetTranslation(view, 1, 2, 3);
    engine->SetWorldViewMatrix(view);
    // projection x translation: the translation scaled by the projection.
    EXPECT_FLOAT_EQ(engine->viewProjection[12], 2.0f);
    EXPECT_FLOAT_EQ(engine->viewProjection[13], 6.0f);
    EXPECT_FLOAT_EQ(engine->viewProjection[14], 3.0f);
    EXPECT_FLOAT_EQ(engine->viewProjection[0], 2.0f);

    // Ortho: projection x rotation (a quarter turn maps x to y).
    float ortho[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    engine->SetOrthoMatrix(ortho, turn);
    EXPECT_FLOAT_EQ(engine->projection[1], 4.0f);  // x goes to y, then y is scaled by 4
    // Column 1 of the turn is (-1, 0), scaled by 2 in x: element 4 is -2.
    EXPECT_FLOAT_EQ(engine->projection[4], -2.0f);
}

TEST_F(ShaderPathState, ModelMatrixCarriesLightAndEyeIntoModelSpace) {
    engine->SetEyePosition(0, 0, 10);
    engine->LightSetLightDirection(0, 0, 5, GL_LIGHT0);
    // The light direction is normalised: (0, 0, 5) becomes (0, 0, 1).
    EXPECT_FLOAT_EQ(engine->lightDirection[0].z, 1.0f);
    SelvaEngine::SVMath::Matrix model;
    SelvaEngine::SVMath::MatrixSetRotation(model, 0, 1.5707964f, 0);  // a quarter turn about y
    SelvaEngine::SVMath::MatrixSetTranslation(model, 0, 0, 4);
    engine->SetModelMatrix(model);
    SelvaEngine::SVMath::Vector const expectLight =
        SelvaEngine::SVMath::MatrixInverseRotateVector(model, SelvaEngine::SVMath::Vector(0, 0, 1));
    EXPECT_NEAR(engine->modelLightDirection[0].x, expectLight.x, 1e-6);
    EXPECT_NEAR(engine->modelLightDirection[0].z, expectLight.z, 1e-6);
    EXPECT_NEAR(std::fabs(expectLight.x), 1.0f, 1e-6);
    SelvaEngine::SVMath::Vector const eye = engine->modelEyePosition;
    // Eye at z = 10 minus the model's z = 4 leaves 6 units, which the quarter turn carries onto
    // the x axis.
    EXPECT_NEAR(std::fabs(eye.x), 6.0f, 1e-5);  // the eye is 6 units in front, turned onto x
    EXPECT_NEAR(eye.z, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(engine->modelMatrix[14], 4.0f);
    // The normal matrix is the transpose of the model's rotation part: its element 1 is the
    // model's element 4.
    EXPECT_FLOAT_EQ(engine->normalMatrix[0], model.m[0]);
    EXPECT_FLOAT_EQ(engine->normalMatrix[1], model.m[4]);
}

TEST_F(ShaderPathState, LightColoursRecomputeTheProducts) {
    engine->LightSetLightColorDiffuse(0.5f, 1, 1, GL_LIGHT0);
    // The expected values imply a default material diffuse of 0.8 and a material ambient of 0.2.
    EXPECT_FLOAT_EQ(engine->diffuseProduct[0][0], 0.5f * 0.8f);
    engine->LightSetGlobalSceneColorAmbient(0.5f, 0, 0);
    EXPECT_FLOAT_EQ(engine->ambientProduct[0][0], 0.5f * 0.2f);
    engine->LightSetMaterialColorSpecular(1, 0.5f, 0);
    EXPECT_FLOAT_EQ(engine->specularProduct[0][1], 0.5f);
    // Lights beyond the two slots change nothing.
    engine->LightSetLightColorDiffuse(9, 9, 9, GL_LIGHT3);
    engine->LightSetLightDirection(1, 0, 0, GL_LIGHT7);
    EXPECT_EQ(engine->lightCount, 1);
    engine->LightSetLightColorAmbient(0.25f, 0, 0, GL_LIGHT1);
    EXPECT_EQ(engine->lightCount, 2);
    // Light 1's ambient product is (scene 0.5 + light 0.25) × material 0.2.
    EXPECT_FLOAT_EQ(engine->ambientProduct[1][0], (0.5f + 0.25f) * 0.2f);
    // A switch of modules resets everything.
    engine->ResetLightParam();
    // After the reset only light 0 remains, with diffuse 1, so its product is 0.8 again.
    EXPECT_EQ(engine->lightCount, 1);
    EXPECT_FLOAT_EQ(engine->diffuseProduct[0][0], 0.8f);
}

TEST_F(ShaderPathState, LightingOffResetsTheMaterialAlpha) {
    engine->LightEnable(true);
    engine->LightSetMaterialColorAlpha(0.5f);
    EXPECT_FLOAT_EQ(engine->materialDiffuse[3], 0.5f);
    engine->LightEnable(false);
    EXPECT_FLOAT_EQ(engine->materialAlpha, 1.0f);
    EXPECT_FLOAT_EQ(engine->materialAmbient[3], 1.0f);
    // The alpha setter only acts while lighting is on.
    engine->LightSetMaterialColorAlpha(0.25f);  // only while lit
    EXPECT_FLOAT_EQ(engine->materialAlpha, 1.0f);
}

TEST_P(RenderState, CullingAskedForTheNextDrawWaitsForIt) {
    engine().SetCullFace(false);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // The request waits for the next draw, so GL is not yet changed.
    engine().SetCullFaceForNextDraw(true);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // An image right after asks for it off again: nothing was drawn with it on.
    engine().SetCullFace(false);
    engine().SetCullFaceForNextDraw(true);
    // The pending request reaches GL only when applied.
    engine().ApplyPendingCullFace();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    engine().SetCullFace(true);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

}  // namespace
