// The race module's loading, release and suspend on a real context, both
// pipelines: 100 loading calls, what each race type loads, the view range,
// the brake test's gears, a clean reload, and pauses at any time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Menu/MenuIngamePause.h"
#include "Physics/PhysicsSolver.h"
#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "Race/RoundRaceKI.h"
#include "RaceFixture.h"
#include "SVLoadedTexture.h"
#include "SampleRace.h"
#include "TimetrialRecord.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;

// Each test builds its own rig for the pipeline parameter, and SetUp stops the test when the rig
// is not ready, so no test body runs against a race without a context.
class RaceLoading : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    RaceRig rig{GetParam()};
};

TEST_P(RaceLoading, HundredCallsLoadInStagesAndStartTheIntro) {
    GameData::race_type = 0;
    MRace& race = *rig.race;
    // As the showroom leaves it.
    rig.gl->engine->environmentValue = 1.5f;
    // OnInitialize returns the number of stages left, counting down from 99 to 0 over 100 calls.
    // The assert on each return fails at once if a stage is skipped or repeated, and loaded must
    // turn true only on the call that returns 0.
    for (int expected = 99; expected >= 0; --expected) {
        int const step = race.OnInitialize();
        ASSERT_EQ(expected, step);
        EXPECT_EQ(expected == 0, race.loaded) << step;
        // The first call already clears the environment value the showroom left at 1.5 and creates
        // the one player car, while the level is still unset.
        if (expected == 99) {
            EXPECT_FLOAT_EQ(0.0f, rig.gl->engine->environmentValue);
            ASSERT_NE(nullptr, race.cars);
            EXPECT_EQ(1u, race.cars->length);
            EXPECT_EQ(nullptr, race.level);
        }
        // The intro flag appears between the call returning 5 and the one returning 4, and from
        // then on the status holds exactly kIntro.
        if (expected == 5) {
            EXPECT_EQ(0u, race.status.a & MRace::kIntro);
        } else if (expected == 4) {
            EXPECT_EQ(MRace::kIntro, race.status.a);
        }
    }
    ASSERT_NE(nullptr, race.gui);
    ASSERT_NE(nullptr, race.solver);
    EXPECT_NE(nullptr, race.pause_overlay);
    EXPECT_NE(nullptr, race.results_overlay);
    EXPECT_GT(race.level->getTrackSpline()->getCPCount(), 0);
    // Once loading ends, the chase camera is the canvas's current camera.
    EXPECT_EQ(rig.canvas().CameraGetCurrent(), race.chase_camera);
    // The intro starts at the first shot behind a black screen.
    EXPECT_EQ(0, race.intro_shot);
}

TEST_P(RaceLoading, EachRaceTypeLoadsItsLevelSkyCarsAndRules) {
    // Each row gives the race type, the sample level kind to compare with, the sky name, counts of
    // opponents, cars and rules, the finish line, and three lighting values the engine must hold.
    // Types 4 and 7 load one opponent, which gives two cars and a second rule.
    struct Case {
        int type;
        int kind;  // sample level
        char const* sky;
        int opponents, cars, rules;
        bool finishLine;
        float shininess, sceneAmbient, materialAmbientBlue;
    } const cases[] = {
        {0, 0, "race", 0, 1, 1, true, 96, 0.35f, 0.8f},   {1, 1, "slalom", 0, 1, 1, true, 56, 0.1f, 0.91f},
        {2, 2, "brake", 0, 1, 1, false, 96, 0.7f, 0.5f},  {4, 0, "race", 1, 2, 2, true, 96, 0.35f, 0.8f},
        {7, 0, "race", 1, 2, 2, true, 96, 0.35f, 0.8f},
    };
    for (Case const& c : cases) {
        GameData::race_type = static_cast<signed char>(c.type);
        rig.Load();
        MRace& race = *rig.race;
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.opponents, race.opponent_count);
        ASSERT_EQ(unsigned(c.cars), race.cars->length);
        ASSERT_EQ(unsigned(c.rules), race.race_rules->length);
        // In every row the first rule is a RoundRace.
        EXPECT_NE(nullptr, dynamic_cast<RoundRace*>((*race.race_rules)[0]));
        if (c.rules > 1) {
            auto* ki = dynamic_cast<RoundRaceKI*>((*race.race_rules)[1]);
            ASSERT_NE(nullptr, ki);
            // Paced for difficulty 2 against the player's top speed.
            ASSERT_EQ(2, GameData::difficulty);
            // With difficulty 2 the opponent's far speed is exactly 0.86 times the player car's
            // top physics speed; a top speed of 100 gives 86.
            EXPECT_EQ(0.86f * (*race.cars)[0]->GetPhysicsMaxSpeed(), ki->farSpeed);
            EXPECT_EQ(2, race.lap_count);
        }
        // The sky texture's file name is copied character by character from the engine string into
        // a std::string, so find can look for "skybox_" followed by the case's name.
        SelvaEngine::String const& name = rig.canvas().textures[int(race.sky_texture)]->fileName;
        std::string sky;
        for (unsigned i = 0; i < name.Length(); ++i) sky += char(name.buffer[i]);
        EXPECT_NE(std::string::npos, sky.find(std::string("skybox_") + c.sky)) << sky;
        // A sample race of the same kind supplies the expected start position and start rotation.
        testing_support::SampleRace sample(c.kind);
        GameData::race_type = static_cast<signed char>(c.type);
        EXPECT_EQ(sample.level.start[0], race.level->start[0]);
        EXPECT_EQ(sample.level.start[2], race.level->start[2]);
        EXPECT_EQ(sample.level.getStartRot(), race.level->getStartRot());
        EXPECT_EQ(c.finishLine, race.level->finishLineSet);
        SelvaEngine::Engine const& engine = *rig.gl->engine;
        EXPECT_FLOAT_EQ(c.shininess, engine.materialShininess);
        EXPECT_FLOAT_EQ(c.sceneAmbient, engine.sceneAmbient[0]);
        EXPECT_FLOAT_EQ(c.materialAmbientBlue, engine.materialAmbient[2]);
        // The sun of the hall is straight above; outside it stands low in the sky.
        SelvaEngine::SVMath::Vector const sun = engine.lightDirection[0];
        // Only type 1 has its light straight down (y 1.0); the other types need y strictly between
        // 0.1 and 0.9.
        if (c.type == 1) {
            EXPECT_FLOAT_EQ(1.0f, sun.y);
        } else {
            EXPECT_LT(sun.y, 0.9f);
            EXPECT_GT(sun.y, 0.1f);
        }
        // OnRelease must clear cars, rules, level and GUI and set load_step back to 100, so the
        // next Load in the loop starts again from the first stage.
        race.OnRelease();
        EXPECT_EQ(nullptr, race.cars);
        EXPECT_EQ(nullptr, race.race_rules);
        EXPECT_EQ(nullptr, race.level);
        EXPECT_EQ(nullptr, race.gui);
        EXPECT_EQ(100, race.load_step);
    }
}

// Above the horizon the player sees the sky dome, not the clear colour behind
// it: the dome must lie inside the far plane of the race's cameras.
TEST_P(RaceLoading, TheSkyShowsAboveTheHorizonInEachMode) {
    struct Case {
        int type;
        unsigned char clear[3];  // the race's clear colour
    } const cases[] = {{0, {109, 117, 35}}, {1, {38, 42, 20}}, {2, {109, 117, 35}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        GameData::race_type = static_cast<signed char>(c.type);
        rig.Load();
        rig.StartRacing();
        rig.Frame(100, true);
        kits::RgbaImage const frame = rig.Grab(std::string("sky_") + std::to_string(c.type));
        // Between the HUD's top row and the horizon.
        int const y = frame.height * 21 / 100;
        for (int x : {frame.width / 4, frame.width / 2, frame.width * 3 / 4}) {
            // Pixels are four bytes each, stored row after row, so the pixel at (x, y) starts at
            // (y * width + x) * 4.
            unsigned char const* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
            // The sum of the absolute RGB differences from the clear colour must exceed 30. For
            // type 0, a pixel of 109 117 35 gives 0 and fails.
            int const off = std::abs(p[0] - c.clear[0]) + std::abs(p[1] - c.clear[1]) + std::abs(p[2] - c.clear[2]);
            EXPECT_GT(off, 30) << "x " << x << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
        rig.race->OnRelease();
    }
}

TEST_P(RaceLoading, AGhostRecordAddsTheGhostCarWithoutRules) {
    GameData::race_type = 0;
    Array<CarKeyFrame*> frames;  // the record owns the key frames, not the array
    TimetrialRecord record(0);
    ArrayAdd<CarKeyFrame*>(new CarKeyFrame(), frames);
    // The local record becomes the global ghost record with ghost driving on, so the load adds a
    // second car flagged as ghost but no second rule. The global is set back to null after release
    // because the record is a local.
    record.SetKeyFrames(&frames);
    GameData::ghost_record = &record;
    GameData::drive_againt_ghost = true;
    rig.Load();
    EXPECT_EQ(2u, rig.race->cars->length);
    EXPECT_TRUE((*rig.race->cars)[1]->is_ghost);
    EXPECT_EQ(1u, rig.race->race_rules->length);
    rig.race->OnRelease();
    GameData::ghost_record = nullptr;
}

TEST_P(RaceLoading, TheBrakeTestLendsManualGearsUntilRelease) {
    // For every type and setting, the brake test (type 2) turns manual gears on while loaded and
    // uses one lap. After OnRelease the player's own setting is back. Types 0 and 1 leave the
    // setting untouched.
    for (int type : {2, 0, 1}) {
        for (bool manual : {false, true}) {
            GameData::race_type = static_cast<signed char>(type);
            GameData::manual_gear_change = manual;
            rig.Load();
            EXPECT_EQ(type == 2 || manual, GameData::manual_gear_change) << type;
            if (type == 2) {
                EXPECT_EQ(1, rig.race->lap_count);
            }
            rig.race->OnRelease();
            EXPECT_EQ(manual, GameData::manual_gear_change) << type;
        }
    }
}

// A slalom race runs 20 frames of 33 ms and is released. Loading the standard race afterwards must
// again end in kIntro and reach racing after 20 more frames.
TEST_P(RaceLoading, ReleaseAndReloadStartAfresh) {
    GameData::race_type = 1;
    rig.Load();
    rig.StartRacing();
    for (int i = 0; i < 20; ++i) rig.Frame(33, true);
    rig.race->OnRelease();
    EXPECT_FALSE(rig.race->loaded);
    GameData::race_type = 0;
    rig.Load();
    EXPECT_TRUE(rig.race->loaded);
    EXPECT_EQ(MRace::kIntro, rig.race->status.a);
    rig.StartRacing();
    for (int i = 0; i < 20; ++i) rig.Frame(33, true);
    EXPECT_TRUE(rig.race->Has(MRace::kRacing));
}

TEST_P(RaceLoading, SuspendWhileLoadingOrRacingPausesSafely) {
    GameData::race_type = 0;
    MRace& race = *rig.race;
    race.OnInitialize();
    race.OnInitialize();
    // Two calls reach stage 98, where neither cars nor the pause overlay exist yet. The suspend
    // sets kPaused alone, and saved_status stays 0 because nothing was running.
    race.OnSuspend();  // stage 98: no cars, no overlay yet
    EXPECT_EQ(MRace::kPaused, race.status.a);
    EXPECT_EQ(0u, race.saved_status.a);
    race.OnResume();
    rig.Load();
    // The reset at the end of loading writes the status anew.
    EXPECT_EQ(MRace::kIntro, race.status.a);
    rig.StartRacing();
    // A suspend while racing saves kRacing and opens the pause overlay on its main list, entering
    // and fading in.
    race.OnSuspend();
    EXPECT_EQ(MRace::kPaused, race.status.a);
    EXPECT_EQ(MRace::kRacing, race.saved_status.a);
    EXPECT_EQ(MenuIngamePause::PAUSE_LIST_MAIN | MenuIngamePause::PAUSE_ENTERING | MenuIngamePause::PAUSE_FADE_IN,
              race.pause_overlay->status());
    race.OnResume();  // already paused: only the controls let go
    EXPECT_EQ(MRace::kPaused, race.status.a);
    // Results on screen: a suspend changes nothing.
    race.SetStatus(MRace::kFinished | MRace::kResults);
    race.OnSuspend();
    EXPECT_EQ(MRace::kFinished | MRace::kResults, race.status.a);
}

// A data folder without the race's files: the level, meshes, images and font.
class RaceWithoutData : public ::testing::TestWithParam<Pipeline> {
protected:
    testing_support::TempDir empty;
    // The rig runs on 320 x 480 with screen setting 2, the one the hint-box test names Large, and
    // uses the empty temporary folder as its data path.
    RaceRig rig{GetParam(), 320, 480, 2, empty.path()};
};

TEST_P(RaceWithoutData, MissingFilesLeaveEmptyPiecesAndTheRaceRuns) {
    ASSERT_TRUE(rig.ready());
    GameData::race_type = 0;
    rig.Load();
    MRace& race = *rig.race;
    EXPECT_TRUE(race.loaded);
    EXPECT_EQ(0, race.level->getWidth());
    EXPECT_EQ(0, race.level->getTrackSpline()->getCPCount());
    rig.StartRacing();
    // Sixty frames of 33 ms; the second argument is true on frames 0, 10, 20, 30, 40 and 50, six
    // times in all.
    for (int i = 0; i < 60; ++i) rig.Frame(33, i % 10 == 0);
    EXPECT_TRUE(race.Has(MRace::kRacing));
    EXPECT_GT(race.race_steps, 0);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RaceWithoutData, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

INSTANTIATE_TEST_SUITE_P(Pipelines, RaceLoading, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

// The view range without a context: only the first loading stage runs.
TEST(RaceViewRange, RenderQualityGivesTilesAndFarPlane) {
    testing_support::ScopedGameData state;
    // Qualities 0 and 2 share the smallest range of 4 tiles and 12288; 5 and 6 share the largest
    // of 10 tiles and 36864.
    struct Row {
        int quality, tiles;
        float far;
    } const rows[] = {{0, 4, 12288}, {2, 4, 12288}, {3, 6, 20480}, {4, 9, 32768}, {5, 10, 36864}, {6, 10, 36864}};
    for (Row const& r : rows) {
        GameData::renderQuality = r.quality;
        MRace race;
        // On its own, the first stage returns 99 and already sets the race's tile count and the
        // global far clipping plane. Each row uses a fresh MRace and releases it.
        EXPECT_EQ(99, race.OnInitialize());
        EXPECT_EQ(r.tiles, race.view_tiles) << r.quality;
        EXPECT_FLOAT_EQ(r.far, GameData::far_clipping_plane) << r.quality;
        race.OnRelease();
    }
}

}  // namespace
