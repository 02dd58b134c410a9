#pragma once
// A steady race on the sample data for the race benchmarks: the game state set
// as a player leaves it (every explanation seen, automatic gas, the device
// tilted), the race run into its racing part. A time trial (race type 0) has a
// stored ghost to race against; race type 4 brings its computer car. The game
// state is put back when it goes, before the engine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ApplicationManager.h"
#include "BenchEngine.h"
#include "Engine.h"
#include "GameData.h"
#include "GameText.h"
#include "Race/MRace.h"
#include "ResourceFiles.h"
#include "ResourceList.h"
#include "SampleTexts.h"
#include "StartUp.h"
#include "TimetrialRecord.h"
#include "audio/OpenALEventSystem.h"

class BenchRace {
public:
    // Writes the sample data into the bench's bundle; the save file stays in that folder too.
    static bool WriteData(BenchEngine const& bench) {
        setenv("XDG_DATA_HOME", (bench.bundle + "/home").c_str(), 1);
        std::filesystem::create_directories(bench.bundle + "/home");
        std::string error;
        if (WriteGameSampleData(bench.bundle, error)) return true;
        std::printf("sample data not written: %s\n", error.c_str());
        return false;
    }

    // Needs the bench opened on the written data.
    explicit BenchRace(BenchEngine& bench, int raceType = 0) : engine(bench.engine), manager(bench.engine->manager) {
        BuildResourceList(manager->canvas);
        GameData::soundKit = &kit;
        GameData::race_type = raceType;
        GameData::current_car = GameData::current_brand = 2;
        GameData::steer_mode = 0;
        GameData::auto_gas = true;
        GameData::isRetinaDisplay = true;
        GameData::initialize();
        GameData::gameText->setLanguage(0, tools::kTextCount);
        // Every explanation seen, so the race runs on without its pages.
        for (bool* seen : {&GameData::showed_tutorial_time_trial, &GameData::showed_tutorial_slalom,
                           &GameData::showed_tutorial_brake, &GameData::showed_tutorial_control_man_gear_on,
                           &GameData::showed_tutorial_control_man_gear_off,
                           &GameData::showed_tutorial_control_auto_gas_on, &GameData::showed_tutorial_control_accel})
            *seen = true;
        // A ghost to race against, longer than the run: a straight line of key frames by the start.
        for (int k = 1; k <= 400; ++k) {
            ArrayAdd(new CarKeyFrame{0, 0, 0, 1, 99000.0f, 0.0f, 147000.0f + 20.0f * k, 160LL * k, 0, 0}, ghostKeys);
        }
        ghost.SetKeyFrames(&ghostKeys);
        GameData::drive_againt_ghost = true;
        GameData::ghost_record = &ghost;
        race = new MRace();
        manager->RegisterApplicationModule(0, race);
        manager->SetCurrentApplicationModule(0);
    }
    // Goes before the engine, in the program's order: the race is released while the
    // sound service and the records stand, then the game state saved while the
    // engine's file layer stands.
    ~BenchRace() {
        ReleaseCurrentModule(manager);
        GameData::release();
        GameData::soundKit = nullptr;
        GameData::race_type = 0;
        GameData::drive_againt_ghost = false;
        GameData::ghost_record = nullptr;
    }
    BenchRace(BenchRace const&) = delete;
    BenchRace& operator=(BenchRace const&) = delete;

    // One frame with the device held tilted to the left, as the host feeds it.
    void Step() {
        engine->SetAccelValue(0.0, -0.2, -0.98);
        engine->SetGravValue(0.0, -0.2, -0.98);
        manager->OnUpdate(time += 16);
    }
    // Loads the race, ends the intro with a tap and runs the countdown: true once racing.
    bool Start() {
        for (int i = 0; i < 400 && !race->loaded; ++i) Step();
        if (!race->loaded) {
            std::printf("the race did not load\n");
            return false;
        }
        race->OnTouchBegin(480, 320, reinterpret_cast<void*>(1));
        race->OnTouchEnd(480, 320, reinterpret_cast<void*>(1));
        for (int i = 0; i < 600 && !race->Has(MRace::kRacing); ++i) Step();
        if (race->Has(MRace::kRacing)) return true;
        std::printf("the race did not start\n");
        return false;
    }

    SelvaEngine::Engine* const engine;
    SelvaEngine::ApplicationManager* const manager;
    MRace* race = nullptr;

private:
    audio::OpenALKit kit{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    Array<CarKeyFrame*> ghostKeys;
    TimetrialRecord ghost{0};
    long long time = 1000;
};
