// The race's status machine, reset and hints through the race module on a
// real context: the finish's records, a suspend in the finish wait, the
// cockpit choice, pauses from every phase, quitting, the usage actions of a
// start, the song title's fades and the wrong-way sign's timing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MVStat.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Race/GUI.h"
#include "Race/RoundRace.h"
#include "RaceFixture.h"

namespace {

using race_test::Bits;
using race_test::RaceRig;
using testing_support::Pipeline;

// Each test gets a race rig on the ES2 pipeline at 320 x 480, and SetUp stops the test at once
// when the rig could not be built.
class RaceStatus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    MRace& race() { return *rig.race; }
    // The player's rules are cast to RoundRace so that the tests can set raceTime, disqualified
    // and stageTimes directly before a finish.
    RoundRace& rules() { return *static_cast<RoundRace*>(race().PlayerRules()); }
    void Load(int type) {
        // The race type is set before rig.Load so that the race that loads is of that mode.
        GameData::race_type = static_cast<signed char>(type);
        rig.Load();
    }
    // The player's rules report the finish while racing.
    void Finish() {
        // The status is set first and then the change from racing to finished is announced, so the
        // race runs its finish handling without a run being driven.
        race().status.a = MRace::kFinished;
        race().OnStatusChange(Bits(MRace::kFinished), Bits(MRace::kRacing));
    }
    // Every file named velmira_gd under the rig's home is deleted, and the result tells whether
    // any was there. A call before an action clears older saves, so a call after it shows only
    // what that action wrote.
    bool SaveWritten() {
        bool found = false;
        for (auto const& e : std::filesystem::recursive_directory_iterator(rig.home.path())) {
            if (e.path().filename() == "velmira_gd") {
                std::filesystem::remove(e.path());
                found = true;
            }
        }
        return found;
    }
    // This is the index into the record tables for the current car and track, as used by all the
    // record checks below.
    int Slot() const { return GameData::current_car + GameData::current_track; }

    RaceRig rig{Pipeline::ES2, 320, 480, 1};
};

TEST_F(RaceStatus, TheFinishKeepsTheRecordsAndTellsTheResults) {
    struct Case {
        char const* name;
        int type;
        int record;  // -1: none
        unsigned time;
        bool disqualified;
        bool newRecord;
    };
    // A run is a new record only when there is no record (-1) or its time is below the record. For
    // example, "time trial, faster" has record 70000 and time 60000, so the table ends at 60000, a
    // save is written and stage 0 keeps 11000. A disqualified brake test never counts.
    Case const cases[] = {
        {"time trial, first", 0, -1, 60000, false, true},   {"time trial, faster", 0, 70000, 60000, false, true},
        {"time trial, equal", 0, 60000, 60000, false, false}, {"time trial, slower", 0, 50000, 60000, false, false},
        {"slalom, first", 1, -1, 40000, false, true},        {"slalom, faster", 1, 45000, 40000, false, true},
        {"slalom, equal", 1, 40000, 40000, false, false},    {"slalom, slower", 1, 30000, 40000, false, false},
        {"brake test", 2, 30000, 20000, false, true},        {"brake test, disqualified", 2, 30000, 0xFFFFFFFFu, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's race is released before the next load, so each case starts from a
        // fresh race of its own type.
        race().OnRelease();
        Load(c.type);
        int* table = c.type == 0 ? GameData::time_trial_record : c.type == 1 ? GameData::slalom_record : GameData::brake_record;
        table[Slot()] = c.record;
        race().ResetData();
        rig.StartRacing();
        rules().raceTime = c.time;
        rules().disqualified = c.disqualified;
        unsigned const stages[3] = {11000, 22000, 33000};
        for (int k = 0; k < 3; ++k) rules().stageTimes[k] = stages[k];
        // last_driven_time is primed to 12345, so the check shows that the finish overwrote it
        // with the time, or with 0 when disqualified.
        GameData::last_driven_time = 12345;
        // All 18 stage records are cleared, so stage 0 holds 11000 only if this finish stored it.
        for (int k = 0; k < 18; ++k) GameData::time_trial_stage_record[k] = -1;
        SaveWritten();
        Finish();
        MenuIngameResults const& shown = *race().results_overlay;
        EXPECT_EQ(c.newRecord, shown.newRecord);
        // The record before the run is shown, so -1 reads as 0xFFFFFFFF through the unsigned cast.
        EXPECT_EQ(static_cast<unsigned>(c.record), shown.recordTime);
        EXPECT_EQ(c.disqualified ? 0u : c.time, shown.runTime);
        EXPECT_EQ(c.disqualified ? 0 : static_cast<int>(c.time), GameData::last_driven_time);
        EXPECT_EQ(c.newRecord ? static_cast<int>(c.time) : c.record, table[Slot()]);
        EXPECT_EQ(c.newRecord, SaveWritten());
        // Stage 0 of the current car and track sits at current_track * 18 + current_car * 3, and
        // it is written only for a new time trial record.
        int const stage0 = GameData::time_trial_stage_record[GameData::current_track * 18 + GameData::current_car * 3];
        EXPECT_EQ(c.type == 0 && c.newRecord ? 11000 : -1, stage0);
        EXPECT_EQ(c.disqualified ? race().disqualified_image : race().finish_image, race().result_image);
    }
}

TEST_F(RaceStatus, AFinishBackFromAPauseRunsItsSequenceAgainButKeepsItsRecordsOnce) {
    // With camera type 2 the cockpit view is chosen, which the finish must leave in GameData even
    // while it shows the chase camera.
    GameData::cam_type = 2;
    Load(0);
    rig.StartRacing();
    rules().raceTime = 61000;
    Finish();
    ASSERT_EQ(61000, GameData::time_trial_record[Slot()]);
    ASSERT_EQ(0xFFFFFFFFu, race().results_overlay->recordTime);
    // The finish is watched from outside; the cockpit choice stays.
    EXPECT_EQ(race().chase_camera, rig.canvas().CameraGetCurrent());
    EXPECT_FALSE(rig.player().cockpit_view);
    EXPECT_EQ(2, GameData::cam_type);

    // Part of the finish wait has run when the program is suspended.
    race().finish_timer_ms = 1200;
    // These are the values a played-out finish sequence would leave, so the later checks (3500,
    // 450, a slow motion above 1, a shot) prove that the resume started the sequence again.
    race().flash_ms = 0;
    race().slow_motion = 1.0f;
    race().finish_shot = -1;
    race().OnSuspend();
    // While paused, saved_status remembers that the race was in the finish wait.
    EXPECT_EQ(MRace::kFinished, race().saved_status.a);
    // The next frame acts on the pause overlay's kGoOn command and starts the resume countdown.
    race().pause_overlay->currentCommand = MenuIngamePause::kGoOn;
    rig.Frame(20);
    ASSERT_TRUE(race().Has(MRace::kResumeCountdown));
    rules().raceTime = 59000;  // a later clock must not count as a second record
    SaveWritten();
    // Three 1000 ms frames still leave the countdown running. Only the next frame, even one of 0
    // ms, brings back the finish.
    for (int i = 0; i < 3; ++i) rig.Frame(1000);
    ASSERT_TRUE(race().Has(MRace::kResumeCountdown));
    // The frame that ends the countdown: the finish comes back as new.
    rig.Frame(0);
    ASSERT_TRUE(race().Has(MRace::kFinished));
    EXPECT_EQ(3500, race().finish_timer_ms);
    EXPECT_EQ(450, race().flash_ms);
    EXPECT_GT(race().slow_motion, 1.0f);
    EXPECT_NE(-1, race().finish_shot);
    EXPECT_EQ(race().chase_camera, rig.canvas().CameraGetCurrent());
    EXPECT_EQ(2, GameData::cam_type);
    // The records of the run stay as the first finish kept them.
    EXPECT_EQ(61000, GameData::time_trial_record[Slot()]);
    EXPECT_EQ(0xFFFFFFFFu, race().results_overlay->recordTime);
    EXPECT_EQ(61000u, race().results_overlay->runTime);
    EXPECT_FALSE(SaveWritten());

    // Race again: the cockpit comes back with the reset.
    race().ResetData();
    EXPECT_EQ(2, GameData::cam_type);
    EXPECT_TRUE(rig.player().cockpit_view);
    // The reset also clears the saved status, so no later resume goes back to the old finish.
    EXPECT_EQ(0u, race().saved_status.a);
}

TEST_F(RaceStatus, APauseFromEveryPhaseResumesThroughThreeTwoOne) {
    struct Case {
        char const* name;
        unsigned phase;
        bool byButton;
    };
    Case const cases[] = {
        {"intro, button", MRace::kIntro, true},
        {"countdown, suspend", MRace::kCountdown, false},
        {"racing, button", MRace::kRacing, true},
        {"racing, suspend", MRace::kRacing, false},
    };
    Load(0);
    GUI::Area const& pause = race().gui->pause;
    int finger = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        race().ResetData();
        // After ResetData the race is in the countdown, so that case needs no setup. The intro is
        // entered through a status change from the countdown, and racing through StartRacing.
        if (c.phase == MRace::kIntro) {
            race().status.a = MRace::kIntro;
            race().OnStatusChange(Bits(MRace::kIntro), Bits(MRace::kCountdown));
        } else if (c.phase == MRace::kRacing) {
            rig.StartRacing();
        }
        ASSERT_EQ(c.phase, race().status.a);
        if (c.byButton) {
            // The tap goes to the centre of the HUD's pause area.
            int const x = pause.x + pause.w / 2, y = pause.y + pause.h / 2;
            race().OnTouchBegin(x, y, &finger);
            race().OnTouchEnd(x, y, &finger);
        } else {
            race().OnSuspend();
        }
        ASSERT_EQ(MRace::kPaused, race().status.a);
        EXPECT_EQ(c.phase, race().saved_status.a);
        race().pause_overlay->currentCommand = MenuIngamePause::kGoOn;
        rig.Frame(20);
        ASSERT_TRUE(race().Has(MRace::kResumeCountdown));
        // A pause during the resume countdown keeps the first saved status.
        race().OnSuspend();
        EXPECT_EQ(c.phase, race().saved_status.a);
        race().pause_overlay->currentCommand = MenuIngamePause::kGoOn;
        rig.Frame(20);
        // Each distinct digit is collected as the timer counts down in 33 ms frames. For example,
        // 2999 ms shows 3, 1999 ms shows 2 and 999 ms shows 1. The loop is capped at 200 frames.
        std::vector<int> digits;
        for (int i = 0; i < 200 && race().Has(MRace::kResumeCountdown); ++i) {
            int const d = race().resume_timer_ms / 1000 + 1;
            if (digits.empty() || digits.back() != d) digits.push_back(d);
            rig.Frame(33);
        }
        EXPECT_EQ((std::vector<int>{3, 2, 1}), digits);
        // Once the countdown ends, the race goes back to the phase it was paused from, not to the
        // resume countdown.
        EXPECT_EQ(c.phase, race().status.a);
    }
}

TEST_F(RaceStatus, QuittingSilencesEverySoundBeforeTheSwitch) {
    Load(0);
    rig.StartRacing();
    rig.Frame(500);
    int const engine = rig.player().engine_sound;
    auto playing = [&] {
        int n = 0;
        // This counts the sounds still playing among id 12, the engine sound and the last music,
        // skipping negative ids.
        for (int id : {12, engine, GameData::last_music_played}) n += id >= 0 && GameData::sound->isPlaying(id);
        return n;
    };
    // At least one sound must play after 500 ms of racing, or the zero count later would prove
    // nothing.
    ASSERT_GT(playing(), 0);
    race().OnSuspend();
    race().pause_overlay->currentCommand = MenuIngamePause::kQuit;
    rig.Frame(20);
    ASSERT_TRUE(race().Has(MRace::kQuitting));
    EXPECT_EQ(0, playing());
    EXPECT_EQ(-1, race().ambience_sound);
    EXPECT_EQ(-1, GameData::last_music_played);
    // The switch to the next module waits on this 1000 ms timer.
    EXPECT_EQ(1000, race().quit_timer_ms);
}

TEST_F(RaceStatus, EveryStartRecordsItsSettings) {
    struct Case {
        int steer;
        bool manual, autoGas;
        std::string controls;
    };
    Case const cases[] = {
        {0, false, false, "Steer accel man gear OFF autogas OFF"},
        {1, false, false, "Steer digi man gear OFF autogas ON"},  // touch steering always accelerates
        {5, true, true, "Steer  man gear ON autogas ON"},
    };
    // Slalom is loaded, so the first action is "Mode Slalom". Car, brand, colour and rim are fixed
    // so that the third action's text is known.
    Load(1);
    GameData::current_brand = GameData::current_car = 2;
    GameData::car_color[2] = 1;
    GameData::current_rim[2] = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.controls);
        // The usage statistics are restarted for each case, so only the actions of this ResetData
        // are listed.
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
        GameData::steer_mode = static_cast<signed char>(c.steer);
        GameData::manual_gear_change = c.manual;
        GameData::auto_gas = c.autoGas;
        race().ResetData();
        std::vector<std::string> names;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) names.push_back(a.name());
        std::string car;
        SelvaEngine::String const name = GameData::GetCarName(2);
        // The engine string is copied one character at a time to build the expected car name.
        for (unsigned i = 0; i < name.length; ++i) car += char(name.buffer[i]);
        // The fourth action's text depends on the steering mode. Mode 5 leaves the steering word
        // empty, which gives the double space in the case list.
        EXPECT_EQ((std::vector<std::string>{"Mode Slalom", "Track 0", car + " Color 1 Rim 0", c.controls}), names);
    }
    MVStat::Reset();
}

TEST(RaceHints, TheSongTitleFadesInAndOutAndSplitsWhenTooWide) {
    struct Case {
        int t, alpha;
    };
    // The title fades in over its first 500 ms (3500 down to 3000) and out over its last 500 ms,
    // with 127 at each midpoint.
    for (Case c : {Case{3499, 0}, Case{3250, 127}, Case{3000, 255}, Case{500, 255}, Case{250, 127}, Case{1, 0}}) {
        EXPECT_EQ(c.alpha, MRace::SongAlpha(c.t)) << c.t;
    }
    testing_support::ScopedGameData state;
    GameData::isRetinaDisplay = false;
    // On a 480-wide screen a 464-pixel title still fits on one line and 465 does not. On retina a
    // 930 title does not fit in 960.
    EXPECT_TRUE(MRace::SongFitsOneLine(464, 480));
    EXPECT_FALSE(MRace::SongFitsOneLine(465, 480));
    GameData::isRetinaDisplay = true;
    EXPECT_FALSE(MRace::SongFitsOneLine(930, 960));
}

TEST(RaceHints, TheWrongWaySignBlinksAfterThreeQuartersOfASecond) {
    MRace race;
    std::vector<int> shownAt;
    // The sign's state is sampled at the end of each 33 ms step of wrong-way driving, for up to
    // 2000 ms.
    for (int t = 33; t <= 2000; t += 33) {
        if (race.WrongWayStep(33, true)) shownAt.push_back(t);
    }
    ASSERT_FALSE(shownAt.empty());
    EXPECT_GT(shownAt.front(), 750);
    EXPECT_LE(shownAt.front(), 750 + 800);  // the blink keeps its own phase
    // 400 ms on, 400 ms off.
    int runs = 1;
    // A gap of more than one step between shown times starts a new run of the sign, and two runs
    // fit into 2000 ms.
    for (size_t i = 1; i < shownAt.size(); ++i) runs += shownAt[i] - shownAt[i - 1] > 33;
    EXPECT_EQ(2, runs);
    // Every time within the first run lies less than 433 ms after its start.
    for (size_t i = 1; i < shownAt.size() && shownAt[i] - shownAt[i - 1] == 33; ++i) {
        EXPECT_LT(shownAt[i] - shownAt.front(), 433);
    }
    // Driving the right way (or finished) starts the wait again.
    EXPECT_FALSE(race.WrongWayStep(33, false));
    // Driving the right way resets the wrong-way time to 0.
    EXPECT_EQ(0, race.wrong_way_ms);
    EXPECT_FALSE(race.WrongWayStep(33, true));
}

}  // namespace
