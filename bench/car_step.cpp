// Drives each of the six cars once round the sample race track as the race
// sets them up, and times one fixed step of one driven car: the car's physics
// update and the solver step for its body. Fails when a step allocates.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameData.h"
#include "Physics/CarPhysics.h"
#include "Physics/CarPhysicsKI.h"
#include "Physics/PhysicsSolver.h"
#include "Race/Car.h"
#include "Race/CarSetup.h"
#include "Race/LevelFile.h"
#include "Race/MRace.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "SVRandom.h"
#include "SampleTracks.h"

namespace {

// Steers toward the control point two ahead of the next one; slows for bends.
void Drive(Car& car) {
    // Aims at the control point two past the car's current spline index, wrapping at the end of
    // the spline: with 40 points and splineId 39 it takes point 1. Elements 3 and 11 of the frame
    // give the car's x and z, and the offset to the target is projected onto columns 0 and 2 of
    // the frame to get a sideways and a forward distance.
    Physics::CarPhysics const& m = *car.drive_model;
    float point[3];
    m.trackSpline->getCP((m.splineId + 2) % m.trackSpline->getCPCount(), point);
    SelvaEngine::SVMath::Matrix const& frame = m.worldMatrix;
    float const toX = point[0] - frame.m[3], toZ = point[2] - frame.m[11];
    float const across = toX * frame.m[0] + toZ * frame.m[8];
    float const along = toX * frame.m[2] + toZ * frame.m[10];
    // The signed bearing to the target is scaled by 4 and clamped to -1..1, so 0.1 rad steers at
    // 0.4 and anything past 0.25 rad steers fully. Above 0.15 rad at a speed over 0.11, the two
    // flags passed to SetDrivingStates swap.
    float const angle = std::atan2(across, along);
    float const amount = std::fmax(-1.0f, std::fmin(1.0f, angle * 4.0f));
    bool const slow = std::fabs(angle) > 0.15f && m.speed > 0.11f;
    car.SetDrivingStates(!slow, slow);
    car.SteerLeft(-amount, 0.0f);
}

// Rebuilds a car the race set up as a computer-driven one with the same tuning.
void MarkComputer(Car& car, int brand, RLevel& level) {
    CarSetup const& c = CarSetupFor(brand);
    car.Initialize(nullptr, level.getTrackSpline(), level.getCollisionSpline(), brand, 0, GameData::race_type, true);
    // Each call allocates a fresh array of c.gears floats and copies the tuning into it. std::copy
    // returns the end pointer, so subtracting c.gears gives back the start.
    auto copy = [&](float const* v) { return std::copy(v, v + c.gears, new float[c.gears]) - c.gears; };
    car.SetDrivingAttributes(c.topSpeed, c.steering, c.gears, copy(c.gearLow), copy(c.gearHigh), copy(c.gearAccel),
                             c.brake, c.corneringSpeed);
    // The cast relies on the Initialize call above having given the car a CarPhysicsKI model.
    // Seeding with the brand gives each brand the same random sequence on every run.
    static_cast<Physics::CarPhysicsKI*>(car.drive_model)->random->setSeed(brand);
}

}  // namespace

int main() {
    // Checked before any setup, because without a working counter the zero-allocation verdict at
    // the end would mean nothing.
    if (!alloc_counter::Start()) {
        std::puts("the allocation counter cannot see this program's allocations");
        return 1;
    }
    GameData::race_type = 0;
    GameData::car_color = new int[6]();
    GameData::current_rim = new int[6]();
    std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(0));
    LevelData data;
    if (ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data) != kLevelOk) {
        std::puts("sample level did not parse");
        return 1;
    }
    RLevel level;
    level.build(0, data, nullptr, 3);
    MRace race;
    race.level = &level;

    long steps = 0;
    double seconds = 0.0;
    long allocations = 0;
    for (int brand = 0; brand < kCarCount; ++brand) {
        GameData::current_brand = brand;
        for (bool computer : {false, true}) {
            // A fresh solver per run keeps the bodies of earlier cars out of this car's world.
            Physics::PhysicsSolver solver;
            solver.setWorld(level.getWorld());
            auto car = std::make_unique<Car>();
            race.doCarSetup(car.get(), brand);
            if (computer) MarkComputer(*car, brand, level);
            car->Add2Physics(&solver);
            solver.initialize();
            // The start rotation in degrees is negated and mapped onto a 65,536-unit circle, so 90
            // degrees becomes -16,384.
            car->SetInitialPath(level.getWorld(), 0, 0, -level.getStartRot() / 360.0f * 65536.0f, 1);
            int lapSteps = 0;
            for (; lapSteps < 20000 && !car->HasPassedLastSplineId(); ++lapSteps) {
                if (!computer) Drive(*car);
                // Only UpdatePhysics and solve lie between the counter switches and the two clock
                // reads; the steering before them and Update after them are neither timed nor
                // counted.
                alloc_counter::gAllocations = 0;
                alloc_counter::gCounting = true;
                auto const begin = std::chrono::steady_clock::now();
                car->UpdatePhysics(80, false);
                solver.solve(80);
                auto const end = std::chrono::steady_clock::now();
                alloc_counter::gCounting = false;
                allocations += alloc_counter::gAllocations.load();
                seconds += std::chrono::duration<double>(end - begin).count();
                car->Update(80);
            }
            steps += lapSteps;
            std::printf("car %d%s: %s in %d steps\n", brand, computer ? " (computer)" : "",
                        car->HasPassedLastSplineId() ? "lap" : "no lap", lapSteps);
        }
    }
    std::printf("allocations in %ld steps: %ld\n", steps, allocations);
    std::printf("ns per driven car step: %.0f\n", seconds * 1e9 / double(steps));
    race.level = nullptr;  // the level is this program's, not the module's
    delete[] GameData::car_color;
    delete[] GameData::current_rim;
    return allocations == 0 ? 0 : 1;
}
