// The game's own sound project, and the service playing it on the loopback device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FModSound.h"
#include "GameSoundData.h"
#include "TempDir.h"
#include "audio/OpenALEventSystem.h"

namespace {

using testing_support::TempDir;

// Linear search returning the first event with the id, or nullptr, which the caller must check.
const audio::EventDef* Find(const audio::ProjectData& p, int id) {
    for (const audio::EventDef& e : p.events)
        if (e.id == id) return &e;
    return nullptr;
}

TEST(GameSoundProject, HoldsEveryIdTheGameAddresses) {
    const audio::ProjectData p = tools::GameSoundProject();
    struct Expect {
        std::vector<int> ids;
        const char* category;
        std::size_t parameters;
        bool positional;
    };
    // Each row gives the category, parameter count and positional flag that every listed id must
    // have; id 4 is absent from every row.
    const Expect table[] = {
        {{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}, "sfx", 0, false},
        {{12, 15}, "sfx", 1, false},
        {{13, 22}, "sfx", 2, true},
        {{23}, "sfx", 1, true},
        {{24, 29}, "sfx", 2, false},
        {{25, 26, 27, 28, 30}, "sfx", 2, true},
        {{38}, "sfx", 0, true},
        {{32, 36, 40, 41, 43, 44}, "sfx", 4, true},  // engine loops
        {{33, 37, 39, 42, 45, 48}, "sfx", 0, false},  // engine starts
        {{34, 35, 46, 47, 49, 50}, "sfx", 0, true},   // gear sounds
        {{51, 52}, "music", 0, false},
    };
    for (const Expect& row : table) {
        for (int id : row.ids) {
            const audio::EventDef* e = Find(p, id);
            ASSERT_TRUE(e) << id;
            EXPECT_EQ(row.category, e->category) << id;
            EXPECT_EQ(row.parameters, e->parameters.size()) << id;
            EXPECT_EQ(row.positional, e->positional) << id;
            // stop(id, false) in the race means at once: only music fades.
            EXPECT_EQ(row.category == std::string("music"), e->fadeoutMs > 0) << id;
        }
    }
    // Played every frame while shifting: they must run on, not start over.
    for (int id : {35, 46, 47, 50})
        EXPECT_EQ(audio::RetriggerRule::IgnoreWhilePlaying, Find(p, id)->retrigger) << id;
    // Both music events must loop, and the two reverbs must come in this order.
    EXPECT_TRUE(Find(p, 51)->loop && Find(p, 52)->loop);
    ASSERT_EQ(2u, p.reverbs.size());
    EXPECT_EQ("tunnel", p.reverbs[0].name);
    EXPECT_EQ("cockpit", p.reverbs[1].name);
}

class GameSoundOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The generated data goes into a fresh temporary folder, and VELMIRA_DATA points init at
        // it only for that call.
        std::filesystem::create_directories(dir.file("sound"));
        ASSERT_TRUE(tools::WriteGameSoundData(dir.file("sound")));
        setenv("VELMIRA_DATA", dir.path().c_str(), 1);
        testing::internal::CaptureStderr();
        sound.init();
        const std::string reported = testing::internal::GetCapturedStderr();
        unsetenv("VELMIRA_DATA");
        ASSERT_TRUE(sound.project);
        // The generated project has every category the service asks for: init reports nothing.
        EXPECT_EQ("", reported);
        // Each category handle must be valid, or later category switches would act on nothing.
        for (const audio::EventCategory& c : sound.categories) EXPECT_TRUE(c);
    }
    // Renders frames stereo frames (two floats each) from the loopback device and returns their
    // RMS level; 4410 frames at 44100 Hz is a tenth of a second.
    double heard(int frames = 4410) {
        std::vector<float> out(std::size_t(frames) * 2);
        // The cast holds because the kit is built on the OpenAL loopback output.
        EXPECT_EQ(audio::OK, static_cast<audio::OpenALEventSystem&>(*sound.eventSystem).renderSamples(out.data(), frames));
        double sum = 0.0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    }

    TempDir dir;
    audio::OpenALKit kit{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    FModSound sound{kit};
};

TEST_F(GameSoundOnLoopback, MusicPlaysFadesAndFollowsItsSwitch) {
    EXPECT_LT(heard(), 1e-6);
    sound.play(51, nullptr, nullptr);
    EXPECT_GT(heard(), 0.01);
    EXPECT_TRUE(sound.isPlaying(51));
    sound.enableCategory(1, false);
    // One block is rendered and thrown away, and the silence check then reads the next tenth of a
    // second.
    heard();
    EXPECT_LT(heard(), 1e-6);
    sound.enableCategory(1, true);
    EXPECT_GT(heard(), 0.01);
    sound.stop(51, false);  // music fades over half a second
    // A tenth of a second after the stop, the fading music is still above 1e-4; a further full
    // second brings it below 1e-6.
    EXPECT_GT(heard(), 1e-4);
    heard(44100);
    EXPECT_LT(heard(), 1e-6);
}

TEST_F(GameSoundOnLoopback, EngineLoopTakesItsParametersAndAnUnknownIdIsReported) {
    FModSound::Vector at{400.0f, 0.0f, 0.0f};
    sound.setSoundVolume(43, 0.5f);
    sound.play(43, &at, nullptr);
    // Event 43 is an engine loop with four parameters, so indices 0 and 3 are its first and last.
    sound.setParamValue(0, 43, 8000.0f);
    sound.setParamValue(3, 43, 1.0f);
    EXPECT_GT(heard(), 0.01);
    EXPECT_TRUE(sound.isPlaying(43));
    testing::internal::CaptureStderr();
    sound.play(4, nullptr, nullptr);
    // Index 4 is one past the four parameters of event 43, giving error 12; id 4 is in no row of
    // the project, giving error 7.
    sound.setParamValue(4, 43, 1.0f);
    EXPECT_EQ("FMOD error! (7) The project holds no event with that id.\n"
              "FMOD error! (12) The event has no parameter at that index.\n",
              testing::internal::GetCapturedStderr());
    sound.stop(43, false);  // car sounds stop at once
    heard();
    EXPECT_LT(heard(), 1e-6);
}

}  // namespace
