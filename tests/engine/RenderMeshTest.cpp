/*
 * Draws clip-space quads through Engine::RenderMesh on both the ES2 and ES1 pipelines and reads
 * pixels back. On ES2 it also checks which registry program is picked from featureBits, mesh flags
 * and lighting, using stub shaders that log draws and uniform uploads into ShaderCalls. The
 * fixture sets identity projection and view so mesh positions are clip coordinates, clears to
 * opaque black, and releases every mesh made through Quad before the GL engine goes away. Further
 * tests cover esMatrixMultiply, a shader that fails to compile, the fixed-function
 * texture-coordinate path and statistics counting.
 */
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include "EngineSwitches.h"
#include "GLEngine.h"
#include "Material.h"
#include "Mesh.h"
#include "SVOut.h"
#include "ShaderIndices.h"
#include "StubShader.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::Mesh;
using testing_support::GLEngine;
using testing_support::Pipeline;
using testing_support::ShaderCalls;

// A quad over clip-space x0..x1 (full height), wound counter-clockwise.
Mesh* ClipQuad(Engine& engine, float x0, float x1, signed char flags = 0x11) {
    // Four vertices and two triangles; MeshCreate is expected to report 1 on success.
    Mesh* mesh = nullptr;
    EXPECT_EQ(SelvaEngine::MeshCreate(&engine, 4, 2, flags, &mesh), 1);
    // Three floats per vertex, z = 0, corners in counter-clockwise order from bottom-left.
    float const positions[12] = {x0, -1, 0, x1, -1, 0, x1, 1, 0, x0, 1, 0};
    std::memcpy(mesh->positions, positions, sizeof positions);
    // Two triangles sharing the 0–2 diagonal.
    unsigned short const indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(mesh->indices, indices, sizeof indices);
    return mesh;
}

class RenderMesh : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        // Mesh positions are clip coordinates of the portrait view framebuffer.
        SelvaEngine::Engine::drawToWindow = false;
        // A fresh GL context and engine for each test, built for the pipeline under test.
        gl.reset(new GLEngine(GetParam()));
        ASSERT_TRUE(gl->ready);
        // Stub programs only exist on the shader path; they write what they see into calls.
        if (GetParam() == Pipeline::ES2) testing_support::RegisterStubs(engine(), calls);
        // Identity projection and view: mesh positions are clip coordinates.
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        engine().SetPerspMatrix(identity);
        engine().SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
        engine().ClearBuffer(0x000000FF);
    }
    void TearDown() override {
        // Meshes must be released while the engine still exists, so this runs before gl.reset().
        for (Mesh*& m : meshes) SelvaEngine::MeshRelease(&engine(), &m);
        gl.reset();
    }
    Engine& engine() { return *gl->engine; }
    Mesh* Quad(float x0, float x1, signed char flags = 0x11) {
        meshes.push_back(ClipQuad(engine(), x0, x1, flags));
        return meshes.back();
    }

    // Declared first, so it is built before and destroyed after every other fixture member.
    testing_support::EngineSwitches switches;
    std::unique_ptr<GLEngine> gl;
    ShaderCalls calls;
    std::vector<Mesh*> meshes;
};

// Red covers x -1..0 and green x 0.5..1; pixel 400 lands in the uncovered strip between them and
// stays the clear colour.
TEST_P(RenderMesh, DrawsTheMeshInTheCurrentColour) {
    engine().SetColor(1, 0, 0, 1);
    engine().RenderMesh(Quad(-1, 0));
    engine().SetColor(0, 1, 0, 1);
    engine().RenderMesh(Quad(0.5f, 1));
    EXPECT_EQ(gl->ViewPixel(100, 480), 0xFF0000FFu);
    EXPECT_EQ(gl->ViewPixel(400, 480), 0x000000FFu);
    EXPECT_EQ(gl->ViewPixel(600, 100), 0x00FF00FFu);
    // Two quads of two triangles each: 4 triangles in 2 draw calls.
    EXPECT_EQ(engine().triangles3D, 4);
    EXPECT_EQ(engine().drawCalls3D, 2);
}

TEST_P(RenderMesh, MeshesWithoutIndicesDrawNothing) {
    Mesh* mesh = Quad(-1, 1);
    // A zero index count and a null mesh must both return before any draw call, on either
    // pipeline.
    mesh->indexCount = 0;
    engine().SetColor(1, 1, 1, 1);
    engine().RenderMesh(mesh);
    engine().RenderMesh(nullptr);
    EXPECT_EQ(gl->ViewPixel(320, 480), 0x000000FFu);
    EXPECT_EQ(engine().drawCalls3D, 0);
    EXPECT_TRUE(calls.drawnWith.empty());
}

TEST_P(RenderMesh, TwoDimensionalDrawsCountApart) {
    // With drawing2D set, the counts go to the 2D counters and leave the 3D ones at zero.
    engine().drawing2D = true;
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(engine().triangles2D, 2);
    EXPECT_EQ(engine().drawCalls2D, 1);
    EXPECT_EQ(engine().triangles3D, 0);
    engine().drawing2D = false;
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RenderMesh, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// ---- Shader path ----

class ShaderChoice : public RenderMesh {};

// Each row gives feature bits, mesh flags and lighting, and the one program expected to draw; rows
// with several bits show which bit takes precedence over the other.
TEST_P(ShaderChoice, FeatureBitsAndMeshLayoutPickTheProgram) {
    struct Case {
        int bits;
        signed char flags;
        bool lighting;
        int program;
    };
    Case const cases[] = {
        {0x1000 | 0x4, 0x11, false, SelvaEngine::kGenericShader},
        {0x2000, 0x11, false, SelvaEngine::kGenericShader1},
        {0x4000 | 0x400, 0x11, false, SelvaEngine::kGenericShader2},
        {0x400, 0x11, false, SelvaEngine::kSandboxShader},
        {0x4 | 0x8, 0x11, false, SelvaEngine::kBumpMapping},
        {0x10000, 0x11, false, SelvaEngine::kBumpShaderV3},
        {0x40000 | 0x20000, 0x11, false, SelvaEngine::kBumpShaderCloak},
        {0x20000, 0x11, false, SelvaEngine::kBumpRimCubeShader},
        {0x8 | 0x80000, 0x11, false, SelvaEngine::kSpecCubeMapping},
        {0x80000, 0x11, false, SelvaEngine::kSpecCubeAlphaMapping},
        {0x8000, 0x11, false, SelvaEngine::kCubeNormalMapping},
        {0x2 | 0x1, 0x11, false, SelvaEngine::kTextureAlphaTestShader},
        {0x200, 0x11, false, SelvaEngine::kTextureConference},
        {0x1, 0x1B, false, SelvaEngine::kTextureVtxColorShader},
        {0x1, 0x1B, true, SelvaEngine::kTextureLightShader},
        {0x1, 0x19, true, SelvaEngine::kNoTexVtxColorShader},
        {0x1, 0x11, false, SelvaEngine::kTextureShader},
        {0x100, 0x1B, true, SelvaEngine::kNoTexShader},
        {0, 0x11, false, SelvaEngine::kNoTexShader},
    };
    for (Case const& c : cases) {
        calls.drawnWith.clear();
        engine().featureBits = c.bits;
        engine().lighting = c.lighting;
        engine().RenderMesh(Quad(-1, 1, c.flags));
        // Exactly one draw per mesh, otherwise the index below is meaningless.
        ASSERT_EQ(calls.drawnWith.size(), 1u) << std::hex << c.bits;
        EXPECT_EQ(calls.drawnWith[0], c.program) << std::hex << c.bits << " flags " << int(c.flags);
        EXPECT_EQ(calls.inactive.back(), c.program);
    }
    // Lighting is engine state, so it is switched back off after the last row.
    engine().lighting = false;
}

// The engine tracks the current registry entry, not the GL program, so reusing the same entry
// sends no glUseProgram.
TEST_P(ShaderChoice, TheSameProgramIsMadeCurrentOnce) {
    engine().RenderMesh(Quad(-1, 0));
    // Taken away behind the engine's back: the next mesh of the same program does not restore it.
    glUseProgram(0);
    engine().RenderMesh(Quad(0, 1));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    // Another registry entry with the same GL program is still switched to.
    engine().featureBits = 0;
    engine().RenderMesh(Quad(0, 1));
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(current, 0);
    EXPECT_EQ(calls.inactive.back(), SelvaEngine::kNoTexShader);
}

// Uniforms are uploaded only when the state behind them changed since the last draw with this
// program.
TEST_P(ShaderChoice, StateChangesMarkTheUniformsForSending) {
    engine().RenderMesh(Quad(-1, 1));
    int const before = calls.uniformUploads;
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(calls.uniformUploads, before);  // nothing changed
    engine().SetColor(0.5f, 0.5f, 0.5f, 1);
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(calls.uniformUploads, before + 1);
    // An unchanged colour, shininess and light direction leave the count alone; a new diffuse
    // colour raises it by one.
    engine().SetColor(0.5f, 0.5f, 0.5f, 1);  // the same colour again
    engine().LightSetMaterialColorShininess(8);
    engine().LightSetLightDirection(1, 0, 0, GL_LIGHT0);
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(calls.uniformUploads, before + 1);
    engine().LightSetMaterialColorDiffuse(1, 0, 0);
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(calls.uniformUploads, before + 2);
}

TEST_P(ShaderChoice, PerProgramTrianglesUntilTheSwap) {
    engine().RenderMesh(Quad(-1, 1));
    engine().RenderMesh(Quad(-1, 1));
    // Two quads of 2 triangles each: 4 counted against kTextureShader until SwapBuffer zeroes the
    // table.
    EXPECT_EQ(engine().shaderTriangles[SelvaEngine::kTextureShader], 4);
    engine().SwapBuffer();
    EXPECT_EQ(engine().shaderTriangles[SelvaEngine::kTextureShader], 0);
}

TEST_P(ShaderChoice, AnEmptyRegistryEntryDrawsNothing) {
    // A null registry entry must make RenderMesh skip the draw, leaving the pixel black and no
    // draw counted.
    delete engine().shaders[SelvaEngine::kTextureShader];
    engine().shaders[SelvaEngine::kTextureShader] = nullptr;
    engine().SetColor(1, 1, 1, 1);
    engine().RenderMesh(Quad(-1, 1));
    EXPECT_EQ(gl->ViewPixel(320, 480), 0x000000FFu);
    EXPECT_EQ(engine().drawCalls3D, 0);
}

INSTANTIATE_TEST_SUITE_P(Shaders, ShaderChoice, ::testing::Values(Pipeline::ES2), testing_support::PipelineName);

TEST(ShaderRegistry, ASecondEngineNumbersItsProgramsFromZero) {
    // Two engines in turn: each must rebuild the registry from index 0, with 31 entries, and draw
    // with kTextureShader.
    for (int round = 0; round < 2; ++round) {
        GLEngine gl(Pipeline::ES2);
        ASSERT_TRUE(gl.ready);
        ShaderCalls calls;
        testing_support::RegisterStubs(*gl.engine, calls);
        EXPECT_EQ(gl.engine->shaders.length, 31u);
        EXPECT_EQ(gl.engine->shaderTriangles.length, 31u);
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gl.engine->SetPerspMatrix(identity);
        gl.engine->SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
        gl.engine->ClearBuffer(0x000000FF);
        gl.engine->SetColor(0, 0, 1, 1);
        Mesh* mesh = ClipQuad(*gl.engine, -1, 1);
        gl.engine->RenderMesh(mesh);
        SelvaEngine::MeshRelease(gl.engine.get(), &mesh);
        // Opaque blue over the full clip-space quad.
        EXPECT_EQ(gl.ViewPixel(320, 480), 0x0000FFFFu);
        EXPECT_EQ(calls.drawnWith, std::vector<int>{SelvaEngine::kTextureShader});
    }
}

TEST(ShaderRegistry, ABrokenSourceBuildsNoProgram) {
    GLEngine gl(Pipeline::ES2);
    ASSERT_TRUE(gl.ready);
    // Compile errors go to stdout, so it is captured to find the message.
    testing::internal::CaptureStdout();
    unsigned int const program = SelvaEngine::ES2LoadProgram("void main() { gl_Position = oops; }",
                                                             "void main() { gl_FragColor = vec4(1.0); }");
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(program, 0u);
    EXPECT_NE(printed.find("Error compiling shader:"), std::string::npos);
}

TEST(ShaderRegistry, MatrixProductIsBTimesAAndMayWriteAnInput) {
    // a translates by x = 2, b scales by 3 (both column-major): b x a maps 1 to 3 * (1 + 2).
    SelvaEngine::ESMatrix a = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
    SelvaEngine::ESMatrix b = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};
    SelvaEngine::ESMatrix r;
    SelvaEngine::esMatrixMultiply(&r, &a, &b);
    // x of the point (1, 0, 0, 1) after r; for r = b·a this is 3·(1 + 2) = 9.
    float const mappedOne = r[0] * 1.0f + r[12];
    EXPECT_FLOAT_EQ(mappedOne, 9.0f);

    SelvaEngine::ESMatrix m = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    SelvaEngine::ESMatrix expected;
    SelvaEngine::ESMatrix copy1;
    SelvaEngine::ESMatrix copy2;
    std::memcpy(copy1, m, sizeof m);
    std::memcpy(copy2, m, sizeof m);
    SelvaEngine::esMatrixMultiply(&expected, &copy1, &copy2);
    // The output aliases both inputs; the result must match the product of separate copies.
    SelvaEngine::esMatrixMultiply(&m, &m, &m);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
    // Column 3 of m·m is 4·col0 + 5·col1 + 6·col2 + col3, whose x is 4 + 4 = 8.
    EXPECT_FLOAT_EQ(expected[12], 8.0f);  // the translation applied twice
}

// ---- Fixed-function path ----

TEST(FixedFunctionMesh, ASecondTextureStillPointsAtTheMeshsOwnCoordinates) {
    // Two meshes with the same flags; only the second has a material asking for a second texture.
    GLEngine gl(Pipeline::ES1);
    ASSERT_TRUE(gl.ready);
    Engine& engine = *gl.engine;
    Mesh* textured = ClipQuad(engine, -1, 1, 0x13);
    Mesh* twoTextures = ClipQuad(engine, -1, 1, 0x13);
    SelvaEngine::Material material;
    material.textureHandles[1] = 4;
    twoTextures->material = &material;
    engine.RenderMesh(textured);
    // The missing second texture is said once per run, not once per frame.
    SVOutOnceForget();
    testing::internal::CaptureStdout();
    engine.RenderMesh(twoTextures);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Multi-Texturing not yet implemented"), std::string::npos);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame) engine.RenderMesh(twoTextures);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    SVOutOnceForget();
    void* pointer = nullptr;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    // The texture-coordinate pointer still refers to the mesh's own array, yet that array ends up
    // disabled and bit 4 of clientArrays is clear.
    EXPECT_EQ(pointer, twoTextures->texCoords);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(engine.clientArrays & 4, 0);
    // The material lives on the stack, so the mesh is detached from it before release.
    twoTextures->material = nullptr;
    SelvaEngine::MeshRelease(&engine, &textured);
    SelvaEngine::MeshRelease(&engine, &twoTextures);
}

// drawCalls3D only grows while countStatistics is set.
TEST(FixedFunctionMesh, CountsOnlyWhileStatisticsAreOn) {
    GLEngine gl(Pipeline::ES1);
    ASSERT_TRUE(gl.ready);
    Mesh* mesh = ClipQuad(*gl.engine, -1, 1);
    gl.engine->countStatistics = false;
    gl.engine->RenderMesh(mesh);
    EXPECT_EQ(gl.engine->drawCalls3D, 0);
    gl.engine->countStatistics = true;
    gl.engine->RenderMesh(mesh);
    EXPECT_EQ(gl.engine->drawCalls3D, 1);
    SelvaEngine::MeshRelease(gl.engine.get(), &mesh);
}

}  // namespace
