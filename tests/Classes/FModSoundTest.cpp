// The sound service's rules, driven against the recording kit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "FModSound.h"
#include "audio/FakeEventSystem.h"

namespace {

using audio::FakeKit;

// Ids the fake project holds for these tests. The out-of-range test uses 53, one past kRaceMusic,
// and id 4 is never added, so it stays missing.
enum : int { kMenuMusic = 51, kRaceMusic = 52, kButton = 1, kHit = 13, kPhoto = 9, kEngine = 43 };

// Each test starts from a service already initialised over a kit holding these six events. The
// call log is cleared, so expectations see only the test's own calls.
class SoundService : public ::testing::Test {
protected:
    void SetUp() override {
        kit.addEvent(kMenuMusic, 1);
        kit.addEvent(kRaceMusic, 1);
        kit.addEvent(kButton, 2);
        kit.addEvent(kHit, 2);
        kit.addEvent(kPhoto, FakeKit::EventSetup{2, 1, 0});
        kit.addEvent(kEngine, 3);  // "engines", below sfx
        // init runs after every addEvent so the service finds the events, and the log is cleared
        // only afterwards.
        sound.init();
        kit.calls.clear();
    }

    // The instance the service holds for an id, as the kit sees it.
    FakeKit::Instance* held(int id) {
        // An empty slot means the service holds no instance for the id, so callers get nullptr
        // rather than a kit entry.
        if (!sound.events[id]) return nullptr;
        // Handles are one-based positions in the kit's instance list, hence the minus one.
        return &kit.instances.at(sound.events[id].handle() - 1);
    }
    bool playing(int id) {
        FakeKit::Instance* i = held(id);
        // Counts as playing only when an instance is held and its state carries the PLAYING bit. A
        // paused or stopped instance may still be held.
        return i && (i->state & audio::EVENT_STATE_PLAYING);
    }

    // The kit is declared before the service, so it is built before the service that takes it by
    // reference and destroyed after it.
    FakeKit kit;
    FModSound sound{kit};
};

TEST_F(SoundService, InitCreatesTheSystemAndLoadsTheProjectFromTheDataFolder) {
    FakeKit fresh;
    // The data folder is set before init and removed after it, so only this service's load path
    // uses it.
    setenv("VELMIRA_DATA", "/srv/bundle/data", 1);
    FModSound other(fresh);
    other.init();
    unsetenv("VELMIRA_DATA");
    // The order matters: system creation and init come first, then the project load, then master,
    // music and sfx, then project 0.
    EXPECT_EQ((std::vector<std::string>{"EventSystem_Create", "init 32 0x82 0 session=1",
                                        "load /srv/bundle/data/sound/FMOD_Zelt_Dorid_Velmira.fev",
                                        "getCategory master", "getCategory music", "getCategory sfx",
                                        "getProjectByIndex 0"}),
              fresh.calls);
    EXPECT_TRUE(other.project);
    for (const audio::EventCategory& c : other.categories) EXPECT_TRUE(c);
    // -1 marks no music and no reverb yet.
    EXPECT_EQ(-1, other.currentMusic);
    EXPECT_EQ(-1, other.currentReverb);
}

TEST_F(SoundService, WithoutAnEventSystemNothingReachesTheKit) {
    FakeKit failing;
    // System creation fails, so init reports error 1 on stderr and the service holds no system.
    failing.createFails = true;
    FModSound silent(failing);
    testing::internal::CaptureStderr();
    silent.init();
    EXPECT_EQ("FMOD error! (1) An internal error occurred in the audio kit.\n", testing::internal::GetCapturedStderr());
    failing.calls.clear();
    FModSound::Vector v;
    silent.play(kButton, &v, &v);
    silent.enableCategory(1, false);
    silent.setVolume(0, 0.5f);
    silent.updateAll(&v, &v, &v, &v);
    silent.enableReverb(0);
    silent.disableReverb();
    silent.freeAllEvents();
    EXPECT_FALSE(silent.IsCategoryEnabled(0));
    EXPECT_FALSE(silent.isPlaying(kButton));
    // Every call above, down to freeAllEvents, is a no-op without a system, and category queries
    // report disabled.
    EXPECT_TRUE(failing.calls.empty());
    failing.otherAudio = true;
    // IsOtherAudioPlaying still answers from the kit even though the system was never created.
    EXPECT_TRUE(silent.IsOtherAudioPlaying());
}

TEST_F(SoundService, MissingProjectLeavesOnlyMasterAndTheKitUpdate) {
    FakeKit kit2;
    kit2.addEvent(kButton, 2);
    // The project load fails, so init stops after the master category, leaving music and sfx
    // unset.
    kit2.script("load", audio::ERR_FILE_NOTFOUND);
    FModSound s(kit2);
    testing::internal::CaptureStderr();
    s.init();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, printed.find("FMOD error! (5) File not found.\n"));
    EXPECT_FALSE(s.project);
    EXPECT_TRUE(s.categories[0]);
    EXPECT_FALSE(s.categories[1]);
    EXPECT_FALSE(s.categories[2]);
    kit2.calls.clear();
    s.play(kButton, nullptr, nullptr);
    s.updateEvent3DAttributes(kButton, nullptr, nullptr, false);
    s.setVolume(1, 0.5f);
    s.setVolume(0, 0.25f);
    s.enableCategory(2, false);
    s.updateAll(nullptr, nullptr, nullptr, nullptr);
    // Of all the calls only the master volume and the kit update reach the kit. Play, 3D updates,
    // music volume and the sfx switch need a project or a category that is missing.
    EXPECT_EQ((std::vector<std::string>{"setVolume master 0.25", "update"}), kit2.calls);
}

// Category indices follow init's order: 0 master, 1 music, 2 sfx.
TEST_F(SoundService, MasterAndMusicSwitchesGatePlay) {
    // Music off, master on: the music id is remembered, nothing is held or started.
    sound.enableCategory(1, false);
    sound.play(kMenuMusic, nullptr, nullptr);
    EXPECT_EQ(kMenuMusic, sound.currentMusic);
    EXPECT_FALSE(sound.events[kMenuMusic]);
    EXPECT_EQ(0, kit.countCalls("start"));
    // Switching music on starts it.
    sound.enableCategory(1, true);
    EXPECT_TRUE(playing(kMenuMusic));

    // Master off: play changes nothing, not even the music id.
    sound.enableCategory(1, false);
    sound.enableCategory(2, false);
    ASSERT_FALSE(sound.categoryEnabled[0]);
    kit.calls.clear();
    sound.play(kRaceMusic, nullptr, nullptr);
    sound.play(kButton, nullptr, nullptr);
    EXPECT_EQ(kMenuMusic, sound.currentMusic);
    EXPECT_TRUE(kit.calls.empty());
}

// Master stays enabled exactly while music or sfx is enabled. Switching both off turns master off
// and stops each category's events.
TEST_F(SoundService, EnableCategoryKeepsMasterEqualToMusicOrSfx) {
    sound.play(kMenuMusic, nullptr, nullptr);
    sound.enableCategory(2, false);
    sound.enableCategory(1, false);
    EXPECT_FALSE(sound.IsCategoryEnabled(0));
    EXPECT_TRUE(kit.hasCall("stopAllEvents sfx"));
    EXPECT_TRUE(kit.hasCall("stopAllEvents music"));
    EXPECT_FALSE(playing(kMenuMusic));
    // Master is still off while the music restarts: nothing plays, then master comes on.
    const int starts = kit.countCalls("start");
    sound.enableCategory(1, true);
    EXPECT_EQ(starts, kit.countCalls("start"));
    EXPECT_TRUE(sound.IsCategoryEnabled(0));
    // Master off stops everything once and stays on while music is on.
    sound.play(kMenuMusic, nullptr, nullptr);
    sound.enableCategory(0, false);
    EXPECT_TRUE(kit.hasCall("stopAllEvents master"));
    EXPECT_FALSE(playing(kMenuMusic));
    EXPECT_TRUE(sound.IsCategoryEnabled(0));
    EXPECT_TRUE(sound.events[kMenuMusic]);  // handles stay held
    // Master on cannot turn on while both are off.
    sound.enableCategory(1, false);
    sound.enableCategory(2, false);
    sound.enableCategory(0, true);
    EXPECT_FALSE(sound.IsCategoryEnabled(0));
}

// kEngine sits in a category below sfx, so play climbs parents to reach the top category and
// applies sfx's switch. A non-music id leaves currentMusic at -1.
TEST_F(SoundService, TopCategoryIsFoundByWalkingUp) {
    sound.enableCategory(2, false);
    sound.play(kEngine, nullptr, nullptr);
    EXPECT_FALSE(sound.events[kEngine]);
    sound.enableCategory(2, true);
    sound.play(kEngine, nullptr, nullptr);
    EXPECT_TRUE(playing(kEngine));
    EXPECT_TRUE(kit.hasCall("getParentCategory engines"));
    EXPECT_EQ(-1, sound.currentMusic);
}

// A second play of a held id restarts the same instance rather than creating another. 3D
// attributes are sent only when a position is given.
TEST_F(SoundService, PlayReusesItsInstanceAndHandsTheKitItsOwnCopies) {
    sound.play(kButton, nullptr, nullptr);
    const audio::Event first = sound.events[kButton];
    EXPECT_EQ(0, kit.countCalls("set3DAttributes"));
    FModSound::Vector position{1.0f, 2.0f, 3.0f};
    sound.play(kButton, &position, nullptr);
    EXPECT_EQ(first, sound.events[kButton]);
    EXPECT_EQ(1, kit.liveInstances(kButton));
    EXPECT_TRUE(kit.hasCall("set3DAttributes (1,2,3) - 1"));
    EXPECT_EQ(2, kit.countCalls("start"));
    // The service keeps its own copy of the position, so changing the caller's vector afterwards
    // leaves eventPosition as it was. A null velocity leaves eventVelocity empty.
    position.x = 9.0f;
    ASSERT_TRUE(sound.eventPosition);
    EXPECT_EQ(1.0f, sound.eventPosition->x);
    EXPECT_FALSE(sound.eventVelocity);
}

TEST_F(SoundService, MissingIdIsReportedAndChangesNothing) {
    testing::internal::CaptureStderr();
    sound.play(4, nullptr, nullptr);
    // Error 7 means the project has no event for the id, and the slot stays empty.
    EXPECT_EQ("FMOD error! (7) The project holds no event with that id.\n", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(sound.events[4]);
    EXPECT_EQ(0, kit.countCalls("start"));
}

TEST_F(SoundService, FailedCategoryLookupFreesTheHeldEvent) {
    sound.play(kHit, nullptr, nullptr);
    // The kit is scripted so the category lookup for kHit fails on the second play.
    kit.script("getCategory", audio::ERR_INTERNAL, kHit, 1);
    testing::internal::CaptureStderr();
    sound.play(kHit, nullptr, nullptr);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("FMOD error! (1)"));
    // On that failure the held event data is freed without waiting and the slot is emptied, so a
    // later play starts afresh.
    EXPECT_TRUE(kit.hasCall("freeEventData wait=0 13"));
    EXPECT_FALSE(sound.events[kHit]);
}

TEST_F(SoundService, UpdateEvent3DAttributesRules) {
    FModSound::Vector at{5.0f, 0.0f, 0.0f};
    // No held instance: a new one is placed and started even without restart.
    sound.updateEvent3DAttributes(kHit, &at, nullptr, false);
    // With nothing held, the placement goes through the event info before the new instance starts.
    EXPECT_TRUE(kit.hasCall("set3DAttributes info (5,0,0) - 13"));
    EXPECT_TRUE(playing(kHit));
    const audio::Event first = sound.events[kHit];

    // Held and moved without restart: the same instance, not started again.
    const int starts = kit.countCalls("start");
    sound.updateEvent3DAttributes(kHit, &at, &at, false);
    EXPECT_EQ(first, sound.events[kHit]);
    EXPECT_EQ(starts, kit.countCalls("start"));
    // With restart a playing instance is stopped at once and started again.
    sound.updateEvent3DAttributes(kHit, &at, nullptr, true);
    EXPECT_TRUE(kit.hasCall("stop immediate 13"));
    EXPECT_EQ(starts + 1, kit.countCalls("start"));

    // A vanished instance (invalid handle) is replaced by a new one.
    kit.invalidate(kHit);
    sound.updateEvent3DAttributes(kHit, &at, nullptr, false);
    EXPECT_NE(first, sound.events[kHit]);
    EXPECT_TRUE(playing(kHit));

    // Neither vector: the slot is emptied, and the sound it held is stopped, not left running.
    const audio::Event last = sound.events[kHit];
    sound.updateEvent3DAttributes(kHit, nullptr, nullptr, false);
    EXPECT_FALSE(sound.events[kHit]);
    // State 0 shows the freed slot's instance was stopped.
    EXPECT_EQ(0u, kit.instances.at(last.handle() - 1).state);
    EXPECT_EQ("stop 13", kit.calls.back());
}

TEST_F(SoundService, PurgeEventsAreFreedOnceTheyStop) {
    // Each play of the purge event records its id in a purge slot, and the first three slots all
    // hold kPhoto.
    for (int i = 0; i < 4; ++i) sound.play(kPhoto, nullptr, nullptr);
    EXPECT_EQ((std::vector<int>{kPhoto, kPhoto, kPhoto}), std::vector<int>(sound.purgeSlots, sound.purgeSlots + 3));
    // A purge slot is freed only once its instance stops, so while it plays the event stays held.
    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(sound.events[kPhoto]);  // still playing
    EXPECT_EQ(kPhoto, sound.purgeSlots[0]);

    held(kPhoto)->state = 0;  // the sound ran out
    kit.script("getParentGroup", audio::ERR_INTERNAL, kPhoto, 3);  // each slot tries once a frame
    testing::internal::CaptureStdout();
    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ("Error Releasing event: 9\nError Releasing event: 9\nError Releasing event: 9\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(kPhoto, sound.purgeSlots[0]);  // tried again next frame

    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(kit.hasCall("freeEventData wait=0 9"));
    EXPECT_FALSE(sound.events[kPhoto]);
    // Only the first slot is freed and reset to -1. The other two keep kPhoto.
    EXPECT_EQ((std::vector<int>{-1, kPhoto, kPhoto}), std::vector<int>(sound.purgeSlots, sound.purgeSlots + 3));
}

TEST_F(SoundService, ReverbIsAppliedOncePerChange) {
    sound.enableReverb(1);
    sound.enableReverb(1);
    // Enabling the preset already active sends nothing more to the kit.
    EXPECT_EQ(1, kit.countCalls("setReverbProperties decay=2"));
    EXPECT_EQ(1, sound.currentReverb);
    sound.enableReverb(2);  // the project has two presets
    sound.enableReverb(-1);
    // Index 2 and -1 both fall outside the project's two presets and are ignored, leaving preset 1
    // active.
    EXPECT_EQ(1, kit.countCalls("setReverbProperties"));
    sound.disableReverb();
    EXPECT_EQ("setReverbProperties off", kit.calls.back());
    EXPECT_EQ(-1, sound.currentReverb);
    // After disableReverb resets currentReverb to -1, enabling preset 1 applies it again.
    sound.enableReverb(1);
    EXPECT_EQ(2, kit.countCalls("setReverbProperties decay=2"));
}

TEST_F(SoundService, AfterReleaseNothingReachesTheKit) {
    FModSound::Vector v;
    sound.play(kButton, nullptr, nullptr);
    sound.release();
    // The first seven calls come from the play. release then unloads the project and releases the
    // system, in that order.
    EXPECT_EQ((std::vector<std::string>{"getEventBySystemID 1 mode=4", "getCategory 1", "getParentCategory sfx",
                                        "getInfo sfx", "getEventBySystemID 1 mode=0", "getProperty purge 1",
                                        "start 1", "unload", "release"}),
              kit.calls);
    kit.calls.clear();
    const std::vector<std::function<void()>> operations = {
        [&] { sound.play(kButton, &v, &v); },
        [&] { sound.stop(kButton, true); },
        [&] { sound.pause(kButton); },
        [&] { sound.resume(kButton); },
        [&] { sound.resumeAll(); },
        [&] { sound.stopAll(); },
        [&] { EXPECT_FALSE(sound.isPlaying(kButton)); },
        [&] { sound.setSoundVolume(kButton, 0.5f); },
        [&] { sound.setVolume(1, 0.5f); },
        [&] { sound.setParamValue(0, kButton, 1.0f); },
        [&] { sound.enableCategory(1, true); },
        [&] { EXPECT_FALSE(sound.IsCategoryEnabled(0)); },
        [&] { sound.enableReverb(0); },
        [&] { sound.disableReverb(); },
        [&] { sound.updateEvent3DAttributes(kButton, &v, &v, true); },
        [&] { sound.updateAll(&v, &v, &v, &v); },
        [&] { sound.freeAllEvents(); },
        [&] { sound.release(); },
    };
    // After release every operation, a second release included, leaves the log empty.
    for (std::size_t i = 0; i < operations.size(); ++i) {
        operations[i]();
        EXPECT_TRUE(kit.calls.empty()) << "operation " << i << " called " << kit.calls.front();
        kit.calls.clear();
    }
    EXPECT_FALSE(sound.IsOtherAudioPlaying());
    // Only IsOtherAudioPlaying still asks the kit after release.
    EXPECT_EQ((std::vector<std::string>{"OtherAudioIsPlaying"}), kit.calls);
}

TEST_F(SoundService, IdsAndCategoriesOutOfRangeDoNothing) {
    FModSound::Vector v;
    // Ids below 0 or above the last valid one reach no kit call from any per-event method.
    for (int id : {-1, 53, 1000}) {
        sound.play(id, &v, &v);
        sound.stop(id, false);
        sound.pause(id);
        sound.resume(id);
        EXPECT_FALSE(sound.isPlaying(id));
        sound.setSoundVolume(id, 0.5f);
        sound.setParamValue(0, id, 1.0f);
        sound.updateEvent3DAttributes(id, &v, &v, true);
    }
    for (int category : {-1, 3}) {
        sound.setVolume(category, 0.5f);
        sound.enableCategory(category, false);
        EXPECT_FALSE(sound.IsCategoryEnabled(category));
    }
    EXPECT_TRUE(kit.calls.empty()) << kit.calls.front();
    // The rejected category switches left master on.
    EXPECT_TRUE(sound.IsCategoryEnabled(0));
}

TEST_F(SoundService, PauseStopAndResumeKeepTheHandles) {
    sound.play(kButton, nullptr, nullptr);
    sound.play(kMenuMusic, nullptr, nullptr);
    EXPECT_TRUE(sound.isPlaying(kButton));
    sound.pause(kButton);
    EXPECT_TRUE(held(kButton)->paused);
    sound.resumeAll();
    EXPECT_FALSE(held(kButton)->paused);
    // A non-immediate stop reaches the kit as a plain stop, and the handle stays held.
    sound.stop(kButton, false);
    EXPECT_TRUE(kit.hasCall("stop 1"));
    EXPECT_FALSE(sound.isPlaying(kButton));
    sound.stopAll();
    // stopAll unpauses and then immediately stops each held instance, keeping every handle.
    EXPECT_TRUE(kit.hasCall("setPaused 0 51"));
    EXPECT_TRUE(kit.hasCall("stop immediate 51"));
    EXPECT_TRUE(sound.events[kButton] && sound.events[kMenuMusic]);
    // A failing state query is reported and counts as not playing.
    sound.play(kButton, nullptr, nullptr);
    // The state query for kButton is scripted to fail, so isPlaying must report the error and
    // return false.
    kit.script("getState", audio::ERR_INTERNAL, kButton, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sound.isPlaying(kButton));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("FMOD error! (1)"));
}

TEST_F(SoundService, VolumeAndParametersGoToTheHeldInstance) {
    // Before the first play the volume waits in the kit for the instance play creates.
    sound.setSoundVolume(kHit, 0.25f);
    EXPECT_EQ("setVolume info 0.25 13", kit.calls.back());
    sound.setParamValue(0, kHit, 1.0f);  // nothing held: nothing to set
    EXPECT_EQ(0, kit.countCalls("getParameterByIndex"));
    sound.play(kHit, nullptr, nullptr);
    sound.setSoundVolume(kHit, 0.5f);
    EXPECT_EQ("setVolume 0.5 13", kit.calls.back());
    sound.setParamValue(1, kHit, 0.75f);
    EXPECT_EQ("setValue p1 0.75 13", kit.calls.back());
    testing::internal::CaptureStderr();
    sound.setParamValue(7, kHit, 1.0f);
    // Error 12 is printed once the parameter lookup by index fails, and no value is set.
    EXPECT_EQ("FMOD error! (12) The event has no parameter at that index.\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("getParameterByIndex 7 13", kit.calls.back());
    sound.setVolume(1, 0.5f);
    // A category index sets that category's volume rather than an event's.
    EXPECT_EQ("setVolume music 0.5", kit.calls.back());
}

TEST_F(SoundService, FreeAllEventsFreesWhatNeitherLoadsNorPlays) {
    sound.play(kButton, nullptr, nullptr);
    sound.play(kHit, nullptr, nullptr);
    sound.play(kMenuMusic, nullptr, nullptr);
    sound.stop(kButton, true);
    sound.stop(kHit, true);
    FModSound::Vector v;
    // updateAll with vectors gives the listener a position and an up vector, and freeAllEvents
    // clears both.
    sound.updateAll(&v, &v, &v, &v);
    kit.script("getState", audio::ERR_INTERNAL, kHit, 1);
    testing::internal::CaptureStderr();
    sound.freeAllEvents();
    testing::internal::GetCapturedStderr();
    // freeAllEvents waits while freeing data for a held event that is stopped.
    EXPECT_TRUE(kit.hasCall("freeEventData wait=1 1"));
    EXPECT_FALSE(sound.events[kButton]);
    EXPECT_TRUE(sound.events[kHit]);        // state unknown: kept
    EXPECT_TRUE(sound.events[kMenuMusic]);  // playing: kept
    EXPECT_FALSE(sound.listenerPosition);
    EXPECT_FALSE(sound.listenerUp);
}

TEST_F(SoundService, UpdateAllSetsTheListenerFromWhatIsGiven) {
    FModSound::Vector position{1, 2, 3}, forward{0, 0, -1};
    sound.updateAll(&position, &forward, nullptr, nullptr);
    // A null argument shows as "-" in the listener call, and with no vectors only the kit update
    // is sent.
    EXPECT_EQ((std::vector<std::string>{"set3DListenerAttributes 0 (1,2,3) - (0,0,-1) -", "update"}), kit.calls);
    kit.calls.clear();
    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"update"}), kit.calls);
}

TEST_F(SoundService, QueuedMusicWaitsForTheCurrentMusicToEnd) {
    sound.play(kMenuMusic, nullptr, nullptr);
    sound.queuedMusic = kRaceMusic;
    // An active channel counts as not ended, so the queued music waits.
    held(kMenuMusic)->state = audio::EVENT_STATE_CHANNELSACTIVE;  // fading out
    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(sound.events[kRaceMusic]);
    held(kMenuMusic)->state = 0;
    sound.updateAll(nullptr, nullptr, nullptr, nullptr);
    // Once the old music has ended, it is stopped and its first parameter zeroed, then the queued
    // id plays, becomes currentMusic, and the queue resets to -1.
    EXPECT_TRUE(kit.hasCall("stop 51"));
    EXPECT_TRUE(kit.hasCall("setValue p0 0 51"));
    EXPECT_TRUE(playing(kRaceMusic));
    EXPECT_EQ(kRaceMusic, sound.currentMusic);
    EXPECT_EQ(-1, sound.queuedMusic);
}

}  // namespace
