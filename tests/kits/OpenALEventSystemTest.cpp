// The OpenAL event system on the loopback device: what a listener would hear,
// rendered into memory.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "SoundProjectWriter.h"
#include "TempDir.h"
#include "WaveWriter.h"
#include "audio/OpenALEventSystem.h"
#include "audio/ReverbPresets.h"

namespace {

using testing_support::TempDir;

// Rate of the wave files and of the loopback device; kTenth is 4410 frames, a tenth of a second.
constexpr int kRate = 44100;
constexpr int kTenth = kRate / 10;

// System ids of the events SetUp writes into the project.
enum : int {
    kTone = 1,       // looping sine, 2D
    kPlaced = 2,     // looping sine, 3D
    kBurst = 3,      // 50 ms of noise, once
    kCurved = 4,     // looping sine; parameter 0 gain 1 -> 0.25, parameter 1 pitch 1 -> 2
    kStealing = 5,   // one instance, steals the oldest
    kLimited = 6,    // one instance, steals none
    kMusic = 7,      // looping sine in music, 200 ms fade-out
    kMissing = 8,    // sample not there
    kEscaping = 9,   // sample path leaves the folder
    kOnceRestart = 10,  // one second of sine, once
    kOnceIgnore = 11,   // the same, ignored while it plays
    kEngine = 12,    // looping sine in "engines" below sfx
};

// RMS of one channel of interleaved stereo; it gives 0 for an empty buffer instead of dividing by
// zero, and a trailing odd sample is ignored.
double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0.0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return frames ? std::sqrt(sum / double(frames)) : 0.0;
}
// The louder channel's RMS, so the level checks do not depend on how a 2D event is panned.
double Rms(const std::vector<float>& stereo) { return std::max(Rms(stereo, 0), Rms(stereo, 1)); }

// Counts sign changes in the left channel only (even indices); for a sine the count grows with its
// frequency, so a ratio of two counts gives the ratio of two pitches.
int ZeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0.0f) != (stereo[i] < 0.0f);
    return n;
}

// Each test gets a fresh temporary folder with a sine and a noise-burst sample, a project of
// twelve events, three categories and one reverb, and a system whose loopback output is mixed only
// when render is called.
class LoopbackEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tools::WriteWaveFile(dir.file("tone.wav"), tools::SineWave(441.0f, 1.0f, kRate, 0.5f), 1, kRate));
        ASSERT_TRUE(tools::WriteWaveFile(dir.file("burst.wav"), tools::NoiseBurst(0.05f, kRate, 0.8f, 7), 1, kRate));
        audio::ProjectData p;
        // "engines" names "sfx" as its parent, so an engine event is scaled by engines, sfx and
        // master, which the category volume test walks through.
        p.categories = {{1, "music", "", 1.0f}, {2, "sfx", "", 1.0f}, {3, "engines", "sfx", 1.0f}};
        audio::ReverbDef hall;
        hall.name = "hall";
        audio::ReverbPresetByName("CONCERTHALL", &hall.properties);
        p.reverbs = {hall};
        // The returned reference points into p.events and is only good until the next push_back,
        // so each caller finishes with it before the next add.
        auto add = [&](int id, const char* sample, bool loop) -> audio::EventDef& {
            audio::EventDef e;
            e.id = id;
            e.category = "sfx";
            e.group = "main";
            e.sample = sample;
            e.loop = loop;
            p.events.push_back(e);
            return p.events.back();
        };
        add(kTone, "tone.wav", true);
        add(kPlaced, "tone.wav", true).positional = true;
        add(kBurst, "burst.wav", false);
        audio::EventDef& curved = add(kCurved, "tone.wav", true);
        curved.parameters = {{0, "g", 0.0f, 1.0f, 0.0f, {{audio::CurveTarget::Gain, {{0.0f, 1.0f}, {1.0f, 0.25f}}}}},
                             {1, "p", 0.0f, 1.0f, 0.0f, {{audio::CurveTarget::Pitch, {{0.0f, 1.0f}, {1.0f, 2.0f}}}}}};
        add(kStealing, "tone.wav", true);
        add(kLimited, "tone.wav", true).steal = audio::StealRule::None;
        audio::EventDef& music = add(kMusic, "tone.wav", true);
        music.category = "music";
        music.fadeoutMs = 200;
        add(kMissing, "missing.wav", false);
        // The path climbs out of the project folder; creating an instance of this event must fail
        // with ERR_PATH_UNSAFE.
        add(kEscaping, "../tone.wav", false);
        add(kOnceRestart, "tone.wav", false);
        add(kOnceIgnore, "tone.wav", false).retrigger = audio::RetriggerRule::IgnoreWhilePlaying;
        add(kEngine, "tone.wav", true).category = "engines";
        ASSERT_TRUE(tools::WriteSoundProject(p, dir.file("project.fev")));

        audio::OpenALOptions options;
        options.output = audio::OpenALOptions::Output::Loopback;
        options.loopbackRate = kRate;
        system.reset(new audio::OpenALEventSystem(options));
        ASSERT_EQ(audio::OK, system->init(32, audio::INIT_3D_RIGHTHANDED, 0, nullptr));
        ASSERT_EQ(audio::OK, system->load(dir.file("project.fev").c_str()));
    }

    // Each call advances the mixer by exactly `frames` frames of interleaved stereo, so time in
    // these tests passes only as audio is rendered.
    std::vector<float> render(int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_EQ(audio::OK, system->renderSamples(out.data(), frames));
        return out;
    }
    // What is heard once a change has settled in the mixer.
    double settledRms() {
        // The first tenth is thrown away so that a ramp or fade begun by the last change has
        // finished before the second tenth is measured.
        render(kTenth);
        return Rms(render(kTenth));
    }
    // The handle is returned even when a step fails, so the caller's later checks still run and
    // report.
    audio::Event start(int id) {
        audio::Event e;
        EXPECT_EQ(audio::OK, system->getEventBySystemID(id, audio::EVENT_DEFAULT, &e));
        EXPECT_EQ(audio::OK, e.start());
        return e;
    }
    unsigned state(const audio::Event& e) {
        // Starts at 0xFF so that a failing getState cannot pass for the stopped state 0.
        unsigned s = 0xFF;
        EXPECT_EQ(audio::OK, e.getState(&s));
        return s;
    }
    audio::EventCategory category(const char* name) {
        audio::EventCategory c;
        EXPECT_EQ(audio::OK, system->getCategory(name, &c));
        return c;
    }

    TempDir dir;
    std::unique_ptr<audio::OpenALEventSystem> system;
};

TEST_F(LoopbackEvents, PlayingEventIsHeardAndStoppedOneIsSilent) {
    EXPECT_LT(Rms(render(kTenth)), 1e-6);
    const audio::Event e = start(kTone);
    EXPECT_GT(Rms(render(kTenth)), 0.05);
    // A started looping event is both playing and has channels active; after an immediate stop its
    // state is 0.
    EXPECT_EQ(audio::EVENT_STATE_PLAYING | audio::EVENT_STATE_CHANNELSACTIVE, state(e));
    ASSERT_EQ(audio::OK, e.stop(true));
    EXPECT_LT(settledRms(), 1e-6);
    EXPECT_EQ(0u, state(e));
}

TEST_F(LoopbackEvents, CategoryVolumeScalesAmplitudeDownTheTree) {
    for (const char* name : {"master", "sfx", "engines"}) {
        const audio::Event e = start(kEngine);
        const double full = settledRms();
        // A ratio of 0.5 at each level shows that master, sfx and engines all reach the engine
        // event; the volume is put back to 1 before the next level so the halvings do not add up.
        ASSERT_EQ(audio::OK, category(name).setVolume(0.5f));
        EXPECT_NEAR(0.5, settledRms() / full, 0.02) << name;
        ASSERT_EQ(audio::OK, category(name).setVolume(1.0f));
        e.stop(true);
    }
    // Music has nothing to do with an effect.
    start(kTone);
    const double full = settledRms();
    // Muting music must leave the sfx tone within 2% of its level.
    ASSERT_EQ(audio::OK, category("music").setVolume(0.0f));
    EXPECT_NEAR(full, settledRms(), full * 0.02);
}

TEST_F(LoopbackEvents, EventToTheRightIsLouderInTheRightChannel) {
    const audio::Event e = start(kPlaced);
    const struct {
        float x;
        int louder;
    } cases[] = {{1.0f, 1}, {-1.0f, 0}};
    for (const auto& c : cases) {
        const audio::Vector3 at = {c.x, 0.0f, 0.0f};
        ASSERT_EQ(audio::OK, e.set3DAttributes(&at, nullptr, nullptr));
        render(kTenth);
        const std::vector<float> out = render(kTenth);
        // With the listener at its defaults, a source at x = +1 must be over three times louder in
        // the right channel (1), and at x = -1 in the left.
        EXPECT_GT(Rms(out, c.louder), 3.0 * Rms(out, 1 - c.louder)) << c.x;
    }
}

TEST_F(LoopbackEvents, ListenerTurnedAroundSwapsTheSides) {
    const audio::Event e = start(kPlaced);
    const audio::Vector3 at = {1.0f, 0.0f, 0.0f}, back = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(audio::OK, e.set3DAttributes(&at, nullptr, nullptr));
    // Passing `back` as the listener's fourth attribute turns the listener around, so the source
    // at x = +1 must now be louder on the left (channel 0).
    ASSERT_EQ(audio::OK, system->set3DListenerAttributes(0, nullptr, nullptr, &back, nullptr));
    render(kTenth);
    const std::vector<float> out = render(kTenth);
    EXPECT_GT(Rms(out, 0), 3.0 * Rms(out, 1));
}

TEST_F(LoopbackEvents, ReverbPresetLeavesATailAndOffRemovesIt) {
    audio::ReverbProperties hall{};
    // Index 0 is the project's only reverb, the hall written in SetUp.
    ASSERT_EQ(audio::OK, system->getReverbPresetByIndex(0, &hall, nullptr));
    const struct {
        const audio::ReverbProperties* reverb;
        bool tail;
    } cases[] = {{&audio::PRESET_OFF, false}, {&hall, true}, {&audio::PRESET_OFF, false}};
    // Off, hall, off: each case waits a second for the last tail, plays the 50 ms burst, skips 100
    // ms and measures the next 100 ms, so only the hall leaves sound above 1e-3.
    for (const auto& c : cases) {
        ASSERT_EQ(audio::OK, system->setReverbProperties(c.reverb));
        render(kRate);  // the last tail dies away
        start(kBurst);
        render(kTenth);  // the 50 ms burst is over
        const double tail = Rms(render(kTenth));
        if (c.tail) {
            EXPECT_GT(tail, 1e-3);
        }
        else EXPECT_LT(tail, 1e-6);
    }
}

TEST_F(LoopbackEvents, ParameterCurvesDriveGainAndPitch) {
    const audio::Event e = start(kCurved);
    render(kTenth);
    const std::vector<float> before = render(kTenth);
    audio::EventParameter gain, pitch;
    ASSERT_EQ(audio::OK, e.getParameterByIndex(0, &gain));
    ASSERT_EQ(audio::OK, e.getParameterByIndex(1, &pitch));
    // Gain at its top value maps to 0.25 on the curve, a quarter of the amplitude measured before.
    ASSERT_EQ(audio::OK, gain.setValue(1.0f));
    EXPECT_NEAR(0.25, settledRms() / Rms(before), 0.02);
    ASSERT_EQ(audio::OK, pitch.setValue(5.0f));  // held to the range: 1, twice the pitch
    render(kTenth);
    // Twice the pitch gives twice as many zero crossings in the same number of frames, within 5%.
    EXPECT_NEAR(2.0, double(ZeroCrossings(render(kTenth))) / ZeroCrossings(before), 0.05);
    audio::EventParameter none;
    // Only two parameters are defined, so index 2 is not found.
    EXPECT_EQ(audio::ERR_PARAMETER_NOTFOUND, e.getParameterByIndex(2, &none));
}

TEST_F(LoopbackEvents, FreedAndStolenHandlesAnswerInvalidHandle) {
    // Freed: the instance and its parameters are gone, the group's sample with it.
    const audio::Event freed = start(kCurved);
    audio::EventParameter parameter;
    ASSERT_EQ(audio::OK, freed.getParameterByIndex(0, &parameter));
    audio::EventGroup group;
    ASSERT_EQ(audio::OK, freed.getParentGroup(&group));
    ASSERT_EQ(audio::OK, freed.stop(true));
    ASSERT_EQ(audio::OK, group.freeEventData(freed, true));
    unsigned s;
    audio::EventCategory c;
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, freed.getState(&s));
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, freed.getCategory(&c));
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, freed.start());
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, parameter.setValue(0.5f));
    // Freeing the same handle again reports an invalid handle too.
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, group.freeEventData(freed, true));

    // Stolen: a second instance of a one-instance event takes the first one's place.
    const audio::Event first = start(kStealing);
    const audio::Event second = start(kStealing);
    // Starting the one-instance event again makes the first handle invalid.
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, first.stop(true));
    EXPECT_EQ(audio::EVENT_STATE_PLAYING | audio::EVENT_STATE_CHANNELSACTIVE, state(second));

    // An event that steals nothing refuses the second instance.
    start(kLimited);
    audio::Event refused;
    EXPECT_EQ(audio::ERR_EVENT_FAILED, system->getEventBySystemID(kLimited, audio::EVENT_DEFAULT, &refused));
    // The failed lookup leaves the handle testing false.
    EXPECT_FALSE(refused);

    // Unloading ends every handle, categories and info-only events included.
    audio::Event info;
    ASSERT_EQ(audio::OK, system->getEventBySystemID(kTone, audio::EVENT_INFOONLY, &info));
    const audio::EventCategory sfx = category("sfx");
    ASSERT_EQ(audio::OK, system->unload());
    int index;
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, second.getState(&s));
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, info.getCategory(&c));
    EXPECT_EQ(audio::ERR_INVALID_HANDLE, sfx.getInfo(&index, nullptr));
    // Master still answers after unload, while sfx, which came from the project, does not.
    EXPECT_EQ(audio::OK, category("master").getInfo(&index, nullptr));
}

TEST_F(LoopbackEvents, StopWithoutImmediateFadesOutThenFallsSilent) {
    const audio::Event music = start(kMusic);
    const double full = settledRms();
    ASSERT_EQ(audio::OK, music.stop(false));
    // While fading, the event is no longer playing, but its channels are still active.
    EXPECT_EQ(audio::EVENT_STATE_CHANNELSACTIVE, state(music));
    const double fading = Rms(render(kTenth));
    // One tenth into the 200 ms fade, the level must lie between 20% and 90% of full.
    EXPECT_LT(fading, full * 0.9);
    EXPECT_GT(fading, full * 0.2);
    render(kTenth);
    // These three more tenths bring the time since the stop to 400 ms, well past the fade, so the
    // event must be silent and its state 0.
    EXPECT_LT(settledRms(), 1e-6);
    EXPECT_EQ(0u, state(music));
}

TEST_F(LoopbackEvents, CategoryStopAllEventsSilencesItsOwnOnly) {
    start(kMusic);
    const audio::Event effect = start(kEngine);
    // Stopping music must leave the engine event, under sfx, audible; stopping master then stops
    // it as well.
    ASSERT_EQ(audio::OK, category("music").stopAllEvents());
    const double sfxOnly = settledRms();
    EXPECT_GT(sfxOnly, 0.05);
    ASSERT_EQ(audio::OK, category("master").stopAllEvents());
    EXPECT_LT(settledRms(), 1e-6);
    EXPECT_EQ(0u, state(effect));
}

TEST_F(LoopbackEvents, RetriggerRuleDecidesWhetherStartBeginsAgain) {
    const struct {
        int id;
        bool stillPlaying;
    } cases[] = {{kOnceRestart, true}, {kOnceIgnore, false}};
    for (const auto& c : cases) {
        // The sample lasts one second: a restart at 0.6 s keeps the event playing at 1.1 s, while
        // an ignored start leaves the first play, which ended at 1.0 s.
        const audio::Event e = start(c.id);
        render(6 * kTenth);
        ASSERT_EQ(audio::OK, e.start());
        render(5 * kTenth);  // 1.1 s after the first start, 0.5 s after the second
        EXPECT_EQ(c.stillPlaying, (state(e) & audio::EVENT_STATE_PLAYING) != 0) << c.id;
        e.stop(true);
    }
}

TEST_F(LoopbackEvents, InfoOnlyEventHandsItsSettingsToNewInstances) {
    start(kTone).stop(true);
    audio::Event loud = start(kTone);
    const double full = settledRms();
    loud.stop(true);
    audio::Event info;
    ASSERT_EQ(audio::OK, system->getEventBySystemID(kTone, audio::EVENT_INFOONLY, &info));
    ASSERT_EQ(audio::OK, info.setVolume(0.5f));
    // An info-only handle holds settings but cannot be started.
    EXPECT_EQ(audio::ERR_EVENT_INFOONLY, info.start());
    start(kTone);
    // The new instance takes the half volume set on the info-only handle.
    EXPECT_NEAR(0.5, settledRms() / full, 0.02);
}

TEST_F(LoopbackEvents, BadSamplesAreReportedAndTheRestPlays) {
    audio::Event e;
    EXPECT_EQ(audio::ERR_FILE_NOTFOUND, system->getEventBySystemID(kMissing, audio::EVENT_DEFAULT, &e));
    EXPECT_EQ(audio::ERR_PATH_UNSAFE, system->getEventBySystemID(kEscaping, audio::EVENT_DEFAULT, &e));
    EXPECT_EQ(audio::ERR_EVENT_NOTFOUND, system->getEventBySystemID(99, audio::EVENT_DEFAULT, &e));
    // Known all the same: its category can be asked.
    ASSERT_EQ(audio::OK, system->getEventBySystemID(kEscaping, audio::EVENT_INFOONLY, &e));
    audio::EventCategory c;
    EXPECT_EQ(audio::OK, e.getCategory(&c));
    start(kTone);
    EXPECT_GT(settledRms(), 0.05);
}

TEST_F(LoopbackEvents, CategoryWalkEndsBelowMaster) {
    audio::EventCategory parent;
    // The parent of engines must report index 2, the id SetUp gives sfx; the walk then ends there,
    // and master has no parent either.
    EXPECT_EQ(audio::OK, category("engines").getParentCategory(&parent));
    int index = -1;
    ASSERT_EQ(audio::OK, parent.getInfo(&index, nullptr));
    EXPECT_EQ(2, index);
    EXPECT_NE(audio::OK, parent.getParentCategory(&parent));
    EXPECT_NE(audio::OK, category("master").getParentCategory(&parent));
}

TEST(OpenALDevice, FadesAndFinishedSoundsMoveOnWithoutUpdate) {
    TempDir dir;
    // A 0.1 s tone, so the one-shot ends on its own within the polling below.
    ASSERT_TRUE(tools::WriteWaveFile(dir.file("tone.wav"), tools::SineWave(441.0f, 0.1f, kRate, 0.5f), 1, kRate));
    audio::ProjectData p;
    p.categories = {{1, "music", "", 1.0f}};
    audio::EventDef music;
    music.id = 1;
    music.category = "music";
    music.sample = "tone.wav";
    music.loop = true;
    music.fadeoutMs = 100;
    audio::EventDef once = music;
    once.id = 2;
    once.loop = false;
    p.events = {music, once};
    ASSERT_TRUE(tools::WriteSoundProject(p, dir.file("p.fev")));

    audio::OpenALEventSystem system{audio::OpenALOptions()};  // the null output under test
    ASSERT_EQ(audio::OK, system.init(32, 0, 0, nullptr));
    ASSERT_EQ(audio::OK, system.load(dir.file("p.fev").c_str()));
    audio::Event loop, shot;
    ASSERT_EQ(audio::OK, system.getEventBySystemID(1, audio::EVENT_DEFAULT, &loop));
    ASSERT_EQ(audio::OK, system.getEventBySystemID(2, audio::EVENT_DEFAULT, &shot));
    ASSERT_EQ(audio::OK, loop.start());
    ASSERT_EQ(audio::OK, shot.start());
    ASSERT_EQ(audio::OK, loop.stop(false));
    unsigned loopState = 0xFF, shotState = 0xFF;
    // With no update calls, the 100 ms fade-out and the one-shot's end must each bring the state
    // to 0 within at most 200 × 10 ms = 2 s; both states start at 0xFF so the loop runs at least
    // once.
    for (int i = 0; i < 200 && (loopState || shotState); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(audio::OK, loop.getState(&loopState));
        ASSERT_EQ(audio::OK, shot.getState(&shotState));
    }
    EXPECT_EQ(0u, loopState);
    EXPECT_EQ(0u, shotState);
}

TEST(OpenALDevice, NoDeviceLeavesTheSystemSilentButAnswering) {
    audio::OpenALOptions options;
    options.deviceName = "no such device";
    audio::OpenALEventSystem system(options);
    // init fails for an unknown device, and load then reports the system uninitialized, yet the
    // calls below still answer OK, apart from the project lookup.
    EXPECT_EQ(audio::ERR_OUTPUT_INIT, system.init(32, 0, 0, nullptr));
    EXPECT_EQ(audio::ERR_UNINITIALIZED, system.load("/nonexistent/project.fev"));
    audio::EventCategory master;
    EXPECT_EQ(audio::OK, system.getCategory("master", &master));
    EXPECT_EQ(audio::OK, master.setVolume(0.0f));
    const audio::Vector3 at = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(audio::OK, system.set3DListenerAttributes(0, &at, nullptr, nullptr, nullptr));
    audio::EventProject project;
    EXPECT_EQ(audio::ERR_PROJECT_NOTFOUND, system.getProjectByIndex(0, &project));
    EXPECT_EQ(audio::OK, system.release());
}

TEST(OpenALDevice, ErrorTextsKeepInvalidHandleAndUnknownCodes) {
    EXPECT_STREQ("An invalid object handle was used.", audio::ErrorString(36));
    EXPECT_STREQ("No errors.", audio::ErrorString(0));
    // Codes outside the known range, above or below, all give the same "Unknown error." text.
    EXPECT_STREQ("Unknown error.", audio::ErrorString(97));
    EXPECT_STREQ("Unknown error.", audio::ErrorString(-1));
}

}  // namespace
