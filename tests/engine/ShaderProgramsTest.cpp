// The 31 shader programs on a real ES 2.0 context: registry, the pixel each
// program's formula predicts, uniform uploads and attribute handling.
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "BumpShaders.h"
#include "CubeShaders.h"
#include "FlatShaders.h"
#include "GLEngine.h"
#include "GreenShader.h"
#include "MaskRecord.h"
#include "MaskShader.h"
#include "MaterialSetShaders.h"
#include "Mesh.h"
#include "PostEffectShaders.h"
#include "SVLoadedTexture.h"
#include "ShaderIndices.h"
#include "ShaderSupport.h"
#include "TextureLightShader.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::Mesh;
using testing_support::GLEngine;
using testing_support::Pipeline;

// Colour channels as floats in 0..1, the form in which both the textures and the pixel reads are
// compared.
struct Rgba {
    float r, g, b, a;
};

// Converts a 0..1 channel to a byte, rounding to nearest: 0.6 gives 153 and 0.8 gives 204.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(v * 255.0f)); }

// A 1 x 1 texture of one colour, or a cube map with that colour on every face.
GLuint MakeTexture(GLenum target, Rgba c) {
    unsigned char const texel[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // Nearest filtering on a 1 x 1 image returns the texel exactly. The default minification
    // filter needs mipmaps, which this texture lacks, and would leave it incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (target == GL_TEXTURE_2D) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    } else {
        for (int face = 0; face < 6; ++face) {
            // GL_TEXTURE_CUBE_MAP_POSITIVE_X + face walks the six face targets, whose enum values
            // follow one another.
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        }
    }
    return name;
}

// A full-screen quad in clip space facing +z, with every array a program may read:
// uv, normal (0, 0, 1), tangent (1, 0, 0), bitangent (0, 1, 0) and colour.
Mesh* FullQuad(Engine& engine, Rgba vertexColour) {
    Mesh* mesh = nullptr;
    // MeshCreate returns 1 on success. The arrays filled below come from it.
    EXPECT_EQ(SelvaEngine::MeshCreate(&engine, 4, 2, 0x1F, &mesh), 1);
    float const positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    float const uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    unsigned short const indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(mesh->positions, positions, sizeof positions);
    std::memcpy(mesh->texCoords, uv, sizeof uv);
    std::memcpy(mesh->indices, indices, sizeof indices);
    // Tangent and binormal arrays are allocated here only when MeshCreate left them null.
    if (!mesh->tangents) mesh->tangents = new float[12];
    if (!mesh->binormals) mesh->binormals = new float[12];
    // Every corner gets the same normal, tangent, binormal and colour. Interpolation therefore
    // leaves them constant, and the centre pixel sees exactly these values.
    for (int v = 0; v < 4; ++v) {
        float* n = mesh->normals + v * 3;
        float* t = mesh->tangents + v * 3;
        float* b = mesh->binormals + v * 3;
        n[0] = 0, n[1] = 0, n[2] = 1;
        t[0] = 1, t[1] = 0, t[2] = 0;
        b[0] = 0, b[1] = 1, b[2] = 0;
        float* c = mesh->colors + v * 4;
        c[0] = vertexColour.r, c[1] = vertexColour.g, c[2] = vertexColour.b, c[3] = vertexColour.a;
    }
    return mesh;
}

GLint UniformLocation(Engine& engine, int index, char const* name) {
    return glGetUniformLocation(static_cast<GLuint>(engine.shaders[index]->GetProgramObject()), name);
}

std::vector<float> UniformValue(Engine& engine, int index, char const* name, int count) {
    // Slots are pre-filled with -99 so values the query did not write stand out. Sixteen floats
    // hold the largest uniform, a 4 x 4 matrix, before the vector is cut to count.
    std::vector<float> v(16, -99.0f);
    GLint const location = UniformLocation(engine, index, name);
    EXPECT_NE(location, -1) << name;
    glGetUniformfv(static_cast<GLuint>(engine.shaders[index]->GetProgramObject()), location, v.data());
    v.resize(static_cast<size_t>(count));
    return v;
}

// Engine, textures and mesh for drawing one program over the whole view.
class ShaderPrograms : public ::testing::Test {
protected:
    // Inputs of the formula cases.
    static constexpr Rgba kBase{0.8f, 0.6f, 0.4f, 1.0f};
    // Its alpha 0.8 reappears in the unlit expectations as colour.a x base.a.
    static constexpr Rgba kColour{0.5f, 1.0f, 0.75f, 0.8f};
    static constexpr Rgba kVertex{0.5f, 0.5f, 1.0f, 1.0f};
    static constexpr Rgba kCube{0.2f, 0.4f, 0.6f, 1.0f};
    // Red and green of 128/255 map to about 1/255 under 2x - 1, so the decoded normal points
    // almost straight along +z.
    static constexpr Rgba kNormalMap{128 / 255.0f, 128 / 255.0f, 1.0f, 0.6f};

    void SetUp() override {
        gl.reset(new GLEngine(Pipeline::ES2));
        ASSERT_TRUE(gl->ready);
        ASSERT_EQ(engine().shaders.length, 31u);
        // Identity perspective and world-view matrices leave the clip-space quad filling the view.
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        engine().SetPerspMatrix(identity);
        engine().SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
        glDisable(GL_CULL_FACE);
        // With depth testing off, a draw never depends on what the depth buffer holds.
        glDisable(GL_DEPTH_TEST);
        mesh = FullQuad(engine(), kVertex);
        // The lit cases: light along +z, a far eye, known material and light colours.
        engine().SetEyePosition(0, 0, 1000);
        Light(0, 0, 1);
        engine().LightSetGlobalSceneColorAmbient(0.1f, 0.1f, 0.1f);
        engine().LightSetMaterialColorAmbient(1, 1, 1);
        engine().LightSetMaterialColorDiffuse(0.5f, 0.5f, 0.5f);
        engine().LightSetMaterialColorSpecular(0.2f, 0.2f, 0.2f);
        engine().LightSetMaterialColorShininess(4);
        engine().SetColor(kColour.r, kColour.g, kColour.b, kColour.a);
    }
    void TearDown() override {
        if (gl && gl->ready) {
            // Textures are deleted, then ForgetTextureBindings drops the names the engine still
            // records as bound. The mesh is released while the context is alive.
            for (GLuint t : textures) glDeleteTextures(1, &t);
            engine().ForgetTextureBindings();
            SelvaEngine::MeshRelease(&engine(), &mesh);
        }
        // Resetting gl destroys the engine and context last, after everything that needed them.
        gl.reset();
    }
    Engine& engine() { return *gl->engine; }

    void Light(float x, float y, float z) {
        engine().LightSetLightDirection(x, y, z, GL_LIGHT0);
        engine().SetModelMatrix(SelvaEngine::SVMath::Matrix());
    }
    // Makes a one-colour texture on the given unit and records it for TearDown. It then returns to
    // unit 0 so later binds land there by default.
    void Bind(unsigned int unit, GLenum target, Rgba c) {
        engine().ActivateTextureUnit(unit);
        textures.push_back(MakeTexture(target, c));
        engine().BindTexture(target, textures.back());
        engine().ActivateTextureUnit(0);
    }
    // Clears the view, draws the mesh with registry entry `index` and reads the centre.
    Rgba Draw(int index, Mesh* m = nullptr) {
        // Clearing before each draw keeps one case's pixel from leaking into the next.
        engine().ClearBuffer(0x000000FF);
        Mesh* const drawn = m ? m : mesh;
        engine().ShaderSetActive(index, drawn);
        // Uses the drawn mesh's own index count, so a mesh other than the fixture quad can be
        // passed in.
        glDrawElements(GL_TRIANGLES, drawn->indexCount, GL_UNSIGNED_SHORT, drawn->indices);
        engine().ShaderSetInActive();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "program " << index;
        unsigned int const p = gl->ViewPixel(320, 480);
        // ViewPixel packs a pixel as 0xRRGGBBAA, and each byte becomes a 0..1 channel; for example
        // 0xFF00FFFF gives (1, 0, 1, 1).
        return {(p >> 24) / 255.0f, ((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f};
    }

    // Held by pointer so SetUp and TearDown decide when the context and engine exist.
    std::unique_ptr<GLEngine> gl;
    Mesh* mesh = nullptr;
    // Every texture made through Bind or pushed by hand, deleted in TearDown.
    std::vector<GLuint> textures;
};

// Out-of-class definitions give the constexpr members storage, which code before C++17 needs when
// they are bound to a reference such as a copy constructor's parameter.
constexpr Rgba ShaderPrograms::kBase;
constexpr Rgba ShaderPrograms::kColour;
constexpr Rgba ShaderPrograms::kVertex;
constexpr Rgba ShaderPrograms::kCube;
constexpr Rgba ShaderPrograms::kNormalMap;

// Compares all four channels within 2.5/255, two and a half 8-bit steps. Each failure is labelled
// with the case and the channel.
#define EXPECT_RGBA_NEAR(seen, expected, what)                     \
    do {                                                           \
        Rgba const s_ = (seen);                                    \
        Rgba const e_ = (expected);                                \
        float const tol_ = 2.5f / 255.0f;                          \
        EXPECT_NEAR(s_.r, e_.r, tol_) << what << " red";           \
        EXPECT_NEAR(s_.g, e_.g, tol_) << what << " green";         \
        EXPECT_NEAR(s_.b, e_.b, tol_) << what << " blue";          \
        EXPECT_NEAR(s_.a, e_.a, tol_) << what << " alpha";         \
    } while (0)

// ---- Registry ----

TEST(ShaderProgramRegistry, All31LinkAtTheirIndicesInEveryEngine) {
    struct Entry {
        char const* name;
        int const* index;
    };
    using namespace SelvaEngine;
    // Row i names the program expected at registry index i and points at that class's ShaderIndex,
    // so both the order and each class's index are checked.
    Entry const table[31] = {
        {"TextureShader", &TextureShader::ShaderIndex},
        {"TextureLightShader", &TextureLightShader::ShaderIndex},
        {"TextureVtxColorShader", &TextureVtxColorShader::ShaderIndex},
        {"NoTexShader", &NoTexShader::ShaderIndex},
        {"NoTexVtxColorShader", &NoTexVtxColorShader::ShaderIndex},
        {"TextureAlphaTestShader", &TextureAlphaTestShader::ShaderIndex},
        {"TextureConference", &TextureConference::ShaderIndex},
        {"SimpleShader", &SimpleShader::ShaderIndex},
        {"CubeMapping", &CubeMapping::ShaderIndex},
        {"CubeNormalMapping", &CubeNormalMapping::ShaderIndex},
        {"BumpMapping", &BumpMapping::ShaderIndex},
        {"SandboxShader", &SandboxShader::ShaderIndex},
        {"GenericShader", &GenericShader::ShaderIndex},
        {"GenericShader1", &GenericShader1::ShaderIndex},
        {"GenericShader2", &GenericShader2::ShaderIndex},
        {"TexOnlyShader", &TexOnlyShader::ShaderIndex},
        {"BumpShaderV2", &BumpShaderV2::ShaderIndex},
        {"BumpShaderV3", &BumpShaderV3::ShaderIndex},
        {"VertexColorShader", &VertexColorShader::ShaderIndex},
        {"VertexColorAlphaTextureShader", &VertexColorAlphaTextureShader::ShaderIndex},
        {"PulseShader", &PulseShader::ShaderIndex},
        {"BumpShader", &BumpShader::ShaderIndex},
        {"BumpShaderV4", &BumpShaderV4::ShaderIndex},
        {"GreenShader", &GreenShader::ShaderIndex},
        {"BloomShader", &BloomShader::ShaderIndex},
        {"PostBWShader", &PostBWShader::ShaderIndex},
        {"BumpRimCubeShader", &BumpRimCubeShader::ShaderIndex},
        {"BumpShaderCloak", &BumpShaderCloak::ShaderIndex},
        {"SpecCubeMapping", &SpecCubeMapping::ShaderIndex},
        {"MaskShader", &MaskShader::ShaderIndex},
        {"SpecCubeAlphaMapping", &SpecCubeAlphaMapping::ShaderIndex},
    };
    // Two engines are built in turn, so names, indices and counts must come out the same on a
    // second construction as on the first.
    for (int round = 0; round < 2; ++round) {
        testing::internal::CaptureStdout();
        GLEngine gl(Pipeline::ES2);
        std::string const printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(gl.ready);
        // Building prints program names but no error text. Finding TextureLightShader in the
        // output proves the capture saw the build.
        EXPECT_EQ(printed.find("Error"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("GLError"), std::string::npos);
        EXPECT_NE(printed.find("TextureLightShader\n"), std::string::npos);
        ASSERT_EQ(gl.engine->shaders.length, 31u);
        EXPECT_EQ(gl.engine->shaderTriangles.length, 31u);
        // The static counter ends at 30, the last index of 31 programs, in both rounds.
        EXPECT_EQ(ShaderBaseStruct::shaderIndexIntern, 30);
        for (int i = 0; i < 31; ++i) {
            ShaderBaseStruct* const s = gl.engine->shaders[i];
            // GetSVChar returns a new[] buffer that the caller frees.
            char* name = s->GetShaderName().GetSVChar();
            EXPECT_STREQ(name, table[i].name);
            delete[] name;
            EXPECT_EQ(*table[i].index, i) << table[i].name;
            EXPECT_GT(s->GetProgramObject(), 0) << table[i].name;
        }
    }
}

TEST(ShaderProgramRegistry, TheFixedFunctionPipelineHasNoPrograms) {
    GLEngine gl(Pipeline::ES1);
    ASSERT_TRUE(gl.ready);
    EXPECT_EQ(gl.engine->shaders.length, 0u);
}

// ---- Every program with a full mesh ----

TEST_F(ShaderPrograms, EveryProgramDrawsWithoutGLErrorsAndSwitchesItsArraysOff) {
    // Unit 0 holds a texture so textured programs sample something. The normal and cube units are
    // left empty here.
    Bind(0, GL_TEXTURE_2D, kBase);
    for (int index = 0; index < 31; ++index) {
        Draw(index);
        // After ShaderSetInActive no attribute array may stay enabled, or a later draw of another
        // program could read arrays left from this mesh.
        for (GLuint a = 0; a < 16; ++a) {
            GLint enabled = 1;
            glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled, 0) << "program " << index << " attribute " << a;
        }
    }
    // Without a mesh only the uniforms are sent.
    for (int index = 0; index < 31; ++index) engine().ShaderSetActive(index, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Pixels against the formulas ----

// Each case binds its textures and light, draws one program and reads the centre.
// The expected values are worked from the formulas with the fixture's inputs:
// light terms ambient 0.1, diffuse 0.5, specular 0.2, shininess 4; environment 0.7;
// a flat normal map N = (1/255, 1/255, 1) roughly, with specular mask 0.6.
TEST_F(ShaderPrograms, EachFamilyComputesItsFormula) {
    Rgba const B = kBase;
    Rgba const C = kColour;
    struct Case {
        int index;
        bool normalMap;      // normal map on unit 1
        // Unit of the cube map for this program. Cases use 1, 2 or 7, and -1 binds none.
        int cubeUnit;        // -1: none
        // Light direction set before the draw. The normal-mapped cases tilt it to (0, 0.6, 0.8) or
        // (0, 0.8, 0.6) so that N.L is below 1.
        float light[3];
        Rgba expected;
    };
    // K = mix(cube, base, 0.7) = (0.62, 0.54, 0.46, 1).
    Case const cases[] = {
        // Unlit: colour x base, vertex colour x base, colour, colour x vertex colour.
        {SelvaEngine::kTextureShader, false, -1, {0, 0, 1}, {0.4f, 0.6f, 0.3f, 0.8f}},
        {SelvaEngine::kTextureVtxColorShader, false, -1, {0, 0, 1}, {0.4f, 0.3f, 0.4f, 1.0f}},
        {SelvaEngine::kNoTexShader, false, -1, {0, 0, 1}, C},
        {SelvaEngine::kNoTexVtxColorShader, false, -1, {0, 0, 1}, {0.25f, 0.5f, 0.75f, 0.8f}},
        {SelvaEngine::kTextureAlphaTestShader, false, -1, {0, 0, 1}, {0.4f, 0.6f, 0.3f, 0.8f}},
        {SelvaEngine::kTextureConference, false, -1, {0, 0, 1}, {0.4f, 0.6f, 0.3f, 0.8f}},
        {SelvaEngine::kSimpleShader, false, -1, {0, 0, 1}, C},
        {SelvaEngine::kGenericShader1, false, -1, {0, 0, 1}, B},
        {SelvaEngine::kGenericShader2, false, -1, {0, 0, 1}, B},
        {SelvaEngine::kTexOnlyShader, false, -1, {0, 0, 1}, B},
        {SelvaEngine::kVertexColorShader, false, -1, {0, 0, 1}, {0.4f, 0.3f, 0.4f, 1.0f}},
        {SelvaEngine::kVertexColorAlphaTextureShader, false, -1, {0, 0, 1}, {0.4f, 0.3f, 0.4f, 1.0f}},
        // 0.26 x base x material ambient (1, 1, 1, 1).
        {SelvaEngine::kBumpShader, false, -1, {0, 0, 1}, {0.208f, 0.156f, 0.104f, 0.26f}},
        {SelvaEngine::kGreenShader, false, -1, {0, 0, 1}, {0, 1, 0, 1}},
        // Lit per vertex: colour x ((0.5 + 0.1) x base + 0.2).
        {SelvaEngine::kTextureLightShader, false, -1, {0, 0, 1}, {0.34f, 0.56f, 0.33f, 0.8f}},
        // colour x (0.6 K + 0.2), alpha colour x K.a.
        {SelvaEngine::kCubeMapping, false, 1, {0, 0, 1}, {0.286f, 0.524f, 0.357f, 0.8f}},
        // colour x (0.6 base + 0.5 x base.a x cube), alpha colour.
        {SelvaEngine::kSpecCubeMapping, false, 1, {0, 0, 1}, {0.29f, 0.56f, 0.405f, 0.8f}},
        // colour x (0.6 base + 0.3 x 0.7 x cube^3 + cube x rim 0), alpha base.a + cube.r^3 (clamped).
        {SelvaEngine::kSpecCubeAlphaMapping, false, 1, {0, 0, 1}, {0.2408f, 0.3734f, 0.2140f, 1.0f}},
        // colour x (ambient + diffuse) x K + specular.
        {SelvaEngine::kCubeNormalMapping, true, 2, {0, 0, 1}, {0.386f, 0.524f, 0.407f, 0.8f}},
        // Tangent-space light (0, 0.6, 0.8): N.L = 0.8024, N.H = 0.9499 (H the half vector).
        // base x (0.3 + 0.7 x 0.8023); alpha base.a x (1 + 0.8023), clamped.
        {SelvaEngine::kBumpMapping, true, -1, {0, 0.6f, 0.8f}, {0.6893f, 0.5170f, 0.3446f, 1.0f}},
        // |N.H| x base x colour.
        {SelvaEngine::kSandboxShader, true, -1, {0, 0.6f, 0.8f}, {0.38f, 0.57f, 0.285f, 0.76f}},
        // (0.1 + 0.8024 x 0.5) x base + (N.H)^10 x 0.6 x 0.2.
        {SelvaEngine::kGenericShader, true, -1, {0, 0.6f, 0.8f}, {0.4728f, 0.3725f, 0.2723f, 1.0f}},
        // 0.8024 x base x material ambient + (N.H)^10 x 0.6, alpha 0.8024.
        {SelvaEngine::kBumpShaderV2, true, -1, {0, 0.6f, 0.8f}, {1.0f, 0.8404f, 0.6799f, 0.8024f}},
        // (0.1 + 0.8024 x 0.5) x base + (N.H)^4 x 0.2 x 0.6.
        {SelvaEngine::kBumpShaderV3, true, -1, {0, 0.6f, 0.8f}, {0.4987f, 0.3984f, 0.2982f, 1.0f}},
        // as V3 plus cube x clamp(0, 0.6^2, ...) = cube x 0.36; no rim facing the eye.
        {SelvaEngine::kBumpRimCubeShader, true, 7, {0, 0.6f, 0.8f}, {0.5707f, 0.5424f, 0.5142f, 1.0f}},
        // as V3; alpha base.a x animation 1.
        {SelvaEngine::kBumpShaderCloak, true, -1, {0, 0.6f, 0.8f}, {0.4987f, 0.3984f, 0.2982f, 1.0f}},
        // N.H = 0.896 with light (0, 0.8, 0.6): band (0.3, 0.3, 0.6, 1) + 0.5 x base.
        {SelvaEngine::kBumpShaderV4, true, -1, {0, 0.8f, 0.6f}, {0.7f, 0.6f, 0.8f, 1.0f}},
    };
    // Each case rebinds base on unit 0 and only the textures it names, so textures from earlier
    // cases stay bound on other units. Light resets the direction every time.
    for (Case const& c : cases) {
        Bind(0, GL_TEXTURE_2D, B);
        if (c.normalMap) Bind(1, GL_TEXTURE_2D, kNormalMap);
        if (c.cubeUnit >= 0) Bind(static_cast<unsigned int>(c.cubeUnit), GL_TEXTURE_CUBE_MAP, kCube);
        Light(c.light[0], c.light[1], c.light[2]);
        char* name = engine().shaders[c.index]->GetShaderName().GetSVChar();
        // The program's own name labels any failing channel.
        EXPECT_RGBA_NEAR(Draw(c.index), c.expected, name);
        delete[] name;
    }
}

TEST_F(ShaderPrograms, AlphaTestKeepsHalfAndDiscardsLess) {
    struct Case {
        int index;
        float alpha;
        bool kept;
    };
    Case const cases[] = {
        {SelvaEngine::kTextureAlphaTestShader, 128 / 255.0f, true},
        {SelvaEngine::kTextureAlphaTestShader, 127 / 255.0f, false},
        {SelvaEngine::kVertexColorAlphaTextureShader, 128 / 255.0f, true},
        {SelvaEngine::kVertexColorAlphaTextureShader, 127 / 255.0f, false},
    };
    for (Case const& c : cases) {
        Bind(0, GL_TEXTURE_2D, {kBase.r, kBase.g, kBase.b, c.alpha});
        Rgba const seen = Draw(c.index);
        // A kept fragment shows red 0.4 (colour 0.5 or vertex colour 0.5, times base 0.8), while a
        // discarded one leaves the black clear, so 0.1 separates them. 128/255 is kept and 127/255
        // is not, putting the cut at one half.
        EXPECT_EQ(seen.r > 0.1f, c.kept) << c.index << " alpha " << c.alpha;
    }
}

TEST_F(ShaderPrograms, PulseFollowsTheApplicationTime) {
    Bind(0, GL_TEXTURE_2D, kBase);
    struct Case {
        long long millis;
        float value;
    };
    // The expected values equal 2 + sin(millis / 1000): sin 0 = 0, sin 1.571 ≈ 1 and sin 3.665 ≈
    // -0.5. Each channel is base x value clamped to 1, so at 3.0 red 2.4 becomes 1.
    for (Case const& c : {Case{0, 2.0f}, Case{1571, 3.0f}, Case{3665, 1.5f}}) {
        engine().manager->appTimeMillis = c.millis;
        engine().ShaderUpdate();
        Rgba const seen = Draw(SelvaEngine::kPulseShader);
        EXPECT_NEAR(UniformValue(engine(), SelvaEngine::kPulseShader, "u_timevalue", 1)[0], c.value, 1e-3) << c.millis;
        EXPECT_RGBA_NEAR(seen,
                         (Rgba{std::fmin(1.0f, kBase.r * c.value), std::fmin(1.0f, kBase.g * c.value),
                               std::fmin(1.0f, kBase.b * c.value), 1.0f}),
                         c.millis);
    }
}

TEST_F(ShaderPrograms, ConferenceTimeAdvancesByAFifthOfTheFrameAndWraps) {
    // The cast relies on registry index kTextureConference holding the TextureConference program,
    // as the registry test checks.
    auto* conference = static_cast<SelvaEngine::TextureConference*>(engine().shaders[SelvaEngine::kTextureConference]);
    struct Case {
        long long before;
        long long elapsed;
        long long after;
    };
    // Each activation adds elapsed / 5 in whole units and wraps past 3600. 0 + 20/5 = 4; 3596 + 4
    // = 3600 stays; 3597 + 4 = 3601 becomes 1; 4/5 rounds down to 0, so 10 stays 10.
    Case const cases[] = {{0, 20, 4}, {3596, 20, 3600}, {3597, 20, 1}, {10, 4, 10}};
    for (Case const& c : cases) {
        conference->timeAccumulator = c.before;
        // Only the gap between the two frame times counts, here c.elapsed.
        engine().manager->prevFrameTimeMillis = 1000;
        engine().manager->frameTimeMillis = 1000 + c.elapsed;
        engine().ShaderSetActive(SelvaEngine::kTextureConference, mesh);
        engine().ShaderSetInActive();
        EXPECT_EQ(conference->timeAccumulator, c.after);
        GLint sent = -1;
        glGetUniformiv(static_cast<GLuint>(conference->GetProgramObject()),
                       UniformLocation(engine(), SelvaEngine::kTextureConference, "u_time"), &sent);
        // The uploaded u_time equals the new accumulator, so the step is taken before the upload.
        EXPECT_EQ(sent, c.after);
    }
}

TEST_F(ShaderPrograms, TheCloakShowsOnlyTheSilhouetteAsTheAnimationValueFalls) {
    Bind(0, GL_TEXTURE_2D, kBase);
    Bind(1, GL_TEXTURE_2D, kNormalMap);
    mesh->animationValue = 0.75f;  // u_AnimValue 0.25, no rim facing the eye
    engine().ShaderUpdate();
    // Facing the eye, the alpha is base.a of 1 times the animation value 0.25.
    EXPECT_NEAR(Draw(SelvaEngine::kBumpShaderCloak).a, 0.25f, 2.5f / 255.0f);
}

TEST_F(ShaderPrograms, TheMaskCutsAlphaWhereItsTextureIsOpaque) {
    GLuint const maskTexture = MakeTexture(GL_TEXTURE_2D, {0, 0, 0, 0.25f});
    textures.push_back(maskTexture);
    Bind(0, GL_TEXTURE_2D, kBase);
    // A texture record on the canvas list lets the mask name the mask texture by index, here the
    // last entry.
    SelvaEngine::SVLoadedTexture record;
    record.glName = maskTexture;
    SelvaEngine::PaintCanvas* canvas = engine().manager->canvas;
    ArrayAdd(&record, canvas->textures);
    SelvaEngine::MaskRecord mask;
    mask.mesh = mesh;
    mask.texture = canvas->textures.length - 1;
    canvas->mask = &mask;

    // With a mask set the engine chooses the mask program for plain textured meshes.
    engine().featureBits = 0x1;
    // The same flag bit is cleared before RenderMesh in the other RenderMesh cases of this
    // fixture.
    mesh->flags &= ~0x08;
    engine().ClearBuffer(0x000000FF);
    engine().RenderMesh(mesh);
    unsigned int const p = gl->ViewPixel(320, 480);
    // colour x base, alpha colour.a x (1 - 0.25) x base.a.
    EXPECT_NEAR((p >> 24) / 255.0f, 0.4f, 2.5f / 255.0f);
    EXPECT_NEAR((p & 0xFF) / 255.0f, 0.6f, 2.5f / 255.0f);
    // The mask texture is bound on unit 1 for the draw.
    EXPECT_EQ(engine().boundTextures[1], maskTexture);

    // record and mask are locals, so the canvas lets go of both before they go out of scope.
    canvas->mask = nullptr;
    ArrayRemoveAll(canvas->textures);
}

// ---- Uniform uploads ----

TEST_F(ShaderPrograms, OneLightSendsNoSecondLightColoursButItsDirection) {
    struct Program {
        int index;
        char const* direction1;
    };
    Program const programs[] = {
        {SelvaEngine::kTextureLightShader, "u_LightDirection[1]"},
        {SelvaEngine::kBumpShaderV3, "u_lightdirmodel[1]"},
        {SelvaEngine::kBumpRimCubeShader, "u_lightdirmodel[1]"},
        {SelvaEngine::kBumpShaderCloak, "u_lightdirmodel[1]"},
    };
    // Set directly so the second direction has a known value whether or not a second light exists.
    engine().modelLightDirection[1] = SelvaEngine::SVMath::Vector(0.0f, 1.0f, 0.0f);
    for (int lights = 1; lights <= 2; ++lights) {
        // Setting light 1's colours raises lightCount to 2, as asserted below.
        if (lights == 2) {
            engine().LightSetLightColorDiffuse(0.25f, 0.5f, 0.75f, GL_LIGHT1);
            engine().LightSetLightColorAmbient(0.5f, 0.5f, 0.5f, GL_LIGHT1);
            engine().LightSetLightColorSpecular(1, 1, 1, GL_LIGHT1);
        }
        ASSERT_EQ(engine().lightCount, lights);
        for (Program const& p : programs) {
            engine().ShaderUpdate();
            engine().ShaderSetActive(p.index, mesh);
            engine().ShaderSetInActive();
            std::vector<float> const ambient = UniformValue(engine(), p.index, "u_AmbientColor[1]", 3);
            std::vector<float> const diffuse = UniformValue(engine(), p.index, "u_DiffuseColor[1]", 3);
            std::vector<float> const specular = UniformValue(engine(), p.index, "u_SpecularColor[1]", 3);
            std::vector<float> const direction = UniformValue(engine(), p.index, p.direction1, 3);
            // With one light every second-light colour reads zero. The direction at index 1 is
            // still sent in both rounds.
            if (lights == 1) {
                EXPECT_EQ(ambient, std::vector<float>({0, 0, 0})) << p.index;
                EXPECT_EQ(diffuse, std::vector<float>({0, 0, 0})) << p.index;
                EXPECT_EQ(specular, std::vector<float>({0, 0, 0})) << p.index;
            } else {
                // (scene 0.1 + 0.5) x material 1; 0.25 x 0.5; 1 x 0.2.
                EXPECT_NEAR(ambient[0], 0.6f, 1e-6) << p.index;
                EXPECT_NEAR(diffuse[2], 0.375f, 1e-6) << p.index;
                EXPECT_NEAR(specular[1], 0.2f, 1e-6) << p.index;
            }
            EXPECT_EQ(direction, std::vector<float>({0, 1, 0})) << p.index;
        }
    }
}

TEST_F(ShaderPrograms, MaterialItemsApplyInOrderInTheBumpFamily) {
    float const ambientScale[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    float const power40[4] = {40, 0, 0, 0};
    float const power8[4] = {8, 0, 0, 0};
    float const rim[4] = {0.1f, 0.2f, 0.3f, 0};
    // Kind 0 scales ambient by (1, 0.5, 0.25) and kind 4 carries the rim colour. Items apply in
    // order: the second power item (8) replaces the first (40), and the kind-9 item holding 40
    // leaves the power at 8.
    SelvaEngine::ShaderParameterItem const items[] = {
        {0, ambientScale}, {3, power40}, {3, power8}, {4, rim}, {9, power40}, {1, nullptr},
    };
    // SetAddData takes a non-const pointer, so the const table is cast.
    engine().SetAddData(const_cast<SelvaEngine::ShaderParameterItem*>(items), 6);
    for (int index : {SelvaEngine::kBumpShaderV3, SelvaEngine::kBumpRimCubeShader, SelvaEngine::kBumpShaderCloak}) {
        engine().ShaderUpdate();
        engine().ShaderSetActive(index, mesh);
        engine().ShaderSetInActive();
        EXPECT_EQ(UniformValue(engine(), index, "u_SpecularPower", 1)[0], 8.0f) << index;
        std::vector<float> const ambient = UniformValue(engine(), index, "u_AmbientColor[0]", 3);
        EXPECT_NEAR(ambient[1], 0.05f, 1e-6) << index;  // (scene 0.1 + light 0) x 0.5
        EXPECT_NEAR(ambient[2], 0.025f, 1e-6) << index;
    }
    // The rim colour item reaches the programs that have one.
    EXPECT_NEAR(UniformValue(engine(), SelvaEngine::kBumpShaderCloak, "u_RimColor", 3)[2], 0.3f, 1e-6);
    // Other programs ignore the items.
    engine().ShaderUpdate();
    engine().ShaderSetActive(SelvaEngine::kCubeMapping, mesh);
    engine().ShaderSetInActive();
    // Cube mapping keeps the fixture's shininess of 4 because it ignores the items.
    EXPECT_EQ(UniformValue(engine(), SelvaEngine::kCubeMapping, "u_SpecularPower", 1)[0], 4.0f);
    // Clearing the items leaves the engine with no pointer to the local table.
    engine().SetAddData(nullptr, 0);
}

TEST_F(ShaderPrograms, AColourChangeReachesTheNextDraw) {
    // A white texture makes the pixel equal to the colour alone. Drawing red and then green shows
    // whether the second SetColor reached the program.
    Bind(0, GL_TEXTURE_2D, {1, 1, 1, 1});
    engine().featureBits = 0x1;
    mesh->flags &= ~0x08;
    engine().SetColor(1, 0, 0, 1);
    engine().RenderMesh(mesh);
    // 0xFF0000FF is opaque red in ViewPixel's 0xRRGGBBAA layout.
    EXPECT_EQ(gl->ViewPixel(320, 480), 0xFF0000FFu);
    engine().SetColor(0, 1, 0, 1);
    engine().RenderMesh(mesh);
    EXPECT_EQ(gl->ViewPixel(320, 480), 0x00FF00FFu);
}

// ---- Attributes ----

TEST_F(ShaderPrograms, TexturedProgramsRefuseMeshesWithoutCoordinates) {
    struct Case {
        int index;
        char const* message;
        bool positions;
    };
    Case const cases[] = {
        {SelvaEngine::kTextureShader, "Texture Shader used without UV Coordinates!\n", false},
        {SelvaEngine::kTextureAlphaTestShader, "Texture Alpha Shader used without UV Coordinates!\n", false},
        {SelvaEngine::kTextureConference, "Texture Shader used without UV Coordinates!\n", true},
    };
    // With this flag bit cleared, each program prints the message in its case. TextureConference
    // still enables its position array, while the others enable none.
    mesh->flags &= ~0x02;
    for (Case const& c : cases) {
        GLint const position = glGetAttribLocation(
            static_cast<GLuint>(engine().shaders[c.index]->GetProgramObject()), "a_position");
        testing::internal::CaptureStdout();
        engine().ShaderSetActive(c.index, mesh);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        GLint enabled = -1;
        glGetVertexAttribiv(static_cast<GLuint>(position), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled != 0, c.positions) << c.index;
        engine().ShaderSetInActive();
    }
}

TEST_F(ShaderPrograms, VertexBuffersFeedTheAttributes) {
    Bind(0, GL_TEXTURE_2D, kBase);
    GLuint buffers[3] = {};
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, 12 * sizeof(float), mesh->positions, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, 8 * sizeof(float), mesh->texCoords, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6 * sizeof(unsigned short), mesh->indices, GL_STATIC_DRAW);
    // Both bindings return to 0, so the engine itself must bind the mesh's buffers for the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mesh->flags &= ~0x08;
    mesh->positionBuffer = buffers[0];
    mesh->texCoordBuffer = buffers[1];
    mesh->indexBuffer = buffers[2];
    mesh->vboActive = 1;
    // The client arrays are gone: only the buffers can draw the quad.
    std::memset(mesh->positions, 0, 12 * sizeof(float));

    engine().featureBits = 0x1;
    engine().ClearBuffer(0x000000FF);
    engine().RenderMesh(mesh);
    unsigned int const p = gl->ViewPixel(320, 480);
    // Green of 1.0 x 0.6 = 0.6 can only appear if the quad was drawn from the buffers, since the
    // client positions are zeroed.
    EXPECT_NEAR((p >> 16 & 0xFF) / 255.0f, 0.6f, 2.5f / 255.0f);  // colour x base, green
    // Both triangles of the quad are counted as drawn from buffers.
    EXPECT_EQ(engine().vboTriangles3D, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mesh->vboActive = 0;
    glDeleteBuffers(3, buffers);
}

// ---- Uniforms already held ----

TEST(UniformCache, HoldsOnlyTheBytesLastSentToALocation) {
    SelvaEngine::ShaderSupport::UniformCache cache;
    float const red[4] = {1, 0, 0, 1};
    float const green[4] = {0, 1, 0, 1};
    struct Step {
        int location;
        float const* value;
        unsigned int size;
        bool held;
    };
    // Holds both answers and records. A miss stores the bytes, so a second identical call hits,
    // while any other value or size replaces them. Location -1 never hits.
    Step const steps[] = {
        {3, red, 16, false},    // never sent
        {3, red, 16, true},     // the same again
        {5, red, 16, false},    // another location
        {3, green, 16, false},  // a new value
        {3, red, 16, false},    // the old value is no longer there
        {3, red, 12, false},    // fewer bytes are another value
        {-1, red, 16, false},   // no location is never held
    };
    for (Step const& s : steps) {
        EXPECT_EQ(cache.Holds(s.location, s.value, s.size), s.held) << s.location << " " << s.size;
    }
    // Forget drops every entry, so location 5, still holding red from the third step, misses.
    cache.Forget();
    EXPECT_FALSE(cache.Holds(5, red, 16));
}

TEST_F(ShaderPrograms, AProgramHoldsTheEngineColourAfterAnotherProgramSentIt) {
    auto const program = static_cast<GLuint>(engine().shaders[SelvaEngine::kTextureLightShader]->GetProgramObject());
    // glColor is the colour uniform's name in this program.
    GLint const location = glGetUniformLocation(program, "glColor");
    ASSERT_NE(location, -1);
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
    // ShaderSetActive with no mesh still sends the uniforms, so each step reads glColor straight
    // after it.
    for (Step const& s : steps) {
        engine().SetColor(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
        engine().ShaderSetActive(s.program, nullptr);
        if (s.program != SelvaEngine::kTextureLightShader) continue;
        Colour held{};
        glGetUniformfv(program, location, held.data());
        EXPECT_EQ(held, s.colour);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
