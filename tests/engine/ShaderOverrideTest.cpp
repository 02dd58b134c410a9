// The optional replacement sources of the car paint and glass programs.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "FileRoots.h"
#include "GLEngine.h"
#include "Mesh.h"
#include "ParamNames.h"
#include "ShaderBaseStruct.h"
#include "ShaderIndices.h"

namespace {

using testing_support::FileRoots;
using testing_support::GLEngine;
using testing_support::Pipeline;

// Uses the names of the built-in program and paints everything magenta.
char const kVertex[] =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = u_WorldMatrix * a_position; }\n";
// Multiplying u_glColor by 0.0 keeps the uniform in use without changing the magenta output.
char const kFragment[] =
    "precision mediump float;\n"
    "uniform vec4 u_glColor;\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0) + 0.0 * u_glColor; }\n";
// Refers to an undeclared name, so it cannot compile.
char const kBroken[] = "void main() { gl_FragColor = nothing; }\n";
// A pair that would build, but one file is larger than 1 MB.
std::string const kHuge = std::string(kFragment) + "//" + std::string(1 << 20, 'x') + "\n";

enum class Where { Bundle, Writable };
// Replaced means the file pair draws magenta. BuiltIn means the built-in program draws instead.
// Unusable means the program object is 0 and a compile error was printed.
enum class Outcome { Replaced, BuiltIn, Unusable };

struct Case {
    char const* name;
    Where where;
    char const* vertex;    // null: no file
    char const* fragment;  // null: no file
    Outcome outcome;
};

class ShaderOverride : public ::testing::TestWithParam<Case> {};

TEST_P(ShaderOverride, ReplacesTheBuiltInOnlyWhenAPairFromTheBundleBuilds) {
    Case const& c = GetParam();
    FileRoots roots;
    // Bundle cases write under the bundle root and Writable cases under the writable root. The
    // table expects only the bundle placement to replace the built-in program.
    std::string const folder = c.where == Where::Bundle ? roots.BundlePath("data/shader")
                                                        : roots.WritablePath("data/shader");
    std::filesystem::create_directories(folder);
    // Both programs get the same files, so every case checks the two at once.
    for (char const* base : {"SpecCubeMapping", "SpecCubeAlphaMapping"}) {
        if (c.vertex) FileRoots::Put(folder + "/" + base + ".vs", c.vertex);
        if (c.fragment) FileRoots::Put(folder + "/" + base + ".fs", c.fragment);
    }

    // Programs are built while the engine is constructed, so output is captured around the
    // constructor to find compile errors.
    testing::internal::CaptureStdout();
    GLEngine gl(Pipeline::ES2);
    std::string const printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(gl.ready);
    SelvaEngine::Engine& engine = *gl.engine;
    ASSERT_EQ(engine.shaders.length, 31u);
    // Whatever becomes of the two, every other program builds.
    for (int i = 0; i < 31; ++i) {
        if (i == SelvaEngine::kSpecCubeMapping || i == SelvaEngine::kSpecCubeAlphaMapping) continue;
        EXPECT_GT(engine.shaders[i]->GetProgramObject(), 0) << i;
    }

    SelvaEngine::Mesh* mesh = nullptr;
    // MeshCreate returns 1 on success. The quad below is copied into the position and index arrays
    // it provides.
    ASSERT_EQ(SelvaEngine::MeshCreate(&engine, 4, 2, 0x17, &mesh), 1);
    float const positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    unsigned short const indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(mesh->positions, positions, sizeof positions);
    std::memcpy(mesh->indices, indices, sizeof indices);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With identity matrices the clip-space corners at -1 and 1 cover the whole view, so the
    // centre pixel lies on the quad. Culling is off so winding cannot hide it.
    engine.SetPerspMatrix(identity);
    engine.SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
    glDisable(GL_CULL_FACE);

    for (int index : {SelvaEngine::kSpecCubeMapping, SelvaEngine::kSpecCubeAlphaMapping}) {
        SelvaEngine::ShaderBaseStruct& shader = *engine.shaders[index];
        // An unusable pair leaves program object 0, so nothing is drawn. The captured text must
        // show the compile error.
        if (c.outcome == Outcome::Unusable) {
            EXPECT_EQ(shader.GetProgramObject(), 0) << c.name;
            EXPECT_NE(printed.find("Error compiling shader"), std::string::npos) << c.name;
            continue;
        }
        ASSERT_GT(shader.GetProgramObject(), 0) << c.name;
        engine.ClearBuffer(0x000000FF);
        engine.ShaderSetActive(index, mesh);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, mesh->indices);
        engine.ShaderSetInActive();
        // ViewPixel packs red in the top byte, so 0xFF00FFFF is opaque magenta. Any other result
        // counts as the built-in program.
        bool const magenta = gl.ViewPixel(320, 480) == 0xFF00FFFFu;
        EXPECT_EQ(magenta, c.outcome == Outcome::Replaced) << c.name << " program " << index;
    }
    // The names handed to the loader are kept whether or not the files could be read.
    EXPECT_STREQ(engine.shaders[SelvaEngine::kSpecCubeMapping]->vertexShaderFile, "data/shader/SpecCubeMapping.vs");
    EXPECT_STREQ(engine.shaders[SelvaEngine::kSpecCubeAlphaMapping]->fragmentShaderFile,
                 "data/shader/SpecCubeAlphaMapping.fs");
    SelvaEngine::MeshRelease(&engine, &mesh);
}

// A lone file, a pair in the writable root, or a file over 1 MB all fall back to the built-in
// programs. Only a failing compile leaves them unusable.
Case const kCases[] = {
    {"NoFiles", Where::Bundle, nullptr, nullptr, Outcome::BuiltIn},
    {"PairThatBuilds", Where::Bundle, kVertex, kFragment, Outcome::Replaced},
    {"VertexFileAlone", Where::Bundle, kVertex, nullptr, Outcome::BuiltIn},
    {"FragmentFileAlone", Where::Bundle, nullptr, kFragment, Outcome::BuiltIn},
    {"PairThatDoesNotCompile", Where::Bundle, kVertex, kBroken, Outcome::Unusable},
    {"PairInTheWritableRoot", Where::Writable, kVertex, kFragment, Outcome::BuiltIn},
    {"FragmentFileOver1MB", Where::Bundle, kVertex, kHuge.c_str(), Outcome::BuiltIn},
};

// ValuesIn runs the test once for each row of kCases.
INSTANTIATE_TEST_SUITE_P(Files, ShaderOverride, ::testing::ValuesIn(kCases), testing_support::CaseName<Case>);

}  // namespace
