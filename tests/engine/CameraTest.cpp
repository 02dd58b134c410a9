/*
 * Tests Camera's perspective factors and CameraIsSphereinViewFrustum, the sphere test against the
 * camera's near, far and side planes. The fixture switches on the engine-wide Engine::vfc flag and
 * puts back its old value afterwards. Above gives the next float up, so each plane is checked
 * exactly on its edge, where the sphere counts as inside, and one float past it, where it is
 * culled.
 */
#include "Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine.h"

using SelvaEngine::Camera;
using SelvaEngine::CameraIsSphereinViewFrustum;
using SelvaEngine::CameraSetPerspective;
using SelvaEngine::Engine;
using namespace SelvaEngine::SVMath;

namespace {

// Pi as a float; half of it is a 90 degree field of view.
float const kHalfTurn = 3.14159265358979f;

float Above(float x) {
    return std::nextafter(x, INFINITY);
}

// Culling is an engine-wide switch; each test sets it and puts it back.
class CameraFrustum : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Engine::vfc;
        Engine::vfc = true;
    }
    void TearDown() override { Engine::vfc = saved_; }

    // Passes no model matrix, so the centre is taken in world space.
    bool Visible(Camera& cam, Vector const& c, float r) { return CameraIsSphereinViewFrustum(c, r, nullptr, &cam); }

private:
    bool saved_ = false;
};

// A 90 degree fov makes tanHalfFov 1 and radiusFactorY 1/cos 45 degrees, which is the square root
// of 2. An aspect of 4/3 makes radiusFactorX 1/cos(atan 4/3), which is 5/3. The camera matrix
// starts as the identity.
TEST(Camera, PerspectiveFactors) {
    Camera cam(kHalfTurn / 2, 1, 100, 640, 480);
    EXPECT_EQ(cam.fov, kHalfTurn / 2);
    EXPECT_EQ(cam.zNear, 1.0f);
    EXPECT_EQ(cam.zFar, 100.0f);
    EXPECT_NEAR(cam.tanHalfFov, 1.0f, 1e-6f);
    EXPECT_EQ(cam.aspect, 640.0f / 480.0f);
    EXPECT_EQ(cam.tanHalfFovX, cam.tanHalfFov * cam.aspect);
    EXPECT_NEAR(cam.radiusFactorY, std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(cam.radiusFactorX, 5.0f / 3.0f, 1e-5f);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cam.matrix.m[i], Matrix().m[i]);

    CameraSetPerspective(1.0f, 2, 50, 100, 100, &cam);
    EXPECT_EQ(cam.aspect, 1.0f);
    EXPECT_EQ(cam.tanHalfFov, Sinf(0.5f) / Cosf(0.5f));
    EXPECT_EQ(cam.radiusFactorY, 1.0f / Cosf(0.5f));
    EXPECT_EQ(cam.radiusFactorX, 1.0f / Cosf(ATanf(cam.tanHalfFov)));
    // A null camera is accepted and the call returns without touching anything.
    CameraSetPerspective(1.0f, 2, 50, 100, 100, nullptr);
}

TEST_F(CameraFrustum, EverythingPassesWithCullingOffOrWithoutRadius) {
    Camera cam(1.0f, 1, 100, 640, 480);
    Vector const behind(0, 0, 50);
    // A sphere behind the camera is culled, yet a zero radius passes anyway.
    EXPECT_FALSE(Visible(cam, behind, 1));
    EXPECT_TRUE(Visible(cam, behind, 0));
    Engine::vfc = false;
    EXPECT_TRUE(Visible(cam, behind, 1));
    EXPECT_TRUE(Visible(cam, Vector(1e6f, -1e6f, 1e6f), 5));
}

TEST_F(CameraFrustum, DepthLimitsTouchingCountsAsInside) {
    Camera cam(1.0f, 1, 100, 640, 480);
    float const r = 2;
    // The camera looks along minus its direction axis: -z here.
    EXPECT_TRUE(Visible(cam, Vector(0, 0, -50), r));
    // With zFar 100 and r 2, depth 102 still touches the far plane; one float more is culled.
    EXPECT_TRUE(Visible(cam, Vector(0, 0, -102), r));
    EXPECT_FALSE(Visible(cam, Vector(0, 0, -Above(102)), r));
    EXPECT_TRUE(Visible(cam, Vector(0, 0, 1), r));  // depth -1 = zNear - r
    EXPECT_FALSE(Visible(cam, Vector(0, 0, Above(1)), r));
}

// The side edge at a depth is that depth times the half-fov tangent, scaled by aspect for x, plus
// the radius scaled by the matching radius factor.
TEST_F(CameraFrustum, SidePlanesWidenWithAspectAndRadius) {
    float const depth = 40;
    float const r = 1.5f;
    for (float width : {480.0f, 640.0f, 1280.0f}) {
        SCOPED_TRACE(width);
        Camera cam(1.0f, 1, 100, width, 480);
        float const edgeX = depth * cam.tanHalfFov * cam.aspect + cam.radiusFactorX * r;
        EXPECT_TRUE(Visible(cam, Vector(edgeX, 0, -depth), r));
        EXPECT_TRUE(Visible(cam, Vector(-edgeX, 0, -depth), r));
        EXPECT_FALSE(Visible(cam, Vector(Above(edgeX), 0, -depth), r));
        EXPECT_FALSE(Visible(cam, Vector(-Above(edgeX), 0, -depth), r));

        float const edgeY = depth * cam.tanHalfFov + cam.radiusFactorY * r;
        EXPECT_TRUE(Visible(cam, Vector(0, edgeY, -depth), r));
        EXPECT_FALSE(Visible(cam, Vector(0, -Above(edgeY), -depth), r));
    }
    // A wider view sees what a narrower one culls.
    Camera narrow(1.0f, 1, 100, 480, 480);
    Camera wide(1.0f, 1, 100, 960, 480);
    Vector const side(30, 0, -depth);
    EXPECT_FALSE(Visible(narrow, side, r));
    EXPECT_TRUE(Visible(wide, side, r));
}

TEST_F(CameraFrustum, FollowsThePlacedCamera) {
    Camera cam(1.0f, 1, 100, 640, 480);
    // The camera sits at x = 10 looking at the origin, so (20, 0, 0) is behind it and (0, 0, 30)
    // lies far off to its side at a depth of only 10.
    cam.matrix = MatrixGetLookAt(Vector(10, 0, 0), Vector(0, 0, 0), Vector(0, 1, 0));
    EXPECT_TRUE(Visible(cam, Vector(0, 0, 0), 1));
    EXPECT_FALSE(Visible(cam, Vector(20, 0, 0), 1));
    EXPECT_FALSE(Visible(cam, Vector(0, 0, 30), 1));

    // The model matrix takes no part: the centre is in world space.
    Matrix far = Matrix();
    MatrixSetTranslation(far, 500, 500, 500);
    EXPECT_TRUE(CameraIsSphereinViewFrustum(Vector(0, 0, 0), 1, &far, &cam));
    EXPECT_FALSE(CameraIsSphereinViewFrustum(Vector(20, 0, 0), 1, &far, &cam));
}

}  // namespace
