#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "ApplicationManager.h"
#include "EaseInOut.h"
#include "Showroom/CarData.h"
#include "Showroom/ShowroomScene.h"
#include "ShowroomFixture.h"
#include "Transform.h"

namespace {

using SelvaEngine::CarData;
using SelvaEngine::SVMath::Vector;
using namespace showroom_test;

constexpr float kPi = 3.1415927f;

// A scene around one initialised car.
class ShowroomSceneFixture : public ShowroomGL {
protected:
    void Open(int brand) {
        car.reset(SelvaEngine::CreateCarData(&canvas(), brand));
        ASSERT_EQ(car->initialize(0, 0), 0);
        scene.reset(new ShowroomScene(&canvas(), gl->engine->manager, car.get()));
        ASSERT_EQ(scene->initialize(), 0);
    }
    void TearDown() override {
        scene.reset();
        car.reset();
        ShowroomGL::TearDown();
    }
    // One frame of the module: the scene's update with the given interval.
    void Tick(long long ms = 16) {
        SetFrameMillis(ms);
        scene->update(int(ms));
    }
    // Where the camera stands for the scene's angles and a zoom.
    Vector Expected(float zoom) const {
        float const off = float(scene->camOffset);
        return Vector(std::sin(scene->yaw) * off / zoom, -(std::cos(scene->pitch) * off) / zoom + 50.0f,
                      std::cos(scene->yaw) * off / zoom);
    }
    Vector CameraPosition() {
        return SelvaEngine::SVMath::MatrixGetPosition(canvas().CameraGetLocal(scene->camera));
    }
    void ExpectCameraAt(Vector const& v) {
        Vector const p = CameraPosition();
        EXPECT_NEAR(p.x, v.x, 0.05f);
        EXPECT_NEAR(p.y, v.y, 0.05f);
        EXPECT_NEAR(p.z, v.z, 0.05f);
    }

    std::unique_ptr<CarData> car;
    std::unique_ptr<ShowroomScene> scene;
    int fingerA = 0, fingerB = 0, fingerC = 0;  // touch identities
};

// The orbit camera's arithmetic does not depend on the pipeline.
class ShowroomCamera : public ShowroomSceneFixture {};

TEST_P(ShowroomCamera, StartsBehindTheCarAimedAboveItsBody) {
    Open(5);
    float const radius = canvas().TransformGetTransform(car->transforms[0])->bsphere.radius;
    ASSERT_GT(radius, 100.0f);
    EXPECT_EQ(scene->camOffset, int(-2.0f * radius));
    EXPECT_EQ(canvas().CameraGetCurrent(), scene->camera);
    EXPECT_FLOAT_EQ(scene->yaw, 2.48f);
    EXPECT_FLOAT_EQ(scene->pitch, 1.495f);
    EXPECT_FLOAT_EQ(scene->baseZoom, 0.9f);
    EXPECT_FALSE(scene->animating);
    ExpectCameraAt(Expected(0.9f));
    Vector const target = scene->lookAt->lookAtTarget;
    EXPECT_FLOAT_EQ(target.y, 80.0f);
    // The camera looks at the target: its direction column points from the target to the eye.
    Vector const dir = SelvaEngine::SVMath::MatrixGetDir(canvas().CameraGetLocal(scene->camera));
    Vector const back = SelvaEngine::SVMath::VectorNormalize(CameraPosition() - target);
    EXPECT_NEAR(SelvaEngine::SVMath::VectorDot(dir, back), 1.0f, 1e-4f);

    // A second scene with a smaller car keeps its own distance.
    std::unique_ptr<CarData> other(SelvaEngine::CreateCarData(&canvas(), 0));
    other->initialize(0, 0);
    ShowroomScene second(&canvas(), gl->engine->manager, other.get());
    second.initialize();
    EXPECT_EQ(second.camOffset, int(-2.0f * canvas().TransformGetTransform(other->transforms[0])->bsphere.radius));
    EXPECT_NE(second.camOffset, scene->camOffset);
    EXPECT_EQ(scene->camOffset, int(-2.0f * radius));
}

TEST_P(ShowroomCamera, OneFingerTurnsTheCameraAndLetsItCoast) {
    Open(3);
    float const yaw0 = scene->yaw, pitch0 = 1.2f;
    scene->pitch = pitch0;
    EXPECT_EQ(scene->startMovingScene(100, 300, &fingerA), 1);
    EXPECT_EQ(scene->moveScene(200, 300, &fingerA), 1);
    EXPECT_NEAR(scene->yaw - yaw0, -0.05f * kPi, 1e-5f);
    EXPECT_FLOAT_EQ(scene->velocity.x, -100.0f);
    EXPECT_EQ(scene->moveScene(200, 230, &fingerA), 1);
    EXPECT_NEAR(scene->pitch - pitch0, (70.0f / 1400.0f) * 0.5f * kPi, 1e-5f);
    EXPECT_FLOAT_EQ(scene->velocity.x, 0.0f);
    EXPECT_EQ(scene->moveScene(300, 230, &fingerA), 1);
    ExpectCameraAt(Expected(0.9f));
    EXPECT_EQ(scene->moveScene(300, 230, &fingerB), 0);  // not a finger of the scene

    // Held still: no inertia while the finger is down.
    float const yaw1 = scene->yaw;
    Tick();
    Tick();
    EXPECT_FLOAT_EQ(scene->yaw, yaw1);
    EXPECT_FLOAT_EQ(scene->velocity.x, -100.0f);

    // Lifted: the step is clamped to 60 and decays by 0.96 a frame until it stops.
    EXPECT_EQ(scene->stopMovingScene(300, 230, &fingerB), 0);
    EXPECT_EQ(scene->stopMovingScene(300, 230, &fingerA), 1);
    Tick();
    EXPECT_NEAR(scene->yaw - yaw1, -0.0288f * kPi, 1e-5f);
    EXPECT_FLOAT_EQ(scene->velocity.x, -57.6f);
    int frames = 1;
    while (scene->velocity.x != 0.0f && frames < 1000) {
        Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 102);  // 60 * 0.96^101 is below 1, and the frame after drops it
    float const rest = scene->yaw;
    Tick();
    EXPECT_FLOAT_EQ(scene->yaw, rest);
    ExpectCameraAt(Expected(0.9f));
}

TEST_P(ShowroomCamera, TwoFingersZoomAndLiftingEitherEndsThePinch) {
    Open(4);
    struct Case {
        int spreadTo;      // second finger's new x; fingers start 200 apart
        float pinchZoom;   // while pinching
        float baseZoom;    // after lifting
        bool liftFirst;
    };
    Case const cases[] = {{400, 0.17f, 1.07f, false}, {500, 0.34f, 1.24f, true}, {700, 0.68f, 1.3f, false},
                          {180, -0.204f, 0.8f, true}, {300, 0.0f, 0.9f, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.spreadTo);
        scene->baseZoom = 0.9f;
        float const yaw = scene->yaw;
        ASSERT_EQ(scene->startMovingScene(100, 300, &fingerA), 1);
        ASSERT_EQ(scene->startMovingScene(300, 300, &fingerB), 1);
        EXPECT_EQ(scene->startMovingScene(10, 10, &fingerC), 0);
        EXPECT_EQ(scene->moveScene(c.spreadTo, 300, &fingerB), 1);
        EXPECT_NEAR(scene->pinchZoom, c.pinchZoom, 1e-5f);
        float const zoom = std::fmin(std::fmax(0.9f + c.pinchZoom, 0.8f), 1.3f);
        EXPECT_NEAR(scene->zoom, zoom, 1e-5f);
        ExpectCameraAt(Expected(zoom));
        EXPECT_EQ(scene->moveScene(5, 5, &fingerC), 0);
        EXPECT_FLOAT_EQ(scene->yaw, yaw);  // a pinch does not turn

        EXPECT_EQ(scene->stopMovingScene(0, 0, c.liftFirst ? &fingerA : &fingerB), 1);
        EXPECT_NEAR(scene->baseZoom, c.baseZoom, 1e-5f);
        EXPECT_FLOAT_EQ(scene->pinchZoom, 0.0f);
        // The finger left down no longer turns the camera.
        EXPECT_EQ(scene->moveScene(50, 50, c.liftFirst ? &fingerB : &fingerA), 0);
        EXPECT_FLOAT_EQ(scene->yaw, yaw);
        EXPECT_EQ(scene->stopMovingScene(0, 0, c.liftFirst ? &fingerB : &fingerA), 0);
    }
}

TEST_P(ShowroomCamera, AnglesAndZoomStayInTheirRangesWhateverTheFingersDo) {
    Open(1);
    std::mt19937 random(23);
    std::uniform_int_distribution<int> coordinate(-2000, 3000), action(0, 5);
    int* const fingers[3] = {&fingerA, &fingerB, &fingerC};
    for (int i = 0; i < 3000; ++i) {
        void* const touch = fingers[action(random) % 3];
        int const x = coordinate(random), y = coordinate(random);
        switch (action(random)) {
            case 0: scene->startMovingScene(x, y, touch); break;
            case 1: scene->stopMovingScene(x, y, touch); break;
            case 2: Tick(); break;
            default: scene->moveScene(x, y, touch); break;
        }
        scene->updateCamera();
        ASSERT_GE(scene->pitch, 0.8f) << i;
        ASSERT_LE(scene->pitch, kPi / 2) << i;
        ASSERT_GE(scene->zoom, 0.8f) << i;
        ASSERT_LE(scene->zoom, 1.3f) << i;
        ASSERT_GE(scene->baseZoom, 0.8f) << i;
        ASSERT_LE(scene->baseZoom, 1.3f) << i;
    }
}

TEST_P(ShowroomCamera, TheFlyAroundCirclesTheCarAndStartsOver) {
    Open(2);
    scene->toggleAnimation();
    EXPECT_TRUE(scene->animating);
    EXPECT_FLOAT_EQ(scene->yaw, kPi);
    scene->updateCamera();
    EXPECT_FLOAT_EQ(scene->pitch, kPi / 2);

    // 16 ms frames: the yaw passes 0 at half of 13107 ms with the zoom nearest, and
    // reaches -pi at the end, where the eases start over.
    long long elapsed = 0;
    float nearest = 2.0f, highestPitch = 0.0f;
    bool crossed = false;
    while (elapsed < 20000) {
        float const before = scene->yaw;
        Tick(16);
        elapsed += 16;
        if (!crossed && before >= 0.0f && scene->yaw < 0.0f) {
            crossed = true;
            EXPECT_NEAR(double(elapsed), 13107.0 / 2, 16.0);
            EXPECT_NEAR(scene->zoom, 0.8f, 1e-3f);
        }
        nearest = std::fmin(nearest, scene->zoom);
        highestPitch = std::fmax(highestPitch, kPi / 2 - scene->pitch);
        ASSERT_GE(scene->zoom, 0.8f - 1e-6f);
        ASSERT_LE(scene->zoom, 1.196f + 1e-6f);
        if (scene->yaw == kPi && crossed) break;  // started over
        ExpectCameraAt(Expected(scene->zoom));
    }
    EXPECT_TRUE(crossed);
    EXPECT_NEAR(double(elapsed), 13107.0, 16.0);
    EXPECT_FLOAT_EQ(scene->yawEase->GetValue(), kPi);
    EXPECT_FLOAT_EQ(scene->zoomEase->GetValue(), 1.196f);
    EXPECT_NEAR(nearest, 0.8f, 1e-4f);
    // The pitch ease runs at 4 against the yaw's 2.5: at half time it has come 0.8 of its way.
    EXPECT_NEAR(highestPitch, (kPi / 2 - 0.8f) * (std::sin(0.3 * kPi) / 2 + 0.5), 1e-2f);

    // It goes round again, and stopping leaves the camera where it is.
    for (int i = 0; i < 100; ++i) Tick(16);
    EXPECT_LT(scene->yaw, kPi);
    scene->toggleAnimation();
    float const yaw = scene->yaw;
    Tick(16);
    EXPECT_FLOAT_EQ(scene->yaw, yaw);
    EXPECT_FLOAT_EQ(scene->zoom, 0.9f);  // back on the pinch zoom
}

INSTANTIATE_TEST_SUITE_P(Showroom, ShowroomCamera, ::testing::Values(Pipeline::ES2), testing_support::PipelineName);

// What the player sees.
class ShowroomSceneGL : public ShowroomSceneFixture {
protected:
    Frame Draw(std::string const& name) {
        BeginFrame();
        scene->render();
        return Grab(name);
    }
    // The body on screen: where two paints differ.
    Mask Body(std::string const& name) {
        car->changeColor(1);
        Frame const a = Draw(name + "_paint1");
        car->changeColor(0);
        return Difference(a, Draw(name));
    }
};

TEST_P(ShowroomSceneGL, TheCarStandsInTheRoomOverTheGreyClear) {
    Open(0);
    Frame const room = Draw("room");
    Mask const body = Body("room");
    EXPECT_GT(body.count, 20000);
    // The room fills the corners; without it the grey clear shows there.
    canvas().TransformGetTransform(scene->room)->visible = 0;
    Frame const bare = Draw("bare");
    auto grey = [](Frame const& f) {
        int n = 0;
        for (int y = 0; y < f.image.height; ++y)
            for (int x = 0; x < f.image.width; ++x) n += f.At(x, y) == 0x999999FFu;
        return n;
    };
    int const pixels = room.image.width * room.image.height;
    EXPECT_LT(grey(room), pixels / 100);
    EXPECT_GT(grey(bare), pixels / 2);
    EXPECT_EQ(bare.At(5, 5), 0x999999FFu);
    // The car itself is drawn the same without its room.
    Mask const same = Difference(room, bare);
    EXPECT_LT(Overlap(body, same), 0.05);
}

TEST_P(ShowroomSceneGL, FingersTurnAndZoomTheCameraAndTheFlyAroundMovesIt) {
    Open(4);
    Mask const start = Body("start");
    ASSERT_GT(start.count, 20000);

    // A drag to the right turns the view; the camera coasts on after the finger lifts.
    scene->startMovingScene(200, 300, &fingerA);
    scene->moveScene(350, 300, &fingerA);
    scene->stopMovingScene(350, 300, &fingerA);
    for (int i = 0; i < 10; ++i) Tick();
    Mask const turned = Body("turned");
    EXPECT_LT(Overlap(start, turned), 0.85);
    EXPECT_GT(turned.count, 20000);

    // Spreading two fingers brings the camera closer; pinching takes it away.
    scene->startMovingScene(300, 300, &fingerA);
    scene->startMovingScene(400, 300, &fingerB);
    scene->moveScene(700, 300, &fingerB);
    scene->stopMovingScene(700, 300, &fingerB);
    Mask const near = Body("near");
    EXPECT_GT(near.count, turned.count * 3 / 2);
    scene->startMovingScene(100, 300, &fingerA);
    scene->startMovingScene(700, 300, &fingerB);
    scene->moveScene(200, 300, &fingerB);
    scene->stopMovingScene(200, 300, &fingerA);
    Mask const far = Body("far");
    EXPECT_LT(far.count, turned.count);

    // The fly-around: a second later the car is seen from elsewhere.
    scene->toggleAnimation();
    for (int i = 0; i < 60; ++i) Tick();
    Mask const flying = Body("flying");
    EXPECT_LT(Overlap(far, flying), 0.85);
    EXPECT_GT(flying.count, 10000);
}

INSTANTIATE_TEST_SUITE_P(Showroom, ShowroomSceneGL, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
