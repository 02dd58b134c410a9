// The results overlay driven as the race drives it: figures and their
// colours read back, commands after the leave fade, and the leaderboard
// through the community layer's scripted kit.

#include <string>
#include <vector>

#include "CommunityLayer.h"
#include "MVStat.h"
#include "Menu/MenuIngameResults.h"
#include "OverlayFixture.h"
#include "Race/GUI.h"
#include "SVCommunityToolsCpp.h"

namespace {

using namespace menu_test;
using R = MenuIngameResults;

class ResultsOverlay : public OverlayCanvas {
protected:
    // One load serves every test, and the game's shared state is handed out only while that load
    // runs.
    void SetUp() override {
        OverlayCanvas::SetUp();
        if (HasFatalFailure()) return;
        results.canvas = canvas;
        results.manager = manager();
        results.gui = &gui;
        gui.canvas = canvas;
        manager()->SetApplicationData(&shared);
        int steps = 0;
        while (results.OnInitialize() > 0 && steps < 10) ++steps;
        manager()->SetApplicationData(nullptr);
        ASSERT_EQ(0, results.loadingStep);
        // Statistics are reset and started anew, so Actions() lists only what this test tracked.
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
    }
    void TearDown() override {
        results.OnRelease();
        MVStat::Reset();
        OverlayCanvas::TearDown();
    }
    void Settle() {
        // Frames here are 125 ms, and at most 20 of them are run.
        for (int i = 0; i < 20 && results.fader.fading(); ++i) {
            Frame(125);
            results.OnUpdate();
        }
    }
    // The figures' geometry, as the overlay lays it out.
    int Left() const { return int(W() * 0.17 * 0.5) + hp(80); }
    int Top() const {
        return hp(72) + int(H() * 0.15 * 0.5) + (H() - hp(110) - hp(190) - hp(72) - int(H() * 0.15)) / 2;
    }
    // The colour of the first glyph of a row (a white glyph of the fixture font).
    unsigned RowColour(int rowOffset, int x) {
        canvas->ClearBuffer(0x000000FFu);
        results.OnRender2D();
        canvas->Begin2d();
        // The sample point lies 5 px right of the row's start and 8 px below its top, inside the
        // row's first glyph.
        return Pixel(x + 5, Top() + rowOffset + 8);
    }
    std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (ActionStruct const& a : MVStat::CurrentSession().actArray) out.push_back(a.name());
        return out;
    }

    GUI gui;
    MenuIngameResults results;
    char shared = 0;  // the game's shared state, as the manager hands it out
};

TEST_P(ResultsOverlay, LoadingKeepsTheGamesSharedState) { EXPECT_EQ(&shared, results.applicationData); }

TEST_P(ResultsOverlay, FiguresShowTheRunInGreenOrRed) {
    struct Case {
        char const* name;
        unsigned time, record;
        bool newRecord;
        unsigned label, timeColour;
    };
    // Both a missing time (0) and a slower run show red. A record of 0xFFFFFFFF paired with
    // newRecord shows green, and the third row stays white in every case.
    Case const cases[] = {
        {"new record", 61230, 65000, true, kGreen, kGreen},
        {"slower run", 70000, 65000, false, kRed, kRed},
        {"no time", 0, 65000, false, kRed, kRed},
        {"first record", 61230, 0xFFFFFFFFu, true, kGreen, kGreen},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        results.reInit();
        results.setInformation(c.time, c.record, c.newRecord);
        Settle();
        EXPECT_EQ(c.label, RowColour(0, Left()));
        EXPECT_EQ(c.timeColour, RowColour(hp(85), Left()));
        EXPECT_EQ(kWhite, RowColour(hp(139), Left()));
    }
}

TEST_P(ResultsOverlay, CommandsAppearWhenTheLeaveFadeEnds) {
    // Button 0 yields command 1 and button 1 yields command 2. Either command appears only in the
    // frame that completes the 500 ms fade.
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        results.reInit();
        Settle();
        Press(results.buttonList, static_cast<unsigned>(button));
        Frame(16);
        results.OnUpdate();
        for (int t = 0; t < 375; t += 125) {
            EXPECT_EQ(0, results.getCurrentCommand());
            Frame(125);
            results.OnUpdate();
        }
        EXPECT_EQ(0, results.getCurrentCommand());
        Frame(125);
        results.OnUpdate();
        EXPECT_EQ(button + 1, results.getCurrentCommand());
    }
}

TEST_P(ResultsOverlay, TheLeaderboardOpensOnceForThisCarAndRaceType) {
    testing_support::CommunityLayer layer;
    GameData::current_car = 3;
    results.reInit();
    Settle();
    {
        // While logged out, the press sets leaderboardPending without opening a board. After the
        // login window is polled, the board opens within the next two frames.
        SCOPED_TRACE("logged out: the login first, the board in the frame after it");
        GameData::race_type = 1;
        Press(results.buttonList, 2);
        Frame(16);
        results.OnUpdate();
        EXPECT_EQ(0, layer.kit().CountCalls("leaderboard "));
        EXPECT_TRUE(results.leaderboardPending);
        layer.tools().setWindow(layer.FakeWindow());
        SVCommunityToolsCpp::Poll();
        Frame(16);
        results.OnUpdate();
        Frame(16);
        results.OnUpdate();
        EXPECT_EQ(1, layer.kit().CountCalls("leaderboard "));
        // The board id is 36 plus six per race type plus the car: 36 + 1*6 + 3 = 45 here.
        EXPECT_EQ(36 + 1 * 6 + 3, layer.kit().lastLeaderboard.boardId);
        EXPECT_EQ((std::vector<std::string>{"View Ranking", "Game Center"}), Actions());
    }
    {
        SCOPED_TRACE("race type 4: every board");
        GameData::race_type = 4;
        // The first board's screen closed.
        layer.kit().Deliver([](community::Listener& l) { l.OnScreenFinished(community::Screen::Leaderboard); });
        SVCommunityToolsCpp::Poll();
        layer.Advance(1.0);
        SVCommunityToolsCpp::Poll();
        Press(results.buttonList, 2);
        Frame(16);
        results.OnUpdate();
        EXPECT_EQ(2, layer.kit().CountCalls("leaderboard "));
        // Race type 4 asks for every board at once, and nothing is left pending.
        EXPECT_TRUE(layer.kit().lastLeaderboard.everyBoard);
        EXPECT_FALSE(results.leaderboardPending);
    }
}

MENU_LAYOUTS(ResultsOverlay);

}  // namespace
