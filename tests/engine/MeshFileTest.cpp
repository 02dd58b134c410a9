// The ".svm" reader on files made by the mesh writer.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <random>
#include <string>

#include "Engine.h"
#include "EngineSwitches.h"
#include "FileRoots.h"
#include "Material.h"
#include "Mesh.h"
#include "SVFile.h"
#include "SvmWriter.h"
#include "Transform.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::Mesh;
using SelvaEngine::Transform;
using SelvaEngine::SVMath::Vector;
using tools::SvmBlock;
using tools::SvmFile;
using tools::SvmKey;

// A square in the x-y plane facing +z, every array filled with values each version stores exactly.
SvmBlock Square() {
    SvmBlock b;
    b.indices = {0, 1, 2, 0, 2, 3};
    b.positions = {0, 0, 0, 8, 0, 0, 8, 8, 0, 0, 8, 0};
    b.texCoords = {0, 0, 1, 0, 1, 1, 0.25f, 0.5f};
    b.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    b.colors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 204 / 255.0f};
    return b;
}

// Each load goes through a bundle file, m.svm by default, into the one mesh member with material
// attached. LoadName releases the previous mesh first, so a failed load is expected to leave mesh
// null. TearDown releases the last mesh before requiring every SVFile handle slot to be closed.
class MeshFile : public ::testing::Test {
protected:
    void TearDown() override {
        SelvaEngine::MeshRelease(&engine, &mesh);
        for (unsigned int i = 0; SVFile::file && i < SVFile::file->length; ++i) {
            EXPECT_EQ(SVFile::file->elements[i], nullptr) << "file handle " << i << " left open";
        }
    }
    int Load(SvmFile const& file, std::string const& name = "m.svm") {
        FileRoots::Put(roots.BundlePath(name), tools::EncodeSvm(file));
        return LoadName(name);
    }
    int LoadBytes(std::string const& bytes) {
        FileRoots::Put(roots.BundlePath("m.svm"), bytes);
        return LoadName("m.svm");
    }
    int LoadName(std::string const& name) {
        SelvaEngine::MeshRelease(&engine, &mesh);
        return SelvaEngine::MeshCreateFromFile(&engine, name.c_str(), &mesh, &material);
    }

    using FileRoots = testing_support::FileRoots;
    testing_support::EngineSwitches switches;
    FileRoots roots;
    Engine engine;
    SelvaEngine::Material material;
    Mesh* mesh = nullptr;
};

// With enableShader off, v is not flipped, so each version must return the square's arrays
// unchanged. Versions 3 and 4 take the pivot and sphere from the file. Versions 1 and 2 compute
// the sphere: the 8x8 square gives centre x 4 and radius sqrt(8 * 8 + 8 * 8) = sqrt(128), the full
// diagonal.
TEST_F(MeshFile, EveryVersionRoundTripsItsVertexData) {
    Engine::enableShader = false;
    for (int version = 1; version <= 4; ++version) {
        SvmFile file;
        file.version = version;
        file.flags = 0x1F;
        file.blocks = {Square()};
        file.blocks[0].pivot[1] = 2.5f;
        file.blocks[0].sphere[0] = 1;
        file.blocks[0].sphere[1] = 2;
        file.blocks[0].sphere[2] = 3;
        file.blocks[0].sphere[3] = 4;
        SCOPED_TRACE(version);
        ASSERT_EQ(Load(file), 1);
        SvmBlock const& b = file.blocks[0];
        EXPECT_EQ(mesh->flags, 0x1F);
        EXPECT_EQ(mesh->material, &material);
        ASSERT_EQ(mesh->vertexCount, 4);
        ASSERT_EQ(mesh->indexCount, 6);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh->indices[i], b.indices[i]);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(mesh->positions[i], b.positions[i]);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(mesh->texCoords[i], b.texCoords[i]);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(mesh->normals[i], b.normals[i]);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mesh->colors[i], b.colors[i]);
        EXPECT_EQ(mesh->tangents, nullptr);
        EXPECT_EQ(mesh->animationNode, nullptr);  // no key frames
        if (version >= 3) {
            EXPECT_EQ(mesh->pivot.y, 2.5f);
            // The file's sphere with its axes turned: (cx, cz, -cy).
            EXPECT_EQ(mesh->bsphere.centre.x, 1.0f);
            EXPECT_EQ(mesh->bsphere.centre.y, 3.0f);
            EXPECT_EQ(mesh->bsphere.centre.z, -2.0f);
            EXPECT_EQ(mesh->bsphere.radius, 4.0f);
        } else {
            EXPECT_EQ(mesh->bsphere.centre.x, 4.0f);
            EXPECT_FLOAT_EQ(mesh->bsphere.radius, std::sqrt(128.0f));
        }
    }
}

// The box spans x -100..300, y 0..50 and z -10..10, giving centre (100, 25, 0) and radius sqrt(400
// * 400 + 50 * 50 + 20 * 20) = sqrt(162900), about 403.6, the whole diagonal rather than half of
// it.
TEST_F(MeshFile, SphereOfIntegerPositionsSpansTheFullBoxDiagonal) {
    SvmFile file;
    file.version = 1;
    file.flags = 0x01;
    SvmBlock b;
    b.positions = {-100, 0, -10, 300, 50, 10, 0, 25, 0};
    file.blocks = {b};
    ASSERT_EQ(Load(file), 1);
    EXPECT_FLOAT_EQ(mesh->bsphere.centre.x, 100.0f);
    EXPECT_FLOAT_EQ(mesh->bsphere.centre.y, 25.0f);
    EXPECT_FLOAT_EQ(mesh->bsphere.centre.z, 0.0f);
    EXPECT_NEAR(mesh->bsphere.radius, 403.6f, 0.05f);

    // Version 4 takes its sphere from the animation block and never scans floats.
    file.version = 4;
    file.blocks[0].sphere[3] = 1.0f;
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(mesh->bsphere.centre.x, 0.0f);
    EXPECT_EQ(mesh->bsphere.radius, 1.0f);
}

// The zero normal comes back as (0, 1, 0), and (0.5, 0, 0) normalises to x = 1. With enableShader
// on, v becomes 1 - v, so 1.0 turns to 0.0 while 0.5 stays; u never changes.
TEST_F(MeshFile, QuantisedNormalsAndTextureCoordinates) {
    SvmFile file;
    file.version = 2;
    file.flags = 0x07;
    SvmBlock b;
    b.positions = {0, 0, 0, 1, 0, 0};
    b.texCoords = {0.5f, 0.5f, 0.25f, 1.0f};
    b.normals = {0, 0, 0, 0.5f, 0, 0};
    file.blocks = {b};
    for (bool shader : {false, true}) {
        Engine::enableShader = shader;
        ASSERT_EQ(Load(file), 1);
        EXPECT_EQ(mesh->normals[0], 0.0f);  // zero becomes (0, 1, 0)
        EXPECT_EQ(mesh->normals[1], 1.0f);
        EXPECT_EQ(mesh->normals[3], 1.0f);  // 16384 normalised
        EXPECT_EQ(mesh->texCoords[1], 0.5f);
        EXPECT_EQ(mesh->texCoords[3], shader ? 0.0f : 1.0f);
        EXPECT_EQ(mesh->texCoords[2], 0.25f);
    }
}

// Many vertices of every quantised version, with normals of zero and of the
// extreme values among random ones: each float is the stored integer over its
// scale, each normal is that vector normalised and clamped, to the bit, and
// versions 1 and 2 span the sphere over all positions.
TEST_F(MeshFile, QuantisedArraysConvertToTheBit) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> shorts(-32768, 32767), bytes(0, 255), big(-1000000, 1000000);
    for (int version : {1, 2, 3}) {
        for (bool shader : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << version << (shader ? " shader" : ""));
            Engine::enableShader = shader;
            std::size_t const n = 1003;  // no multiple of four
            std::vector<int> pos(n * 3), uv(n * 2), nor(n * 3), col(n * 4);
            // Version 1 positions stay within 16 bits, and later versions go up to ±1000000; a
            // float holds every such integer exactly, so positions compare with ASSERT_EQ.
            for (int& p : pos) p = version == 1 ? shorts(random) : big(random);
            for (int& u : uv) u = shorts(random);
            for (int& c : nor) c = shorts(random);
            for (int& c : col) c = bytes(random);
            int const special[][3] = {{0, 0, 0}, {-32768, 0, 0}, {32767, 32767, 32767}, {-32768, -32768, -32768}, {0, 1, 0}};
            // k * 7 places the special normals on vertices 0, 7, 14, 21 and 28.
            for (std::size_t k = 0; k < std::size(special); ++k) {
                for (int j = 0; j < 3; ++j) nor[(k * 7) * 3 + j] = special[k][j];  // spread over the lanes
            }
            nor[(n - 1) * 3] = nor[(n - 1) * 3 + 1] = nor[(n - 1) * 3 + 2] = 0;  // and into the tail
            SvmFile file;
            file.version = version;
            file.flags = 0x0F;
            SvmBlock b;
            for (int p : pos) b.positions.push_back(float(p));
            // Values are written as short/4096, short/32768 and byte/255, the same scales the
            // expectations divide by again.
            for (int u : uv) b.texCoords.push_back(u / 4096.0f);
            for (int c : nor) b.normals.push_back(c / 32768.0f);
            for (int c : col) b.colors.push_back(c / 255.0f);
            file.blocks = {b};
            ASSERT_EQ(Load(file), 1);
            ASSERT_EQ(mesh->vertexCount, n);
            float lo[3] = {1e7f, 1e7f, 1e7f}, hi[3] = {-1e7f, -1e7f, -1e7f};
            for (std::size_t v = 0; v < n; ++v) {
                for (int j = 0; j < 3; ++j) {
                    ASSERT_EQ(mesh->positions[v * 3 + j], float(pos[v * 3 + j])) << v;
                    lo[j] = std::min(lo[j], float(pos[v * 3 + j]));
                    hi[j] = std::max(hi[j], float(pos[v * 3 + j]));
                }
                ASSERT_EQ(mesh->texCoords[v * 2], uv[v * 2] / 4096.0f) << v;
                ASSERT_EQ(mesh->texCoords[v * 2 + 1], shader ? 1.0f - uv[v * 2 + 1] / 4096.0f : uv[v * 2 + 1] / 4096.0f) << v;
                Vector const q(nor[v * 3] / 32768.0f, nor[v * 3 + 1] / 32768.0f, nor[v * 3 + 2] / 32768.0f);
                Vector const unit = SelvaEngine::SVMath::VectorNormalize(q);
                float const want[3] = {unit.x, unit.y, unit.z};
                for (int j = 0; j < 3; ++j) {
                    // The expected normal is the vector normalised by VectorNormalize and then
                    // clamped to [-1, 1] per component, compared to the bit.
                    ASSERT_EQ(mesh->normals[v * 3 + j], std::max(-1.0f, std::min(1.0f, want[j]))) << v;
                }
                for (int j = 0; j < 4; ++j) ASSERT_EQ(mesh->colors[v * 4 + j], col[v * 4 + j] / 255.0f) << v;
            }
            EXPECT_EQ(mesh->normals[1], 1.0f);  // the zero normal
            EXPECT_EQ(mesh->normals[(n - 1) * 3 + 1], 1.0f);
            // For versions 1 and 2 the sphere is the box of all positions: its midpoint, and the
            // full diagonal exactly as VectorLength gives it.
            if (version < 3) {
                EXPECT_EQ(mesh->bsphere.centre.x, (lo[0] + hi[0]) / 2);
                EXPECT_EQ(mesh->bsphere.centre.y, (lo[1] + hi[1]) / 2);
                EXPECT_EQ(mesh->bsphere.centre.z, (lo[2] + hi[2]) / 2);
                EXPECT_EQ(mesh->bsphere.radius,
                          SelvaEngine::SVMath::VectorLength(Vector(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2])));
            }
        }
    }
}

// Per-axis tracks merge by time: x keys at 0 and 66666 and a y key at 33333.9 make three frames,
// with the middle time cut to 33333. There x lies halfway between 1 and 2, about 1.5, and the
// file's y of 5 becomes z = -5.
TEST_F(MeshFile, TracksBecomeKeyFramesInEngineAxes) {
    SvmFile file;
    file.version = 3;
    file.flags = 0x11;
    SvmBlock b = Square();
    b.position.kind = 0;
    b.position.axes[0] = {{0, 1}, {66666, 2}};
    b.position.axes[1] = {{33333.9f, 5}};
    b.rotation.kind = 0;
    b.rotation.axes[0] = {{66666, 1}};
    b.rotation.axes[1] = {{66666, 2}};
    b.rotation.axes[2] = {{66666, 3}};
    b.scale.kind = 1;
    b.scale.keys = {{0, 2, 3, 4}};
    file.blocks = {b};
    ASSERT_EQ(Load(file), 1);
    Transform* node = mesh->animationNode;
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetKeyFrameCount(), 3);
    EXPECT_EQ(node->keyFrames[1]->time, 33333);
    EXPECT_FLOAT_EQ(node->keyFrames[1]->position.x, 1.5f);
    EXPECT_EQ(node->keyFrames[1]->position.z, -5.0f);
    SelvaEngine::KeyFrame const& last = *node->keyFrames[2];
    EXPECT_EQ(last.rotation.x, -1.0f);
    EXPECT_EQ(last.rotation.y, -3.0f);
    EXPECT_EQ(last.rotation.z, 2.0f);
    EXPECT_EQ(node->keyFrames[0]->scale.z, 4.0f);
    EXPECT_EQ(node->bsphere.scale, 4.0f);
    // timeBetweenFrames keeps the fraction that the integer frame times drop: 33333.9 against a
    // frameTime of 33333.
    EXPECT_FLOAT_EQ(SelvaEngine::timeBetweenFrames, 33333.9f);
    EXPECT_EQ(node->frameTime, 33333);
    // The loaded model shows its pose one frame after time 0.
    EXPECT_EQ(node->rangeStart, 33333);
    EXPECT_EQ(node->rangeEnd, 66666);
    EXPECT_EQ(node->currentTime, 33333);
    // m[3] and m[11] carry the pose's x of 1.5 and z of -5 at time 33333.
    EXPECT_FLOAT_EQ(node->animationMatrix.m[3], 1.5f);
    EXPECT_FLOAT_EQ(node->animationMatrix.m[11], -5.0f);
}

// Packed keys keep their values without the axis turn: (4, 5, 6) gives y = 5. Extra track kind 2
// is opacity on a 0..100 scale, so 50 gives 0.5. Keys at -5, 0 and 2000000 make three frames, and
// the negative time does not set the frame time, which comes out at 1000000.
TEST_F(MeshFile, OnlyPositiveTimesSetTheFrameTimeAndTheExtraTrackIsOpacity) {
    SvmFile file;
    file.version = 4;
    file.flags = 0x11;
    SvmBlock b = Square();
    b.position.kind = 1;
    b.position.keys = {{-5, 1, 2, 3}, {0, 4, 5, 6}};
    b.extra.kind = 2;
    b.extra.keys = {{0, 100}, {2000000, 50}};
    b.rotation.kind = 7;  // no data
    file.blocks = {b};
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(SelvaEngine::timeBetweenFrames, 1000000.0f);
    Transform* node = mesh->animationNode;
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetKeyFrameCount(), 3);
    EXPECT_EQ(node->keyFrames[0]->time, -5);
    EXPECT_EQ(node->keyFrames[1]->position.y, 5.0f);  // packed values as they are
    EXPECT_FLOAT_EQ(node->keyFrames[2]->opacity, 0.5f);
    EXPECT_EQ(node->keyFrames[1]->mask, 0x207u);
    EXPECT_EQ(node->frameTime, 1000000);
}

// subMeshCount 1 loads only the first block into the top mesh, with no node. -1 puts all three
// blocks under the top mesh's node and leaves the top mesh without vertices. Each sub-sphere must
// lie inside the top sphere: the centre distance plus the sub radius may not exceed the top
// radius, with 1e-4 of slack for rounding.
TEST_F(MeshFile, SubMeshesHangOnTheTopMeshesNode) {
    SvmFile file;
    file.version = 4;
    file.flags = 0x11;
    SvmBlock a = Square(), b = Square(), c = Square();
    float const spheres[3][4] = {{0, 0, 0, 1}, {10, 0, 0, 2}, {0, 5, 0, 1}};
    SvmBlock* blocks[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) blocks[i]->sphere[j] = spheres[i][j];
    }
    file.blocks = {a, b, c};
    file.subMeshCount = 1;  // one block into the top mesh
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(mesh->vertexCount, 4);
    EXPECT_EQ(mesh->animationNode, nullptr);

    file.subMeshCount = -1;
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(mesh->vertexCount, 0);
    ASSERT_NE(mesh->animationNode, nullptr);
    ASSERT_EQ(mesh->animationNode->meshes.length, 3u);
    for (int i = 0; i < 3; ++i) {
        Mesh const* sub = mesh->animationNode->meshes[i];
        EXPECT_EQ(sub->vertexCount, 4);
        EXPECT_EQ(sub->material, &material);
        EXPECT_EQ(sub->flags, 0x11);
        float const reach = SelvaEngine::SVMath::VectorLength(sub->bsphere.centre - mesh->bsphere.centre) +
                            sub->bsphere.radius;
        EXPECT_LE(reach, mesh->bsphere.radius + 1e-4f) << i;
    }
}

// The second child has no key frames but has a child of its own, so it still gets a node, with
// zero frames, to hold that child; the grandchild's radius of 50 must reach both ancestors'
// spheres.
TEST_F(MeshFile, ChildrenHangOnTheirParentEvenWithoutKeyFrames) {
    SvmFile file;
    file.version = 3;
    file.flags = 0x11;
    SvmBlock top = Square();
    top.position.kind = 1;
    top.position.keys = {{0, 0, 0, 0}, {1000, 1, 0, 0}};
    SvmBlock still = Square();  // no key frames, one child
    still.children = {Square()};
    still.children[0].sphere[3] = 50.0f;
    top.children = {Square(), still};
    file.blocks = {top};
    ASSERT_EQ(Load(file), 1);
    ASSERT_NE(mesh->animationNode, nullptr);
    ASSERT_EQ(mesh->animationNode->meshes.length, 2u);
    Mesh* second = mesh->animationNode->meshes[1];
    ASSERT_NE(second->animationNode, nullptr);
    EXPECT_EQ(second->animationNode->GetKeyFrameCount(), 0);
    ASSERT_EQ(second->animationNode->meshes.length, 1u);
    EXPECT_EQ(second->animationNode->meshes[0]->vertexCount, 4);
    // Child spheres merge upwards.
    EXPECT_GE(second->bsphere.radius, 50.0f);
    EXPECT_GE(mesh->bsphere.radius, 50.0f);
}

// With uv (0,0), (1,0), (1,1), (0,1) on the square, u runs along x, so every tangent is +x and
// every binormal +y.
TEST_F(MeshFile, TangentFramesOnTheShaderPipeline) {
    Engine::enableShader = true;
    SvmFile file;
    file.version = 4;
    file.flags = 0x17;
    SvmBlock b = Square();
    b.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    file.blocks = {b};
    ASSERT_EQ(Load(file), 1);
    ASSERT_NE(mesh->tangents, nullptr);
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(mesh->tangents[v * 3], 1.0f) << v;
        EXPECT_FLOAT_EQ(mesh->binormals[v * 3 + 1], 1.0f) << v;
    }

    // A vertex two triangles share takes the later triangle's frame: here the
    // second maps u along y.
    file.blocks[0].texCoords = {0, 0, 1, 0, 1, 1, 1, 0};
    ASSERT_EQ(Load(file), 1);
    // Vertex 1 is named only by the first triangle, 0 1 2, and keeps +x; vertices 0, 2 and 3 take
    // the second triangle's +y.
    float const want[4][3] = {{0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}};
    for (int v = 0; v < 4; ++v) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(mesh->tangents[v * 3 + j], want[v][j], 1e-6f) << v << " " << j;
    }

    // Without texture coordinates, or with a degenerate mapping, or with a
    // trailing index: unit tangents at right angles to the normal.
    struct Case {
        unsigned char flags;
        std::vector<float> uv;
        std::vector<unsigned short> indices;
    } const cases[] = {
        {0x15, {}, {0, 1, 2, 0, 2, 3}},
        {0x17, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 2, 3}},
        {0x17, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 0}},
        {0x07, {0, 0, 1, 0, 1, 1, 0, 1}, {}},
    };
    // The fallback is checked only by its properties: unit length, a right angle to the normal and
    // finite binormals.
    for (Case const& c : cases) {
        file.flags = c.flags;
        file.blocks[0].texCoords = c.uv;
        file.blocks[0].indices = c.indices;
        ASSERT_EQ(Load(file), 1);
        for (int v = 0; v < 4; ++v) {
            Vector const t(mesh->tangents[v * 3], mesh->tangents[v * 3 + 1], mesh->tangents[v * 3 + 2]);
            Vector const n(mesh->normals[v * 3], mesh->normals[v * 3 + 1], mesh->normals[v * 3 + 2]);
            EXPECT_NEAR(SelvaEngine::SVMath::VectorLength(t), 1.0f, 1e-5f);
            EXPECT_NEAR(SelvaEngine::SVMath::VectorDot(t, n), 0.0f, 1e-5f);
            EXPECT_TRUE(std::isfinite(mesh->binormals[v * 3]));
        }
    }
}

// The tangent rule as stated: each triangle in index order sets its three
// vertices' tangents when its texture mapping gives one.
std::vector<float> TangentsByTheRule(SvmBlock const& b, std::vector<bool>& named) {
    // The tangent solves the edges e1 and e2 against the uv deltas, with v flipped. For the
    // square's first triangle: e1 = (8,0,0), e2 = (8,8,0), du1 = du2 = 1, dv1 = 0 and dv2 = -1, so
    // det = -1 and t = e1, normalised to (1,0,0). A zero determinant, or a tangent that is
    // non-finite or of zero length, skips the triangle; later triangles overwrite earlier ones.
    std::size_t const n = b.positions.size() / 3;
    std::vector<float> tangents(n * 3, 0.0f);
    named.assign(n, false);
    auto at = [&b](std::size_t v) { return Vector(b.positions[v * 3], b.positions[v * 3 + 1], b.positions[v * 3 + 2]); };
    auto v_ = [&b](std::size_t v) { return 1.0f - b.texCoords[v * 2 + 1]; };  // the shader pipeline flips v
    // i + 3 <= size drops a trailing partial triangle.
    for (std::size_t i = 0; i + 3 <= b.indices.size(); i += 3) {
        std::size_t const a = b.indices[i], bb = b.indices[i + 1], c = b.indices[i + 2];
        Vector const e1 = at(bb) - at(a), e2 = at(c) - at(a);
        float const du1 = b.texCoords[bb * 2] - b.texCoords[a * 2], dv1 = v_(bb) - v_(a);
        float const du2 = b.texCoords[c * 2] - b.texCoords[a * 2], dv2 = v_(c) - v_(a);
        float const det = du1 * dv2 - du2 * dv1;
        if (det == 0.0f) continue;
        Vector const t = (1.0f / det) * (dv2 * e1 - dv1 * e2);
        float const len = SelvaEngine::SVMath::VectorLength(t);
        if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z) || len == 0.0f || !std::isfinite(len)) {
            continue;
        }
        for (std::size_t v : {a, bb, c}) {
            tangents[v * 3] = t.x / len;
            tangents[v * 3 + 1] = t.y / len;
            tangents[v * 3 + 2] = t.z / len;
            named[v] = true;
        }
    }
    return tangents;
}

// Triangles over random vertices, among them ones whose mapping gives no
// tangent (a repeated texture coordinate, a tangent too long for a float), and
// vertices no triangle names: every named vertex carries the tangent of the
// last usable triangle naming it, to the bit.
TEST_F(MeshFile, TangentsFollowTheLastUsableTriangle) {
    // Vertices with v % 17 == 5 have x and y scaled by 1e30, so tangents through them overflow.
    // Every seventh triangle names vertices 3 and 14, whose equal texture coordinates give a zero
    // determinant. Vertices n-3 to n-1 are never named, so they must get the fallback: a unit
    // tangent with z = 0, since every normal is +z.
    Engine::enableShader = true;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int triangles : {1, 2, 5, 403}) {
        SCOPED_TRACE(triangles);
        SvmBlock b;
        unsigned short const n = static_cast<unsigned short>(triangles + 9);
        for (unsigned short v = 0; v < n; ++v) {
            float const scale = v % 17 == 5 ? 1e30f : 8.0f;
            b.positions.insert(b.positions.end(), {unit(random) * scale, unit(random) * scale, unit(random) * 8.0f});
            b.texCoords.insert(b.texCoords.end(), {unit(random), v % 11 == 3 ? 0.5f : unit(random)});
            b.normals.insert(b.normals.end(), {0.0f, 0.0f, 1.0f});
        }
        // Vertices 3 and 14 share a texture coordinate: a triangle of both maps degenerately.
        if (n > 14) b.texCoords[14 * 2] = b.texCoords[3 * 2];
        std::uniform_int_distribution<int> vertex(0, n - 4);  // the last three are never named
        for (int t = 0; t < triangles; ++t) {
            unsigned short const a = static_cast<unsigned short>(vertex(random));
            if (t % 7 == 6 && n > 14) {
                b.indices.insert(b.indices.end(), {a, 3, 14});
            } else {
                b.indices.insert(b.indices.end(), {a, static_cast<unsigned short>(vertex(random)),
                                                   static_cast<unsigned short>(vertex(random))});
            }
        }
        SvmFile file;
        file.version = 4;
        file.flags = 0x17;
        file.blocks = {b};
        ASSERT_EQ(Load(file), 1);
        std::vector<bool> named;
        std::vector<float> const want = TangentsByTheRule(b, named);
        for (unsigned int v = 0; v < n; ++v) {
            Vector const t(mesh->tangents[v * 3], mesh->tangents[v * 3 + 1], mesh->tangents[v * 3 + 2]);
            if (named[v]) {
                ASSERT_TRUE(t.x == want[v * 3] && t.y == want[v * 3 + 1] && t.z == want[v * 3 + 2]) << "vertex " << v;
            } else {
                EXPECT_NEAR(SelvaEngine::SVMath::VectorLength(t), 1.0f, 1e-5f) << "vertex " << v;
                EXPECT_NEAR(t.z, 0.0f, 1e-6f) << "vertex " << v;  // across the normal
            }
        }
    }
}

// A bumpy grid whose texture mapping turns with `turn`, so that each block's frames differ.
SvmBlock Grid(int side, int turn) {
    SvmBlock b;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            float const u = x / float(side), v = z / float(side);
            b.positions.insert(b.positions.end(), {x * 1.0f, float((x * z + turn) % 5), z * 1.0f});
            // Odd turns swap u and v and scale the new v by turn, so blocks 1, 3 and 5 map
            // differently from the even blocks and from each other.
            b.texCoords.insert(b.texCoords.end(), {turn % 2 ? v : u, turn % 2 ? u * turn : v});
            b.normals.insert(b.normals.end(), {0.125f * (x % 3), 0.75f, -0.25f * (z % 4)});
        }
    }
    for (int z = 0; z + 1 < side; ++z) {
        for (int x = 0; x + 1 < side; ++x) {
            // Each grid cell gives two triangles, so side 90 has 8100 vertices and 89 * 89 * 2 =
            // 15842 triangles.
            auto const v = static_cast<unsigned short>(z * side + x);
            auto const below = static_cast<unsigned short>(v + side);
            b.indices.insert(b.indices.end(), {v, below, static_cast<unsigned short>(v + 1),
                                               static_cast<unsigned short>(v + 1), below,
                                               static_cast<unsigned short>(below + 1)});
        }
    }
    return b;
}

// A file of many large blocks has its vertices converted and its frames
// computed side by side: each block is bit for bit the same block loaded on its
// own, and a file that breaks off after some blocks fails cleanly.
TEST_F(MeshFile, ManyBlocksGetTheFramesOfEachBlockAlone) {
    // The whole file loads as all.svm, and mesh is then nulled so that later loads do not release
    // it. Each block is then reloaded alone as m.svm and its arrays are compared with memcmp.
    Engine::enableShader = true;
    for (int version : {4, 3}) {
        SCOPED_TRACE(version);
        SvmFile file;
        file.version = version;
        file.flags = 0x17;
        for (int turn = 0; turn < 6; ++turn) file.blocks.push_back(Grid(90, turn));
        file.blocks.push_back(Grid(7, 3));  // a vertex count no multiple of four
        std::size_t const blocks = file.blocks.size();
        ASSERT_EQ(Load(file, "all.svm"), 1);
        Mesh* all = mesh;
        mesh = nullptr;
        ASSERT_NE(all->animationNode, nullptr);
        ASSERT_EQ(all->animationNode->meshes.length, blocks);
        for (std::size_t i = 0; i < blocks; ++i) {
            SvmFile one = file;
            one.blocks = {file.blocks[i]};
            ASSERT_EQ(Load(one), 1);
            Mesh const* part = all->animationNode->meshes[static_cast<int>(i)];
            ASSERT_EQ(part->vertexCount, mesh->vertexCount);
            // floats counts three per vertex; texture coordinates take two per vertex, hence
            // floats / 3 * 2, times 4 bytes.
            size_t const floats = mesh->vertexCount * 3u;
            EXPECT_EQ(std::memcmp(part->positions, mesh->positions, floats * 4), 0) << i;
            EXPECT_EQ(std::memcmp(part->texCoords, mesh->texCoords, floats / 3 * 2 * 4), 0) << i;
            EXPECT_EQ(std::memcmp(part->normals, mesh->normals, floats * 4), 0) << i;
            EXPECT_EQ(std::memcmp(part->tangents, mesh->tangents, floats * 4), 0) << i;
            EXPECT_EQ(std::memcmp(part->binormals, mesh->binormals, floats * 4), 0) << i;
            // Each binormal is normalise(cross(normal, tangent)) of its own vertex, to the bit.
            for (unsigned int v = 0; v < part->vertexCount; ++v) {
                float const* n = part->normals + v * 3;
                float const* t = part->tangents + v * 3;
                Vector const want = SelvaEngine::SVMath::VectorNormalize(
                    SelvaEngine::SVMath::VectorCross(Vector(n[0], n[1], n[2]), Vector(t[0], t[1], t[2])));
                float const* b = part->binormals + v * 3;
                ASSERT_TRUE(b[0] == want.x && b[1] == want.y && b[2] == want.z) << "block " << i << " vertex " << v;
            }
        }
        // all is freed here because the fixture releases only mesh.
        SelvaEngine::MeshRelease(&engine, &all);

        std::string const bytes = tools::EncodeSvm(file);
        // A file cut to two thirds of its length must fail and leave mesh null.
        EXPECT_EQ(LoadBytes(bytes.substr(0, bytes.size() * 2 / 3)), -1);
        EXPECT_EQ(mesh, nullptr);
        // Cut inside the data after a block's arrays: that block is already
        // queued for the helpers when its file turns out short.
        for (std::size_t i = 0; i < blocks; ++i) {
            SvmFile first = file;
            first.blocks.resize(i + 1);
            // end is the length of a file holding only the first i + 1 blocks; the full file cut 5
            // bytes short of that point stops inside block i's data.
            std::size_t const end = tools::EncodeSvm(first).size();
            EXPECT_EQ(LoadBytes(bytes.substr(0, end - 5)), -1) << i;
            EXPECT_EQ(mesh, nullptr);
        }
    }
}

// The vertex work of a file goes to no more threads than the CPUs the
// process may run on, nor than four, nor than the file has blocks, nor than
// its vertices pay for.
TEST(MeshFrameWorkers, FollowTheAllowedCpusAndTheWork) {
    // The process's CPU mask is saved, and Restore puts it back when the test leaves, also after a
    // failed ASSERT.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    struct Restore {
        cpu_set_t const& set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } const restore{saved};
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &saved)) cpus.push_back(c);
    }
    struct Case {
        std::size_t allowed, blocks;
        unsigned long long vertices;
        unsigned int want;
    } const cases[] = {
        {1, 46, 460000, 1},  // pinned to one CPU
        {2, 46, 460000, 2},  // pinned to two of many
        {8, 46, 460000, 4},  // past four, more threads only wait on memory
        {2, 1, 460000, 1},   // one block is one thread's work
        {2, 46, 1000, 1},    // too few vertices to pay for a thread
    };
    for (Case const& c : cases) {
        // A case that needs more CPUs than the process may use is skipped; the pinned set is the
        // first CPUs of the saved mask.
        if (c.allowed > cpus.size()) continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < c.allowed; ++i) CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(SelvaEngine::MeshFrameWorkers(c.blocks, c.vertices), c.want)
            << c.allowed << " CPUs, " << c.blocks << " blocks, " << c.vertices << " vertices";
    }
}

// Wraps a one-vertex block in depth blocks, each holding the one before as its only child; 40
// levels must be refused and 20 accepted.
std::string Nested(int depth) {
    SvmFile file;
    file.version = 3;
    file.flags = 0x01;
    SvmBlock innermost;
    innermost.positions = {0, 0, 0};
    for (int i = 0; i < depth; ++i) {
        SvmBlock outer;
        outer.children = {innermost};
        innermost = outer;
    }
    file.blocks = {innermost};
    return tools::EncodeSvm(file);
}

TEST_F(MeshFile, CorruptFilesAreRefusedWithTheReadingMessage) {
    SvmFile good;
    good.version = 2;
    good.flags = 0x11;
    good.blocks = {Square()};
    std::string const valid = tools::EncodeSvm(good);
    // patched overwrites bytes at an offset of the valid version 2 encoding; each case's label
    // names the field that its offset hits.
    auto patched = [&](std::size_t at, std::string const& bytes) {
        std::string s = valid;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    SvmFile outOfRange = good;
    outOfRange.blocks[0].indices[4] = 4;
    // Enough indices to be checked eight at a time: the last vertex is named, one past it is not.
    SvmFile many = good;
    // Three more copies of the two triangles give 24 indices; index 9 set to 4 is one past the
    // last vertex, and index 2 set to 0xFFFF is the largest value.
    for (int i = 0; i < 3; ++i) many.blocks[0].indices.insert(many.blocks[0].indices.end(), {0, 3, 2, 0, 2, 1});
    SvmFile manyOutOfRange = many;
    manyOutOfRange.blocks[0].indices[9] = 4;
    SvmFile farOutOfRange = many;
    farOutOfRange.blocks[0].indices[2] = 0xFFFF;
    struct Case {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"unknown version", patched(1, "5")},
        {"zero flags", patched(9, std::string(1, '\0'))},
        {"index past the vertex count", tools::EncodeSvm(outOfRange)},
        {"index past the vertex count among many", tools::EncodeSvm(manyOutOfRange)},
        {"largest index among many", tools::EncodeSvm(farOutOfRange)},
        {"index count beyond the file", patched(10, "\xFF\xFF")},
        {"vertex count beyond the file", patched(24, "\xFF\xFF")},
        {"children nested too deep", Nested(40)},
        {"empty file", ""},
    };
    // Every corrupt case must return -1, leave mesh null and print exactly one reading line.
    for (Case const& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadBytes(c.bytes), -1) << c.what;
        EXPECT_EQ(mesh, nullptr) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Reading Mesh m.svm\n") << c.what;
    }
    // Twenty levels of nesting, the unchanged file and the 24-index file all still load, so the
    // checks refuse only the faults the cases name.
    EXPECT_EQ(LoadBytes(Nested(20)), 1);
    EXPECT_EQ(LoadBytes(valid), 1);
    EXPECT_EQ(LoadBytes(tools::EncodeSvm(many)), 1);

    // A missing file prints a different message from a corrupt one, and a null engine or a null
    // name returns -4.
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadName("missing.svm"), -1);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Could not find Mesh missing.svm\n");
    EXPECT_EQ(SelvaEngine::MeshCreateFromFile(nullptr, "m.svm", &mesh, nullptr), -4);
    EXPECT_EQ(SelvaEngine::MeshCreateFromFile(&engine, nullptr, &mesh, nullptr), -4);
}

// Each version gets tracks, a child and a second block. The full file must load, and every shorter
// prefix, from empty to one byte short, must return -1 with mesh left null.
TEST_F(MeshFile, EveryTruncationOfEveryVersionFails) {
    Engine::enableShader = true;
    for (int version = 1; version <= 4; ++version) {
        SvmFile file;
        file.version = version;
        file.flags = 0x1F;
        SvmBlock b = Square();
        b.position.kind = 0;
        b.position.axes[2] = {{100, 1}, {200, 2}};
        b.scale.kind = 1;
        b.scale.keys = {{100, 1, 2, 3}};
        b.extra.kind = 2;
        b.extra.keys = {{300, 10}};
        b.children = {Square()};
        file.blocks = {b, Square()};
        std::string const bytes = tools::EncodeSvm(file);
        ASSERT_EQ(LoadBytes(bytes), 1) << version;
        testing::internal::CaptureStdout();
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            ASSERT_EQ(LoadBytes(bytes.substr(0, length)), -1) << version << " cut at " << length;
            ASSERT_EQ(mesh, nullptr);
        }
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
