#pragma once
// Race cars on the sample race level set up with the race's per-car tuning:
// a car marked as computer-driven on grid slot 1 and, when asked for, the
// player's car on slot 0, both in the level's solver.

#include <algorithm>
#include <memory>

#include "GameData.h"
#include "Physics/CarPhysicsKI.h"
#include "Race/Car.h"
#include "Race/CarSetup.h"
#include "Race/MRace.h"
#include "SampleRace.h"

namespace testing_support {

struct ComputerRace {
    explicit ComputerRace(int carIndex, bool withPlayer = false) : race(0) {
        module.level = &race.level;
        Spline* track = race.level.getTrackSpline();
        Spline* collision = race.level.getCollisionSpline();
        if (withPlayer) {
            player = std::make_unique<Car>();
            module.doCarSetup(player.get(), carIndex);
        }
        module.doCarSetup(&computer, carIndex);
        // The race never marks a car: the test marks this one and gives it the same tuning again.
        computer.Initialize(nullptr, track, collision, carIndex, 0, GameData::race_type, true);
        CarSetup const& c = CarSetupFor(carIndex);
        auto copy = [&](float const* v) {
            float* out = new float[c.gears];
            std::copy(v, v + c.gears, out);
            return out;
        };
        computer.SetDrivingAttributes(c.topSpeed, c.steering, c.gears, copy(c.gearLow), copy(c.gearHigh),
                                      copy(c.gearAccel), c.brake, c.corneringSpeed);
        if (player) player->Add2Physics(&race.solver);
        computer.Add2Physics(&race.solver);
        race.solver.initialize();
        PlaceOnGrid();
    }
    // The level belongs to the test, not to the module.
    ~ComputerRace() { module.level = nullptr; }
    ComputerRace(ComputerRace const&) = delete;
    ComputerRace& operator=(ComputerRace const&) = delete;
    // The race's grid of a race against a computer car: the player on slot 0, the computer car on slot 1.
    void PlaceOnGrid() {
        int const rot = race.level.getStartRot();
        float const side = (rot == 90 || rot == -90) ? 200.0f : -200.0f;
        if (player) player->SetInitialPath(race.level.getWorld(), 200, side, race.StartHeading(), 0);
        computer.SetInitialPath(race.level.getWorld(), -200, -side, race.StartHeading(), 0);
    }
    Physics::CarPhysicsKI& ki() { return *static_cast<Physics::CarPhysicsKI*>(computer.drive_model); }
    // One fixed step and one frame of the computer car, in the frame loop's order.
    void Step(unsigned frame = 25) {
        computer.UpdatePhysics(80, false);
        race.solver.solve(80);
        computer.Update(frame);
    }

    SampleRace race;
    MRace module;
    std::unique_ptr<Car> player;
    Car computer;
};

}  // namespace testing_support
