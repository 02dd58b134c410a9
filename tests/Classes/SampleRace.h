#pragma once
// The sample race level without a canvas, its solver, and a test driver that
// holds the gas and steers a car at the track curve's next control point.

#include <cmath>
#include <string>

#include "GameData.h"
#include "Physics/CarPhysicsSelf.h"
#include "RaceAutopilot.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/PhysicsSolver.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "SampleTracks.h"

namespace testing_support {

class SampleRace {
public:
    explicit SampleRace(int kind = 0) {
        GameData::race_type = static_cast<signed char>(kind == 1 ? 1 : kind == 2 ? 2 : 0);
        std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(kind));
        LevelData data;
        ok = ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data) == kLevelOk;
        if (ok) level.build(0, data, nullptr, 3);
        solver.setWorld(level.getWorld());
    }
    // The race's start heading for the level's start rotation.
    float StartHeading() const { return -level.getStartRot() / 360.0f * 65536.0f; }

    bool ok = false;
    RLevel level;
    Physics::PhysicsSolver solver;
};

// A car-sized box dropped from 300 up on the level at (x, z), turned by
// `heading` radians, after 200 solver steps with the collision curve's cursor
// at `point`: its first four particles and whether it lies flipped.
struct DroppedBox {
    float corners[4][3];
    bool onFloor[4];
    bool flipped;
};
inline DroppedBox DropBox(RLevel& level, float x, float z, float heading, int point) {
    Physics::PhysicsSolver solver;
    solver.setWorld(level.getWorld());
    Physics::PhysicsBox box(400, 200, 900, 0, 0, 0, 0.1f, 0.05f);
    box.add2Physics(&solver);
    solver.initialize();
    SelvaEngine::SVMath::Matrix place;
    SelvaEngine::SVMath::MatrixSetRotation(place, 0, heading, 0);
    SelvaEngine::SVMath::MatrixSetTranslation(place, x, 300, z);
    box.setTransformation(place);
    level.getCollisionSpline()->segment = point;
    for (int step = 0; step < 200; ++step) solver.solve(80);
    DroppedBox out{};
    for (int i = 0; i < 4; ++i) {
        float const* p = box.system->particles + i * Physics::kParticleFloats + Physics::kPosition;
        for (int k = 0; k < 3; ++k) out.corners[i][k] = p[k];
        out.onFloor[i] = box.system->onFloor[i];
    }
    out.flipped = box.isFlipped();
    return out;
}

// The angle (radians, positive toward the box's +x side) from the model's
// heading to control point splineId + lookAhead - 1 of the track curve.
inline float AngleToPoint(Physics::CarPhysics const& model, int lookAhead) {
    Spline const* curve = model.trackSpline;
    int const n = curve->getCPCount();
    float cp[3];
    curve->getCP((model.splineId + lookAhead - 1) % n, cp);
    return RaceAutopilot::AngleTo(model, cp[0], cp[2]);
}

// One step of the test driver: steer at the next control point, gas on the
// straights, brake into the bends.
inline void DriveStep(Physics::CarPhysicsSelf& model) {
    float const angle = AngleToPoint(model, 3);
    float const s = std::fmax(-1.0f, std::fmin(1.0f, angle / 0.25f));
    bool const bend = std::fabs(angle) > 0.15f || std::fabs(AngleToPoint(model, 6)) > 0.3f;
    bool const fast = model.speed > 0.11f;
    model.SetDrivingStates(!bend || !fast, bend && fast);
    model.SteerLeft(-s);
}

}  // namespace testing_support
