// The race frame: fixed physics steps whatever the frame rate, the countdown,
// slow motion after the finish, steering by tilt and touch, the controls
// explanation, the song title, the overlays' commands and the quit timer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "EaseInOut.h"
#include "Menu/MenuIngamePause.h"
#include "Menu/MenuIngameResults.h"
#include "Physics/CarPhysicsSelf.h"
#include "Race/GUI.h"
#include "Race/RLevel.h"
#include "Race/RoundRace.h"
#include "Race/RoundRaceKI.h"
#include "RaceFixture.h"
#include "RecordingModule.h"
#include "String.h"
#include "window/Tilt.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
using Vector = SelvaEngine::SVMath::Vector;

// Each row gives an accumulator and a frame length, and expects the step count, the step length,
// the last step's length and the remainder kept. Steps are counted on acc+dt in 25 ms units, and
// the frame's own dt is spread over them: for {5, 70}, 75 ms gives three steps and keeps 0, d is
// 70/3 = 23 and the last step takes 70 - 2*23 = 24.
TEST(RaceSteps, FramesSplitIntoFixedStepsAddingUpToTheFrame) {
    struct Row {
        long long acc, dt;
        long long count, d, last, keep;
    } const rows[] = {
        {0, 60, 2, 30, 30, 10}, {0, 20, 0, 0, 0, 20}, {5, 70, 3, 23, 24, 0},
        {24, 1, 1, 1, 1, 0},    {0, 0, 0, 0, 0, 0},   {0, 250, 10, 25, 25, 0},
    };
    for (Row const& r : rows) {
        long long acc = r.acc;
        // SplitFrame leaves the kept remainder in acc, so a copy of the row's value is passed and
        // then checked against keep.
        MRace::Steps const s = MRace::SplitFrame(acc, r.dt);
        EXPECT_EQ(r.count, s.count) << r.acc << " " << r.dt;
        EXPECT_EQ(r.keep, acc) << r.acc << " " << r.dt;
        // d and last are checked only when a step runs; the 20 ms and 0 ms rows run none and keep
        // the whole sum.
        if (r.count > 0) {
            EXPECT_EQ(r.d, s.d);
            EXPECT_EQ(r.last, s.last);
            // The steps must add up to exactly the frame: count-1 steps of d plus one step of
            // last.
            EXPECT_EQ(r.dt, s.d * (s.count - 1) + s.last);
        }
    }
}

// Walks all twelve combinations of gear, gas and steer mode. With every flag set nothing is due,
// and clearing one flag at a time must make the explanation due exactly when that flag belongs to
// the chosen controls.
TEST(RaceSteps, ControlsExplanationIsDueForAnyUnseenControl) {
    testing_support::ScopedGameData state;
    bool* const flags[6] = {&GameData::showed_tutorial_control_man_gear_on,  &GameData::showed_tutorial_control_man_gear_off,
                            &GameData::showed_tutorial_control_auto_gas_on,  &GameData::showed_tutorial_control_auto_gas_off,
                            &GameData::showed_tutorial_control_accel,        &GameData::showed_tutorial_control_digital};
    for (int manual = 0; manual < 2; ++manual) {
        for (int gas = 0; gas < 2; ++gas) {
            for (int mode = 0; mode < 3; ++mode) {
                GameData::manual_gear_change = manual;
                GameData::auto_gas = gas;
                GameData::steer_mode = static_cast<signed char>(mode);
                // The flags of the chosen controls; mode 2 has none of its own.
                bool* const used[3] = {manual ? flags[0] : flags[1], gas ? flags[2] : flags[3],
                                       mode == 0 ? flags[4] : (mode == 1 ? flags[5] : nullptr)};
                // The baseline for each combination: all six explanations seen.
                for (bool* f : flags) *f = true;
                EXPECT_FALSE(MRace::ControlsExplanationDue());
                for (bool* f : flags) {
                    *f = false;
                    bool const mine = f == used[0] || f == used[1] || f == used[2];
                    // The message prints the combination and the cleared flag's index in the
                    // array.
                    EXPECT_EQ(mine, MRace::ControlsExplanationDue()) << manual << gas << mode << (f - flags[0]);
                    *f = true;
                }
            }
        }
    }
}

using RaceFrame = race_test::RaceTest;

// Load(0) is the time trial. The countdown runs in 80 ms steps of its own, and race_steps stays 0
// until racing begins.
TEST_F(RaceFrame, CountdownRunsEightyMsStepsStartsEnginesAndHandsOverToTheRace) {
    Load(0);
    race().SetStatus(MRace::kCountdown);
    MRace::statusstruct added;
    added.a = MRace::kCountdown;
    // The countdown bit comes in as added with nothing removed; the 5000 ms assert below depends
    // on this call.
    race().OnStatusChange(added, MRace::statusstruct());
    ASSERT_EQ(5000, race().countdown_ms);
    // Cleared so that only this test's frames fill it.
    race().step_accumulator_ms = 0;
    rig.Frame(50);
    EXPECT_EQ(50, race().step_accumulator_ms);  // no step yet
    rig.Frame(50);
    EXPECT_EQ(20, race().step_accumulator_ms);  // one step of 80
    // 3400 ms left: engine off; 3300: running.
    rig.Frame(1500);
    // 20 kept plus 1500 is 1520 ms, nineteen 80 ms steps with nothing left over, so 5000 - 80 -
    // 1520 = 3400 remain.
    EXPECT_EQ(3400, race().countdown_ms);
    EXPECT_FALSE(rig.player().engine_running);
    rig.Frame(100);
    EXPECT_TRUE(rig.player().engine_running);
    rig.Frame(3290);
    EXPECT_TRUE(race().Has(MRace::kCountdown));
    EXPECT_EQ(0, race().race_steps);
    // The frame that reaches zero also runs as a racing frame.
    rig.Frame(30);
    EXPECT_TRUE(race().Has(MRace::kRacing));
    EXPECT_FALSE(race().Has(MRace::kCountdown));
    EXPECT_EQ(30, race().race_clock_ms);
    EXPECT_GT(race().race_steps, 0);
}

// Marking the player's round rules finished moves the race to kFinished, with a 3500 ms finish
// timer and slow motion at 2.0; from then on the car drives itself until the results.
TEST_F(RaceFrame, AfterTheFinishTheCarSteersItselfUntilTheResults) {
    Load(0);
    rig.StartRacing();
    for (int i = 0; i < 30; ++i) rig.Frame(33);
    auto& rules = *static_cast<RoundRace*>((*race().race_rules)[0]);
    rules.finished = true;
    rig.Frame(33);
    EXPECT_EQ(MRace::kFinished, race().status.a);
    EXPECT_EQ(3500, race().finish_timer_ms);
    EXPECT_FLOAT_EQ(2.0f, race().slow_motion);
    // Time trial on track 0: a light left turn, whatever the controls say.
    rig.Tilt(0.5);
    SelvaEngine::SVMath::Matrix t0, t1;
    rig.player().GetWorldMatrix(t0);
    for (int i = 0; i < 30; ++i) rig.Frame(33);
    rig.player().GetWorldMatrix(t1);
    // The side vector at the start, dir crossed with up. A dot below -0.01 with the later heading
    // means the car swung to the other side, the left turn named above, although the tilt is 0.5.
    Vector const right0 = SelvaEngine::SVMath::VectorCross(SelvaEngine::SVMath::MatrixGetDir(t0), Vector(0, 1, 0));
    EXPECT_LT(SelvaEngine::SVMath::VectorDot(SelvaEngine::SVMath::MatrixGetDir(t1), right0), -0.01f);
    // 120 frames of 33 ms are 3960 ms of frame time; the loop stops as soon as the results show.
    for (int i = 0; i < 120 && !race().Has(MRace::kResults); ++i) rig.Frame(33);
    EXPECT_TRUE(race().Has(MRace::kResults));
    EXPECT_LE(race().finish_timer_ms, 0);
}

// Race type 4 adds a computer car whose rules sit at index 1, after the player's.
TEST_F(RaceFrame, AgainstAComputerCarPlacesAreCountedEverySecond) {
    Load(4);
    rig.StartRacing();
    ASSERT_EQ(2u, race().race_rules->length);
    auto& computer = *static_cast<RoundRaceKI*>((*race().race_rules)[1]);
    computer.behaviour = 9;  // none of the five: each frame's pick against the player replaces it
    for (int i = 0; i < 40; ++i) rig.Frame(30);
    // After 40 frames of 30 ms the sentinel 9 must have been replaced by one of the behaviours 0
    // to 4.
    EXPECT_GE(computer.behaviour, 0);
    EXPECT_LE(computer.behaviour, 4);
    // 1200 ms have passed, so the place count has run and its timer sits in (0, 1000].
    EXPECT_GT(race().place_timer_ms, 0);
    EXPECT_LE(race().place_timer_ms, 1000);
    // One car leads, the other follows.
    EXPECT_EQ(1, race().PlayerRules()->getCurrentPlace() + computer.getCurrentPlace());
}

// Frames of 0 and -500 ms must leave the steps, the accumulator and the race clock as they were; a
// negative dt takes nothing back.
TEST_F(RaceFrame, NegativeOrZeroFramesRunNothing) {
    Load(1);
    rig.StartRacing();
    long long const steps = race().race_steps, acc = race().step_accumulator_ms, clock = race().race_clock_ms;
    rig.Frame(0);
    rig.Frame(-500);
    EXPECT_EQ(steps, race().race_steps);
    EXPECT_EQ(acc, race().step_accumulator_ms);
    EXPECT_EQ(clock, race().race_clock_ms);
}

TEST_F(RaceFrame, TheFrameThatRaisesTheControlsExplanationStillRaces) {
    Load(1);
    rig.StartRacing();
    rig.Frame(40);
    // Steer mode 0 with its accel explanation unseen makes the controls explanation due while
    // racing.
    GameData::steer_mode = 0;
    GameData::showed_tutorial_control_accel = false;
    long long const steps = race().race_steps, acc = race().step_accumulator_ms, clock = race().race_clock_ms;
    rig.Frame(60);
    // The frame that finds it due ends with the status word exactly kControlsInfo | kPaused, with
    // the racing bit gone.
    EXPECT_EQ(MRace::kControlsInfo | MRace::kPaused, race().status.a);
    EXPECT_EQ(clock + 60, race().race_clock_ms);
    // This frame's steps are the accumulator plus 60 in whole 25 ms steps; for example, acc 15
    // gives 75/25 = 3.
    EXPECT_EQ(steps + (acc + 60) / 25, race().race_steps);
    // From the next frame on the race stands still behind the explanation.
    rig.Frame(60);
    EXPECT_EQ(clock + 60, race().race_clock_ms);
    EXPECT_EQ(steps + (acc + 60) / 25, race().race_steps);
}

// Each row sets a slow-motion factor and a frame length, and expects the race-time share of the
// frame left in the accumulator and the factor after the frame.
TEST_F(RaceFrame, SlowMotionAfterTheFinish) {
    Load(1);
    rig.StartRacing();
    struct Row {
        float slow;
        long long dt, scaled;
        float after;
    } const rows[] = {{2.0f, 33, 33, 1.0f}, {2.0f, 10, 10, 0.5f}, {0.5f, 10, 2, 0.5f}, {1.0f, 3, 2, 1.0f},
                      {1.0f, 20, 10, 1.0f}};
    for (Row const& r : rows) {
        // Each row restarts from the finished state with a full 3500 ms timer and an empty
        // accumulator, so rows cannot affect each other.
        race().SetStatus(MRace::kFinished);
        race().finish_timer_ms = 3500;
        race().slow_motion = r.slow;
        race().step_accumulator_ms = 0;
        rig.Frame(r.dt);
        // Every expected scaled time is below 25, so the modulo keeps it whole; it states that
        // whole 25 ms steps leave the accumulator.
        EXPECT_EQ(r.scaled % 25, race().step_accumulator_ms) << r.slow << " " << r.dt;
        EXPECT_FLOAT_EQ(r.after, race().slow_motion) << r.slow << " " << r.dt;
    }
}

// 8 s of racing under full gas, straight ahead, at a given frame rate with a
// jitter of up to a third of the frame and one 250 ms stall. The car stays on the
// start straight's road: later it meets kerbs and barriers, and the ground it reads
// once per frame lets runs at different frame rates part there.
struct Drive {
    // The steps run, the ms left in the accumulator after the drive, and the total frame time fed
    // in.
    long long steps = 0, acc = 0, total = 0;
    Vector start, position;
};

// Each call loads a time trial with automatic gas and no tilt, and releases the race at the end so
// the same rig can drive again.
Drive DriveEightSeconds(RaceRig& rig, int fps) {
    GameData::race_type = 0;
    GameData::auto_gas = true;
    rig.Load();
    rig.Tilt(0.0);
    rig.StartRacing();
    MRace& race = *rig.race;
    Drive run;
    long long const steps0 = race.race_steps, acc0 = race.step_accumulator_ms;
    run.start = rig.player().GetWorldPosition();
    unsigned seed = 12345;
    // Integer frame length: 1000/60 = 16, 1000/30 = 33, 1000/120 = 8.
    long long const frame = 1000 / fps;
    while (run.total < 8000) {
        // A linear congruential step from the fixed seed, so each call with the same frame rate
        // sees the same jitter sequence.
        seed = seed * 1103515245u + 12345u;
        // dt ranges over frame ± frame/3; at 60 fps, 16 + (0..10) - 5 gives 11 to 26 ms.
        long long dt = frame + static_cast<long long>((seed >> 16) % (frame * 2 / 3 + 1)) - frame / 3;
        // The one frame that would cross 5000 ms becomes the 250 ms stall, so the total can
        // overshoot the mark.
        if (run.total < 5000 && run.total + dt >= 5000) dt = 250;
        run.total += dt;
        rig.Frame(dt);
    }
    run.steps = race.race_steps - steps0;
    run.acc = race.step_accumulator_ms;
    // Frame time fed in plus what was kept before must equal 25 ms per step plus what is kept now:
    // no time is lost or counted twice.
    EXPECT_EQ(run.total + acc0, run.steps * 25 + run.acc) << fps;
    run.position = rig.player().GetWorldPosition();
    race.OnRelease();
    return run;
}

TEST_F(RaceFrame, FixedStepsMakeTheRaceIndependentOfTheFrameRate) {
    // 60 fps is the reference, and it must have covered over 1000 units for the 2% bound to mean
    // something.
    Drive const base = DriveEightSeconds(rig, 60);
    float const travelled = SelvaEngine::SVMath::VectorLength(base.position - base.start);
    ASSERT_GT(travelled, 1000.0f);
    for (int fps : {30, 120}) {
        Drive const r = DriveEightSeconds(rig, fps);
        float const apart = SelvaEngine::SVMath::VectorLength(r.position - base.position);
        EXPECT_LT(apart, 0.02f * travelled) << fps;
    }
}

// The scripted tilt turns held keys into accelerometer and gravity readings, which are fed to the
// engine before SteeringInput; each row recovers the steer value from the model.
TEST_F(RaceFrame, TiltFromTheStandInSteersBySignSensitivityAndDirection) {
    Load(1);
    rig.StartRacing();
    kits::ScriptedTiltInput input;
    kits::Tilt tilt(input);
    struct Row {
        bool left, right;
        int sensitivity;
        bool reversed;
        float x;  // the value the steer call got, the key held to full tilt
    } const rows[] = {
        {true, false, 0, false, -0.989f},   {false, true, 0, false, 0.989f},   {true, false, 100, false, -1.0f},
        {false, true, 100, false, 1.0f},    {true, false, 100, true, -2.239f}, {false, true, 100, true, 2.239f},
        {false, false, 100, false, 0.0f},
    };
    // t keeps advancing across rows, so each update sees time move forward.
    long long t = 1000;
    for (Row const& r : rows) {
        GameData::controls_sensor_sensitivity = r.sensitivity;
        input.controls = {r.left, r.right, 0.0f};
        tilt.Update(t, false);
        // A second update one key ramp later brings the held key to full tilt.
        tilt.Update(t += kits::Tilt::kKeyRampMillis, false);
        t += 25;
        rig.gl->engine->SetAccelValue(tilt.Raw()[0], tilt.Raw()[1], tilt.Raw()[2]);
        rig.gl->engine->SetGravValue(tilt.Gravity()[0], tilt.Gravity()[1], tilt.Gravity()[2]);
        Physics::CarPhysicsSelf& m = model();
        // Zero speed and the engine on make the factor below 1 (or all but 1 at -0.001), so the
        // result depends only on the input.
        m.steer = 0.0f;
        m.speed = 0.0f;
        m.engineOff = false;
        // Driving backwards with the camera turned round.
        if (r.reversed) {
            m.speed = -0.001f;
            race().reverse_view_ease->SetRange(32768.0f, 32768.0f);
            race().reverse_yaw_target = 32768;
        } else {
            race().reverse_view_ease->SetRange(0.0f, 0.0f);
        }
        // Guards the row's setup: a reversed row must really count as driving backwards.
        ASSERT_EQ(r.reversed, rig.player().IsDrivingBackwards());
        race().SteeringInput();
        // Steering shrinks with speed: the factor is 1 at standstill and 0.85 at maxSpeed, so
        // 0.925 at half speed. Dividing by maxSteer times the factor, sign flipped, recovers the
        // value handed to the steer call.
        float const factor = (m.maxSpeed - std::fabs(m.speed)) * 0.15f / m.maxSpeed + 0.85f;
        EXPECT_NEAR(r.x, -m.steer / (m.maxSteer * factor), 1e-3f) << r.left << r.sensitivity << r.reversed;
    }
    // In the other game orientation the same key still steers the same way.
    rig.canvas().SetGameOrientation(SelvaEngine::LandscapeRight);
    GameData::controls_sensor_sensitivity = 0;
    input.controls = {true, false, 0.0f};
    tilt.Update(t, true);
    rig.gl->engine->SetAccelValue(tilt.Raw()[0], tilt.Raw()[1], tilt.Raw()[2]);
    model().steer = 0.0f;
    race().reverse_view_ease->SetRange(0.0f, 0.0f);
    model().speed = 0.0f;
    race().SteeringInput();
    EXPECT_GT(model().steer, 0.0f);
    // Set back to LandscapeLeft before the test ends.
    rig.canvas().SetGameOrientation(SelvaEngine::LandscapeLeft);
}

TEST_F(RaceFrame, TouchArrowsSteerLeftThenRight) {
    GameData::steer_mode = 1;
    Load(1);
    rig.StartRacing();
    GUI& gui = *race().gui;
    Physics::CarPhysicsSelf& m = model();
    // The vertical middle of the left arrow, so the touch 5 points in from its edge lands inside
    // it.
    int const y = gui.left.y + gui.left.h / 2;
    int a = 1, b = 2;
    EXPECT_TRUE(gui.TouchedControls(gui.left.x + 5, y, &a, 1));
    m.steer = 0.0f;
    race().SteeringInput();
    EXPECT_GT(m.steer, 0.0f);  // left
    gui.right.touched = true;  // both held: left, then right wins the step
    gui.left.touched = true;
    race().SteeringInput();
    EXPECT_LT(m.steer, 0.0f);
    EXPECT_TRUE(gui.TouchedControls(gui.left.x + 5, y, &a, 3));
    (void)b;
}

// With musicPlay false the new-song flag is consumed and no title shows; while paused it waits;
// while racing the title shows for 3500 ms from copies of the title and artist.
TEST_F(RaceFrame, SongTitleShowsOnlyForThePlayersMusicAndNotWhilePaused) {
    Load(1);
    rig.StartRacing();
    GameData::songTitle = new SelvaEngine::String("Title", false);
    GameData::songArtist = new SelvaEngine::String("Artist", false);
    GameData::checkNextSongCallback = true;
    GameData::musicPlay = false;
    rig.Frame(20);
    EXPECT_FALSE(GameData::checkNextSongCallback);
    EXPECT_EQ(0, race().song_display_ms);
    GameData::musicPlay = true;
    GameData::checkNextSongCallback = true;
    race().SetStatus(MRace::kPaused);
    rig.Frame(20);
    EXPECT_TRUE(GameData::checkNextSongCallback);  // waits for the pause to end
    race().SetStatus(MRace::kRacing);
    rig.Frame(20);
    EXPECT_EQ(3500, race().song_display_ms);
    EXPECT_TRUE(race().song_title == SelvaEngine::String("Title", false));
    EXPECT_TRUE(race().song_artist == SelvaEngine::String("Artist", false));
}

TEST_F(RaceFrame, OverlayCommandsResumeRestartAndQuit) {
    auto* showroom = new testing_support::RecordingModule(log, "showroom");
    // The module registered as 1 is where the results screen's leave command goes.
    rig.manager().RegisterApplicationModule(1, showroom);
    Load(1);
    rig.StartRacing();
    rig.Frame(100);
    // Go on: the resume countdown, then the racing status saved by the pause.
    race().OnSuspend();
    // Command 1 on the pause overlay resumes.
    race().pause_overlay->currentCommand = 1;
    rig.Frame(20);
    EXPECT_EQ(MRace::kResumeCountdown, race().status.a);
    EXPECT_EQ(2999, race().resume_timer_ms);
    // Four 1000 ms frames outlast the resume timer, after which the racing status saved by the
    // pause is back.
    for (int i = 0; i < 4; ++i) rig.Frame(1000);
    EXPECT_EQ(MRace::kRacing, race().status.a);
    // Restart: the countdown again, timers cleared.
    race().OnSuspend();
    // Command 2 on the pause overlay restarts.
    race().pause_overlay->currentCommand = 2;
    rig.Frame(20);
    EXPECT_EQ(MRace::kCountdown, race().status.a);
    EXPECT_EQ(0, race().race_clock_ms);
    // Results, then leave: quitting for 1000 ms, then the showroom module.
    race().SetStatus(MRace::kFinished | MRace::kResults);
    race().results_overlay->currentCommand = 2;
    rig.Frame(20);
    EXPECT_TRUE(race().Has(MRace::kQuitting));
    EXPECT_TRUE(race().leaving);
    EXPECT_EQ(1, race().exit_module);
    EXPECT_EQ(1000, race().quit_timer_ms);
    // After 600 of the 1000 quit ms nothing is pending; after 1200 the manager has switched to
    // module 1.
    rig.Frame(600);
    EXPECT_EQ(nullptr, rig.manager().pendingModule);
    rig.Frame(600);
    EXPECT_EQ(1u, rig.manager().GetCurrentApplicationModule());
    EXPECT_EQ(showroom, rig.manager().pendingModule);
}

}  // namespace
