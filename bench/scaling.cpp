// How the scene graph and the resource list grow: key frames appended in time
// order, children added to one node, and lookups by resource id, each timed at
// two sizes four times apart. Linear work gives about x4.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchEngine.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "Transform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(std::function<void()> const& work, int repetitions) {
    auto const start = Clock::now();
    for (int i = 0; i < repetitions; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs of `work` that last at least 10 ms together, so the clock's grain
// doesn't decide.
int Repetitions(std::function<void()> const& work) {
    constexpr double kLeast = 0.010;
    work();  // warm: first-touch allocations and caches
    int repetitions = 1;
    while (Seconds(work, repetitions) < kLeast && repetitions < (1 << 24)) repetitions *= 2;
    return repetitions;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Seconds per run at the two sizes and their ratio: the medians of several
// rounds, each timing both sizes in turn so that a busy moment of the
// machine falls on both.
struct Growth {
    double small, large, ratio;
};

Growth Compare(std::function<void(int)> const& work, int small, int large) {
    constexpr int kRounds = 9;
    std::function<void()> const runSmall = [&] { work(small); };
    std::function<void()> const runLarge = [&] { work(large); };
    int const smallRuns = Repetitions(runSmall), largeRuns = Repetitions(runLarge);
    std::vector<double> smalls, larges, ratios;
    for (int r = 0; r < kRounds; ++r) {
        double const s = Seconds(runSmall, smallRuns) / smallRuns;
        double const l = Seconds(runLarge, largeRuns) / largeRuns;
        smalls.push_back(s);
        larges.push_back(l);
        ratios.push_back(l / s);
    }
    return {Median(smalls), Median(larges), Median(ratios)};
}

void KeyFrames(int count) {
    SelvaEngine::Transform node;
    float const values[3] = {1.0f, 2.0f, 3.0f};
    for (int i = 0; i < count; ++i) node.InsertKeyFrame(values, 0x07, i * 10);
}

void Children(SelvaEngine::PaintCanvas* canvas, int count) {
    unsigned int parent = 0;
    canvas->TransformCreate(parent);
    for (int i = 0; i < count; ++i) {
        unsigned int child = 0;
        canvas->TransformCreate(child);
        canvas->TransformAddChild(parent, child);
    }
    canvas->ReleaseAllResources();
}

// Lookups of the ids 1 to count in a list that holds every id of the larger size.
void Lookups(SelvaEngine::PaintCanvas* canvas, int count) {
    unsigned long found = 0;
    for (int i = 0; i < count; ++i) found += canvas->FindResource(static_cast<unsigned short>(1 + i)) != nullptr;
    if (found != static_cast<unsigned long>(count)) std::printf("lookups: %lu of %d found\n", found, count);
}

void Report(char const* what, char const* sizes, Growth const& g) {
    std::printf("%s %s: %.1f \u00b5s, %.1f \u00b5s a run\n", what, sizes, g.small * 1e6, g.large * 1e6);
}

}  // namespace

int main() {
    BenchEngine bench("scaling");
    if (!bench.Open("scaling")) return 1;
    SelvaEngine::PaintCanvas* const canvas = bench.Canvas();
    for (int i = 0; i < 16384; ++i) {
        canvas->AddResource(new SelvaEngine::Resource(static_cast<unsigned short>(1 + i),
                                                      SelvaEngine::Resource::TransformNode, nullptr));
    }
    Growth const k = Compare(KeyFrames, 16384, 65536);
    Growth const c = Compare([canvas](int n) { Children(canvas, n); }, 4096, 16384);
    Growth const l = Compare([canvas](int n) { Lookups(canvas, n); }, 4096, 16384);
    Report("key frames", "16k, 64k", k);
    Report("children", "4k, 16k", c);
    Report("lookups", "4k, 16k", l);
    std::printf("key frames 16k\u219264k: \u00d7%.1f\n", k.ratio);
    std::printf("children 4k\u219216k: \u00d7%.1f\n", c.ratio);
    std::printf("lookups 4k\u219216k: \u00d7%.1f\n", l.ratio);
    return 0;
}
