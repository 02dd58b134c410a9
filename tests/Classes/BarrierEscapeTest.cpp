// A car pressed nose-first against a barrier, at automatic gas with full lock away
// from it, slides its nose along the face and turns off it: on a straight barrier
// of its own and at every barrier of the sample course.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "CarRace.h"
#include "CourseBarriers.h"
#include "CourseRoute.h"
#include "GameData.h"
#include "PhysicsWorld.h"
#include "Physics/CarPhysicsSelf.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/StaticCollisionNode.h"
#include "Physics/TileWorld.h"
#include "Race/MRace.h"
#include "Race/Spline.h"
#include "SampleCourse.h"

namespace {

using namespace Physics;
using testing_support::CarOnTrack;
using tools::course::V2;

// The race runs one physics step every 25 ms of play, so five seconds are 200 steps.
constexpr int kStepsIn5s = 5000 / MRace::kRaceStepMs;
constexpr int kPressSteps = 40;  // a second pushed straight at the barrier first
constexpr int kClearSteps = 8;   // free: no wall touched for this many steps, the nose turned away

enum class Steer { Away, Towards };

// The barrier's outward normal (away from the road) beside a point.
using NormalAt = std::function<V2(V2)>;

// A car of `on` placed on `world` with its nose corner 5 short of a barrier face through
// `at` (running along `along`), heading `degrees` into it.
class PressedCar {
public:
    PressedCar(CarOnTrack& on, TileWorld* world, Spline* collision, V2 at, NormalAt normal, V2 along, float degrees,
               int surface)
        : on_(on), m_(on.model()), n_(normal(at)), normal_(std::move(normal)), surface_(surface) {
        V2 const n = n_;
        on_.race.solver.setWorld(world);
        float const a = degrees * float(M_PI) / 180.0f;
        float const hx = float(along.x * std::cos(a) + n.x * std::sin(a)), hz = float(along.z * std::cos(a) + n.z * std::sin(a));
        SelvaEngine::SVMath::Matrix place;
        SelvaEngine::SVMath::MatrixSetRotation(place, 0, std::atan2(hx, hz), 0);
        m_.body->setTransformation(place);
        float reach = -1e30f;
        for (int i = 0; i < PhysicsBox::kParticles; ++i) reach = std::max(reach, Out(i));
        float const back = reach + 5.0f;
        SelvaEngine::SVMath::MatrixSetTranslation(place, float(at.x - n.x * back), world->getY(float(at.x), float(at.z)) + 60.0f,
                                                  float(at.z - n.z * back));
        m_.body->setTransformation(place);
        // The floors search the collision curve from its cursor: start it beside the car.
        float best = 1e30f;
        for (int i = 0; i < collision->getCPCount(); ++i) {
            float const d = std::hypot(collision->getCPComp(i, 0) - float(at.x), collision->getCPComp(i, 2) - float(at.z));
            if (d < best) best = d, collision->segment = i, collision->segmentT = 0;
        }
        m_.ResetData();
        // Full lock as the race gives it on a full tilt; which side is away depends on the car's right edge.
        float const* p0 = m_.Particle(0);
        float const* p1 = m_.Particle(1);
        rightTowardsWall_ = (p1[0] - p0[0]) * float(n.x) + (p1[2] - p0[2]) * float(n.z) > 0;
    }

    // Steps to free after the steering starts, -1 when still held after `limit`.
    int StepsToFree(Steer way, int limit) {
        for (int step = 0; step < kPressSteps; ++step) Step(false, way);
        int clear = 0;
        for (int step = 1; step <= limit; ++step) {
            Step(true, way);
            clear = m_.body->system->touchedStatic ? 0 : clear + 1;
            float const* p0 = m_.Particle(0);
            float const* p3 = m_.Particle(3);
            // Heading away from the face beside the car: round a bend the face turns as the car slides.
            V2 const n = normal_({p0[0], p0[2]});
            bool const away = (p3[0] - p0[0]) * float(n.x) + (p3[2] - p0[2]) * float(n.z) < 0;
            if (clear >= kClearSteps && away) return step;
        }
        return -1;
    }

private:
    float Out(int i) const { return m_.Particle(i)[0] * float(n_.x) + m_.Particle(i)[2] * float(n_.z); }
    void Step(bool steer, Steer way) {
        m_.SetDrivingStates(true, false);
        if (steer) {
            bool const right = rightTowardsWall_ == (way == Steer::Away);
            if (right) m_.SteerRight(1.0f);
            else m_.SteerLeft(-1.0f);
        }
        m_.Update(MRace::kPhysicsStep, false);
        on_.race.solver.solve(MRace::kPhysicsStep);
        m_.PostUpdate(MRace::kPhysicsStep);
        m_.SetSurface(surface_, surface_);
    }

    CarOnTrack& on_;
    CarPhysicsSelf& m_;
    V2 n_;
    NormalAt normal_;
    int surface_;
    bool rightTowardsWall_ = false;
};

// Automatic gears, as a new player has them.
class BarrierEscapeBase {
protected:
    BarrierEscapeBase() : saved_(GameData::manual_gear_change) { GameData::manual_gear_change = false; }
    ~BarrierEscapeBase() { GameData::manual_gear_change = saved_; }

private:
    bool saved_;
};

struct Case {
    float degrees;
    int surface;  // 0 asphalt, 3 grass or gravel (the least grip)
    const char* name;
};

class StraightBarrier : public ::testing::TestWithParam<Case>, protected BarrierEscapeBase {
protected:
    // A wall along z on column 1 of a flat grid, its face at world x = 5096, solid beyond.
    int Free(int car, Steer way, int limit) {
        testing_support::PhysicsWorld level(3, 5, 0, {{new BlockSquareDir(1000, 2048, -2048, 2048, 0)}});
        for (int z = 0; z < 5; ++z) level.SetTile(1, z, 1);
        CarOnTrack on(car);
        PressedCar pressed(on, level.world.get(), &level.curve, {5096, 8192}, [](V2) { return V2{1, 0}; }, {0, 1},
                           GetParam().degrees, GetParam().surface);
        return pressed.StepsToFree(way, limit);
    }
};

TEST_P(StraightBarrier, FullSteerAwayFreesEverySampleCarWithinFiveSeconds) {
    // Measured: 1.0 s to 2.7 s of play.
    for (int car = 0; car < 6; ++car) {
        EXPECT_GT(Free(car, Steer::Away, kStepsIn5s), 0) << "car " << car << " still at the barrier after 5 s";
    }
}

TEST_P(StraightBarrier, SteeringTowardsItKeepsTheCarScrapingAlong) {
    // The way matters: turned into the face, the fastest car is still on it after 5 s.
    EXPECT_EQ(Free(3, Steer::Towards, kStepsIn5s), -1);
}

INSTANTIATE_TEST_SUITE_P(Angles, StraightBarrier,
                         ::testing::Values(Case{20, 0, "At20OnAsphalt"}, Case{30, 0, "At30OnAsphalt"},
                                           Case{45, 0, "At45OnAsphalt"}, Case{20, 3, "At20OnGrass"},
                                           Case{30, 3, "At30OnGrass"}, Case{45, 3, "At45OnGrass"}),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

class CourseBarrier : public ::testing::Test, protected BarrierEscapeBase {};

// Every run of the course's barriers, straight, slanting and round the bends, at three places
// along it: each tile holds only its own part of a barrier, so no copy of a wall in a
// neighbouring tile's set catches a car's wheels, which with the wall's friction held its nose
// to the face for good.
TEST_F(CourseBarrier, FullSteerAwayFreesTheFastestCarFromEveryRun) {
    std::vector<tools::course::Barrier> const barriers = tools::course::CourseBarriers(tools::course::Route());
    for (std::size_t r = 0; r < barriers.size(); ++r) {
        tools::course::Barrier const& b = barriers[r];
        // Short runs are tunnel mouths, where the narrowing wall stands close by.
        if (b.Length() < 4000) continue;
        NormalAt const normal = [&b](V2 p) {
            if (!b.arc) return b.solid;
            V2 const radial = tools::course::Unit(p - b.centre);
            return b.outer ? radial : radial * -1.0;
        };
        // Outside the tight bends the car stands in the gravel trap and its wall curves round
        // in front of it: it scrapes along the wall until the bend opens out (measured: up to
        // 11 s). Everywhere else it stands on the short grass and is off within 5 s (2.5 s).
        bool const trap = b.arc && b.outer && b.radius < tools::kCourseTightRadius + tools::course::kBarrierOffset;
        int const limit = trap ? 15000 / MRace::kRaceStepMs : kStepsIn5s;
        for (double share : {0.25, 0.5, 0.75}) {
            double const d = b.Length() * share;
            V2 const at = b.At(d);
            CarOnTrack on(3);
            PressedCar pressed(on, on.race.level.getWorld(), on.race.level.getCollisionSpline(), at, normal,
                               tools::course::Unit(b.At(d + 1.0) - at), 30, trap ? 3 : 2);
            EXPECT_GT(pressed.StepsToFree(Steer::Away, limit), 0)
                << "held by barrier run " << r << " at " << at.x << "," << at.z << " for " << limit * MRace::kRaceStepMs << " ms";
        }
    }
}

}  // namespace
