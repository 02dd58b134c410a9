// The pause overlay driven as the race drives it: staged loading, reInit,
// frames, button latches and touches, on a real canvas.

#include <string>
#include <vector>

#include "Menu/MenuIngamePause.h"
#include "Menu/ScrollTextBox.h"
#include "OverlayFixture.h"

namespace {

using namespace menu_test;
using P = MenuIngamePause;

class PauseOverlay : public OverlayCanvas {
protected:
    void Load() {
        pause.canvas = canvas;
        pause.manager = manager();
        int steps = 0;
        while (pause.OnInitialize() > 0 && steps < 10) ++steps;
        ASSERT_EQ(0, pause.loadingStep);
        Sounds();
    }
    // Frames of 100 ms until the fade has run (at most 20).
    void Settle() {
        for (int i = 0; i < 20 && pause.fader.fading(); ++i) {
            Frame(100);
            pause.OnUpdate();
        }
    }
    void TearDown() override {
        pause.OnRelease();
        OverlayCanvas::TearDown();
    }
    MenuIngamePause pause;
};

TEST_P(PauseOverlay, LoadingKeepsTheGamesSharedState) {
    char shared = 0;
    manager()->SetApplicationData(&shared);
    Load();
    manager()->SetApplicationData(nullptr);
    EXPECT_EQ(&shared, pause.applicationData);
}

TEST_P(PauseOverlay, ReInitOpensTheRightPage) {
    struct Case {
        int raceType;
        bool intro, controls;
        std::uint64_t page;
        std::string text;
        bool backActive;
    };
    Case const cases[] = {
        {1, true, true, P::PAUSE_INTRO, "t19", false},     {2, true, false, P::PAUSE_INTRO, "t18", false},
        {0, true, false, P::PAUSE_INTRO, "t17", false},    {4, true, false, P::PAUSE_INTRO, "t17", false},
        {0, false, true, P::PAUSE_CONTROLS_INFO, "", false}, {0, false, false, P::PAUSE_LIST_MAIN, "", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.raceType) + (c.intro ? " intro" : "") + (c.controls ? " controls" : ""));
        GameData::race_type = static_cast<signed char>(c.raceType);
        pause.OnRelease();
        Load();
        pause.reInit(c.intro, c.controls);
        EXPECT_EQ(c.page | P::PAUSE_ENTERING | P::PAUSE_FADE_IN, pause.status());
        EXPECT_EQ(std::vector<int>{7}, Sounds());
        EXPECT_EQ(c.backActive, pause.backButton->active);
        if (!c.text.empty()) {
            EXPECT_EQ(c.text, Str(pause.currentTextBox->text));
        }
        // 500 ms of fade-in.
        Frame(400);
        pause.OnUpdate();
        EXPECT_TRUE(pause.fader.fading());
        Frame(100);
        pause.OnUpdate();
        EXPECT_EQ(c.page, pause.status());
        EXPECT_FLOAT_EQ(1.0f, pause.alpha());
    }
}

TEST_P(PauseOverlay, CommandsAppearWhenTheLeaveFadeEnds) {
    struct Case {
        char const* name;
        bool intro, controls;
        std::vector<std::pair<int, unsigned>> presses;  // (list, button): 0 page list, 1 back
        int want;
    };
    Case const cases[] = {
        {"resume", false, false, {{0, 0}}, 1},
        {"back on the pause page", false, false, {{1, 0}}, 1},
        {"go on the explanation", true, false, {{0, 0}}, 1},
        {"go on the control notes", false, true, {{0, 0}}, 1},
        {"yes to restart", false, false, {{0, 1}, {0, 0}}, 2},
        {"yes to quit", false, false, {{0, 3}, {0, 0}}, 3},
    };
    Load();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        pause.reInit(c.intro, c.controls);
        Settle();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            auto const& p = c.presses[i];
            if (p.first == 1) {
                pause.backButton->pressed = true;
            } else {
                Press(pause.currentList, p.second);
            }
            Frame(16);
            pause.OnUpdate();
            if (i + 1 < c.presses.size()) Settle();
        }
        // Leaving: 0 for the whole 500 ms fade.
        EXPECT_TRUE(pause.status() & P::PAUSE_LEAVE);
        for (int t = 0; t < 375; t += 125) {
            EXPECT_EQ(0, pause.getCurrentCommand());
            Frame(125);
            pause.OnUpdate();
        }
        EXPECT_EQ(0, pause.getCurrentCommand());
        Frame(125);
        pause.OnUpdate();
        EXPECT_EQ(c.want, pause.getCurrentCommand());
        Frame(100);
        pause.OnUpdate();
        EXPECT_EQ(c.want, pause.getCurrentCommand());
    }
    // "No" goes back to the pause list; reInit clears the command.
    pause.reInit(false, false);
    EXPECT_EQ(0, pause.getCurrentCommand());
    Settle();
    Press(pause.currentList, 3);
    Frame(16);
    pause.OnUpdate();
    Settle();
    ASSERT_TRUE(pause.status() & P::PAUSE_ASK_QUIT);
    Press(pause.currentList, 1);
    Frame(16);
    pause.OnUpdate();
    Settle();
    EXPECT_EQ(P::PAUSE_LIST_MAIN, pause.status());
}

TEST_P(PauseOverlay, EveryPageHasItsHeadlineAlsoWhileItFadesOut) {
    constexpr int kBack = -1;
    struct Case {
        char const* name;
        bool intro, controls;
        std::vector<int> path;  // buttons of the page on screen (kBack: the back button), each faded in
        std::string page;       // headline once the path is done
        int answer;             // the button that closes the page
        std::string closing;    // headline while the closing fade runs
    };
    Case const cases[] = {
        {"explanation, go", true, false, {}, "t75", 0, "t75"},
        {"control notes, go", false, true, {}, "t29", 0, "t29"},
        {"pause page, resume", false, false, {}, "t76", 0, "t76"},
        {"pause page, back", false, false, {}, "t76", kBack, ""},
        {"options list, back", false, false, {2}, "t27", kBack, "t27"},
        {"sound page, back", false, false, {2, 1}, "t27 - t30", kBack, "t27 - t30"},
        {"controls page, back", false, false, {2, 0}, "t27 - t29", kBack, "t27 - t29"},
        {"restart question, yes", false, false, {1}, "t71", 0, ""},
        {"restart question, no", false, false, {1}, "t71", 1, "t71"},
        {"quit question, yes", false, false, {3}, "t72", 0, ""},
        {"quit question, no", false, false, {3}, "t72", 1, "t72"},
    };
    Load();
    auto press = [this](int button) {
        if (button == kBack) {
            pause.backButton->pressed = true;
        } else {
            Press(pause.currentList, static_cast<unsigned>(button));
        }
        Frame(16);
        pause.OnUpdate();
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        pause.reInit(c.intro, c.controls);
        Settle();
        for (int button : c.path) {
            press(button);
            Settle();
        }
        EXPECT_EQ(c.page, Str(pause.Headline()));
        press(c.answer);
        ASSERT_TRUE(pause.status() & P::PAUSE_FADE_OUT);
        EXPECT_EQ(c.closing, Str(pause.Headline()));
        Frame(200);
        pause.OnUpdate();
        ASSERT_TRUE(pause.status() & P::PAUSE_FADE_OUT);
        EXPECT_EQ(c.closing, Str(pause.Headline()));
        pause.OnRender2D();
    }
}

TEST_P(PauseOverlay, ControlNotesListWhatIsNotExplainedYet) {
    struct Case {
        int steer;
        bool autoGas, manual, explained;
        std::string want;
    };
    Case const cases[] = {
        {0, true, false, false, "t210\nt209\nt207\n"}, {1, false, true, false, "t211\nt208\nt206\n"},
        {5, true, true, false, "t209\nt206\n"},        {0, true, false, true, ""},
        {1, false, true, true, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.want);
        GameData::steer_mode = static_cast<signed char>(c.steer);
        GameData::auto_gas = c.autoGas;
        GameData::manual_gear_change = c.manual;
        for (bool* flag : {&GameData::showed_tutorial_control_digital, &GameData::showed_tutorial_control_accel,
                           &GameData::showed_tutorial_control_auto_gas_on, &GameData::showed_tutorial_control_auto_gas_off,
                           &GameData::showed_tutorial_control_man_gear_on, &GameData::showed_tutorial_control_man_gear_off}) {
            *flag = c.explained;
        }
        EXPECT_EQ(c.want, Str(P::getUpdatedControlsText()));
    }
}

TEST_P(PauseOverlay, LeavingTheOptionsListWritesTheSave) {
    Load();
    pause.reInit(false, false);
    Settle();
    SaveWritten();
    Press(pause.currentList, 2);  // options
    Frame(16);
    pause.OnUpdate();
    Settle();
    ASSERT_TRUE(pause.status() & P::PAUSE_LIST_OPTIONS);
    EXPECT_FALSE(SaveWritten());
    Press(pause.currentList, 1);  // sound page
    Frame(16);
    pause.OnUpdate();
    Settle();
    ASSERT_TRUE(pause.status() & P::PAUSE_PAGE_SOUND);
    EXPECT_TRUE(SaveWritten());
    pause.SetBackReference();
    Settle();
    ASSERT_TRUE(pause.status() & P::PAUSE_LIST_OPTIONS);
    EXPECT_FALSE(SaveWritten());
    pause.SetBackReference();
    Settle();
    ASSERT_TRUE(pause.status() & P::PAUSE_LIST_MAIN);
    EXPECT_TRUE(SaveWritten());
}

TEST_P(PauseOverlay, TouchesReachButtonsOnlyOutsideFadesAndFromOneFinger) {
    Load();
    pause.reInit(false, false);
    MenuButton* resume = pause.pauseList->elements[0];
    int const x = resume->area->x + resume->area->width / 2, y = resume->area->y + resume->area->height / 2;
    int a = 0, b = 0;
    // During the fade-in the finger owns the overlay but reaches nothing.
    pause.OnTouchBegin(x, y, &a);
    pause.OnTouchBegin(x, y, &b);
    pause.OnTouchEnd(x, y, &a);
    Settle();
    pause.OnTouchEnd(x, y, &b);
    EXPECT_FALSE(resume->pressed);
    pause.OnTouchBegin(x, y, &a);
    pause.OnTouchBegin(x, y, &b);
    pause.OnTouchEnd(x, y, &b);  // the second finger is ignored
    EXPECT_FALSE(resume->pressed);
    pause.OnTouchEnd(x, y, &a);
    EXPECT_TRUE(resume->pressed);
}

TEST_P(PauseOverlay, TheCurtainEndsBlackOnTheMenuOrOnTheScene) {
    struct Case {
        char const* name;
        bool intro;
        std::vector<unsigned> presses;
        unsigned want;
    };
    unsigned const scene = kYellow;
    Case const cases[] = {
        {"restart", false, {1, 0}, 0x000000FFu},
        {"go on the explanation", true, {0}, 0x000000FFu},
        {"quit", false, {3, 0}, kBlue},
        {"resume", false, {0}, scene},
    };
    Load();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        pause.reInit(c.intro, false);
        Settle();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            Press(pause.currentList, c.presses[i]);
            Frame(16);
            pause.OnUpdate();
            if (i + 1 < c.presses.size()) Settle();
        }
        // The last frame of the leave fade.
        ASSERT_TRUE(pause.status() & P::PAUSE_LEAVE);
        pause.fader.alpha = 0.0f;
        canvas->ClearBuffer(scene);
        pause.OnRender2D();
        canvas->Begin2d();
        EXPECT_EQ(c.want, Pixel(W() / 2, H() / 2));
    }
}

MENU_LAYOUTS(PauseOverlay);

}  // namespace
