/*
 * Tests the game's start-up. First come the plain helpers for layout width, loading-disc frame and
 * missing start-up data. Then comes the full start on a real GL context through the StartUpTest
 * fixture. The fixture writes the start-up data into the bundle root and points GameData::soundKit
 * at a recording FakeKit before anything starts. Start builds the engine and runs
 * OnCreateApplication; RunUntilLoaded then feeds frames until the manager is running. The tests
 * check modules, resources, the order of the kit's calls, framebuffer pixels and the save written
 * at shut-down.
 */
#include "StartUp.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FileRoots.h"
#include "GLEngine.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "GameText.h"
#include "LangFileWriter.h"
#include "Menu/ModMenu.h"
#include "PaintCanvas.h"
#include "Race/MRace.h"
#include "Resource.h"
#include "SaveFile.h"
#include "Showroom/ModCarConfig.h"
#include "StartUpData.h"
#include "audio/FakeEventSystem.h"

namespace {

using testing_support::FileRoots;
using testing_support::GLEngine;
using testing_support::Pipeline;

TEST(StartUpLayout, WidthDecidesFlagsAndScale) {
    testing_support::ScopedGameData state;
    struct Case {
        int width;
        bool high;
        int sf;
    };
    for (Case c : {Case{1024, true, 2}, Case{960, true, 2}, Case{480, false, 1}}) {
        // sf is reset before each case, so the 480 case cannot pass on a scale left over from the
        // case before it.
        GameData::sf = 1;
        SetLayoutFromWidth(c.width);
        EXPECT_EQ(GameData::isRetinaDisplay, c.high) << c.width;
        EXPECT_EQ(GameData::isIPAD, c.high) << c.width;
        EXPECT_EQ(GameData::sf, c.sf) << c.width;
    }
}

TEST(StartUpLayout, DiscFrameStaysOnTheDisc) {
    struct Case {
        int progress;
        short frame;
    };
    // Frames run from 0 at progress 100 down to 7 at 0; 50 gives 3 and 1 gives 6. -1 shares frame
    // 0 with 100, lower values such as -5 give 7, and 250 gives 0.
    for (Case c : {Case{-1, 0}, Case{100, 0}, Case{50, 3}, Case{1, 6}, Case{0, 7}, Case{42, 4}, Case{-5, 7},
                   Case{-1000, 7}, Case{250, 0}})
        EXPECT_EQ(LoadingDiscFrame(c.progress), c.frame) << c.progress;
}

TEST(StartUpData, AMissingFileIsNamed) {
    testing_support::TempDir folder;
    // In an empty folder the 2D texture atlas is named first, and an empty string means nothing is
    // missing. With true the check also covers gb.lang, which it names once that file is removed.
    EXPECT_EQ(MissingStartUpFile(folder.path(), false), "data/textures/tex_2d_ingame.svi");
    ASSERT_TRUE(tools::WriteStartUpData(folder.path()));
    EXPECT_EQ(MissingStartUpFile(folder.path(), false), "");
    EXPECT_EQ(MissingStartUpFile(folder.path(), true), "");
    std::filesystem::remove(folder.file("gb.lang"));
    EXPECT_EQ(MissingStartUpFile(folder.path(), true), "gb.lang");
}

// The game started on a real context over the start-up data, a save file and a
// recording audio kit.
class StartUpTest : public ::testing::Test {
protected:
    // The data is written before any engine exists, and the kit is hooked in here so that even the
    // first sound calls are recorded.
    StartUpTest() {
        tools::WriteStartUpData(roots.BundlePath(""));
        GameData::soundKit = &kit;
    }
    // Clears the globals the game sets so the next test starts fresh. The body runs before the
    // members are destroyed, so an engine still held in gl is deleted after soundKit is already
    // null, and before kit itself goes.
    ~StartUpTest() override {
        GameData::soundKit = nullptr;
        SelvaEngine::Engine::vfc = false;
        ModMenu::isFirstStart = true;
    }

    // Sets up a 320 by 480 point view at the given scale; Manager() can be used only after this.
    void Start(Pipeline pipeline = Pipeline::ES2, int scale = 2) {
        gl.reset(new GLEngine(pipeline, 320, 480, scale));
        ASSERT_TRUE(gl->ready);
        gl->engine->Initialize(OnCreateApplication);
        gl->engine->SetOnDestroyApp(OnDestroyApplication);
    }
    SelvaEngine::ApplicationManager& Manager() { return *gl->engine->manager; }
    // Frames until the current module runs.
    void RunUntilLoaded() {
        // Runs at most 300 frames, 16 ms apart from time 1000, so a load that never finishes ends
        // the loop instead of hanging.
        for (int i = 0; i < 300 && Manager().state != SelvaEngine::ApplicationManager::StateRunning; ++i) {
            time += 16;
            Manager().OnUpdate(time);
        }
    }
    // Returns the recorded calls that begin with prefix, in the order they were recorded.
    std::vector<std::string> Calls(char const* prefix) const {
        std::vector<std::string> out;
        for (std::string const& c : kit.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Where in the kit's record a line stands, -1 when absent.
    int Position(std::string const& line) const {
        auto it = std::find(kit.calls.begin(), kit.calls.end(), line);
        return it == kit.calls.end() ? -1 : static_cast<int>(it - kit.calls.begin());
    }

    audio::FakeKit kit;
    FileRoots roots;
    testing_support::ScopedGameData state;
    std::unique_ptr<GLEngine> gl;
    long long time = 1000;
};

TEST_F(StartUpTest, BuildsTheGameAndShowsTheMenu) {
    GameData::soundKit = &kit;
    {
        // A save file of an earlier run: its volumes and switches come back.
        GameData::initialize();
        // These values are written to the save, then the state is reset and the record is cleared,
        // so they can come back only from the file and only start-up calls remain recorded.
        GameData::volumeMusic = 30.0f;
        GameData::volumeFx = 80.0f;
        GameData::difficulty = 3;
        RecordStoreWrite();
        testing_support::ResetGameData();
        kit.calls.clear();
    }
    Start();
    EXPECT_TRUE(GameData::isRetinaDisplay);
    EXPECT_EQ(GameData::sf, 2);
    // Resource count for the ES2 pipeline at scale 2; the ES1 start at scale 1 registers 1040.
    EXPECT_EQ(Manager().canvas->resources.length, 1096u);
    ASSERT_EQ(Manager().modules.length, 3u);
    EXPECT_NE(dynamic_cast<MRace*>(Manager().modules[0]), nullptr);
    EXPECT_NE(dynamic_cast<ModCarConfig*>(Manager().modules[1]), nullptr);
    EXPECT_NE(dynamic_cast<ModMenu*>(Manager().modules[2]), nullptr);
    EXPECT_EQ(Manager().moduleIds[2], 2u);
    EXPECT_NE(Manager().GetApplicationData(), nullptr);
    EXPECT_EQ(Manager().loadingCallback, &loadingScreen);
    EXPECT_NE(Manager().canvas->FindResource(888)->handle, -1);  // font 888 is loaded at once
    EXPECT_TRUE(SelvaEngine::Engine::vfc);
    EXPECT_EQ(GameData::difficulty, 3);
    EXPECT_GE(GameData::current_brand, 0);
    EXPECT_LE(GameData::current_brand, 5);
    // The sound project loads first; the saved volumes are the last word.
    int const load = Position("load " + roots.BundlePath("sound/FMOD_Zelt_Dorid_Velmira.fev"));
    EXPECT_GE(load, 0);
    // Music volume 30 reaches the kit as 0.3 and effects 80 as 0.8. The last three volume calls
    // must be master, music and effects in that order, so nothing comes after the saved values.
    EXPECT_LT(load, Position("setVolume music 0.3"));
    std::vector<std::string> const volumes = Calls("setVolume ");
    ASSERT_GE(volumes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(volumes.end() - 3, volumes.end()),
              (std::vector<std::string>{"setVolume master 1", "setVolume music 0.3", "setVolume sfx 0.8"}));

    RunUntilLoaded();
    EXPECT_EQ(Manager().GetCurrentApplicationModule(), 2u);
    EXPECT_EQ(Manager().currentModule, Manager().modules[2]);
    EXPECT_EQ(Manager().state, SelvaEngine::ApplicationManager::StateRunning);
}

TEST_F(StartUpTest, TheSlowestDevicesStartOnTheFixedPipelineAndTheSmallScreen) {
    testing_support::ScopedEnv device("VELMIRA_DEVICE", "iPod2,1");
    // identifyDevice prints to stdout, and capturing the output keeps the test quiet.
    testing::internal::CaptureStdout();
    GameData::identifyDevice();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GameData::use_opengl_es2, 0);
    Start(Pipeline::ES1, 1);
    EXPECT_FALSE(GameData::isRetinaDisplay);
    EXPECT_EQ(GameData::sf, 1);
    EXPECT_EQ(Manager().canvas->resources.length, 1040u);
    RunUntilLoaded();
    EXPECT_EQ(Manager().GetCurrentApplicationModule(), 2u);
    // The loading screen draws from the small atlases.
    loadingScreen(Manager().canvas, 50, nullptr);
    gl->engine->PreUpdate();
    unsigned char background[4];
    tools::RegionColour(1, 33, background);
    unsigned int const centre = gl->ViewPixel(160, 240);
    // ViewPixel is compared with its low byte dropped, so the background's red, green and blue
    // must sit in its top three bytes.
    EXPECT_EQ(centre >> 8, (unsigned(background[0]) << 16) | (unsigned(background[1]) << 8) | background[2]);
}

// Where the pixels of one colour lie on the portrait view framebuffer: their centre.
struct Spot {
    int count = 0;
    double x = 0, y = 0;
};

// Reads back the whole view, pointWidth by pointHeight each times scale, and averages the
// positions of the pixels whose first three bytes match rgba; alpha is ignored. If nothing
// matches, count stays 0 and the centre stays at (0, 0).
Spot FindColour(GLEngine& gl, unsigned char const* rgba) {
    gl.engine->PreUpdate();
    int const w = gl.layer.pointWidth * gl.layer.scale;
    int const h = gl.layer.pointHeight * gl.layer.scale;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    gl.engine->ReadViewPixels(0, 0, w, h, pixels.data());
    Spot s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char const* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            if (std::memcmp(p, rgba, 3) != 0) continue;
            ++s.count;
            s.x += x;
            s.y += y;
        }
    }
    if (s.count) {
        s.x /= s.count;
        s.y /= s.count;
    }
    return s;
}

TEST_F(StartUpTest, TheLoadingScreenMovesTheMarkRoundTheDisc) {
    Start();
    unsigned char background[4], disc[4], mark[4];
    tools::RegionColour(1, 33, background);
    tools::RegionColour(1, 11, disc);
    tools::RegionColour(1, 12, mark);
    auto markAt = [&](int progress) {
        loadingScreen(Manager().canvas, progress, nullptr);
        EXPECT_GT(FindColour(*gl, background).count, 1000) << progress;
        EXPECT_GT(FindColour(*gl, disc).count, 100) << progress;
        Spot const s = FindColour(*gl, mark);
        EXPECT_GT(s.count, 50) << progress;
        return s;
    };
    // Frames 0, 4 and 7 of the disc: 0 at the top, 4 at the bottom, 7 up on the left.
    Spot const first = markAt(-1);
    Spot const done = markAt(100);
    Spot const half = markAt(42);
    Spot const last = markAt(0);
    Spot const beyond = markAt(-20);
    // Progress -1 and 100 both give frame 0, so the mark must land on the same spot.
    EXPECT_NEAR(done.x, first.x, 0.01);
    EXPECT_NEAR(done.y, first.y, 0.01);
    // Sorts the absolute offsets so the check holds whichever axis the mark moves along; between
    // frames 0 and 4 it should move along one axis only.
    auto deltas = [](Spot const& a, Spot const& b) {
        double d[2] = {std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
        std::sort(d, d + 2);
        return std::vector<double>{d[0], d[1]};
    };
    std::vector<double> const down = deltas(first, half);
    EXPECT_NEAR(down[0], 0.0, 1.0);
    EXPECT_NEAR(down[1], 266 - 21, 1.0);
    std::vector<double> const toLast = deltas(first, last);
    EXPECT_NEAR(toLast[0], 63 - 21, 1.0);
    EXPECT_NEAR(toLast[1], 142 - 51, 1.0);
    EXPECT_NEAR(beyond.x, last.x, 0.01);
    EXPECT_NEAR(beyond.y, last.y, 0.01);
}

// Arabic texts stay in logical order; with Arabic as the user's language the
// font drawer turns them.
TEST_F(StartUpTest, ArabicTurnsTheTextDirection) {
    // ar.lang and LANGUAGE are set before the game starts, so start-up picks Arabic on its own.
    ASSERT_TRUE(tools::WriteLangFile(roots.BundlePath("ar.lang"), std::vector<std::string>(219, "x")));
    testing_support::ScopedEnv language("LANGUAGE", "ar");
    Start();
    EXPECT_EQ(GameText::getLanguage(), 9);
    EXPECT_EQ(Manager().canvas->textForward, 0);
}

struct ShutDown {
    char const* name;
    unsigned int module;  // 0 race, 1 showroom, 2 menu
    bool shell;  // the shell's end (module, sound, game state first) or only the engine's deletion
};

class StartUpShutDown : public StartUpTest, public ::testing::WithParamInterface<ShutDown> {};

// Each case switches to one module, lets it load and sets a time-trial record before ending. With
// shell false, only the engine's deletion in gl.reset runs. Both ways must null the sound and the
// records, leave a 236-byte save holding 71234, and make release the kit's last call.
TEST_P(StartUpShutDown, EndsCleanlyFromEveryModule) {
    ShutDown const p = GetParam();
    Start();
    RunUntilLoaded();
    Manager().SetCurrentApplicationModule(p.module);
    RunUntilLoaded();
    ASSERT_EQ(Manager().currentModule, Manager().modules[p.module]);
    if (p.module == 0) GameData::race_type = 0;
    GameData::time_trial_record[4] = 71234;

    testing::internal::CaptureStdout();
    if (p.shell) TerminateGame(gl->engine.get());
    gl.reset();
    std::string const printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(GameData::sound, nullptr);
    EXPECT_EQ(GameData::time_trial_record, nullptr);
    // The save file holds the last state.
    std::string const saved = FileRoots::Get(roots.WritablePath("velmira_gd"));
    ASSERT_EQ(saved.size(), 236u);
    int record = 0;
    // Copies out the four bytes at offset 88 + 4*24 = 184 of the save.
    std::memcpy(&record, &saved[88 + 4 * 24], 4);
    EXPECT_EQ(record, 71234);
    // Nothing reached the sound service after it was released.
    int const released = Position("release");
    ASSERT_GE(released, 0);
    EXPECT_EQ(released, static_cast<int>(kit.calls.size()) - 1) << kit.calls.back();
    if (p.module == 0) {
        // The race let go of its sounds while the service was there.
        int const reverbOff = Position("setReverbProperties off");
        EXPECT_GE(reverbOff, 0);
        EXPECT_LT(reverbOff, released);
    }
    // Every later save attempt is refused, and says so.
    EXPECT_NE(printed.find("ATTENTION: Records are NULL! No saving.."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modules, StartUpShutDown,
                         ::testing::Values(ShutDown{"ShellEndInRace", 0, true}, ShutDown{"ShellEndInShowroom", 1, true},
                                           ShutDown{"ShellEndInMenu", 2, true}, ShutDown{"EngineDeletionInRace", 0, false},
                                           ShutDown{"EngineDeletionInShowroom", 1, false},
                                           ShutDown{"EngineDeletionInMenu", 2, false}),
                         testing_support::CaseName<ShutDown>);

}  // namespace
