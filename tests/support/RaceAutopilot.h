#pragma once
// A driver for whole races in tests: it tilts toward the track curve a few
// control points ahead (in the slalom toward the middle of the next gate,
// alternating sides of the pins), lets the automatic gas pull, and brakes by
// holding a finger on the HUD's brake area. Frames are fixed at 33 ms.

#include <algorithm>
#include <cmath>

#include "GameData.h"
#include "Physics/CarPhysics.h"
#include "Race/Car.h"
#include "Race/GUI.h"
#include "Race/MRace.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"

namespace testing_support {

class RaceAutopilot {
public:
    explicit RaceAutopilot(MRace& race) : race_(race) {}

    // The heading error (radians, positive toward the box's +x side) toward (tx, tz).
    static float AngleTo(Physics::CarPhysics const& model, float tx, float tz) {
        float const* p0 = model.Particle(0);
        float const* p1 = model.Particle(1);
        float const* p3 = model.Particle(3);
        float const cx = (p1[0] + p3[0]) * 0.5f, cz = (p1[2] + p3[2]) * 0.5f;
        float const rx = p1[0] - p0[0], rz = p1[2] - p0[2];
        float const dx = p3[0] - p0[0], dz = p3[2] - p0[2];
        float const vx = tx - cx, vz = tz - cz;
        float const side = (vx * rx + vz * rz) / std::sqrt(rx * rx + rz * rz);
        float const ahead = (vx * dx + vz * dz) / std::sqrt(dx * dx + dz * dz);
        return std::atan2(side, ahead);
    }

    // The tilt for this frame; `brake` says whether to hold the brake.
    double Steer(bool& brake) {
        Car* car = race_.PlayerCar();
        brake = false;
        if (!car || !car->drive_model) return 0.0;
        Physics::CarPhysics const& model = *car->drive_model;
        float tx = 0, tz = 0;
        RLevel const* level = race_.level;
        if (GameData::race_type == 1 && level && level->nextGate < level->GetNumPins()) {
            int px, pz, ex, ez;
            level->GetSlalomCoords((level->row < 0 ? 0 : level->row) + level->nextGate, px, pz, ex, ez);
            tx = float(px) + float(ex - px) * gateAim;
            tz = float(pz) + float(ez - pz) * gateAim;
            // Slow enough to swing from side to side between the pins.
            brake = car->GetSpeed(650) > slalomSpeed;
        } else {
            Spline const* curve = model.trackSpline;
            int const n = curve ? curve->getCPCount() : 0;
            if (n == 0) return 0.0;
            float cp[3];
            curve->getCP((model.splineId + lookAhead) % n, cp);
            tx = cp[0];
            tz = cp[2];
        }
        if (GameData::race_type == 2 && level) {
            float const wx = car->GetWorldX();
            brake = wx - float(level->getBrakeTargetX()) < brakeDistance;
        }
        float const angle = AngleTo(model, tx, tz);
        return -std::clamp(angle / 0.35f, -1.0f, 1.0f) * tiltScale;
    }

    int lookAhead = 3;
    int slalomSpeed = 90;
    float gateAim = 0.5f;  // where between pin and gate end to pass
    float brakeDistance = 2500.0f;
    double tiltScale = 1.0;

private:
    MRace& race_;
};

}  // namespace testing_support
