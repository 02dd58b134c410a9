// Times one physics step of one car on the sample race level: integration,
// floor and walls of the tiles around it, and the sticks. The car is pushed
// along the start straight and put back now and then. Also counts the heap
// allocations the steps make (there should be none).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "GameData.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/PhysicsSolver.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "AllocationCounter.h"
#include "SampleTracks.h"

int main() {
    if (!alloc_counter::Start()) {
        std::puts("the allocation counter cannot see this program's allocations");
        return 1;
    }
    GameData::race_type = 0;
    std::string const bytes = tools::EncodeLevelFile(tools::SampleLevel(0));
    LevelData data;
    if (ParseLevelFile(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), data) != kLevelOk) {
        std::puts("sample level did not parse");
        return 1;
    }
    RLevel level;
    level.build(0, data, nullptr, 3);
    Physics::PhysicsSolver solver;
    solver.setWorld(level.getWorld());
    Physics::PhysicsBox box(400, 200, 900, 0, 0, 0, 0.1f, 0.05f);
    box.add2Physics(&solver);
    solver.initialize();
    float start[3];
    level.getTrackSpline()->getCP(0, start);
    SelvaEngine::SVMath::Matrix place;
    SelvaEngine::SVMath::MatrixSetRotation(place, 0, float(M_PI / 2), 0);
    SelvaEngine::SVMath::MatrixSetTranslation(place, start[0], 100, start[2]);

    int const steps = 200000;
    alloc_counter::gCounting = true;
    auto const begin = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        if (i % 2000 == 0) box.setTransformation(place);
        for (int p = 0; p < 4; ++p) box.system->particles[p * Physics::kParticleFloats + Physics::kPosition] += 0.5f;
        solver.solve(80);
    }
    auto const end = std::chrono::steady_clock::now();
    alloc_counter::gCounting = false;
    double const ns = std::chrono::duration<double, std::nano>(end - begin).count() / steps;
    std::printf("allocations in %d steps: %ld\n", steps, alloc_counter::gAllocations.load());
    std::printf("ns per car step: %.0f\n", ns);
    return 0;
}
