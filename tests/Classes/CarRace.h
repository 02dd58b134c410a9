#pragma once
// A race car set up by the race's per-car setup on the sample race level,
// without a canvas unless one is given.

#include <memory>

#include "GameData.h"
#include "Race/Car.h"
#include "Race/MRace.h"
#include "SampleRace.h"

namespace testing_support {

struct CarOnTrack {
    explicit CarOnTrack(int car, int kind = 0, SelvaEngine::PaintCanvas* canvas = nullptr, RLevel* level = nullptr)
        : race(kind) {
        module.canvas = canvas;
        module.level = level ? level : &race.level;
        module.doCarSetup(&car_, car);
        car_.Add2Physics(&race.solver);
        race.solver.setWorld(module.level->getWorld());
        race.solver.initialize();
        car_.SetInitialPath(module.level->getWorld(), 0, 0, race.StartHeading(), 1);
    }
    // The level belongs to the test, not to the module.
    ~CarOnTrack() { module.level = nullptr; }
    CarOnTrack(CarOnTrack const&) = delete;
    CarOnTrack& operator=(CarOnTrack const&) = delete;
    Car& car() { return car_; }
    Physics::CarPhysicsSelf& model() { return *static_cast<Physics::CarPhysicsSelf*>(car_.drive_model); }
    // One fixed step and one frame, as the race runs them.
    void Step(unsigned frame = 80) {
        car_.UpdatePhysics(80, false);
        race.solver.solve(80);
        car_.Update(frame);
    }

    SampleRace race;
    MRace module;
    Car car_;
};

}  // namespace testing_support
