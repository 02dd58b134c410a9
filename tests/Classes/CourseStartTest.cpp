// The time trial's start as a newcomer meets it: from GO under the automatic gas,
// steering lightly after the road, every car keeps to the road of the start
// straight and reaches the first bend no sooner than eight seconds later.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Race/Spline.h"
#include "RaceAutopilot.h"
#include "RaceFixture.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
using testing_support::RaceAutopilot;

constexpr int kFrame = 33;

// The first control point from the start where the curve's heading has turned by
// more than two degrees from the start's; its distance along that heading.
float FirstBend(Spline& curve, float ux, float uz) {
    float const* start = curve.getPositionTangentOnSplineSegment(0.0f, 0);
    float const sx = start[0], sz = start[2];
    for (int i = 1; i < curve.getCPCount(); ++i) {
        float const* p = curve.getPositionTangentOnSplineSegment(0.0f, i);
        float const len = std::hypot(p[3], p[5]);
        if ((p[3] * ux + p[5] * uz) / len < std::cos(2.0f * float(M_PI) / 180.0f)) return (p[0] - sx) * ux + (p[2] - sz) * uz;
    }
    return 0.0f;
}

TEST(CourseStart, EveryCarKeepsToTheRoadAndMeetsTheFirstBendEightSecondsAfterGo) {
    RaceRig rig(Pipeline::ES2);
    ASSERT_TRUE(rig.ready());
    for (int car = 0; car < 6; ++car) {
        GameData::race_type = 0;
        GameData::auto_gas = true;
        GameData::steer_mode = 0;
        GameData::current_car = GameData::current_brand = car;
        rig.Load();
        rig.Tilt(0.0);
        rig.StartRacing();
        MRace& race = *rig.race;
        Car& player = rig.player();
        Spline& curve = *player.drive_model->trackSpline;
        float a[3], b[3];
        curve.getCP(0, a);
        curve.getCP(1, b);
        float const ux = (b[0] - a[0]) / std::hypot(b[0] - a[0], b[2] - a[2]);
        float const uz = (b[2] - a[2]) / std::hypot(b[0] - a[0], b[2] - a[2]);
        float const bend = FirstBend(curve, ux, uz);
        ASSERT_GT(bend, 0.0f);
        RaceAutopilot pilot(race);
        pilot.tiltScale = 0.3;  // light steering
        long long const go = race.race_clock_ms;
        int offRoad = 0, frames = 0;
        for (; frames < 30 * 1000 / kFrame; ++frames) {
            bool brake = false;
            rig.Tilt(pilot.Steer(brake));
            rig.Frame(kFrame);
            offRoad += player.surface_a != 0 || player.surface_b != 0;
            float const* p = player.drive_model->Particle(0);
            if ((p[0] - a[0]) * ux + (p[2] - a[2]) * uz >= bend) break;
        }
        std::string const what = "car " + std::to_string(car);
        EXPECT_EQ(0, offRoad) << what << ": frames with a front wheel off the road before the first bend";
        EXPECT_GE(race.race_clock_ms - go, 8000) << what << " reached the first bend " << bend << " along the start";
        EXPECT_LT(frames, 30 * 1000 / kFrame) << what << " never reached the first bend";
        race.OnRelease();
    }
}

}  // namespace
