// The ".w2b" level reader on arbitrary files. The first byte chooses: bit 0
// the rest is the file as it is, else it changes a sample level (bits 1-2:
// race, slalom, brake test). A level that loads is built without drawing,
// and its ground, collision sets and curves are queried.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "GameData.h"
#include "Physics/TileWorld.h"
#include "Race/LevelFile.h"
#include "Race/RLevel.h"
#include "Race/Spline.h"
#include "SampleTracks.h"
#include "String.h"

namespace {

std::string const& Sample(int kind) {
    static std::string const samples[3] = {tools::EncodeLevelFile(tools::SampleLevel(0)),
                                           tools::EncodeLevelFile(tools::SampleLevel(1)),
                                           tools::EncodeLevelFile(tools::SampleLevel(2))};
    return samples[kind];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::InstallFileRoots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    int const kind = ((data[0] >> 1) & 3) % 3;
    std::string const file = fuzz_support::FileFromInput(data[0] & 1, Sample(kind), data + 1, size - 1);
    fuzz_support::PutBundleFile("level.w2b", file.data(), file.size());

    GameData::race_type = static_cast<signed char>(kind);
    RLevel level;
    if (!level.loadLevel(0, SelvaEngine::String("level.w2b", false), nullptr, 3)) return 0;
    Physics::TileWorld* world = level.getWorld();
    Spline* curve = level.getCollisionSpline();
    for (int i = 0; i < curve->getCPCount(); i += 7) {
        float const x = curve->getCPComp(i, 0);
        float const z = curve->getCPComp(i, 2);
        world->getY(x, z);
        world->It_setCollisionPos(x, z, 800);
        while (!world->It_isDone()) world->It_getNextCollision();
        int segment = 0;
        float t = 0.0f;
        level.getTrackSpline()->updateSplinePos(x + 300, 0, z - 300, segment, t);
    }
    level.release(0, nullptr);
    return 0;
}
