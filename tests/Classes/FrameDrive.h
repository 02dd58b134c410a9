#pragma once
// Races driven from nothing but the rendered frames: each frame is drawn, read
// back and boxed down to a small grid of colours; a driver answers it with what
// a player has, a tilt and a thumb on the brake, and the answer reaches the car
// a set time later, as a player's hands do.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "Race/GUI.h"
#include "RaceFixture.h"

namespace frame_drive {

// A frame boxed down to width x height colours (each the mean of the pixels it covers).
class BoxedFrame {
public:
    BoxedFrame(int width, int height) : width_(width), height_(height), rgb_(std::size_t(width * height) * 3) {}

    void From(kits::RgbaImage const& image) {
        int const fx = std::max(1, image.width / width_), fy = std::max(1, image.height / height_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                int sum[3] = {0, 0, 0};
                for (int v = 0; v < fy; ++v) {
                    for (int u = 0; u < fx; ++u) {
                        int const sx = std::min(image.width - 1, x * image.width / width_ + u);
                        int const sy = std::min(image.height - 1, y * image.height / height_ + v);
                        unsigned char const* p = &image.pixels[(std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    }
                }
                unsigned char* out = &rgb_[std::size_t(y * width_ + x) * 3];
                for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[c] / (fx * fy));
            }
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int R(int x, int y) const { return rgb_[std::size_t(y * width_ + x) * 3]; }
    int G(int x, int y) const { return rgb_[std::size_t(y * width_ + x) * 3 + 1]; }
    int B(int x, int y) const { return rgb_[std::size_t(y * width_ + x) * 3 + 2]; }
    // Row and column at a share of the height and width.
    int Row(float share) const { return std::clamp(int(share * float(height_)), 0, height_ - 1); }
    int Columns(float share) const { return std::max(1, int(share * float(width_) + 0.5f)); }

private:
    int width_, height_;
    std::vector<unsigned char> rgb_;
};

// What a driver does with a frame.
struct Controls {
    double tilt = 0.0;
    bool brake = false;
};

// How a drive went: frames run, frames with the brake held, the rules' verdict.
struct DriveResult {
    int frames = 0;
    int brakeFrames = 0;
    bool finished = false;
};

constexpr int kFrameMs = 40;

// Runs the race from the rig's current state until it finishes or `maxFrames`
// have passed. Each frame is boxed to width x height and handed to
// driver.Look(frame), whose Controls take hold `delayMs` after that frame was
// shown. The brake is a thumb held low on the left of the brake area.
template <class Driver>
DriveResult DriveOnFrames(race_test::RaceRig& rig, Driver& driver, int width, int height, int delayMs, int maxFrames,
                          std::string const& name) {
    MRace& race = *rig.race;
    BoxedFrame boxed(width, height);
    struct Pending {
        long long due;
        Controls controls;
    };
    std::deque<Pending> queue;
    Controls held;
    int finger = 0;
    bool braking = false;
    long long now = 0;
    DriveResult result;
    bool const keep = std::getenv("VELMIRA_TEST_FRAMES") != nullptr;
    GUI::Area const& area = race.gui->brake;
    int const bx = area.x + area.w / 4, by = area.y + area.h - 1;
    for (; result.frames < maxFrames && !race.Has(MRace::kFinished); ++result.frames) {
        while (!queue.empty() && queue.front().due <= now) {
            held = queue.front().controls;
            queue.pop_front();
        }
        rig.Tilt(held.tilt);
        if (held.brake != braking) {
            if (held.brake) race.OnTouchBegin(bx, by, &finger);
            else race.OnTouchEnd(bx, by, &finger);
            braking = held.brake;
        }
        result.brakeFrames += braking;
        rig.Frame(kFrameMs, true);
        now += kFrameMs;
        bool const save = keep && result.frames % 25 == 0;
        boxed.From(rig.Grab(save ? name + "_" + std::to_string(result.frames) : name));
        queue.push_back({now + delayMs, driver.Look(boxed)});
    }
    if (braking) race.OnTouchEnd(bx, by, &finger);
    result.finished = race.Has(MRace::kFinished);
    return result;
}

}  // namespace frame_drive
