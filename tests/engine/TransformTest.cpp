/*
 * Tests the key-frame animation of Transform: how samples merge into key frames, how the time
 * range is clamped, how the clock loops or stops, and the pose that lands in animationMatrix. It
 * also covers the colour word taken from opacity, a parent's length and bounding sphere drawn from
 * its children and meshes, frustum culling, and copies that share key frames. Most tests build
 * keys through InsertKeyFrame and then move the clock through SetAnimationRangeInTime, Update or
 * InternUpdate before reading the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Camera.h"
#include "Engine.h"
#include "Mesh.h"
#include "Transform.h"

namespace {

using SelvaEngine::Camera;
using SelvaEngine::KeyFrame;
using SelvaEngine::Transform;
using SelvaEngine::SVMath::Matrix;
using SelvaEngine::SVMath::Vector;

// Adds a one-value sample under mask 0x01, which the later tests read back as position.x.
void AddX(Transform& node, int time, float x) {
    float const v[1] = {x};
    node.InsertKeyFrame(v, 0x01, time);
}

// The tests read the x translation from element 3 of the animation matrix.
float TranslationX(Transform const& node) { return node.animationMatrix.m[3]; }

TEST(Transform, NewNodeHasItsDefaults) {
    Transform node;
    EXPECT_EQ(node.color, -1);
    EXPECT_EQ(node.animationMode, 2);
    EXPECT_EQ(node.visible, 1);
    EXPECT_EQ(node.playing, 1);
    EXPECT_EQ(node.cull, 1);
    EXPECT_EQ(node.speed, 1.0f);
    EXPECT_EQ(node.bsphere.scale, 1.0f);
    EXPECT_EQ(node.scale.x, 1.0f);
    EXPECT_EQ(node.rotation.w, 1.0f);
    EXPECT_EQ(node.GetKeyFrameCount(), 0);
}

// The length is 100000, so the end 10000000 is clamped to 100000. With the start also at 100000,
// the clock sits there and the pose is the last key's x of 10.
TEST(Transform, RangeIsClampedToTheLengthAndThePoseEvaluated) {
    Transform node;
    AddX(node, 0, 0.0f);
    AddX(node, 100000, 10.0f);
    EXPECT_EQ(node.animationLength, 100000);
    node.SetAnimationRangeInTime(100000, 10000000);
    EXPECT_EQ(node.rangeStart, 100000);
    EXPECT_EQ(node.rangeEnd, 100000);
    EXPECT_EQ(node.currentTime, 100000);
    EXPECT_FLOAT_EQ(TranslationX(node), 10.0f);

    Transform three;
    AddX(three, 0, 0.0f);
    AddX(three, 33333, 5.0f);
    AddX(three, 66666, 10.0f);
    // A start of 33333 lands exactly on the middle key, which gives x 5 and current key 1.
    three.SetAnimationRangeInTime(33333, 10000000);
    EXPECT_FLOAT_EQ(TranslationX(three), 5.0f);
    EXPECT_EQ(three.currentKey, 1);
}

// Before the first key, or with only one key, the tests expect translation 0 rather than the key's
// value, and the colour stays -1.
TEST(Transform, PoseStaysAtOrBeforeTheFirstKey) {
    Transform single;
    AddX(single, 0, 7.0f);
    single.SetAnimationLength(100);
    single.InternUpdate(50, false);
    EXPECT_FLOAT_EQ(TranslationX(single), 0.0f);
    EXPECT_EQ(single.color, -1);

    Transform late;
    AddX(late, 1000, 3.0f);
    AddX(late, 2000, 6.0f);
    late.InternUpdate(500, false);
    EXPECT_FLOAT_EQ(TranslationX(late), 0.0f);
    late.InternUpdate(1500, false);
    // 1500 is halfway between the keys at 1000 and 2000, so x is 3 + 0.5 * 3 = 4.5.
    EXPECT_FLOAT_EQ(TranslationX(late), 4.5f);
}

// A new node has mode 2, which wraps the clock by the range length. For example, with a range of
// 100000..1000000 the length is 900000. A step of 1850000 from 100000 gives 1950000, and 1950000 -
// 900000 - 900000 = 150000. In the third case, 2500000 wraps twice over 1000000 and ends at
// 500000.
TEST(Transform, LoopWrapsWithinTheRange) {
    struct Case {
        long long start, end, clock, step, expected;
    } const cases[] = {
        {100000, 1000000, 100000, 1500000, 700000},
        // Past the end by more than a whole range: stays inside it.
        {100000, 1000000, 100000, 1850000, 150000},
        {0, 1000000, 0, 2500000, 500000},
    };
    for (Case const& c : cases) {
        Transform node;
        AddX(node, 0, 0.0f);
        AddX(node, 2000000, 1.0f);
        node.rangeStart = c.start;
        node.rangeEnd = c.end;
        node.currentTime = c.clock;
        node.Update(c.step, false);
        EXPECT_EQ(node.currentTime, c.expected) << c.step;
        EXPECT_EQ(node.playing, 1);
    }
}

// Mode 1 stops at rangeEnd and clears playing, so a further Update leaves the clock where it is.
TEST(Transform, OtherModesStopAtTheRangeEnd) {
    Transform node;
    AddX(node, 0, 0.0f);
    AddX(node, 1000000, 10.0f);
    node.SetAnimationRangeInTime(0, 1000000);
    node.SetAnimationState(1, nullptr);
    node.Update(1500000, false);
    EXPECT_EQ(node.currentTime, 1000000);
    EXPECT_EQ(node.playing, 0);
    EXPECT_FLOAT_EQ(TranslationX(node), 10.0f);
    node.Update(300000, false);
    EXPECT_EQ(node.currentTime, 1000000);

    // State 3 sets playing again and moves the clock back to the range start while keeping mode 1.
    // Then 250000 of 1000000 gives x 2.5.
    node.SetAnimationState(3, nullptr);  // restart
    EXPECT_EQ(node.playing, 1);
    EXPECT_EQ(node.currentTime, 0);
    EXPECT_EQ(node.animationMode, 1);
    node.Update(250000, false);
    EXPECT_FLOAT_EQ(TranslationX(node), 2.5f);
    node.SetAnimationState(0, nullptr);
    EXPECT_EQ(node.playing, 0);
    EXPECT_EQ(node.animationMode, 0);
}

// The arguments are clamped to 0..1000000. The clock of 1500000 is then wrapped by 1000000 to
// 500000, which puts x halfway at 5.
TEST(Transform, RangeArgumentsOutsideTheLengthAreClampedButTheClockComparesWithThem) {
    Transform node;
    AddX(node, 0, 0.0f);
    AddX(node, 1000000, 10.0f);
    node.currentTime = 1500000;
    node.SetAnimationRangeInTime(-5, 2000000);
    EXPECT_EQ(node.rangeStart, 0);
    EXPECT_EQ(node.rangeEnd, 1000000);
    EXPECT_EQ(node.currentTime, 500000);  // wrapped by the Update that follows
    EXPECT_FLOAT_EQ(TranslationX(node), 5.0f);

    // Without keys the length is 0, so any range collapses to 0.
    Transform empty;
    empty.SetAnimationRangeInTime(10, 20);
    EXPECT_EQ(empty.rangeEnd, 0);
    EXPECT_EQ(empty.currentTime, 0);
}

// A y sample at an existing key's time ORs its mask into that key (0x01 | 0x02 = 0x03). The
// earlier key's y stays at 0.
TEST(Transform, SamplesMergeIntoKeyFrames) {
    Transform node;
    AddX(node, 0, 1.0f);
    AddX(node, 200000, 3.0f);
    float const y[1] = {4.0f};
    node.InsertKeyFrame(y, 0x02, 200000);
    ASSERT_EQ(node.GetKeyFrameCount(), 2);
    KeyFrame const& last = *node.keyFrames[1];
    EXPECT_EQ(last.position.x, 3.0f);
    EXPECT_EQ(last.position.y, 4.0f);
    EXPECT_EQ(last.mask, 0x03u);
    EXPECT_EQ(node.keyFrames[0]->position.y, 0.0f);

    // A sparser track is filled in linearly at the earlier key times.
    Transform blend;
    // z is 0 at time 0 and 8 at 200000, so the key at 100000 gets z 4 and mask 0x05.
    AddX(blend, 0, 0.0f);
    AddX(blend, 100000, 1.0f);
    AddX(blend, 200000, 2.0f);
    float const z[1] = {8.0f};
    blend.InsertKeyFrame(z, 0x04, 200000);
    EXPECT_FLOAT_EQ(blend.keyFrames[1]->position.z, 4.0f);
    EXPECT_EQ(blend.keyFrames[1]->mask, 0x05u);
    EXPECT_EQ(blend.keyFrames[2]->position.z, 8.0f);

    // Appended after the others, a new track's key still fills the keys that
    // lack it, and so does the first track's next key.
    Transform tracks;
    AddX(tracks, 0, 0.0f);
    AddX(tracks, 100000, 1.0f);
    float const z2[1] = {4.0f};
    tracks.InsertKeyFrame(z2, 0x04, 200000);
    // z runs from 0 at time 0 to 4 at 200000, which gives 2 at 100000.
    EXPECT_FLOAT_EQ(tracks.keyFrames[1]->position.z, 2.0f);
    // The key at 200000 lacked x, so it takes the blend of x 1 at 100000 and x 3 at 300000, which
    // is 2.
    AddX(tracks, 300000, 3.0f);
    EXPECT_EQ(tracks.keyFrames[2]->mask, 0x05u);
    EXPECT_FLOAT_EQ(tracks.keyFrames[2]->position.x, 2.0f);
}

TEST(Transform, NewKeysBetweenAndBeforeOthers) {
    Transform node;
    float const s[3] = {2.0f, 4.0f, 6.0f};
    // Mask 0x38 carries the three scale components.
    node.InsertKeyFrame(s, 0x38, 100000);
    node.InsertKeyFrame(s, 0x38, 300000);
    AddX(node, 200000, 9.0f);  // between: takes the blend of its neighbours
    ASSERT_EQ(node.GetKeyFrameCount(), 3);
    KeyFrame const& mid = *node.keyFrames[1];
    EXPECT_EQ(mid.time, 200000);
    EXPECT_EQ(mid.position.x, 9.0f);
    EXPECT_EQ(mid.scale.y, 4.0f);
    EXPECT_EQ(mid.mask, 0x39u);
    // The bounding sphere's scale follows the largest key scale component, 6.
    EXPECT_EQ(node.bsphere.scale, 6.0f);

    AddX(node, 50000, 1.0f);  // before all: defaults in the other components
    EXPECT_EQ(node.keyFrames[0]->time, 50000);
    EXPECT_EQ(node.keyFrames[0]->scale.y, 1.0f);
    // A key placed before the others leaves the length at the last key's time.
    EXPECT_EQ(node.animationLength, 300000);

    // An index past the end appends instead of writing outside the list.
    KeyFrame* extra = new KeyFrame();
    extra->time = 400000;
    // The list holds 4 keys, so index 99 appends at index 4.
    node.InsertKeyFrame(extra, 99);
    EXPECT_EQ(node.keyFrames[4], extra);
}

TEST(Transform, OpacityGivesTheColourWord) {
    Transform node;
    float const full[1] = {100.0f};
    float const half[1] = {50.0f};
    // Mask 0x200 is opacity given in percent; 50 is stored as 0.5.
    node.InsertKeyFrame(full, 0x200, 0);
    node.InsertKeyFrame(half, 0x200, 100000);
    EXPECT_FLOAT_EQ(node.keyFrames[1]->opacity, 0.5f);
    // A position sample at the same time keeps the key's opacity.
    AddX(node, 100000, 2.0f);
    EXPECT_FLOAT_EQ(node.keyFrames[1]->opacity, 0.5f);
    node.SetAnimationRangeInTime(0, 100000);
    node.InternUpdate(100000, true);
    // At opacity 0.5 every byte of the colour word is 0x7F (0.5 * 255 = 127.5, taken as 127).
    EXPECT_EQ(static_cast<unsigned int>(node.color), 0x7F7F7F7Fu);
}

TEST(Transform, AnimationMatrixIsRotationTimesScaleThenPosition) {
    Transform node;
    float const zero[3] = {0, 0, 0};
    float const turn[3] = {0.0f, 0.0f, static_cast<float>(M_PI / 2)};
    float const scale[3] = {2.0f, 2.0f, 2.0f};
    float const pos[3] = {1.0f, 2.0f, 3.0f};
    node.InsertKeyFrame(zero, 0x1C0, 0);
    // The quarter turn about z carries the x axis to -y and the y axis to +x. After a scale of 2
    // and the position (1,2,3), the point (1,0,0) becomes (0,-2,0) + (1,2,3) = (1,0,3), and
    // (0,1,0) becomes (3,2,·).
    node.InsertKeyFrame(turn, 0x1C0, 1000);
    node.InsertKeyFrame(scale, 0x38, 1000);
    node.InsertKeyFrame(pos, 0x07, 1000);
    node.SetAnimationRangeInTime(0, 1000);
    node.InternUpdate(1000, true);
    Vector const p = SelvaEngine::SVMath::MatrixTransformVector(node.animationMatrix, Vector(1, 0, 0));
    EXPECT_NEAR(p.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.y, 0.0f, 1e-5);
    EXPECT_NEAR(p.z, 3.0f, 1e-5);
    Vector const q = SelvaEngine::SVMath::MatrixTransformVector(node.animationMatrix, Vector(0, 1, 0));
    EXPECT_NEAR(q.x, 3.0f, 1e-5);
    EXPECT_NEAR(q.y, 2.0f, 1e-5);
}

TEST(Transform, SubtreeLengthAndSpheres) {
    SelvaEngine::Engine engine;
    Transform parent;
    Transform child;
    AddX(child, 0, 0.0f);
    AddX(child, 500000, 10.0f);
    child.bsphere.radius = 1.0f;
    ArrayAdd(&child, parent.children);

    SelvaEngine::Mesh* mesh = new SelvaEngine::Mesh();
    mesh->animationNode = new Transform();
    AddX(*mesh->animationNode, 0, 0.0f);
    AddX(*mesh->animationNode, 800000, -10.0f);
    mesh->animationNode->bsphere.radius = 1.0f;
    ArrayAdd(mesh, parent.meshes);

    // The parent's length is the longest in its subtree: 800000 from the mesh node against 500000
    // from the child.
    parent.CollectAnimationData();
    EXPECT_EQ(parent.animationLength, 800000);
    parent.SetAnimationRangeInTime(0, 800000);
    // At 400000 the child is at 8/10 of its track, x 8, and the mesh node is at half, x -5.
    parent.Update(400000, true);
    EXPECT_FLOAT_EQ(TranslationX(child), 8.0f);
    EXPECT_FLOAT_EQ(TranslationX(*mesh->animationNode), -5.0f);
    // Spheres at x 8 and -5, radius 1: the parent's encloses both.
    EXPECT_NEAR(parent.bsphere.radius, 7.5f, 1e-4);
    EXPECT_NEAR(parent.bsphere.centre.x, 1.5f, 1e-4);
    SelvaEngine::MeshRelease(&engine, &mesh);
}

TEST(Transform, FrustumTestNeedsACameraAndTheCullFlag) {
    Transform node;
    node.bsphere.radius = 1.0f;
    Matrix far;
    SelvaEngine::SVMath::MatrixSetTranslation(far, 0, 0, 1000);  // behind a camera looking down -z
    node.localMatrix = far;
    // Without a camera the test always passes.
    EXPECT_TRUE(node.InCameraVF(nullptr, nullptr));
    Camera camera(1.0f, 1.0f, 100.0f, 480.0f, 320.0f);
    // vfc is a static flag of Engine, so it is saved and put back to keep other tests unaffected.
    bool const savedVfc = SelvaEngine::Engine::vfc;
    SelvaEngine::Engine::vfc = true;
    EXPECT_FALSE(node.InCameraVF(nullptr, &camera));
    // With cull cleared, the node counts as visible even outside the frustum.
    node.cull = 0;
    EXPECT_TRUE(node.InCameraVF(nullptr, &camera));
    node.cull = 1;
    Matrix near;
    SelvaEngine::SVMath::MatrixSetTranslation(near, 0, 0, -10);
    node.localMatrix = near;
    EXPECT_TRUE(node.InCameraVF(nullptr, &camera));
    SelvaEngine::Engine::vfc = savedVfc;
}

TEST(Transform, CopiesShareKeyFramesAndEitherMayGoFirst) {
    auto source = std::make_unique<Transform>();
    AddX(*source, 0, 0.0f);
    AddX(*source, 1000, 4.0f);
    source->SetAnimationRangeInTime(0, 1000);
    source->InternUpdate(500, true);
    {
        // The copy points at the same key frames, marks them shared, and takes over the source's
        // length and its pose of x 2 (half of 4 at time 500 of 1000).
        Transform copy(source.get());
        EXPECT_EQ(copy.sharedKeyFrames, 1);
        EXPECT_EQ(copy.keyFrames[1], source->keyFrames[1]);
        EXPECT_EQ(copy.animationLength, 1000);
        EXPECT_FLOAT_EQ(TranslationX(copy), 2.0f);
        EXPECT_EQ(copy.color, -1);
    }
    // Destroying the copy leaves the source's keys in place.
    EXPECT_EQ(source->keyFrames[1]->position.x, 4.0f);

    // Released source first, then the copy: the copy never touches the shared keys.
    auto copy = std::make_unique<Transform>(source.get());
    source.reset();
    copy.reset();

    // A copy from null keeps the defaults and owns its keys.
    Transform fromNull(nullptr);
    EXPECT_EQ(fromNull.sharedKeyFrames, 0);
    EXPECT_EQ(fromNull.animationMode, 2);
}

}  // namespace
