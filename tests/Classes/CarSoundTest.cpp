// A car's sounds: call order on the recording kit, and what the sample
// project sounds like on the loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CarRace.h"
#include "FModSound.h"
#include "GameDataReset.h"
#include "GameSoundData.h"
#include "SVRandom.h"
#include "TempDir.h"
#include "audio/FakeEventSystem.h"
#include "audio/OpenALEventSystem.h"

namespace {

using audio::FakeKit;
using testing_support::CarOnTrack;

// ---- Recording kit ----

class CarSounds : public ::testing::Test {
protected:
    // Every event id is registered on the recording kit before FModSound is built over it, ids
    // from 51 up with 1 and the rest with 2. The random source and the zero-filled six-entry
    // colour and rim arrays are globals that car initialisation and clutch-slip setup read.
    void SetUp() override {
        for (int id = 0; id < FModSound::kNumEvents; ++id) kit.addEvent(id, id >= 51 ? 1 : 2);
        GameData::sound = new FModSound(kit);
        GameData::sound->init();
        GameData::random = new SelvaEngine::SVRandom();
        GameData::car_color = new int[6]();
        GameData::current_rim = new int[6]();
    }
    void TearDown() override { testing_support::ResetGameData(); }
    FModSound& sound() { return *GameData::sound; }
    // Returns false both when the event never had an instance and when its newest instance is
    // running; older instances of the same id are not looked at.
    bool Paused(int id) {
        FakeKit::Instance* i = kit.newest(id);
        return i && i->paused;
    }
    // Counts exact matches among the kit's recorded calls since the last clear, so a test that
    // clears just before an update sees only that frame's calls.
    int Count(std::string const& line) const {
        int n = 0;
        for (std::string const& c : kit.calls) n += c == line;
        return n;
    }

    FakeKit kit;
};

TEST_F(CarSounds, RollingSoundFollowsTheFrontWheels) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.SoundStartEngine();
    // Each row gives the surfaces under the two front wheels and the rolling sound and source the
    // car must pick. For example, surfaces 3 and 0 give sound 28 from source 1, and surfaces 0 and
    // 1 give sound 27 from source 2.
    struct Row {
        int a, b, id, source;
    } const rows[] = {{0, 0, 25, 0}, {2, 2, 26, 0}, {3, 0, 28, 1}, {0, 1, 27, 2}, {4, 4, 25, 0}, {1, 3, 27, 1}};
    int previous = -1;
    for (Row const& r : rows) {
        car.surface_a = r.a;
        car.surface_b = r.b;
        // Clearing before each update keeps the start and stop counts to this frame alone.
        kit.calls.clear();
        car.SoundUpdate(16);
        EXPECT_EQ(r.id, car.surface_sound) << r.a << "," << r.b;
        EXPECT_EQ(r.source, car.surface_sound_source) << r.a << "," << r.b;
        EXPECT_TRUE(sound().isPlaying(r.id));
        // The first row has no earlier sound. After that, a change of id must stop the old sound
        // at once, exactly once, and start the new one exactly once; an unchanged id must not be
        // started again.
        if (previous >= 0 && previous != r.id) {
            EXPECT_EQ(1, Count("stop immediate " + std::to_string(previous))) << r.id;
            EXPECT_FALSE(sound().isPlaying(previous));
        }
        EXPECT_EQ(previous != r.id ? 1 : 0, Count("start " + std::to_string(r.id)));
        previous = r.id;
    }
}

// The hits fall in consecutive 50 ms frames. Each of the first six starts hit sound 13, and the
// seventh starts scrape 22 instead. The calls are never cleared in this test, so the counts add up
// over the whole test.
TEST_F(CarSounds, TheSeventhHitInARowScrapesUntil350msPassWithoutOne) {
    CarOnTrack t(0);
    Car& car = t.car();
    for (int hit = 0; hit < 7; ++hit) {
        car.drive_model->staticCollision = true;
        car.SoundUpdate(50);
    }
    EXPECT_EQ(6, Count("start 13"));
    EXPECT_EQ(1, Count("start 22"));
    EXPECT_TRUE(sound().isPlaying(22));
    car.drive_model->staticCollision = false;
    for (int frame = 0; frame < 6; ++frame) car.SoundUpdate(50);  // the cooldown reaches 0
    // Six quiet frames make 300 ms and leave the scrape playing; the seventh frame reaches 350 ms
    // and stops it.
    EXPECT_TRUE(sound().isPlaying(22));
    car.SoundUpdate(50);
    EXPECT_FALSE(sound().isPlaying(22));
    // After the pause the count starts again.
    car.drive_model->dynamicCollision = true;
    // A dynamic hit after the quiet spell counts as a first hit again. It starts sound 13 (7 = 6 +
    // 1), and hit_count is back at 0.
    car.SoundUpdate(50);
    EXPECT_EQ(7, Count("start 13"));
    EXPECT_EQ(0, car.hit_count);
}

// ToggleCockpitView sets the reverb to -1 outside and 1 in the cockpit. A tunnel switches it to 0
// only outside the cockpit, while event 15 is paused in either view.
TEST_F(CarSounds, TunnelsPauseTheAmbienceAndSwitchTheReverbUnlessInTheCockpit) {
    CarOnTrack t(0);
    Car& car = t.car();
    EXPECT_EQ(0, sound().currentReverb);  // after the reset
    car.SoundStartEngine();
    for (bool cockpit : {false, true}) {
        car.ToggleCockpitView(cockpit);
        EXPECT_EQ(cockpit ? 1 : -1, sound().currentReverb);
        // Event 15 is played by hand so there is an instance whose pause state can be checked.
        sound().play(15, nullptr, nullptr);
        car.in_tunnel = true;
        car.SoundUpdate(16);
        // The test sets was_in_tunnel by hand after each update, so each SoundUpdate sees exactly
        // one change between the two flags.
        car.was_in_tunnel = true;
        EXPECT_EQ(cockpit ? 1 : 0, sound().currentReverb) << cockpit;
        EXPECT_TRUE(Paused(15)) << cockpit;
        car.in_tunnel = false;
        car.SoundUpdate(16);
        car.was_in_tunnel = false;
        EXPECT_EQ(cockpit ? 1 : -1, sound().currentReverb) << cockpit;
        EXPECT_FALSE(Paused(15)) << cockpit;
    }
    // Leaving the cockpit inside a tunnel gives the tunnel's reverb back.
    car.in_tunnel = true;
    car.ToggleCockpitView(false);
    EXPECT_EQ(0, sound().currentReverb);
}

// The held set is the start sound 48 and engine 43 from SoundStartEngine, rolling sound 25, the
// sounds raised by the two skid flags, and event 15. Event 22 is played as well but is not part of
// the held set.
TEST_F(CarSounds, PauseResumeAndStopKeepExactlyWhatPlayed) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.SoundStartEngine();
    car.SoundUpdate(16);  // rolling sound 25
    car.slide_skid = car.brake_skid = true;
    car.SoundUpdate(16);
    sound().play(15, nullptr, nullptr);
    sound().play(22, nullptr, nullptr);
    std::vector<int> const held = {48, 43, 25, 30, 23, 15};
    for (int id : held) ASSERT_TRUE(sound().isPlaying(id)) << id;
    // Sound 26 never played, which lets the later check show that SoundResume does not start it.
    ASSERT_FALSE(sound().isPlaying(26));
    // SoundPause pauses only the held sounds. Event 22 ends stopped rather than paused, and the
    // reverb goes back to -1.
    car.SoundPause();
    for (int id : held) EXPECT_TRUE(Paused(id)) << id;
    EXPECT_FALSE(sound().isPlaying(22));
    EXPECT_EQ(-1, sound().currentReverb);
    // SoundResume unpauses the held set but neither brings back 22 nor starts a rolling sound that
    // was not playing.
    car.SoundResume();
    for (int id : held) EXPECT_FALSE(Paused(id)) << id;
    EXPECT_FALSE(sound().isPlaying(22));
    EXPECT_EQ(0, kit.countCalls("start 26"));
    sound().play(22, nullptr, nullptr);
    // SoundStop ends every sound, including a freshly played 22, marks the engine off and sets the
    // surface sound to -1.
    car.SoundStop();
    for (int id : {48, 43, 25, 30, 23, 15, 22}) EXPECT_FALSE(sound().isPlaying(id)) << id;
    EXPECT_FALSE(car.engine_running);
    EXPECT_EQ(-1, car.surface_sound);
}

// Car 0's engine sound is 43, and starting the engine sets its p0 value to 800 exactly once.
TEST_F(CarSounds, ShiftsBrakesAndTheEngineFollowTheDriveModel) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.SoundStartEngine();
    EXPECT_EQ(1, Count("setValue p0 800 43"));
    auto& m = t.model();
    m.gear = 2;
    m.shiftIndicator = 1;
    // While shiftIndicator is 1, shift_sound plays on every frame; indicator 2 plays
    // shift_sound_other instead.
    car.SoundUpdate(16);
    car.SoundUpdate(16);
    EXPECT_EQ(2, Count("start 35"));  // every frame that reports the shift
    m.shiftIndicator = 2;
    car.SoundUpdate(16);
    EXPECT_EQ(3, Count("start 35"));  // the other shift sound of car 0 is 35 too
    m.shiftIndicator = 0;
    // The update consumes brake_pressed: it starts brake sound 34 once and clears the flag.
    car.brake_pressed = true;
    car.gear_percent = 50;
    kit.calls.clear();
    car.SoundUpdate(16);
    EXPECT_EQ(1, Count("start 34"));
    EXPECT_FALSE(car.brake_pressed);
    // Gear 2 of car 0: 800..7000 rpm in percent 11..100, halfway: 11 + 44.5 = 55.5 % of 7000.
    EXPECT_EQ(1, Count("setValue p0 3885 43"));
    // A gear beyond the table reads the last band.
    m.gear = 9;
    // At 100 % the band would give 7000 rpm; the cap brings it to 0.995 × 7000 = 6965.
    car.gear_percent = 100;
    kit.calls.clear();
    car.SoundUpdate(16);
    EXPECT_EQ(1, Count("setValue p0 6965 43"));  // capped at 99.5 %
}

// At render quality 2 the car gets no sounds, as the computer-car test in CarTest shows. Every
// sound entry point called below must then leave the kit's call list empty.
TEST_F(CarSounds, ACarWithoutSoundsCallsNothing) {
    GameData::renderQuality = 2;
    testing_support::SampleRace race(0);
    Car car;
    car.SetDimensions(250, 150, 550, 30, 220, 40, 100, 430, 14);
    car.Initialize(nullptr, race.level.getTrackSpline(), race.level.getCollisionSpline(), 1, 0, 0, true);
    car.gear_count = 1;
    // The ids are car 1's engine 40, slide 30, start 42, brake 34 and shift 47. The one-gear band
    // arrays are handed over to the car.
    car.SoundSetSounds(40, 30, 42, new int[1]{800}, new int[1]{7000}, 7000, 34, 47, -1);
    kit.calls.clear();
    car.SoundPrefetch();
    car.SoundStartEngine();
    car.slide_skid = car.brake_skid = true;
    car.drive_model->staticCollision = true;
    car.Update(16);
    car.SoundToggleCamType(true);
    EXPECT_EQ(std::vector<std::string>(), kit.calls);
}

// ---- Loopback device, sample project ----

class CarSoundsHeard : public ::testing::Test {
protected:
    // The sample sound project is written into the temp dir's sound folder before FModSound opens
    // it. The project assert fails the test if that data could not be loaded.
    void SetUp() override {
        std::filesystem::create_directories(dir.file("sound"));
        ASSERT_TRUE(tools::WriteGameSoundData(dir.file("sound")));
        GameData::sound = Open(kit);
        ASSERT_TRUE(GameData::sound->project);
        GameData::random = new SelvaEngine::SVRandom();
        GameData::car_color = new int[6]();
        GameData::current_rim = new int[6]();
    }
    void TearDown() override { testing_support::ResetGameData(); }
    // VELMIRA_DATA points at the temp dir only while init runs, so init finds the written project
    // and the variable does not outlive the call.
    FModSound* Open(audio::OpenALKit& k) {
        setenv("VELMIRA_DATA", dir.path().c_str(), 1);
        auto* s = new FModSound(k);
        s->init();
        unsetenv("VELMIRA_DATA");
        return s;
    }
    // Listens at the car, advances the kit and renders `frames` frames.
    std::vector<float> Render(FModSound& s, Car* car, int frames = 4410) {
        // The listener sits at the car's look-at position, or at the origin when no car is given,
        // facing +z with +y up. updateAll runs before rendering so the block reflects the latest
        // state.
        FModSound::Vector at(0, 0, 0), forward(0, 0, 1), up(0, 1, 0);
        if (car) at = SelvaEngine::SVMath::MatrixGetPosition(car->GetLookatMatrix());
        s.updateAll(&at, &forward, &up, nullptr);
        // The output is interleaved stereo with two floats per frame; 4410 frames at 44100 Hz make
        // 100 ms.
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_EQ(audio::OK, static_cast<audio::OpenALEventSystem&>(*s.eventSystem).renderSamples(out.data(), frames));
        return out;
    }
    // The root mean square is taken over both channels together.
    static double Rms(std::vector<float> const& samples) {
        double sum = 0.0;
        for (float v : samples) sum += double(v) * v;
        return std::sqrt(sum / double(samples.size()));
    }
    // Stepping by two compares consecutive samples of one channel. A higher engine pitch therefore
    // gives more sign changes over the same length.
    static int Crossings(std::vector<float> const& samples) {
        int n = 0;
        for (std::size_t i = 2; i < samples.size(); i += 2) n += (samples[i - 2] < 0) != (samples[i] < 0);
        return n;
    }

    testing_support::TempDir dir;
    // The loopback output renders only when renderSamples asks, at 44100 Hz.
    audio::OpenALKit kit{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
};

// Car 1 runs in gear 2 with its start sound stopped, so only the engine is heard. At 0, 50 and 100
// % of the gear, a first render lets the new pitch settle and only the following half second
// (22050 frames) is counted. Each step must raise the count by more than 20 %.
TEST_F(CarSoundsHeard, EnginePitchRisesThroughAGear) {
    CarOnTrack t(1);
    Car& car = t.car();
    car.SoundStartEngine();
    GameData::sound->stop(car.start_sound, true);
    t.model().gear = 2;
    std::vector<int> crossings;
    for (int percent : {0, 50, 100}) {
        car.gear_percent = percent;
        car.SoundUpdate(16);
        Render(*GameData::sound, &car);
        crossings.push_back(Crossings(Render(*GameData::sound, &car, 22050)));
    }
    EXPECT_GT(crossings[0], 10);
    EXPECT_GT(crossings[1], crossings[0] * 1.2);
    EXPECT_GT(crossings[2], crossings[1] * 1.2);
}

TEST_F(CarSoundsHeard, AVolumeSetBeforeTheFirstPlayApplies) {
    // Car 1 sets its brake sound 34 to 0.4 before anything played it.
    CarOnTrack t(1);
    GameData::sound->play(34, nullptr, nullptr);
    // The same event 34 is played again on a second FModSound over its own loopback kit, where no
    // car has set a volume. Over 50 ms (2205 frames) the two RMS values must have a ratio of 0.4
    // within 0.05.
    double const quiet = Rms(Render(*GameData::sound, nullptr, 2205));
    audio::OpenALKit otherKit{audio::OpenALOptions{audio::OpenALOptions::Output::Loopback, nullptr, 44100}};
    std::unique_ptr<FModSound> other(Open(otherKit));
    other->play(34, nullptr, nullptr);
    double const full = Rms(Render(*other, nullptr, 2205));
    ASSERT_GT(full, 0.001);
    EXPECT_NEAR(0.4, quiet / full, 0.05);
    // release runs before the unique_ptr deletes the object; otherKit is destroyed after it.
    other->release();
}

// After each state change, one 100 ms block is rendered and dropped so the measured block lies
// past the transition. After resume the level must come back within half of the running level, and
// after SoundStop no event id may still report playing.
TEST_F(CarSoundsHeard, PauseSilencesResumeBringsBackStopEnds) {
    CarOnTrack t(0);
    Car& car = t.car();
    car.SoundStartEngine();
    car.SoundUpdate(16);
    Render(*GameData::sound, &car);
    double const running = Rms(Render(*GameData::sound, &car));
    ASSERT_GT(running, 0.005);
    car.SoundPause();
    Render(*GameData::sound, &car);
    EXPECT_LT(Rms(Render(*GameData::sound, &car)), 1e-6);
    car.SoundResume();
    Render(*GameData::sound, &car);
    EXPECT_NEAR(running, Rms(Render(*GameData::sound, &car)), running * 0.5);
    car.SoundStop();
    Render(*GameData::sound, &car);
    EXPECT_LT(Rms(Render(*GameData::sound, &car)), 1e-6);
    for (int id = 0; id < FModSound::kNumEvents; ++id) EXPECT_FALSE(GameData::sound->isPlaying(id)) << id;
}

// Each run sets in_tunnel and the opposite was_in_tunnel, so SoundUpdate sees an entry or an exit.
// It then starts the engine, renders 100 ms, stops everything, skips 441 frames (10 ms) and
// measures the next 100 ms. After an entry a reverb tail stays above 1e-4; after an exit the
// output is silent.
TEST_F(CarSoundsHeard, ATunnelLeavesAReverbTailAndItsExitNone) {
    CarOnTrack t(0);
    Car& car = t.car();
    auto tail = [&](bool inTunnel) {
        car.in_tunnel = inTunnel;
        car.was_in_tunnel = !inTunnel;
        car.SoundStartEngine();
        car.SoundUpdate(16);
        Render(*GameData::sound, &car);
        car.SoundStop();
        Render(*GameData::sound, &car, 441);
        return Rms(Render(*GameData::sound, &car, 4410));
    };
    EXPECT_GT(tail(true), 1e-4);
    EXPECT_LT(tail(false), 1e-6);
}

}  // namespace
