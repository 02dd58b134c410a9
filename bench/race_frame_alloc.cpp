// Counts the heap allocations of a steady race frame on the sample data: a
// time trial with automatic gas and the device tilted, the car driven in
// fixed steps, the track, car and HUD drawn and the sounds mixed on the
// loopback device, the lap recorded for its ghost, a stored ghost replayed and
// the car's four skid-mark ribbons laid; then, in each race type, steady frames
// of the race, of the pause overlay and of the results overlay. Fails when a
// steady frame allocates.
#include <cstdio>
#include <cstdlib>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchRace.h"
#include "Engine.h"
#include "GameData.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "PaintCanvas.h"
#include "Race/Car.h"
#include "Race/MRace.h"
#include "Race/ReplayHandler.h"
#include "Race/SkidSystem.h"

int main() {
    BenchEngine bench("race-frame-alloc");
    // The save file the race writes stays in the benchmark's own folder.
    setenv("XDG_DATA_HOME", (bench.bundle + "/home").c_str(), 1);
    std::filesystem::create_directories(bench.bundle + "/home");
    if (!BenchRace::WriteData(bench) || !bench.Open("race_frame_alloc")) return 1;
    auto* game = new BenchRace(bench);
    MRace* const race = game->race;
    auto frame = [&] { game->Step(); };
    if (!game->Start()) return 1;
    // Every gear and engine sound once heard, the frame is steady.
    for (int i = 0; i < 1500; ++i) frame();

    if (!alloc_counter::Start()) {
        std::printf("the allocation counter does not work here\n");
        return 1;
    }
    int const measured = 300;
    long long const steps = race->race_steps;
    unsigned const keys = race->ghost_recorder ? race->ghost_recorder->GetKeyFrames()->length : 0;
    int sections = 0;
    // The four ribbons lay a section in every measured frame, as they do while the car skids.
    auto skidding = [&] {
        frame();
        for (SkidSystem* s : race->PlayerCar()->skid_systems) {
            if (!s) continue;
            s->emit();
            ++sections;
        }
    };
    long total = alloc_counter::CountDuring(measured, skidding);
    long long const ran = race->race_steps - steps;
    bool const racing = race->Has(MRace::kRacing);
    unsigned const taken = race->ghost_recorder ? race->ghost_recorder->GetKeyFrames()->length - keys : 0;
    bool const replaying = race->ghost_active && race->ghost_player && !race->ghost_player->isEndOfReplay();
    int frames = measured;

    // Each race type: racing, paused and results frames once they are steady.
    char const* const names[3] = {"time trial", "slalom", "brake test"};
    auto bits = [](unsigned a) {
        MRace::statusstruct s;
        s.a = a;
        return s;
    };
    for (int type = 0; type < 3; ++type) {
        race->OnRelease();
        GameData::race_type = static_cast<signed char>(type);
        while (race->OnInitialize() > 0) {
        }
        race->SetStatus(MRace::kCountdown);
        race->OnStatusChange(bits(MRace::kCountdown), bits(MRace::kIntro));
        for (int i = 0; i < 600 && !race->Has(MRace::kRacing); ++i) frame();
        for (int i = 0; i < 600; ++i) frame();
        long const driving = alloc_counter::CountDuring(100, frame);
        race->OnSuspend();
        for (int i = 0; i < 100; ++i) frame();
        long const paused = alloc_counter::CountDuring(100, frame);
        race->pause_overlay->currentCommand = MenuIngamePause::kGoOn;
        for (int i = 0; i < 300 && !race->Has(MRace::kRacing); ++i) frame();
        race->SetStatus(MRace::kFinished);
        race->OnStatusChange(bits(MRace::kFinished), bits(MRace::kRacing));
        race->status.a |= MRace::kResults;
        race->OnStatusChange(bits(MRace::kResults), bits(0));
        for (int i = 0; i < 100; ++i) frame();
        long const results = alloc_counter::CountDuring(100, frame);
        std::printf("%s: allocations in 100 racing, 100 paused, 100 results frames: %ld, %ld, %ld\n", names[type],
                    driving, paused, results);
        total += driving + paused + results;
        frames += 300;
    }
    // The race and the game state go (saving) before the engine and its file layer.
    delete game;
    delete bench.engine;
    bench.engine = nullptr;
    std::printf("racing steps in them: %lld, still racing: %s\n", ran, racing ? "yes" : "no");
    std::printf("ghost replaying: %s, key frames recorded in them: %u, ribbon sections laid: %d\n",
                replaying ? "yes" : "no", taken, sections);
    std::printf("frames measured: %d, allocations in them: %ld\n", frames, total);
    std::printf("allocations per steady race frame: %ld\n", (total + frames - 1) / frames);
    return total == 0 ? 0 : 2;
}
