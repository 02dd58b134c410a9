// How the scene graph and the resource list grow: key frames appended in time
// order, children added to one node, and lookups by resource id, each timed at
// two sizes four times apart. Linear work gives about x4.
#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchEngine.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "Transform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(std::function<void()> const& work) {
    auto const start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of three runs, so one slow moment of the machine doesn't decide.
double Best(std::function<void()> const& work) {
    double best = Seconds(work);
    for (int i = 0; i < 2; ++i) best = std::min(best, Seconds(work));
    return best;
}

double KeyFrames(int count) {
    return Best([count] {
        SelvaEngine::Transform node;
        float const values[3] = {1.0f, 2.0f, 3.0f};
        for (int i = 0; i < count; ++i) node.InsertKeyFrame(values, 0x07, i * 10);
    });
}

double Children(SelvaEngine::PaintCanvas* canvas, int count) {
    return Best([canvas, count] {
        unsigned int parent = 0;
        canvas->TransformCreate(parent);
        for (int i = 0; i < count; ++i) {
            unsigned int child = 0;
            canvas->TransformCreate(child);
            canvas->TransformAddChild(parent, child);
        }
        canvas->ReleaseAllResources();
    });
}

double Lookups(SelvaEngine::PaintCanvas* canvas, int count) {
    for (int i = 0; i < count; ++i) {
        canvas->AddResource(new SelvaEngine::Resource(static_cast<unsigned short>(1 + i),
                                                      SelvaEngine::Resource::TransformNode, nullptr));
    }
    double const seconds = Best([canvas, count] {
        unsigned long found = 0;
        for (int i = 0; i < count; ++i) found += canvas->FindResource(static_cast<unsigned short>(1 + i)) != nullptr;
        if (found != static_cast<unsigned long>(count)) std::printf("lookups: %lu of %d found\n", found, count);
    });
    return seconds;
}

void Report(char const* what, double small, double large) {
    std::printf("%s: %.4f s, %.4f s\n", what, small, large);
}

}  // namespace

int main() {
    BenchEngine bench("scaling");
    if (!bench.Open("scaling")) return 1;
    double const k16 = KeyFrames(16384), k64 = KeyFrames(65536);
    double const c4 = Children(bench.Canvas(), 4096), c16 = Children(bench.Canvas(), 16384);
    double const l4 = Lookups(bench.Canvas(), 4096);
    double const l16 = Lookups(bench.Canvas(), 16384);
    Report("key frames 16k, 64k", k16, k64);
    Report("children 4k, 16k", c4, c16);
    Report("lookups 4k, 16k", l4, l16);
    std::printf("key frames 16k\u219264k: \u00d7%.1f\n", k64 / k16);
    std::printf("children 4k\u219216k: \u00d7%.1f\n", c16 / c4);
    std::printf("lookups 4k\u219216k: \u00d7%.1f\n", l16 / l4);
    return 0;
}
