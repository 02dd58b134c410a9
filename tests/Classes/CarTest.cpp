// The race car without a canvas: per-car setup, variants, steering display,
// brake skid, banking, surfaces, level of detail, light and the computer-car branches.
#include <gtest/gtest.h>

#include <cmath>

#include "CarRace.h"
#include "GameDataReset.h"
#include "Physics/CarPhysicsKI.h"
#include "Race/CarSetup.h"
#include "Race/SkidSystem.h"
#include "SVRandom.h"

namespace {

using testing_support::CarOnTrack;

// The fixture allocates only the colour and rim arrays, one zeroed entry per car index 0..5; a
// test that needs GameData::random creates it itself.
class RaceCar : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::car_color = new int[6]();
        GameData::current_rim = new int[6]();
    }
    void TearDown() override { testing_support::ResetGameData(); }
};

// ---- Per-car setup ----

TEST_F(RaceCar, EveryCarTableIsWhole) {
    // Checks each car's table case by case. Cars 0, 3 and 5 have seven gears and the rest six. The
    // last gear tops out at 1.0 and the first starts at 0. In every gear the band rises, the
    // acceleration is positive, and the rpm band stays between kMinRpm and maxRpm, which is 8000
    // only for car 3. Only car 3 has a zero clutch chance, and only car 2 a chase factor of 3.6.
    for (int car = 0; car < kCarCount; ++car) {
        CarSetup const& c = CarSetupFor(car);
        EXPECT_EQ(c.gears, car == 0 || car == 3 || car == 5 ? 7 : 6) << car;
        EXPECT_EQ(1.0f, c.gearHigh[c.gears - 1]) << car;
        EXPECT_EQ(0.0f, c.gearLow[0]) << car;
        for (int g = 0; g < c.gears; ++g) {
            EXPECT_GT(c.gearHigh[g], c.gearLow[g]) << car << " " << g;
            EXPECT_GT(c.gearAccel[g], 0.0f) << car << " " << g;
            EXPECT_GE(c.rpmStart[g], Car::kMinRpm) << car << " " << g;
            EXPECT_LE(c.rpmEnd[g], c.maxRpm) << car << " " << g;
        }
        EXPECT_LE(c.width, 800.0f);
        EXPECT_LE(c.length, 800.0f);
        EXPECT_EQ(c.maxRpm, car == 3 ? 8000 : 7000);
        EXPECT_EQ(c.clutchChance == 0, car == 3);
        EXPECT_EQ(c.chaseCameraFactor, car == 2 ? 3.6f : 3.65f);
    }
    // The speedometer shows the top speed times 650.
    int const shown[kCarCount] = {250, 250, 325, 407, 325, 282};
    // Adding 0.5 rounds the product: car 0's 0.3846154 × 650 is about 250.0 and gives 250, and car
    // 3's 0.6261538 × 650 is just under 407 and gives 407.
    for (int car = 0; car < kCarCount; ++car) EXPECT_EQ(shown[car], int(CarSetupFor(car).topSpeed * 650 + 0.5f));
}

TEST_F(RaceCar, SetupLandsEachValueInTheCarAndItsModel) {
    // Each column lists what one car's setup must put into the Car and into its drive model,
    // including the sound ids and the first gear's sound band. A -1 marks a sound the car lacks:
    // car 1 has no second shift sound, and car 3 has no brake or shift sound.
    struct Column {
        int car;
        float maxRoll, width, height, topSpeed, steering;
        unsigned wheelX, axleFront;
        int gears, engine, start, brake, shift, shiftOther, rpmStart0, rpmEnd0;
    } const columns[] = {
        {0, 0.05287301f, 272, 187, 0.3846154f, 0.515f, 234, 430, 7, 43, 48, 34, 35, 35, 17, 100},
        {1, 0.04806637f, 255, 197, 0.3846154f, 0.5f, 228, 426, 6, 40, 42, 34, 47, -1, 11, 71},
        {3, 0.034714602f, 252.8f, 160, 0.6261538f, 0.5015f, 229, 456, 7, 36, 37, -1, -1, -1, 10, 100},
        {5, 0.049134515f, 246, 168, 0.43384615f, 0.491f, 221, 431, 7, 41, 39, 49, 50, 46, 17, 71},
    };
    for (auto const& c : columns) {
        // A fresh CarOnTrack is built for each column, so no value carries over from the previous
        // car.
        CarOnTrack t(c.car);
        Car& car = t.car();
        EXPECT_EQ(c.maxRoll, car.max_roll) << c.car;
        EXPECT_EQ(c.width, car.car_width) << c.car;
        EXPECT_EQ(c.height, car.car_height) << c.car;
        EXPECT_EQ(c.wheelX, car.wheel_x) << c.car;
        EXPECT_EQ(c.axleFront, car.axle_z_front) << c.car;
        EXPECT_EQ(c.gears, car.gear_count) << c.car;
        EXPECT_EQ(c.topSpeed, car.GetPhysicsMaxSpeed()) << c.car;
        EXPECT_EQ(c.steering, t.model().maxSteer) << c.car;
        EXPECT_EQ(c.gears, t.model().gearCount) << c.car;
        // A height under 200 reaches the body as 200.
        EXPECT_EQ(std::max(c.height, 200.0f), t.model().body->height) << c.car;
        EXPECT_EQ(c.engine, car.engine_sound) << c.car;
        EXPECT_EQ(30, car.slide_sound);
        EXPECT_EQ(c.start, car.start_sound) << c.car;
        EXPECT_EQ(c.brake, car.brake_sound) << c.car;
        EXPECT_EQ(c.shift, car.shift_sound) << c.car;
        EXPECT_EQ(c.shiftOther, car.shift_sound_other) << c.car;
        EXPECT_EQ(c.rpmStart0, car.rpm_sound_start[0]) << c.car;  // percent of the max rpm
        EXPECT_EQ(c.rpmEnd0, car.rpm_sound_end[0]) << c.car;
        // The last gear's acceleration reaches the model unchanged from the table.
        EXPECT_EQ(CarSetupFor(c.car).gearAccel[c.gears - 1], t.model().gearAccel[c.gears - 1]);
    }
    // The chase camera factor is checked on the race module, not on the car, with temporary races
    // for cars 5 and 2.
    EXPECT_EQ(3.65f, CarOnTrack(5).module.chase_camera_factor);
    EXPECT_EQ(3.6f, CarOnTrack(2).module.chase_camera_factor);
}

TEST_F(RaceCar, ClutchSlipFollowsItsChanceAndCar3NeverSlips) {
    // The fixture does not create GameData::random, so this test makes its own before rolling
    // clutch chances.
    GameData::random = new SelvaEngine::SVRandom();
    int slips[kCarCount] = {};
    // Each round builds a fresh car for each of cars 0 and 3, 200 rounds in all. Car 3's zero
    // chance must never slip, and car 0 must slip in more than 150 of its 200 rounds.
    for (int round = 0; round < 200; ++round) {
        for (int car : {0, 3}) {
            Car c;
            c.SoundSetClutchSlip(CarSetupFor(car).clutchChance, 40, CarSetupFor(car).clutchFactor);
            slips[car] += c.clutch_slip;
        }
    }
    EXPECT_EQ(0, slips[3]);
    EXPECT_GT(slips[0], 150);  // 90 in 100
}

// Bands are stored as truncated percent of the maximum rpm: 2000/7000 = 28.6 gives 28, 6000/7000 =
// 85.7 gives 85, 800/7000 = 11.4 gives 11, and 7000/7000 gives 100.
TEST_F(RaceCar, SoundBandsBecomePercentOfTheMaximum) {
    Car c;
    c.sounds_enabled = true;
    c.gear_count = 2;
    c.SoundSetSounds(40, 30, 42, new int[2]{2000, 800}, new int[2]{6000, 7000}, 7000, -1, -1, -1);
    EXPECT_EQ(28, c.rpm_sound_start[0]);
    EXPECT_EQ(85, c.rpm_sound_end[0]);
    EXPECT_EQ(11, c.rpm_sound_start[1]);
    EXPECT_EQ(100, c.rpm_sound_end[1]);
    // A car without sounds still owns (and frees) the bands it is handed.
    Car quiet;
    quiet.gear_count = 1;
    // This car never has sounds_enabled set. Its engine sound stays -1 and its band keeps the raw
    // 900 rpm rather than a percent.
    quiet.SoundSetSounds(40, 30, 42, new int[1]{900}, new int[1]{7000}, 7000, -1, -1, -1);
    EXPECT_EQ(-1, quiet.engine_sound);
    EXPECT_EQ(900, quiet.rpm_sound_start[0]);
}

// ---- Variants and set-up ----

TEST_F(RaceCar, VariantsAreClampedToTheCarsRange) {
    // Each row gives the car, rim and colour asked for, then what Initialize keeps. Car 3's rim 7
    // becomes 3, car 2's colour 9 becomes 2, and negative values become 0. Car 9 keeps rim 2 but
    // gets colour 4 for 7, and car -3 ends at 0 and 0. The brand is clamped to 0..5 only to pick
    // the colour slot.
    struct Row {
        int car, rim, colour, wantRim, wantColour;
    } const rows[] = {{3, 7, 1, 3, 1}, {2, 0, 9, 0, 2}, {4, -1, -1, 0, 0}, {9, 2, 7, 2, 4}, {-3, 0, 0, 0, 0}};
    for (Row const& r : rows) {
        GameData::current_brand = std::min(std::max(r.car, 0), 5);
        GameData::car_color[GameData::current_brand] = r.colour;
        Car car;
        car.SetDimensions(250, 150, 550, 30, 220, 40, 100, 430, 14);
        car.Initialize(nullptr, nullptr, nullptr, r.car, r.rim, 0);
        EXPECT_EQ(r.wantRim, car.rim) << r.car;
        EXPECT_EQ(r.wantColour, car.color) << r.car;
        // The body is raised to at least 200 high (150 is asked for here), and a newly initialised
        // car starts at level of detail 5.
        EXPECT_EQ(200.0f, car.drive_model->body->height);
        EXPECT_EQ(5, car.GetLOD());
    }
}

// ---- Per-frame display ----

TEST_F(RaceCar, TyresSpinAndWrapOnce) {
    Car car;
    // Each update moves the spin by -3 × speed and then wraps it by 20π (62.831856) at most once.
    // At speed 0, 62.0 stays put. Adding 0.3 to 62.8 crosses the limit and drops one turn. Speed
    // -50 adds 150, which is still above 20π after its single wrap.
    struct Row {
        float spin, speed, after;
    } const rows[] = {{62.0f, 0.0f, 62.0f},
                      {62.8f, -0.1f, 62.8f + 0.3f - 62.831856f},
                      {-62.8f, 0.1f, -62.8f - 0.3f + 62.831856f},
                      {0.0f, -50.0f, 150.0f - 62.831856f}};  // one step back per update
    for (Row const& r : rows) {
        car.tyre_spin = r.spin;
        car.UpdateTires(r.speed);
        EXPECT_NEAR(r.after, car.tyre_spin, 1e-4f) << r.spin << " " << r.speed;
    }
}

TEST_F(RaceCar, SteeringShownFollowsAndDecays) {
    CarOnTrack t(0);
    Car& car = t.car();
    GameData::steer_mode = 1;
    car.SteerRight(1.0f, 0.0f);
    EXPECT_EQ(-800.0f, car.steer_target);  // -100 % * 8
    GameData::steer_mode = 0;
    // In steer mode 0 the two arguments are mixed, giving 80 for (0.5, 0.25) where mode 1 used the
    // first argument alone.
    car.SteerRight(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(200 * 0.8f - 400 * 0.2f, car.steer_target);
    struct Row {
        unsigned dt;
        float target, next;
    } const rows[] = {{25, 500, 450}, {16, 500, 450}, {100, 500, 125}, {0, 500, 450}, {25, 5, 4}};
    // Each row resets the shown value to 0 and runs one Update. The target decays from 500 to 450
    // at 0, 16 or 25 ms but to 125 at 100 ms, and 5 drops to 4. The shown value moves 2 per ms
    // toward the target without passing it: 50 after 25 ms, and 5 when the target is 5.
    for (Row const& r : rows) {
        car.steer_target = r.target;
        car.steer_shown = 0;
        car.Update(r.dt);
        EXPECT_EQ(r.next, car.steer_target) << r.dt;
        EXPECT_EQ(std::min(2.0f * r.dt, r.target), car.steer_shown) << r.dt;
    }
}

TEST_F(RaceCar, FullBrakeAtSpeedRaisesTheSkidAfter850ms) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.SetDrivingStates(true, false);
    // Two hundred fixed steps of accelerating bring the car above 50 at speedometer scale 650
    // before braking.
    for (int i = 0; i < 200; ++i) t.Step();
    ASSERT_GT(car.GetSpeed(650), 50);
    car.SetDrivingStates(false, true);
    EXPECT_TRUE(car.brake_pressed);
    while (car.brake_hold_ms == 0) car.Update(50);
    // By the first update that counts hold time, the brake value stands at full, 350.
    EXPECT_EQ(350, car.drive_model->GetBrakeVal());
    // Counting from 0 again, 17 frames of 50 ms reach exactly 850 ms without a skid. The skid
    // needs hold time beyond 850, which one more millisecond gives.
    car.brake_hold_ms = 0;
    for (int i = 0; i < 17; ++i) car.Update(50);  // 850 ms at full brake
    EXPECT_EQ(850, car.brake_hold_ms);
    EXPECT_FALSE(car.brake_skid);
    car.Update(1);
    EXPECT_TRUE(car.brake_skid);
    // Lights off ends it.
    car.SetDrivingStates(false, false);
    // Releasing the brake clears both the skid and its hold time in the same frame.
    car.Update(16);
    EXPECT_FALSE(car.brake_skid);
    EXPECT_EQ(0, car.brake_hold_ms);
    // After Stop the next forward frame at full brake raises it.
    car.Stop();
    // Stop presets the hold time to the 850 ms threshold, so no further hold is needed.
    EXPECT_EQ(850, car.brake_hold_ms);
    car.Update(16);
    EXPECT_TRUE(car.brake_skid);
}

// With surface 0 on one side and 2 on the other, ribbons 0 and 1 each add one section and ribbons
// 2 and 3 each record one break, while the skid stays on. Once surface_a is 3, no ribbon is laid
// and the skid drops.
TEST_F(RaceCar, SkidMarksOnlyOnTheRoadSide) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.brake_skid = true;
    car.surface_a = 0;
    car.surface_b = 2;
    int emitted[4], breaks[4];
    for (int i = 0; i < 4; ++i) {
        emitted[i] = car.skid_systems[i]->emitted;
        breaks[i] = car.skid_systems[i]->breaks;
    }
    car.Update(16);
    EXPECT_TRUE(car.brake_skid);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(emitted[i] + 1, car.skid_systems[i]->emitted) << i;
    for (int i = 2; i < 4; ++i) EXPECT_EQ(breaks[i] + 1, car.skid_systems[i]->breaks) << i;
    car.surface_a = 3;
    car.Update(16);
    EXPECT_FALSE(car.brake_skid);  // no ribbon laid: no skid
}

TEST_F(RaceCar, BankingRollsIntoTurnsWithinItsLimits) {
    CarOnTrack t(0);
    Car& car = t.car();
    Car::Matrix turned;
    car.step_speed = car.prev_step_speed = car.GetPhysicsMaxSpeed();
    float previous = 0.0f;
    // A steady turn: the reference lags 150 ms behind the heading.
    for (int step = 0; step < 40; ++step) {
        // The heading turns by 0.05 rad for every 80 ms call, and the test lowers bank_timer_ms
        // itself after each call.
        SelvaEngine::SVMath::MatrixSetRotation(turned, 0, step * 0.05f, 0);
        car.DoBanking(80, turned);
        car.bank_timer_ms -= 80;
        // The roll never leaves ±max_roll. By the end it passes half that limit, with the sign of
        // the direction change.
        ASSERT_LE(std::fabs(car.roll), car.max_roll) << step;
        if (step > 0 && step < 5) {
            EXPECT_GT(std::fabs(car.roll), std::fabs(previous)) << step;  // smoothed build-up
        }
        previous = car.roll;
    }
    EXPECT_GT(std::fabs(car.roll), 0.5f * car.max_roll);
    EXPECT_GT(car.GetDirectionChange() * car.roll, 0);
    // Pitch: speeding up and braking, clamped.
    car.prev_step_speed = 0.0f;
    car.step_speed = 0.1f;
    // Twenty accelerating calls drive the pitch target to max_pitch. One braking call then
    // switches it to min_pitch while the pitch itself still lies between the two.
    for (int i = 0; i < 20; ++i) car.DoBanking(80, turned);
    EXPECT_FLOAT_EQ(car.max_pitch, car.pitch_target);
    car.prev_step_speed = 0.1f;
    car.step_speed = 0.0f;
    car.DoBanking(80, turned);
    EXPECT_FLOAT_EQ(car.min_pitch, car.pitch_target);
    EXPECT_LT(car.pitch, car.max_pitch);  // moving at 0.275 of the way
    EXPECT_GT(car.pitch, car.min_pitch);
}

// The percent is measured speed over maxSpeed, capped at 100 and signed by the model's speed.
// Measured 1.5 × max gives 100 and 0.5 × max gives 50, and a negative speed turns 50 into -50.
// GetSpeed(650) is that signed half speed times 650, truncated.
TEST_F(RaceCar, SpeedPercentStopsAt100) {
    CarOnTrack t(0);
    Car& car = t.car();
    auto& m = t.model();
    m.measuredSpeed = m.maxSpeed * 1.5f;
    m.speed = m.maxSpeed;
    EXPECT_EQ(100, car.GetSpeedPercent());
    m.measuredSpeed = m.maxSpeed * 0.5f;
    EXPECT_EQ(50, car.GetSpeedPercent());
    m.speed = -0.1f;
    EXPECT_EQ(-50, car.GetSpeedPercent());
    EXPECT_EQ(int(-m.maxSpeed * 0.5f * 650), car.GetSpeed(650));
}

// ---- Ground, light and level of detail ----

TEST_F(RaceCar, SurfaceCodesByTexturePoint) {
    // Each row gives a texture point, a race type, the expected surface code and the tunnel flag.
    // Code 4 with tunnel -1 appears only for race type 2 at (0.52, 0.31), where other types read
    // 0. The points outside 0..1 all read 0.
    struct Row {
        float u, v;
        int raceType, code, tunnel;
    } const rows[] = {
        {0.40f, 0.18f, 0, 0, 0},      // the road the sample tracks start on
        {0.10f, 0.10f, 0, 0, 0},      {0.15f, 0.05f, 0, 1, 0},      {0.17089844f, 0.1f, 0, 1, 0},
        {0.20f, 0.05f, 0, 2, 0},      {0.50f, 0.05f, 0, 3, 0},      {0.50f, 0.0f, 0, 0, 0},
        {0.50f, 0.10f, 0, 2, 0},      {0.95f, 0.40f, 0, 2, 1},      {0.05f, 0.70f, 0, 2, 0},
        {0.80f, 0.95f, 0, 0, 1},      {0.60f, 0.30f, 0, 0, 0},      {0.52f, 0.31f, 2, 4, -1},
        {0.52f, 0.31f, 0, 0, 0},      {0.52f, 0.31f, 1, 0, 0},      {-0.1f, 0.5f, 0, 0, 0},
        {0.5f, 1.01f, 0, 0, 0},       {-1.0f, 2.0f, 0, 0, 0},       {0.7f, 0.7f, 0, 0, 0},
        {0.14257813f, 0.05f, 0, 0, 0},  // plain road wins where the rectangles overlap
    };
    for (Row const& r : rows) {
        // Starting the flag at 7 shows whether SurfaceCode wrote it, since every row expects 0, 1
        // or -1.
        int tunnel = 7;
        EXPECT_EQ(r.code, Car::SurfaceCode(r.u, r.v, r.raceType, tunnel)) << r.u << ", " << r.v << " type " << r.raceType;
        EXPECT_EQ(r.tunnel, tunnel) << r.u << ", " << r.v;
    }
}

// The rows run in order on one car, so a held level carries into the next row. 2048 gives 5 and
// 2049 gives 4; 12288 and 12289 both give 2. A distance at the far plane gives 0, which 30000 then
// keeps. With the far plane at 12288, that distance gives 0.
TEST_F(RaceCar, LevelOfDetailByDistance) {
    CarOnTrack t(0);
    Car& car = t.car();
    int const x = int(car.GetWorldX()), z = int(car.GetWorldZ());
    struct Row {
        float farPlane;
        int distance, lod;
    } const rows[] = {{36864, 2048, 5}, {36864, 2049, 4}, {36864, 4096, 4}, {36864, 12288, 2},
                      {36864, 12289, 2}, {36864, 36864, 0}, {36864, 30000, 0}, {12288, 12288, 0}};
    for (Row const& r : rows) {
        GameData::far_clipping_plane = r.farPlane;
        // The distance is measured along x from the car's own world position.
        car.CalculateMinDistanceToPosition(x + r.distance, z);
        EXPECT_EQ(r.lod, car.GetLOD()) << r.distance << " far " << r.farPlane;
    }
    // Between 12288 and the far plane the level stays as it was.
    GameData::far_clipping_plane = 36864;
    // Level 5 is set at 2048, then a point 20000 away along z leaves it at 5.
    car.CalculateMinDistanceToPosition(x + 2048, z);
    car.CalculateMinDistanceToPosition(x, z + 20000);
    EXPECT_EQ(5, car.GetLOD());
}

TEST_F(RaceCar, ALightConeBrightensAtOnceAndFadesBackAfter100ms) {
    // The slalom hall has the cones; drive the car's root under one by hand.
    CarOnTrack t(0, 1);
    Car& car = t.car();
    RLevel& level = t.race.level;
    ASSERT_GT(level.coneCount, 0);
    // The two base colours are 0.5 and 0.4. Under a cone each channel becomes its base plus the
    // cone's colour, capped at 1.
    car.InitMaterialLights(0.5f, 0.5f, 0.5f, 0.4f, 0.4f, 0.4f);
    Car::Matrix at;
    SelvaEngine::SVMath::MatrixSetTranslation(at, float(level.coneX[0]), 0, float(level.coneZ[0]));
    car.drive_model->worldMatrix = at;
    EXPECT_TRUE(car.UpdateUnderground(&level));
    float r = 0, g = 0, b = 0;
    level.HasLightConesOnTrack(level.coneX[0], level.coneZ[0], r, g, b);
    EXPECT_FLOAT_EQ(std::min(0.5f + r, 1.0f), car.light_color[0]);
    EXPECT_FLOAT_EQ(std::min(0.5f + b, 1.0f), car.light_color2[2]);
    for (float c : car.light_color) EXPECT_LE(c, 1.0f);
    float const lit = car.light_color[0];
    // Far outside the level the car leaves the cone. The loop counts how long the brightened
    // colour holds and gives up after 1000 ms.
    SelvaEngine::SVMath::MatrixSetTranslation(at, -100000, 0, -100000);
    car.drive_model->worldMatrix = at;
    EXPECT_FALSE(car.UpdateUnderground(&level));
    int waited = 0;
    while (car.light_color[0] == lit && waited < 1000) {
        car.Update(20);
        waited += 20;
    }
    EXPECT_EQ(120, waited);  // 100 ms of delay counted down in 20 ms frames, then the fade
    // Fifty more frames (1000 ms) end the fade on the base colours, with light_fading cleared.
    for (int i = 0; i < 50; ++i) car.Update(20);
    EXPECT_FLOAT_EQ(0.5f, car.light_color[0]);
    EXPECT_FLOAT_EQ(0.4f, car.light_color2[0]);
    EXPECT_FALSE(car.light_fading);
}

// ---- A car marked as computer-driven ----

TEST_F(RaceCar, AComputerCarDrivesTheComputerModel) {
    // Car 4's setup values are fed in by hand, and the six-gear arrays are handed over to the car.
    GameData::renderQuality = 2;
    testing_support::SampleRace race(0);
    Car car;
    CarSetup const& c = CarSetupFor(4);
    car.SetDimensions(c.width, c.height, c.length, c.wheelXMirrored, c.wheelX, c.wheelY, c.axleZRear, c.axleZFront,
                      c.skidWidth);
    car.Initialize(nullptr, race.level.getTrackSpline(), race.level.getCollisionSpline(), 4, 0, 0, true);
    car.SetDrivingAttributes(c.topSpeed, c.steering, c.gears, new float[6]{0, .1f, .2f, .3f, .4f, .5f},
                             new float[6]{.2f, .3f, .4f, .5f, .6f, 1}, new float[6]{1, 1, 1, 1, 1, 1}, c.brake,
                             c.corneringSpeed);
    // The drive model must be the computer model. At quality 2 sounds and the steering display are
    // off, and the skid ribbons have 25 sections.
    auto* model = dynamic_cast<Physics::CarPhysicsKI*>(car.drive_model);
    ASSERT_NE(nullptr, model);
    EXPECT_FALSE(car.sounds_enabled);  // quality 2
    EXPECT_FALSE(car.steer_shown_enabled);
    EXPECT_EQ(25, car.skid_systems[0]->sections);
    EXPECT_EQ(Car::kNone, car.GetCamTarget());
    EXPECT_TRUE(car.IsCorrectDirection());
    // Only the speed is stored as given: 500 and 0.9 arrive in the model as a lane range of 200
    // and a base load of 0.85.
    car.SetFakeMaxSpeed(0.3f, 500, 0.9f);
    EXPECT_EQ(0.3f, model->fakeMaxSpeed);
    EXPECT_EQ(200, model->laneRange);
    EXPECT_EQ(0.85f, model->baseLoad);
    car.SteerLeft(1.0f, 0.5f);
    EXPECT_EQ(0.0f, car.steer_target);  // no steering input
    // Far away the body does not bank; near it does, and the roll shows as steering.
    car.lod = 2;
    car.roll = 0;
    model->speed = 0.3f;
    car.bank_ref_valid = true;
    car.bank_ref_dir = Car::Vector(1, 0, 0);
    car.UpdatePhysics(80, false);
    EXPECT_EQ(0.0f, car.roll);
    car.lod = 5;
    car.bank_ref_dir = Car::Vector(0.6f, 0, 0.8f);
    car.bank_timer_ms = 1000;
    car.UpdatePhysics(80, false);
    EXPECT_NE(0.0f, car.roll);
    // A later Update leaves gear_percent at 0 for this car.
    car.Update(16);
    EXPECT_EQ(0, car.gear_percent);
}

}  // namespace
