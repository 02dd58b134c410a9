// A time-trial lap driven as a new player would drive it: the driver sees
// nothing but the rendered frames, shrunk to 240 x 160, and answers with what a
// player has, a tilt and a finger on the brake. It never reads the curve, the
// surfaces or the car's state. The automatic gas pulls; the brake may be held
// for at most a fifth of the lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Race/GUI.h"
#include "RaceFixture.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;

// A frame boxed down to a small grid of colours.
struct SmallFrame {
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
    unsigned char rgb[kHeight][kWidth][3];

    void From(kits::RgbaImage const& image) {
        int const fx = std::max(1, image.width / kWidth), fy = std::max(1, image.height / kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int sum[3] = {0, 0, 0};
                for (int v = 0; v < fy; ++v) {
                    for (int u = 0; u < fx; ++u) {
                        int const sx = std::min(image.width - 1, x * image.width / kWidth + u);
                        int const sy = std::min(image.height - 1, y * image.height / kHeight + v);
                        unsigned char const* p = &image.pixels[(std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    }
                }
                for (int c = 0; c < 3; ++c) rgb[y][x][c] = static_cast<unsigned char>(sum[c] / (fx * fy));
            }
        }
    }
    // Asphalt: a grey with red and green alike and a touch more blue, which
    // neither the grass, the kerbs, the tyre walls (a neutral black) nor the
    // tunnel's walls and verges have.
    bool Asphalt(int x, int y) const {
        int const r = rgb[y][x][0], g = rgb[y][x][1], b = rgb[y][x][2];
        return std::abs(r - g) <= 1 && b - r >= 6 && b - r <= 10 && r >= 25 && r <= 150;
    }
    // Road paint: white lines on the asphalt.
    bool Paint(int x, int y) const {
        int const r = rgb[y][x][0], g = rgb[y][x][1], b = rgb[y][x][2];
        return std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
    }
};

// Follows the road up the picture and steers for its middle at two rows,
// damped by how fast the far middle moves; brakes for a moment when a bend
// comes into sight after straight road.
class FrameDriver {
public:
    struct Action {
        double tilt = 0.0;
        bool brake = false;
    };

    Action Look(SmallFrame const& f) {
        Road road;
        if (!Follow(f, road)) {  // road out of sight: hold the turn, off the brake
            last_.brake = false;
            return last_;
        }
        float const half = SmallFrame::kWidth * 0.5f;
        // A fixed row reaches farther ahead the faster the car goes (the camera
        // rides lower); the far point is where the road has narrowed to a set
        // width, a fixed distance ahead.
        int const near = std::max(std::min(kNearRow, road.bottom), road.top);
        int far = near;
        while (far > road.top && road.width[far] > kFarWidth) --far;
        float const en = (road.centre[near] - half) / half, ef = (road.centre[far] - half) / half;
        float const steer = kFar * ef + kNear * en + kDamp * (ef - lastFar_);
        lastFar_ = ef;
        last_.tilt = std::clamp(double(steer), -1.0, 1.0);

        // A straight road's middle runs straight up the picture; a bend ahead bows it.
        int const mid = (road.bottom + road.top) / 2;
        float const bow = road.bottom - road.top >= 4
                              ? road.centre[road.top] - 2.0f * road.centre[mid] + road.centre[road.bottom]
                              : 0.0f;
        // Brake only as a bend comes after straight road, never again in the
        // same bend: a car slowed or stopped in one never brakes itself backwards.
        if (brakeLeft_ > 0) --brakeLeft_;
        if (std::fabs(bow) <= kBendBow) {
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
        int bottom = 0, top = 0;
        float centre[SmallFrame::kHeight] = {};
        float width[SmallFrame::kHeight] = {};
    };

    // Up the picture from just above the car: in each row the run of asphalt
    // that overlaps the one below, so a road elsewhere in the picture never
    // takes its place.
    static bool Follow(SmallFrame const& f, Road& road) {
        int y = kLowRow;
        Run below;
        while (!Widest(f, y, below))
            if (--y < kTopRow) return false;
        road.bottom = road.top = y;
        road.centre[y] = (below.from + below.to - 1) * 0.5f;
        road.width[y] = float(below.to - below.from);
        while (--y >= kTopRow) {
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
            road.centre[y] = (best.from + best.to - 1) * 0.5f;
            road.width[y] = float(best.to - best.from);
            below = best;
        }
        return true;
    }
    static bool Widest(SmallFrame const& f, int y, Run& widest) {
        widest = Run();
        for (Run const& r : Runs(f, y))
            if (r.to - r.from > widest.to - widest.from) widest = r;
        return widest.to - widest.from >= kMinRun;
    }
    // The runs of asphalt across row y, painted lines bridged.
    static std::vector<Run> Runs(SmallFrame const& f, int y) {
        std::vector<Run> runs;
        int start = -1, gap = 0;
        for (int x = 0; x <= SmallFrame::kWidth; ++x) {
            bool const inside = x < SmallFrame::kWidth;
            if (inside && f.Asphalt(x, y)) {
                if (start < 0) start = x;
                gap = 0;
            } else if (start >= 0 && inside && f.Paint(x, y) && gap < kPaintGap) {
                ++gap;
            } else {
                if (start >= 0) runs.push_back({start, x - gap});
                start = -1;
                gap = 0;
            }
        }
        return runs;
    }

    static constexpr int kLowRow = 74;   // just above the car's roof
    static constexpr int kNearRow = 66;  // just under the horizon at full speed
    static constexpr int kTopRow = 32;   // under the HUD
    static constexpr int kFarWidth = 24;
    static constexpr int kMinRun = 6;
    static constexpr int kPaintGap = 16;
    static constexpr float kFar = 1.2f;
    static constexpr float kNear = 0.8f;
    static constexpr float kDamp = 3.0f;
    static constexpr float kBendBow = 10.0f;  // columns
    static constexpr int kStraightLooks = 20;
    static constexpr int kBrakeLooks = 20;
    Action last_;
    float lastFar_ = 0.0f;
    int brakeLeft_ = 0;
    int straight_ = 0;  // looks since the last bend
};

constexpr int kFrameMs = 40;

class FrameDrive : public ::testing::TestWithParam<Pipeline> {
protected:
    // The controls a new player starts with: tilt and automatic gas.
    static void NewPlayerControls() {
        GameData::steer_mode = 0;
        GameData::auto_gas = true;
        GameData::manual_gear_change = false;
        GameData::race_type = 0;
    }
    testing_support::Log log;
};

TEST_P(FrameDrive, ADriverSeeingOnlyTheFramesFinishesTheTimeTrialLap) {
#if defined(__SANITIZE_ADDRESS__)
    // Thousands of drawn and read-back frames: the plain build drives both
    // pipelines; the surface-only drivers cover the race code here.
    GTEST_SKIP() << "a whole lap of drawn frames is left to the plain build";
#endif
    RaceRig rig(GetParam(), 320, 480, 1);
    ASSERT_TRUE(rig.ready());
    NewPlayerControls();
    rig.Load();
    rig.StartRacing();
    MRace& race = *rig.race;
    FrameDriver driver;
    SmallFrame small;
    int finger = 0;
    bool braking = false;
    int frames = 0, brakeFrames = 0;
    bool const keep = std::getenv("VELMIRA_TEST_FRAMES") != nullptr;
    // The lap takes about 3000 frames; the bound only guards against a car
    // that never gets round.
    for (; frames < 12000 && !race.Has(MRace::kFinished); ++frames) {
        rig.Frame(kFrameMs, true);
        small.From(rig.Grab(keep && frames % 100 == 0 ? "frame_drive_" + std::to_string(frames) : "frame_drive"));
        FrameDriver::Action const act = driver.Look(small);
        rig.Tilt(act.tilt);
        GUI::Area const& area = race.gui->brake;
        int const bx = area.x + area.w / 4, by = area.y + area.h - 1;  // a thumb low on the left
        if (act.brake && !braking) race.OnTouchBegin(bx, by, &finger);
        if (!act.brake && braking) race.OnTouchEnd(bx, by, &finger);
        braking = act.brake;
        brakeFrames += braking;
    }
    if (braking) race.OnTouchEnd(0, 0, &finger);
    ASSERT_TRUE(race.Has(MRace::kFinished)) << "not finished after " << frames << " frames";
    EXPECT_LE(brakeFrames * 5, frames) << brakeFrames << " of " << frames << " frames braking";
}

INSTANTIATE_TEST_SUITE_P(Pipelines, FrameDrive, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
