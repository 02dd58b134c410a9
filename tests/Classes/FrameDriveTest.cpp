// Races driven as a new player would drive them: the driver sees nothing but
// the rendered frames, boxed down to 240 x 160, and answers with what a player
// has, a tilt and a finger on the brake, 0.2 s after the frame it saw. It never
// reads the curve, the surfaces, the gates or the car's state. The automatic gas pulls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameDrive.h"
#include "RaceFixture.h"
#include "CarPicks.h"

namespace {

using frame_drive::BoxedFrame;
using frame_drive::Controls;
using race_test::RaceRig;
using testing_support::Pipeline;

constexpr int kWidth = 240, kHeight = 160;
constexpr int kReactionMs = 200;  // from a frame shown to the hands acting on it

// Road paint: white lines on the asphalt.
bool Paint(BoxedFrame const& f, int x, int y) {
    int const r = f.R(x, y), g = f.G(x, y), b = f.B(x, y);
    return std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
}

// Follows the road up the picture and steers for its middle at two rows,
// damped by how fast the far middle moves; brakes for a moment when a bend
// comes into sight after straight road.
class LapDriver {
public:
    Controls Look(BoxedFrame const& f) {
        Road road(f.Height());
        if (!Follow(f, road)) {  // road out of sight: hold the turn, off the brake
            last_.brake = false;
            return last_;
        }
        float const half = float(f.Width()) * 0.5f;
        // A fixed row reaches farther ahead the faster the car goes (the camera
        // rides lower); the far point is where the road has narrowed to a set
        // width, a fixed distance ahead.
        int const near = std::max(std::min(f.Row(kNearRow), road.bottom), road.top);
        int far = near;
        while (far > road.top && road.width[std::size_t(far)] > float(f.Columns(kFarWidth))) --far;
        float const en = (road.centre[std::size_t(near)] - half) / half, ef = (road.centre[std::size_t(far)] - half) / half;
        float const steer = kFar * ef + kNear * en + kDamp * (ef - lastFar_);
        lastFar_ = ef;
        last_.tilt = std::clamp(double(steer), -1.0, 1.0);

        // A straight road's middle runs straight up the picture; a bend ahead bows it.
        int const mid = (road.bottom + road.top) / 2;
        float const bow = road.bottom - road.top >= 4 ? road.centre[std::size_t(road.top)] - 2.0f * road.centre[std::size_t(mid)] +
                                                            road.centre[std::size_t(road.bottom)]
                                                      : 0.0f;
        // Brake only as a bend comes after straight road, never again in the
        // same bend: a car slowed or stopped in one never brakes itself backwards.
        if (brakeLeft_ > 0) --brakeLeft_;
        if (std::fabs(bow) <= kBendBow * float(f.Width())) {
            ++straight_;
        } else {
            if (straight_ >= kStraightLooks) brakeLeft_ = kBrakeLooks;
            straight_ = 0;
        }
        last_.brake = brakeLeft_ > 0;
        return last_;
    }

private:
    struct Run {
        int from = 0, to = 0;  // asphalt columns [from, to)
    };
    // The road's middle and width in each row from `bottom` up to `top`.
    struct Road {
        explicit Road(int rows) : centre(std::size_t(rows)), width(std::size_t(rows)) {}
        int bottom = 0, top = 0;
        std::vector<float> centre, width;
    };

    // Asphalt: a grey with red and green alike and a touch more blue, which
    // neither the grass, the kerbs, the tyre walls (a neutral black) nor the
    // tunnel's walls and verges have.
    static bool Asphalt(BoxedFrame const& f, int x, int y) {
        int const r = f.R(x, y), g = f.G(x, y), b = f.B(x, y);
        return std::abs(r - g) <= 1 && b - r >= 6 && b - r <= 10 && r >= 25 && r <= 150;
    }
    // Up the picture from just above the car: in each row the run of asphalt
    // that overlaps the one below, so a road elsewhere in the picture never
    // takes its place.
    static bool Follow(BoxedFrame const& f, Road& road) {
        int y = f.Row(kLowRow);
        int const topRow = f.Row(kTopRow);
        Run below;
        while (!Widest(f, y, below))
            if (--y < topRow) return false;
        road.bottom = road.top = y;
        road.centre[std::size_t(y)] = float(below.from + below.to - 1) * 0.5f;
        road.width[std::size_t(y)] = float(below.to - below.from);
        while (--y >= topRow) {
            Run best;
            int bestOverlap = 0;
            for (Run const& r : Runs(f, y)) {
                int const overlap = std::min(r.to, below.to) - std::max(r.from, below.from);
                if (overlap > bestOverlap) bestOverlap = overlap, best = r;
            }
            // The road narrows steadily up the picture: a sudden narrowing is
            // something drawn over it (a message box).
            if (bestOverlap == 0 || (best.to - best.from) * 2 < below.to - below.from) break;
            road.top = y;
            road.centre[std::size_t(y)] = float(best.from + best.to - 1) * 0.5f;
            road.width[std::size_t(y)] = float(best.to - best.from);
            below = best;
        }
        return true;
    }
    static bool Widest(BoxedFrame const& f, int y, Run& widest) {
        widest = Run();
        for (Run const& r : Runs(f, y))
            if (r.to - r.from > widest.to - widest.from) widest = r;
        return widest.to - widest.from >= f.Columns(kMinRun);
    }
    // The runs of asphalt across row y, painted lines bridged.
    static std::vector<Run> Runs(BoxedFrame const& f, int y) {
        std::vector<Run> runs;
        int const paintGap = f.Columns(kPaintGap);
        int start = -1, gap = 0;
        for (int x = 0; x <= f.Width(); ++x) {
            bool const inside = x < f.Width();
            if (inside && Asphalt(f, x, y)) {
                if (start < 0) start = x;
                gap = 0;
            } else if (start >= 0 && inside && Paint(f, x, y) && gap < paintGap) {
                ++gap;
            } else {
                if (start >= 0) runs.push_back({start, x - gap});
                start = -1;
                gap = 0;
            }
        }
        return runs;
    }

    // Rows as shares of the picture's height, columns of its width.
    static constexpr float kLowRow = 74.0f / 160.0f;   // just above the car's roof
    static constexpr float kNearRow = 66.0f / 160.0f;  // just under the horizon at full speed
    static constexpr float kTopRow = 32.0f / 160.0f;   // under the HUD
    static constexpr float kFarWidth = 0.1f;
    static constexpr float kMinRun = 0.025f;
    static constexpr float kPaintGap = 16.0f / 240.0f;
    static constexpr float kBendBow = 10.0f / 240.0f;
    static constexpr float kFar = 1.2f;
    static constexpr float kNear = 0.8f;
    static constexpr float kDamp = 3.0f;
    static constexpr int kStraightLooks = 20;
    static constexpr int kBrakeLooks = 20;
    Controls last_;
    float lastFar_ = 0.0f;
    int brakeLeft_ = 0;
    int straight_ = 0;  // looks since the last bend
};

// Follows the white line painted on the hall's floor: traced up the picture
// from just above the car, steered for where it runs a set number of rows
// under the horizon (a set distance ahead), with a strong lead for how fast
// that point moves across the picture, as the car swings on (which also
// covers the hands' delay), and for where it runs nearer, which tells how far
// the car sits off it. The line is followed across the gates' markings. The camera rides
// lower the faster the car goes: the driver dabs the brake while the horizon
// sits low, which holds the car near 100 mph.
class WeaveDriver {
public:
    Controls Look(BoxedFrame const& f) {
        float const half = float(f.Width()) * 0.5f;
        Trace line(f.Height());
        if (!Follow(f, line)) return last_;  // line out of sight: hold the turn
        int const horizon = Horizon(f);
        auto below = [&](float share) { return horizon + std::max(1, int(share * float(f.Height()) + 0.5f)); };
        int const want = below(kFarBelow);
        int const far = std::max(want, line.top);
        float ef = (line.centre[std::size_t(far)] - half) / half;
        // Lost at the side of the picture short of the far row: the line bends out that way.
        if (far > want && std::fabs(ef) > 0.6f) ef = ef > 0 ? 1.0f : -1.0f;
        // The near row tells how far the car sits off the line; without it a
        // start or a swing off to one side is never taken back.
        int const near = std::clamp(below(kNearBelow), line.top, line.bottom);
        float const en = (line.centre[std::size_t(near)] - half) / half;
        float const steer = kFar * ef + kNear * en + (seen_ ? kDamp * (ef - lastFar_) : 0.0f);
        lastFar_ = ef;
        seen_ = true;
        last_.tilt = std::clamp(double(steer), -1.0, 1.0);
        last_.brake = horizon >= f.Row(kFastHorizon);
        return last_;
    }

private:
    struct Trace {
        explicit Trace(int rows) : centre(std::size_t(rows)) {}
        int top = 0, bottom = 0;
        std::vector<float> centre;
    };
    static int Shade(BoxedFrame const& f, int x, int y) { return (f.R(x, y) + f.G(x, y) + f.B(x, y)) / 3; }
    // The commonest shade of row y: the floor's wherever the floor fills most of it.
    static int FloorShade(BoxedFrame const& f, int y) {
        std::vector<int> grey;
        for (int x = 0; x < f.Width(); ++x) grey.push_back(Shade(f, x, y));
        std::nth_element(grey.begin(), grey.begin() + long(grey.size() / 2), grey.end());
        return grey[grey.size() / 2];
    }
    // The painted line: far brighter than the row's floor and neutral.
    static bool Line(BoxedFrame const& f, int x, int y, int floor) {
        int const r = f.R(x, y), g = f.G(x, y), b = f.B(x, y);
        return std::min({r, g, b}) > floor + kBrighter && std::max({r, g, b}) - std::min({r, g, b}) < 40;
    }
    // The middles of the runs of line across row y: narrow, with the floor's
    // grey on both sides (not the car, the pins or a message box).
    static std::vector<float> Runs(BoxedFrame const& f, int y) {
        int const floor = FloorShade(f, y);
        auto isFloor = [&](int x) { return x >= 0 && x < f.Width() && std::abs(Shade(f, x, y) - floor) <= kFloorShade; };
        int const widest = f.Columns(kWidest);
        std::vector<float> runs;
        int start = -1;
        for (int x = 0; x <= f.Width(); ++x) {
            bool const on = x < f.Width() && Line(f, x, y, floor);
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                // One blended column may lie between line and floor on each side.
                bool const left = isFloor(start - 1) || isFloor(start - 2) || start == 0;
                bool const right = isFloor(x) || isFloor(x + 1) || x == f.Width();
                if (x - start <= widest && left && right) runs.push_back(float(start + x - 1) * 0.5f);
                start = -1;
            }
        }
        return runs;
    }
    // The commonest blue lean (blue less red) of row y: the floor's grey leans
    // blue, the walls' concrete warm, though their foot is as dark as the floor.
    static int FloorTint(BoxedFrame const& f, int y) {
        std::vector<int> tint;
        for (int x = 0; x < f.Width(); ++x) tint.push_back(f.B(x, y) - f.R(x, y));
        std::nth_element(tint.begin(), tint.begin() + long(tint.size() / 2), tint.end());
        return tint[tint.size() / 2];
    }
    // The first row under the HUD where the floor's grey fills most of the row.
    static int Horizon(BoxedFrame const& f) {
        int const floor = FloorShade(f, f.Row(kLowRow)), tint = FloorTint(f, f.Row(kLowRow));
        for (int y = f.Row(kTopRow); y < f.Row(kLowRow); ++y)
            if (std::abs(FloorShade(f, y) - floor) <= kFloorShade && std::abs(FloorTint(f, y) - tint) <= kFloorTint) return y;
        return f.Row(kLowRow);
    }
    // Up the picture from the lowest row that shows the line (nearest where it
    // was last seen), each row's run the one next to the run below.
    bool Follow(BoxedFrame const& f, Trace& line) {
        int y = f.Row(kLowRow);
        int const topRow = f.Row(kTopRow);
        float const jump = float(f.Columns(kJump));
        std::vector<float> runs;
        while ((runs = Runs(f, y)).empty())
            if (--y < topRow) return false;
        float const before = lastBottom_ < 0.0f ? float(f.Width()) * 0.5f : lastBottom_;
        float at = runs[0];
        for (float r : runs)
            if (std::fabs(r - before) < std::fabs(at - before)) at = r;
        lastBottom_ = at;
        line.top = line.bottom = y;
        line.centre[std::size_t(y)] = at;
        // A few rows may miss it where a gate's line and bars cross it close by.
        int const maxGap = std::max(1, f.Row(kGapRows));
        int gap = 0;
        while (--y >= topRow && gap <= maxGap) {
            bool found = false;
            for (float r : Runs(f, y)) {
                if (std::fabs(r - at) <= jump * float(gap + 1) &&
                    (!found || std::fabs(r - at) < std::fabs(line.centre[std::size_t(y)] - at))) {
                    line.centre[std::size_t(y)] = r;
                    found = true;
                }
            }
            if (!found) {
                ++gap;
                continue;
            }
            for (int k = 1; k <= gap; ++k)  // bridged rows: in between
                line.centre[std::size_t(y + k)] = at + (line.centre[std::size_t(y)] - at) * float(gap + 1 - k) / float(gap + 1);
            gap = 0;
            at = line.centre[std::size_t(y)];
            line.top = y;
        }
        return true;
    }

    // Rows as shares of the picture's height, columns of its width.
    static constexpr float kLowRow = 72.0f / 160.0f;  // just above the car's roof
    static constexpr float kTopRow = 32.0f / 160.0f;  // under the HUD
    static constexpr float kFarBelow = 6.0f / 160.0f;  // some 3000 to 4000 ahead
    static constexpr float kNearBelow = 16.0f / 160.0f;
    static constexpr float kFastHorizon = 54.0f / 160.0f;
    static constexpr float kWidest = 40.0f / 240.0f;
    static constexpr float kGapRows = 6.0f / 160.0f;
    static constexpr float kJump = 30.0f / 240.0f;  // most the line moves from one row to the next
    static constexpr int kFloorShade = 12;
    static constexpr int kFloorTint = 6;
    static constexpr int kBrighter = 25;
    static constexpr float kFar = 0.5f;
    static constexpr float kNear = 0.5f;
    static constexpr float kDamp = 32.0f;
    Controls last_;
    float lastFar_ = 0.0f;
    bool seen_ = false;  // a far point seen before: the lead needs two
    float lastBottom_ = -1.0f;  // column where the line was lowest last time; none yet
};

class FrameDrive : public ::testing::TestWithParam<Pipeline> {
protected:
    // The race loaded and under way, with the controls a new player starts
    // with: tilt and automatic gas.
    static void Start(RaceRig& rig, int raceType) {
        GameData::steer_mode = 0;
        GameData::auto_gas = true;
        GameData::manual_gear_change = false;
        GameData::race_type = static_cast<signed char>(raceType);
        rig.Load();
        rig.StartRacing();
    }
    testing_support::Log log;
};

// The brake may be held for at most a fifth of the lap.
TEST_P(FrameDrive, ADriverSeeingOnlyTheFramesFinishesTheTimeTrialLap) {
#if defined(__SANITIZE_ADDRESS__)
    // Thousands of drawn and read-back frames: the plain build drives both
    // pipelines; the surface-only drivers cover the race code here.
    GTEST_SKIP() << "a whole lap of drawn frames is left to the plain build";
#endif
    RaceRig rig(GetParam(), 320, 480, 1);
    ASSERT_TRUE(rig.ready());
    Start(rig, 0);
    LapDriver driver;
    // The lap takes about 3000 frames; the bound only guards against a car
    // that never gets round.
    frame_drive::DriveResult const run = frame_drive::DriveOnFrames(rig, driver, kWidth, kHeight, kReactionMs, 12000, "frame_drive");
    ASSERT_TRUE(run.finished) << "not finished after " << run.frames << " frames";
    EXPECT_LE(run.brakeFrames * 5, run.frames) << run.brakeFrames << " of " << run.frames << " frames braking";
}

// The slalom in the fastest car, following the painted weave: the rules
// count at least ten of the twelve gates passed.
TEST_P(FrameDrive, ADriverSeeingOnlyTheFramesFollowsTheWeaveThroughTheSlalomGates) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a slalom of drawn frames is left to the plain build";
#endif
    RaceRig rig(GetParam(), 320, 480, 1);
    ASSERT_TRUE(rig.ready());
    GameData::current_car = testing_support::FastestCar();
    Start(rig, 1);
    WeaveDriver driver;
    // The slalom takes about 700 frames.
    frame_drive::DriveResult const run = frame_drive::DriveOnFrames(rig, driver, kWidth, kHeight, kReactionMs, 4000, "frame_slalom");
    ASSERT_TRUE(run.finished) << "not finished after " << run.frames << " frames";
    int const* counts = rig.race->gui->feedback_counts;
    EXPECT_GE(counts[2] + counts[3], 10) << counts[2] << " clean, " << counts[3] << " pins hit, " << counts[1] << " missed";
}

INSTANTIATE_TEST_SUITE_P(Pipelines, FrameDrive, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
