// The pause overlay driven as the race drives it: staged loading, reInit,
// frames, button latches and touches, on a real canvas.

#include <algorithm>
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
    // Load ties the overlay to the fixture's canvas and manager before any OnInitialize call.
    // Loading is staged: OnInitialize returns a positive value while steps remain, and the loop
    // stops after at most eleven calls, so a loader that never finishes fails the assertion
    // instead of hanging.
    void Load() {
        pause.canvas = canvas;
        pause.manager = manager();
        int steps = 0;
        while (pause.OnInitialize() > 0 && steps < 10) ++steps;
        ASSERT_EQ(0, pause.loadingStep);
        // Reading Sounds() here leaves later reads with only what followed loading, which is why
        // ReInitOpensTheRightPage can expect exactly sound 7 after reInit.
        Sounds();
    }
    // Frames of 100 ms until the fade has run (at most 20).
    void Settle() {
        // fading() is checked before every frame, so a fader that has already stopped takes no
        // frame, and one that never stops takes at most 2 s of game time.
        for (int i = 0; i < 20 && pause.fader.fading(); ++i) {
            Frame(100);
            pause.OnUpdate();
        }
    }
    // The width of the headline the player sees: the most light pixels in one
    // game row of the top bar's middle half (the back button's caption lies
    // left of it), the overlay drawn over black.
    int DrawnHeadlineWidth() {
        // Clearing to opaque black means a pixel counts as lit only where the overlay drew
        // something light.
        canvas->ClearBuffer(0x000000FFu);
        pause.OnRender2D();
        SelvaEngine::Engine& e = *gl->engine;
        e.PreUpdate();
        // The buffer holds four bytes per backing pixel; ReadViewPixels fills it after PreUpdate.
        std::vector<unsigned char> rgba(std::size_t(e.backingWidth) * e.backingHeight * 4);
        e.ReadViewPixels(0, 0, e.backingWidth, e.backingHeight, rgba.data());
        int widest = 0;
        // Only game rows 0 to hp(72) are scanned, which is the top bar, and only the middle half
        // of each row.
        for (int y = 0; y < hp(72); ++y) {
            int lit = 0;
            for (int x = W() / 4; x < W() * 3 / 4; ++x) {
                int px = 0, py = 0;
                // Game coordinates are mapped to the backing buffer's portrait coordinates, so the
                // same scan works in every game orientation.
                SelvaEngine::GameToPortrait(canvas->GetGameOrientation(), W(), H(), x, y, px, py);
                // The read-back rows run bottom-up, so portrait row py is found at
                // backingHeight-1-py.
                unsigned char const* p = &rgba[(std::size_t(e.backingHeight - 1 - py) * e.backingWidth + px) * 4];
                // A pixel is lit only when its red, green and blue bytes are all above 128, so dim
                // or coloured pixels are not counted.
                lit += p[0] > 128 && p[1] > 128 && p[2] > 128;
            }
            // The widest row is taken because all glyphs of a line cross at least one common row.
            // For example, "Pau" drawn with zero spacing lights its full width in some row.
            widest = std::max(widest, lit);
        }
        return widest;
    }
    void TearDown() override {
        // OnRelease runs before the base TearDown, while the canvas the overlay loaded into still
        // exists.
        pause.OnRelease();
        OverlayCanvas::TearDown();
    }
    MenuIngamePause pause;
};

TEST_P(PauseOverlay, LoadingKeepsTheGamesSharedState) {
    char shared = 0;
    // The manager hands out the game's shared pointer only while loading runs. Clearing it
    // afterwards shows that the overlay kept its own copy and does not read it again later.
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
    // Intro wins over controls: race type 1 with both flags set still opens the intro. Race types
    // 1 and 2 get their own intro texts, and 0 and 4 share t17. The back button is active only on
    // the main list.
    Case const cases[] = {
        {1, true, true, P::PAUSE_INTRO, "t19", false},     {2, true, false, P::PAUSE_INTRO, "t18", false},
        {0, true, false, P::PAUSE_INTRO, "t17", false},    {4, true, false, P::PAUSE_INTRO, "t17", false},
        {0, false, true, P::PAUSE_CONTROLS_INFO, "", false}, {0, false, false, P::PAUSE_LIST_MAIN, "", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.raceType) + (c.intro ? " intro" : "") + (c.controls ? " controls" : ""));
        GameData::race_type = static_cast<signed char>(c.raceType);
        // Every case releases and reloads, so no page or text is left over from the case before.
        pause.OnRelease();
        Load();
        pause.reInit(c.intro, c.controls);
        // Straight after reInit the status holds the page bits together with PAUSE_ENTERING and
        // PAUSE_FADE_IN.
        EXPECT_EQ(c.page | P::PAUSE_ENTERING | P::PAUSE_FADE_IN, pause.status());
        EXPECT_EQ(std::vector<int>{7}, Sounds());
        EXPECT_EQ(c.backActive, pause.backButton->active);
        if (!c.text.empty()) {
            EXPECT_EQ(c.text, Str(pause.currentTextBox->text));
        }
        // 500 ms of fade-in.
        Frame(400);
        pause.OnUpdate();
        // At 400 ms the fade is still running. At 500 ms only the page bits remain and alpha has
        // reached exactly 1.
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
    // The wanted commands are 1 to continue the race, 2 to restart and 3 to quit. Restart and quit
    // are list buttons 1 and 3, and the question page they open answers "yes" with its button 0.
    Case const cases[] = {
        {"resume", false, false, {{0, 0}}, 1},
        {"back on the pause page", false, false, {{1, 0}}, 1},
        {"go on the explanation", true, false, {{0, 0}}, 1},
        {"go on the control notes", false, true, {{0, 0}}, 1},
        {"yes to restart", false, false, {{0, 1}, {0, 0}}, 2},
        {"yes to quit", false, false, {{0, 3}, {0, 0}}, 3},
    };
    // One load serves all cases, because reInit alone resets the page and the command between
    // them.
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
            // Only presses that open a new page are settled. The last press is not, so the leave
            // fade is checked from its start.
            if (i + 1 < c.presses.size()) Settle();
        }
        // Leaving: 0 for the whole 500 ms fade.
        EXPECT_TRUE(pause.status() & P::PAUSE_LEAVE);
        // Checks run at 0, 125 and 250 ms, then one more at 375 ms. The command appears only in
        // the frame that reaches 500 ms, and it is still there 100 ms later.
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
    // Button 3 opens the quit question, and button 1 on that page is "no".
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
    // Headline texts of distinct widths, so the drawn width tells which one shows.
    struct Text {
        int id;
        char const* text;
    };
    // The replaced texts are one to seven characters long, so each headline draws a different
    // width with zero spacing. A sub-page's headline joins its parent's with " - ", as the options
    // cases show.
    for (Text t : {Text{75, "I"}, Text{29, "Co"}, Text{76, "Pau"}, Text{27, "Opts"}, Text{71, "Again"},
                   Text{72, "Leave?"}, Text{30, "Soundfx"}}) {
        *table->texts[t.id] = String(t.text, false);
    }
    constexpr int kBack = -1;
    struct Case {
        char const* name;
        bool intro, controls;
        std::vector<int> path;  // buttons of the page on screen (kBack: the back button), each faded in
        std::string page;       // headline once the path is done
        int answer;             // the button that closes the page
        std::string closing;    // headline while the closing fade runs
    };
    // An empty closing headline means nothing is drawn in the top bar while the fade runs. That is
    // the case for back on the pause page and for "yes" to restart or quit.
    Case const cases[] = {
        {"explanation, go", true, false, {}, "I", 0, "I"},
        {"control notes, go", false, true, {}, "Co", 0, "Co"},
        {"pause page, resume", false, false, {}, "Pau", 0, "Pau"},
        {"pause page, back", false, false, {}, "Pau", kBack, ""},
        {"options list, back", false, false, {2}, "Opts", kBack, "Opts"},
        {"sound page, back", false, false, {2, 1}, "Opts - Soundfx", kBack, "Opts - Soundfx"},
        {"controls page, back", false, false, {2, 0}, "Opts - Co", kBack, "Opts - Co"},
        {"restart question, yes", false, false, {1}, "Again", 0, ""},
        {"restart question, no", false, false, {1}, "Again", 1, "Again"},
        {"quit question, yes", false, false, {3}, "Leave?", 0, ""},
        {"quit question, no", false, false, {3}, "Leave?", 1, "Leave?"},
    };
    Load();
    // Glyphs side by side, so the drawn width is the text's width.
    canvas->FontSetSpacing(pause.fontHeadline, 0);
    auto press = [this](int button) {
        if (button == kBack) {
            pause.backButton->pressed = true;
        } else {
            Press(pause.currentList, static_cast<unsigned>(button));
        }
        Frame(16);
        pause.OnUpdate();
    };
    auto width = [this](std::string const& text) {
        // An empty text is given width 0 without measuring it, to match a top bar with nothing
        // lit.
        return text.empty() ? 0 : canvas->GetTextWidth(pause.fontHeadline, String(text.c_str(), false));
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        pause.reInit(c.intro, c.controls);
        Settle();
        // Each button of the path is followed by Settle, so the page it opens has faded in fully
        // before the next press.
        for (int button : c.path) {
            press(button);
            Settle();
        }
        EXPECT_EQ(width(c.page), DrawnHeadlineWidth());
        EXPECT_EQ(c.page, Str(pause.Headline()));
        press(c.answer);
        // The answering press must start the fade-out at once; the headline is measured in that
        // same frame.
        ASSERT_TRUE(pause.status() & P::PAUSE_FADE_OUT);
        EXPECT_EQ(width(c.closing), DrawnHeadlineWidth());
        // After 200 ms the fade-out is still running, and Headline() still reports the closing
        // text.
        Frame(200);
        pause.OnUpdate();
        ASSERT_TRUE(pause.status() & P::PAUSE_FADE_OUT);
        EXPECT_EQ(c.closing, Str(pause.Headline()));
        // Later in the fade it may have slid away: drawn at full strength, it is still the same.
        float const alpha = pause.fader.alpha;
        // Forcing alpha to 1 draws the headline at full strength. Restoring the stored alpha
        // afterwards lets the fade go on unchanged.
        pause.fader.alpha = 1.0f;
        EXPECT_EQ(width(c.closing), DrawnHeadlineWidth());
        pause.fader.alpha = alpha;
    }
}

TEST_P(PauseOverlay, ControlNotesListWhatIsNotExplainedYet) {
    struct Case {
        int steer;
        bool autoGas, manual, explained;
        std::string want;
    };
    // Each case lists the notes for its steering mode, auto gas and gear setting, newest-first
    // order as the string shows. Once every tutorial flag is set, the text is empty whatever the
    // settings are.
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
        // All six tutorial flags get the same value, so a case is either fully explained or not
        // explained at all.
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
    // This first call clears any earlier write, so each later SaveWritten() reports only the step
    // just before it.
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
    // SetBackReference goes back one level, as the back button would: from the sound page to the
    // options list, then to the main list.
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
    // The resume button's centre is used, so every touch lands inside it.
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
    // Only the finger that touched first can press, so b ending on the button does nothing and a
    // ending on it presses resume.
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
    // The scene colour is what the race shows under the overlay.
    unsigned const scene = kYellow;
    // Restart and continuing after the explanation end on black, quit ends on kBlue, and resume
    // shows the scene itself.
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
        // Alpha 0 stands for the last frame of the leave fade, whatever time the fader has
        // reached.
        pause.fader.alpha = 0.0f;
        canvas->ClearBuffer(scene);
        pause.OnRender2D();
        canvas->Begin2d();
        EXPECT_EQ(c.want, Pixel(W() / 2, H() / 2));
    }
}

MENU_LAYOUTS(PauseOverlay);

}  // namespace
