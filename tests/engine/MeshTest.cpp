// Procedural meshes, sharing copies, release, vertex buffers, drawing and picking.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Engine.h"
#include "EngineSwitches.h"
#include "GLEngine.h"
#include "Mesh.h"
#include "StubShader.h"
#include "Transform.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::Mesh;
using SelvaEngine::MeshTexCoord;
using SelvaEngine::Transform;
using testing_support::GLEngine;
using testing_support::EngineSwitches;
using testing_support::Pipeline;

// A unit square in the x-z plane: triangles (0,1,3) and (1,2,3), uv equal to (x, z).
Mesh* Square(Engine* engine) {
    Mesh* mesh = nullptr;
    EXPECT_EQ(SelvaEngine::MeshCreate(engine, 4, 2, 0x13, &mesh), 1);
    float const xz[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        // Positions take three floats per vertex and texCoords two, so vertex i starts at 3i and
        // 2i. Every corner sits at height y = 5, which MeshIntersect ignores.
        mesh->positions[i * 3] = xz[i][0];
        mesh->positions[i * 3 + 1] = 5.0f;
        mesh->positions[i * 3 + 2] = xz[i][1];
        mesh->texCoords[i * 2] = xz[i][0];
        mesh->texCoords[i * 2 + 1] = xz[i][1];
    }
    // Vertex 1 is (0,1) and vertex 3 is (1,0), so both triangles share the diagonal x + z = 1. The
    // first triangle covers x + z <= 1 and the second covers x + z >= 1.
    unsigned short const indices[6] = {0, 1, 3, 1, 2, 3};
    // This copies 12 bytes, which relies on MeshCreate having allocated 2 * 3 shorts.
    std::memcpy(mesh->indices, indices, sizeof indices);
    return mesh;
}

TEST(MeshCreate, ChecksItsArgumentsAndZeroesItsArrays) {
    EngineSwitches switches;
    Engine engine;
    struct Case {
        unsigned short vertices, triangles;
        signed char flags;
        int result;
    } const cases[] = {
        {3, 1, 0x01, -4}, {4, 0, 0x11, -4}, {4, 2, 0x12, -4}, {4, 2, 0x13, 1}, {400, 200, 0x1B, 1},
    };
    for (Case const& c : cases) {
        Mesh* mesh = nullptr;
        EXPECT_EQ(SelvaEngine::MeshCreate(&engine, c.vertices, c.triangles, c.flags, &mesh), c.result);
        if (c.result != 1) {
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        EXPECT_EQ(mesh->vertexCount, c.vertices);
        // Each triangle takes three indices, so 200 triangles give 600 zeroed entries.
        EXPECT_EQ(mesh->indexCount, c.triangles * 3);
        EXPECT_EQ(mesh->triangleCount, c.triangles);
        for (unsigned int i = 0; i < mesh->indexCount; ++i) EXPECT_EQ(mesh->indices[i], 0);
        for (unsigned int i = 0; i < c.vertices * 2u; ++i) EXPECT_EQ(mesh->texCoords[i], 0.0f);
        EXPECT_EQ(mesh->normals, nullptr);
        // Of the accepted cases, only 0x1B has bit 0x08 set, and only that case gets a colour
        // array.
        EXPECT_EQ((mesh->colors != nullptr), (c.flags & 0x08) != 0);
        SelvaEngine::MeshRelease(&engine, &mesh);
        // MeshRelease also nulls the caller's pointer.
        EXPECT_EQ(mesh, nullptr);
    }

    // Normals bring tangents and binormals on the shader pipeline only.
    for (bool shader : {false, true}) {
        // The shader switch is flipped on the static Engine, not on this instance.
        Engine::enableShader = shader;
        Mesh* mesh = nullptr;
        ASSERT_EQ(SelvaEngine::MeshCreate(&engine, 4, 2, 0x17, &mesh), 1);
        EXPECT_NE(mesh->normals, nullptr);
        EXPECT_EQ(mesh->tangents != nullptr, shader);
        EXPECT_EQ(mesh->binormals != nullptr, shader);
        SelvaEngine::MeshRelease(&engine, &mesh);
    }
}

TEST(MeshCopy, SharesArraysAndCopiesTheNodeTree) {
    EngineSwitches switches;
    Engine engine;
    Mesh* source = Square(&engine);
    source->bsphere.radius = 3.0f;
    source->pivot = SelvaEngine::SVMath::Vector(1, 2, 3);
    // The source gets a node holding one sub-mesh and one key frame, so the deep copy of the node
    // tree can be compared.
    source->animationNode = new Transform();
    ArrayAdd(Square(&engine), source->animationNode->meshes);
    float const x[1] = {1.0f};
    source->animationNode->InsertKeyFrame(x, 0x01, 1000);

    // Copying shares the array pointers and marks the mesh as a copy. The node is new, but its key
    // frames stay shared.
    Mesh* copy = new Mesh(source);
    EXPECT_EQ(copy->isCopy, 1);
    EXPECT_EQ(copy->positions, source->positions);
    EXPECT_EQ(copy->indices, source->indices);
    EXPECT_EQ(copy->indexCount, 6);
    EXPECT_EQ(copy->bsphere.radius, 3.0f);
    EXPECT_EQ(copy->pivot.z, 3.0f);
    ASSERT_NE(copy->animationNode, nullptr);
    EXPECT_NE(copy->animationNode, source->animationNode);
    EXPECT_EQ(copy->animationNode->sharedKeyFrames, 1);
    ASSERT_EQ(copy->animationNode->meshes.length, 1u);
    Mesh* subCopy = copy->animationNode->meshes[0];
    EXPECT_EQ(subCopy->isCopy, 1);
    EXPECT_EQ(subCopy->positions, source->animationNode->meshes[0]->positions);

    SelvaEngine::MeshRelease(&engine, &copy);
    EXPECT_EQ(copy, nullptr);
    // Releasing the copy must leave the source data intact. positions[2] is vertex 0's z (0), and
    // indices[1] is 1.
    EXPECT_EQ(source->positions[2], 0.0f);
    EXPECT_EQ(source->animationNode->meshes[0]->indices[1], 1);
    EXPECT_EQ(source->animationNode->keyFrames[0]->position.x, 1.0f);

    // The canvas drops its tables in order, sources before their copies.
    Mesh* second = new Mesh(source);
    SelvaEngine::MeshRelease(&engine, &source);
    SelvaEngine::MeshRelease(&engine, &second);

    // Built from a null source, the mesh is an empty non-copy with no arrays.
    Mesh empty(nullptr);
    EXPECT_EQ(empty.isCopy, 0);
    EXPECT_EQ(empty.positions, nullptr);
}

TEST(MeshRelease, NullArgumentsDoNothing) {
    Engine engine;
    Mesh* mesh = Square(&engine);
    // A null engine makes the release a no-op, so the pointer keeps its value.
    SelvaEngine::MeshRelease(nullptr, &mesh);
    EXPECT_NE(mesh, nullptr);
    SelvaEngine::MeshRelease(&engine, nullptr);
    SelvaEngine::MeshRelease(&engine, &mesh);
    // A second release on an already nulled pointer does nothing.
    SelvaEngine::MeshRelease(&engine, &mesh);
    EXPECT_EQ(mesh, nullptr);
}

TEST(MeshIntersect, FindsTheTriangleUnderAPoint) {
    EngineSwitches switches;
    Engine engine;
    Mesh* mesh = Square(&engine);
    struct Case {
        float x, z, u, v;
    } const cases[] = {
        {0.25f, 0.25f, 1.0f / 3, 1.0f / 3},  // first triangle
        {0.75f, 0.75f, 2.0f / 3, 2.0f / 3},  // second triangle
        {0.5f, 0.5f, 1.0f / 3, 1.0f / 3},    // on the shared edge: the first wins
        {0.0f, 0.0f, 1.0f / 3, 1.0f / 3},    // a corner
        {1.5f, 0.5f, -1, -1},                // outside
        {-0.01f, 0.5f, -1, -1},
    };
    for (Case const& c : cases) {
        // The result is the mean of the hit triangle's three uvs, not the uv at the point. The
        // first triangle's uvs (0,0), (0,1) and (1,0) average to (1/3, 1/3), and the second's to
        // (2/3, 2/3).
        MeshTexCoord const uv = SelvaEngine::MeshIntersect(c.x, c.z, mesh);
        EXPECT_FLOAT_EQ(uv.u, c.u) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(uv.v, c.v) << c.x << "," << c.z;
    }
    // Stored v is flipped on the shader pipeline and taken back here.
    Engine::enableShader = true;
    // The stored uvs were written unflipped, so taking v back gives 1 - 2/3 = 1/3.
    EXPECT_FLOAT_EQ(SelvaEngine::MeshIntersect(0.75f, 0.75f, mesh).v, 1.0f / 3);

    // A trailing index names no triangle and is never read as one.
    mesh->indexCount = 5;
    // With five indices only (0,1,3) is complete, so (0.75, 0.75), which lies in the second
    // triangle, misses and gives -1.
    EXPECT_FLOAT_EQ(SelvaEngine::MeshIntersect(0.75f, 0.75f, mesh).u, -1.0f);
    delete[] mesh->indices;
    mesh->indices = nullptr;
    mesh->indexCount = 0;
    // A mesh with no indices and a null mesh both report a miss as -1.
    EXPECT_FLOAT_EQ(SelvaEngine::MeshIntersect(0.25f, 0.25f, mesh).u, -1.0f);
    EXPECT_FLOAT_EQ(SelvaEngine::MeshIntersect(0.25f, 0.25f, nullptr).v, -1.0f);
    SelvaEngine::MeshRelease(&engine, &mesh);
}

// Mesh positions are clip coordinates of the portrait view framebuffer.
class MeshDrawTest : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        // The identity projection and world-view let positions reach clip space unchanged. The
        // buffer is cleared to opaque black, and the draw colour is green.
        Engine::drawToWindow = false;
        gl = std::make_unique<GLEngine>(GetParam());
        ASSERT_TRUE(gl->ready);
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        engine().SetPerspMatrix(identity);
        engine().SetWorldViewMatrix(SelvaEngine::SVMath::Matrix());
        engine().ClearBuffer(0x000000FF);
        engine().SetColor(0, 1, 0, 1);
    }
    Engine& engine() { return *gl->engine; }
    // The left half of clip space.
    Mesh* LeftHalf() {
        Mesh* mesh = nullptr;
        EXPECT_EQ(SelvaEngine::MeshCreate(&engine(), 4, 2, 0x11, &mesh), 1);
        // The mesh covers x in [-1, 0] and y in [-1, 1], the left half of clip space.
        float const p[12] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
        std::memcpy(mesh->positions, p, sizeof p);
        unsigned short const i[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(mesh->indices, i, sizeof i);
        return mesh;
    }

    EngineSwitches switches;
    std::unique_ptr<GLEngine> gl;
    testing_support::ShaderCalls calls;
};

TEST_P(MeshDrawTest, DrawsTheMeshOrRefusesNothingToDraw) {
    Mesh* mesh = LeftHalf();
    EXPECT_EQ(SelvaEngine::MeshDraw(&engine(), nullptr), -4);
    // A null mesh, flags 0x10 and zero vertices are all refused with -4. The pixel still being
    // black shows these refused draws painted nothing.
    mesh->flags = 0x10;
    EXPECT_EQ(SelvaEngine::MeshDraw(&engine(), mesh), -4);
    mesh->flags = 0x11;
    mesh->vertexCount = 0;
    EXPECT_EQ(SelvaEngine::MeshDraw(&engine(), mesh), -4);
    mesh->vertexCount = 4;
    EXPECT_EQ(gl->ViewPixel(100, 480), 0x000000FFu);

    // Only the ES2 pipeline gets the stub shaders, registered just before the draw that is
    // expected to succeed.
    if (GetParam() == Pipeline::ES2) testing_support::RegisterStubs(engine(), calls);
    EXPECT_EQ(SelvaEngine::MeshDraw(&engine(), mesh), 1);
    // View pixel x = 100 falls inside the drawn half, and x = 500 falls outside it.
    EXPECT_EQ(gl->ViewPixel(100, 480), 0x00FF00FFu);
    EXPECT_EQ(gl->ViewPixel(500, 480), 0x000000FFu);
    SelvaEngine::MeshRelease(&engine(), &mesh);
}

TEST_P(MeshDrawTest, VertexBuffersOnlyWhenAllowedAndWanted) {
    Mesh* mesh = LeftHalf();
    mesh->vboWanted = 1;
    // Engine::vboSupported is still false here, so conversion is refused despite vboWanted.
    EXPECT_EQ(SelvaEngine::MeshConvertToVBO(mesh), -4);  // not allowed
    EXPECT_EQ(mesh->vboActive, 0);

    Engine::vboSupported = true;
    // vboSize is zeroed so the bytes this mesh adds can be read off directly.
    Engine::vboSize = 0;
    // A copy of a mesh that wants buffers converts its source first.
    Mesh* copy = new Mesh(mesh);
    EXPECT_EQ(mesh->vboActive, 1);
    // Four vertices of three floats (12 bytes each) plus six 2-byte indices make 60 bytes.
    EXPECT_EQ(mesh->vboByteSize, 4 * 12 + 6 * 2);
    EXPECT_EQ(Engine::vboSize, 60);
    EXPECT_EQ(mesh->positions, nullptr);  // client arrays freed
    EXPECT_NE(mesh->positionBuffer, 0u);
    EXPECT_EQ(copy->positionBuffer, mesh->positionBuffer);
    EXPECT_EQ(copy->vboActive, 1);
    // The copy shares the source's buffer names but adds no bytes, so the total stays 60.
    EXPECT_EQ(copy->vboByteSize, 0);
    EXPECT_EQ(SelvaEngine::MeshConvertToVBO(mesh), -4);  // already converted

    if (GetParam() == Pipeline::ES1) {
        // vboTriangles3D is reset so the two triangles drawn from buffers can be counted.
        engine().vboTriangles3D = 0;
        EXPECT_EQ(SelvaEngine::MeshDraw(&engine(), copy), 1);
        EXPECT_EQ(gl->ViewPixel(100, 480), 0x00FF00FFu);
        EXPECT_EQ(gl->ViewPixel(500, 480), 0x000000FFu);
        EXPECT_EQ(engine().vboTriangles3D, 2);
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        // After drawing, the array buffer binding is back to 0.
        EXPECT_EQ(bound, 0);
    }
    unsigned int const name = mesh->positionBuffer;
    SelvaEngine::MeshRelease(&engine(), &copy);
    // Releasing the copy keeps the shared buffer, and releasing the source deletes it.
    EXPECT_TRUE(glIsBuffer(name));
    SelvaEngine::MeshRelease(&engine(), &mesh);
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(MeshDrawTest, KeptRawDataStaysAfterConversion) {
    Engine::vboSupported = true;
    // With KeepRawMeshData set, the client arrays survive conversion.
    Engine::KeepRawMeshData = true;
    Mesh* mesh = LeftHalf();
    // The Intern variant converts even though vboWanted was never set on this mesh.
    EXPECT_EQ(SelvaEngine::MeshConvertToVBOIntern(mesh), 1);
    EXPECT_NE(mesh->positions, nullptr);
    EXPECT_EQ(mesh->vboActive, 1);
    Mesh* empty = LeftHalf();
    empty->indexCount = 0;
    // A mesh with no indices is refused with -4.
    EXPECT_EQ(SelvaEngine::MeshConvertToVBOIntern(empty), -4);
    SelvaEngine::MeshRelease(&engine(), &empty);
    SelvaEngine::MeshRelease(&engine(), &mesh);
}

// Every draw test runs once per pipeline, ES2 first.
INSTANTIATE_TEST_SUITE_P(Pipelines, MeshDrawTest, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
