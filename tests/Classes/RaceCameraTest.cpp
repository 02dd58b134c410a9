// The race cameras on the sample tracks: field of view by speed, the intro
// shots of each race type, the countdown view, reversing, the finish shots
// and the camera type.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EaseInOut.h"
#include "Physics/CarPhysicsSelf.h"
#include "Race/RLevel.h"
#include "RaceFixture.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
namespace SVMath = SelvaEngine::SVMath;

// The target is 1.0 up to speed 80, rises linearly to 1.45 at 280, and is held there above 280.
// Speed 180 is halfway between 80 and 280, so the target is 1.0 + 0.45 / 2 = 1.225.
TEST(RaceCameraFov, TargetBySpeed) {
    struct Row {
        int speed;
        float fov;
    } const rows[] = {{0, 1.0f}, {79, 1.0f}, {80, 1.0f}, {180, 1.225f}, {280, 1.45f}, {400, 1.45f}};
    for (Row const& r : rows) EXPECT_FLOAT_EQ(r.fov, MRace::ChaseFovTarget(r.speed)) << r.speed;
}

class RaceCamera : public race_test::RaceTest {
protected:
    SVMath::Vector CameraPosition() {
        return SVMath::MatrixGetPosition(rig.canvas().CameraGetLocal(race().chase_camera));
    }
    // The shots the intro runs through from its start, each observed when it
    // begins, until `count` shots were seen; every change comes at full black.
    std::vector<int> IntroShots(int count) {
        std::vector<int> shots{race().intro_shot};
        // The 20000-frame bound stops an intro that never reaches `count` shots. The returned
        // vector is then short and the caller's comparison fails.
        for (int frame = 0; frame < 20000 && int(shots.size()) < count; ++frame) {
            race().UpdateIntroCamera(50, 0);
            if (race().intro_shot != shots.back()) {
                EXPECT_FLOAT_EQ(255.0f, race().fade->GetValue()) << "shot " << shots.back();
                shots.push_back(race().intro_shot);
            }
        }
        return shots;
    }
};

TEST_F(RaceCamera, FieldOfViewFollowsWithinItsRate) {
    Load(0);
    race().countdown_ms = 0;
    model().speed = 0.0f;
    race().chase_fov = 1.3f;
    // It comes at once to within the rate of the target and stays there.
    for (int i = 0; i < 3; ++i) {
        race().lookAt(20, 0);
        // The target is 1.0 at speed 0, so 1.00225 is the target plus the 0.00225 rate. Further
        // calls leave it there.
        EXPECT_FLOAT_EQ(1.00225f, race().chase_fov);
    }
    race().chase_fov = 1.0f;
    // This speed times 650 is 400, which gives the 1.45 target. Starting from 1.0, one call lands
    // exactly one rate step short of it.
    model().speed = model().measuredSpeed = 400.0f / 650.0f;
    race().lookAt(20, 0);
    EXPECT_FLOAT_EQ(1.45f - 0.00225f, race().chase_fov);
}

TEST_F(RaceCamera, IntroShotsOfEachRaceType) {
    Load(0);
    // Race type 0 cycles through shots 0 to 6 and then wraps back to 0.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0}), IntroShots(8));
    race().OnRelease();

    Load(2);
    EXPECT_EQ(-10, race().intro_shot);
    EXPECT_EQ((std::vector<int>{-10, -9, 0, 1}), IntroShots(4));
    race().OnRelease();

    // The slalom without gates goes straight to the car.
    Load(1);
    // Both the pin count and the gate array are emptied, so no gate is left to fly along.
    race().level->pinCount = 0;
    if (race().level->gates) race().level->gates->length = 0;
    EXPECT_EQ((std::vector<int>{-20, 0, 1}), IntroShots(3));
    // With twelve gates it flies along them first.
    race().level->pinCount = 12;
    for (int k = 0; k < 12; ++k) {
        int const x = 104000 - 6400 * k;
        race().level->addGate(x, 16500, x, 12500);
    }
    // The shot, its started flag and the fade are put back to the state the gated intro begins
    // from, so the fly-by runs with the twelve new gates.
    race().intro_shot = -20;
    race().intro_shot_started = false;
    race().fade->SetRange(255.0f, 255.0f);
    EXPECT_EQ((std::vector<int>{-20, -19, -18, -17, 0, 1}), IntroShots(6));
}

TEST_F(RaceCamera, TheCountdownViewNeverFadesOut) {
    Load(0);
    // The countdown is entered through OnStatusChange. It sets intro_shot to -1, which 200 updates
    // of 50 ms leave unchanged with the fade at 0.
    rig.race->SetStatus(MRace::kCountdown);
    MRace::statusstruct added;
    added.a = MRace::kCountdown;
    race().OnStatusChange(added, MRace::statusstruct());
    EXPECT_EQ(-1, race().intro_shot);
    for (int i = 0; i < 200; ++i) race().UpdateIntroCamera(50, 0);
    EXPECT_EQ(-1, race().intro_shot);
    EXPECT_FLOAT_EQ(0.0f, race().fade->GetValue());
}

TEST_F(RaceCamera, StillInTheCountdownUnlessInTheCockpit) {
    Load(0);
    race().countdown_ms = 3000;
    // With camera type 1 during a countdown, neither the camera target nor the chase camera moves.
    // With type 2, the cockpit view in the table below, the target does move.
    GameData::cam_type = 1;
    SVMath::Matrix const target = rig.canvas().TransformGetLocal(race().camera_target);
    SVMath::Vector const camera = CameraPosition();
    for (int i = 0; i < 10; ++i) race().lookAt(25, 0);
    EXPECT_EQ(target.m[3], rig.canvas().TransformGetLocal(race().camera_target).m[3]);
    EXPECT_EQ(camera.x, CameraPosition().x);
    GameData::cam_type = 2;
    for (int i = 0; i < 10; ++i) race().lookAt(25, 0);
    EXPECT_NE(target.m[3], rig.canvas().TransformGetLocal(race().camera_target).m[3]);
}

TEST_F(RaceCamera, ReversingTurnsTowardsTheTrackSideAndBack) {
    Load(0);
    race().countdown_ms = 0;
    GameData::cam_type = 1;
    // The sign of the expected yaw depends on which side of the spline the car stands on.
    int const side = rig.player().IsLeftFromSpline() ? 32768 : -32768;
    model().speed = -0.01f;
    for (int i = 0; i < 100; ++i) race().lookAt(25, 0);
    EXPECT_EQ(side, race().reverse_yaw_target);
    EXPECT_NEAR(side, race().reverse_yaw, 2);
    model().speed = 0.01f;
    for (int i = 0; i < 100; ++i) race().lookAt(25, 0);
    EXPECT_EQ(0, race().reverse_yaw);
}

TEST_F(RaceCamera, FinishShots) {
    Load(2);
    // Race type 2 gives shot 2 on every call, not just once.
    for (int i = 0; i < 10; ++i) {
        race().SetFinishCamera(0);
        EXPECT_EQ(2, race().finish_shot);
    }
    // The orbit turns the camera about the car.
    SVMath::Vector const before = CameraPosition();
    race().UpdateFinishCamera(500, 0);
    EXPECT_GT(SVMath::VectorLength(CameraPosition() - before), 1.0f);
    race().OnRelease();

    Load(1);
    bool seen[3] = {};
    // Race type 1 picks among shots, and over 40 calls both 0 and 1 appear but never 2.
    for (int i = 0; i < 40; ++i) {
        race().SetFinishCamera(0);
        ASSERT_GE(race().finish_shot, 0);
        ASSERT_LT(race().finish_shot, 3);
        seen[race().finish_shot] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_FALSE(seen[2]);
    // A fixed shot lifts away from the car.
    race().finish_shot = 0;
    float const y = CameraPosition().y;
    race().UpdateFinishCamera(100, 0);
    EXPECT_GE(CameraPosition().y, y);
}

TEST_F(RaceCamera, CameraTypeTable) {
    Load(0);
    struct Row {
        int type, stored;
        bool cockpit;
    } const rows[] = {{-1, 0, false}, {0, 0, false}, {1, 1, false}, {2, 2, true}, {3, 0, false}, {-56, 0, false}};
    for (Row const& r : rows) {
        race().SetCamType(static_cast<signed char>(r.type));
        EXPECT_EQ(r.stored, GameData::cam_type) << r.type;
        EXPECT_EQ(r.cockpit, rig.player().cockpit_view) << r.type;
        // The current camera must be the car's onboard camera in cockpit view and the chase camera
        // otherwise.
        unsigned const expected = r.cockpit ? rig.player().GetOnboardCam() : race().chase_camera;
        EXPECT_EQ(expected, rig.canvas().CameraGetCurrent()) << r.type;
        // Each switch restarts the label timer and sets label text longer than one character.
        EXPECT_EQ(0, race().cam_label_ms);
        EXPECT_GT(race().cam_label.Length(), 1u);
    }
}

}  // namespace
