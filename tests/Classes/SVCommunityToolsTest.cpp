/*
 * Tests SVCommunityTools against the test kit. It covers the starting fields, the per-key score
 * cache and score truncation. It also covers login counting and restarts, the single leaderboard
 * host and its removal delay, categories from the bundle map, orientations and the service
 * dashboard flags. Most tests log in through the layer first, and listener events take effect only
 * after Poll.
 */
#include "SVCommunityTools.h"

#include <gtest/gtest.h>

#include "CommunityLayer.h"
#include "FileRoots.h"
#include "TempDir.h"
#include "LeaderboardCategoriesWriter.h"

namespace {

using testing_support::CommunityLayer;

using CommunityLayerTest = testing_support::CommunityTest;

TEST_F(CommunityLayerTest, StartsWithTheDocumentedFields) {
    EXPECT_EQ(tools.deviceOrientation, 4);
    EXPECT_EQ(tools.allowedOrientations, 0);
    EXPECT_EQ(tools.uploadStatus, -1);
    EXPECT_EQ(tools.downloadStatus, -1);
    EXPECT_FALSE(tools.isInitialized || tools.useGameCenter || tools.useSocialService || tools.isGCPlayerLoggedIn);
    EXPECT_EQ(tools.gameWindow, nullptr);
    EXPECT_EQ(tools.viewController, nullptr);
}

TEST_F(CommunityLayerTest, TheCacheFiltersEachBlockAsDocumented) {
    layer.LogIn();
    struct Step {
        int block;
        float score;
        bool sent;
    };
    struct Case {
        char const* name;
        std::vector<Step> steps;
        float cached;
    };
    // Block 1 keeps the lowest score and -1 the highest, and equal scores are dropped. Block 0
    // sends every score but never writes the cache, so 1100 is still checked against 1000. After a
    // block 2 score, a worse 1100 under block 1 is sent.
    Case const cases[] = {
        {"lower is better", {{1, 1000.0f, true}, {1, 1000.0f, false}, {1, 999.5f, true}, {1, 1001.0f, false}}, 999.5f},
        {"higher is better", {{-1, 1000.0f, true}, {-1, 1000.0f, false}, {-1, 999.0f, false}, {-1, 1000.5f, true}}, 1000.5f},
        {"unfiltered", {{1, 1000.0f, true}, {0, 1200.0f, true}, {0, 1200.0f, true}, {1, 1100.0f, false}}, 1000.0f},
        {"any other block", {{1, 1000.0f, true}, {2, 1200.0f, true}, {1, 1100.0f, true}}, 1100.0f},
        {"first is always sent", {{-1, 1.0f, true}}, 1.0f},
    };
    for (Case const& c : cases) {
        // Each case starts from an emptied cache, so its first score is sent.
        tools.forceAchievementAndHighscoreRefresh();
        for (Step const& step : c.steps) {
            size_t const before = kit.scores.size();
            tools.setHighscore(step.score, 4, "t", false, step.block);
            EXPECT_EQ(kit.scores.size() > before, step.sent) << c.name << " " << step.score;
        }
        EXPECT_EQ(social_leaderboard_xtras[4].value, c.cached) << c.name;
        EXPECT_EQ(social_leaderboard_xtras[4].sent, 1) << c.name;
    }
    tools.forceAchievementAndHighscoreRefresh();
    tools.setHighscore(5.0f, 5, "t", false, 0);
    EXPECT_EQ(social_leaderboard_xtras[5].sent, 0) << "an unfiltered score leaves the cache";
}

TEST_F(CommunityLayerTest, ScoresGoToTheKeysBoardTruncatedAndOnlyWhenLoggedIn) {
    // Not started, so this score is dropped.
    tools.setHighscore(10.0f, 0, "t", false, 0);  // not started
    tools.setWindow(layer.FakeWindow());
    kit.authenticateSucceeds = false;
    tools.StartGameCenter();
    tools.Poll();
    tools.setHighscore(10.0f, 0, "t", false, 0);  // login failed
    EXPECT_TRUE(kit.scores.empty());

    kit.authenticated = true;  // the player logged in elsewhere: the next check notices
    // Keys -1 and 18 are out of range and send nothing.
    for (int key : {-1, 18}) tools.setHighscore(10.0f, key, "t", false, 0);
    // Key 11 goes to board 47, and 1234.9 truncates to 1234.
    tools.setHighscore(1234.9f, 11, "123.49", true, 0);
    tools.setHighscore(-7.9f, 12, "", false, 0);
    // NaN under block 1 is not sent and leaves key 13's cache empty; -7.9 truncates toward zero to
    // -7, and 3e30 is clamped to INT64_MAX.
    tools.setHighscore(std::numeric_limits<float>::quiet_NaN(), 13, "", false, 1);
    tools.setHighscore(3e30f, 14, "", false, 0);
    ASSERT_EQ(kit.scores.size(), 3u);
    EXPECT_EQ(kit.scores[0].boardId, "47");
    EXPECT_EQ(kit.scores[0].value, 1234);
    EXPECT_EQ(kit.scores[0].displayText, "123.49");
    EXPECT_EQ(kit.scores[0].customData, "");
    EXPECT_FALSE(kit.scores[0].silently);
    EXPECT_EQ(kit.scores[1].value, -7);
    EXPECT_EQ(kit.scores[2].value, INT64_MAX);
    EXPECT_EQ(social_leaderboard_xtras[13].sent, 0);
}

TEST_F(CommunityLayerTest, StartGameCenterLogsInOnceAndRestartsALoggedOutClient) {
    tools.setWindow(layer.FakeWindow());
    // The start puts one login under way, shows the login dashboard and asks for a slow-down; the
    // kit gets no login prompt and the built-in key.
    tools.StartGameCenter();
    EXPECT_TRUE(tools.useGameCenter);
    EXPECT_TRUE(tools.isInitialized);
    EXPECT_EQ(tools.gcLoginProcess, 1);
    EXPECT_EQ(tools.gcLoginInProcess, 1);
    EXPECT_TRUE(tools.isGCDashboardVisible);
    EXPECT_TRUE(tools.slowDownAnimation);
    EXPECT_FALSE(tools.IsGCReady());
    EXPECT_EQ(kit.settings.shortDisplayName, "Zelt Velmira");
    EXPECT_TRUE(kit.settings.gameCenterEnabled);
    EXPECT_FALSE(kit.settings.promptUserForLogin);
    EXPECT_EQ(kit.settings.productKey, "Qx7mR2vK9pLw4TnB8sJdZ");

    // The login completes at the poll: the count returns to 0, the dashboard hides, a speed-up is
    // requested and the invitation handler is installed.
    tools.Poll();
    EXPECT_TRUE(tools.isGCPlayerLoggedIn);
    EXPECT_EQ(tools.gcLoginProcess, 0);
    EXPECT_EQ(tools.gcLoginInProcess, 0);
    EXPECT_FALSE(tools.isGCDashboardVisible);
    EXPECT_TRUE(tools.speedUpAnimation);
    EXPECT_TRUE(tools.invitationHandlerInstalled);

    kit.calls.clear();
    tools.StartGameCenter();
    EXPECT_TRUE(kit.calls.empty()) << "initialised and logged in: nothing to do";

    // Logged out but initialised: the client restarts with the key and secret taken from the
    // environment.
    kit.authenticated = false;
    tools.isGCPlayerLoggedIn = false;
    testing_support::ScopedEnv key("VELMIRA_COMMUNITY_KEY", "k2");
    testing_support::ScopedEnv secret("VELMIRA_COMMUNITY_SECRET", "s2");
    tools.StartGameCenter();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"shutdownClient", "startClient", "approved no", "authenticate"}));
    EXPECT_EQ(kit.settings.productKey, "k2") << "deployment settings replace the built-in key";
    EXPECT_EQ(kit.settings.productSecret, "s2");
}

TEST_F(CommunityLayerTest, LoginCountsSurviveStrayCompletions) {
    // A completion with no login under way drives the count to -1, and the next start only brings
    // it back to 0 with no dashboard; with two logins under way, the dashboard stays until the
    // second completes.
    tools.gcUserLoggedIn(true);  // a completion nobody started
    EXPECT_EQ(tools.gcLoginProcess, -1);
    tools.gcStartLoginProcess();
    EXPECT_EQ(tools.gcLoginProcess, 0);
    EXPECT_FALSE(tools.isGCDashboardVisible) << "from -1 the count only recovers";
    tools.gcStartLoginProcess();
    tools.gcStartLoginProcess();
    EXPECT_EQ(tools.gcLoginProcess, 2);
    tools.gcUserLoggedIn(true);
    EXPECT_TRUE(tools.isGCDashboardVisible) << "another login is still under way";
    tools.gcUserLoggedIn(true);
    EXPECT_FALSE(tools.isGCDashboardVisible);
}

TEST_F(CommunityLayerTest, WithoutGameCenterNothingStarts) {
    // With the service unavailable, none of these calls reach the kit.
    kit.available = false;
    tools.setWindow(layer.FakeWindow());
    tools.ActivateGameCenter();
    tools.StartGameCenter();
    tools.Poll();
    EXPECT_FALSE(tools.useGameCenter || tools.isInitialized || tools.IsGCPlayerLoggedIn());
    EXPECT_TRUE(kit.calls.empty());
}

TEST_F(CommunityLayerTest, OneLeaderboardScreenAtATimeUntilItsHostIsGone) {
    // No window and no login, so nothing opens.
    tools.LaunchGameCenterWithLeaderboardPage(0);  // no window, no login
    layer.LogIn();
    tools.slowDownAnimation = tools.speedUpAnimation = false;
    tools.LaunchGameCenterWithLeaderboardPage(3);
    ASSERT_NE(tools.viewController, nullptr);
    EXPECT_TRUE(tools.viewController->viewInWindow);
    EXPECT_TRUE(tools.isGCDashboardVisible);
    EXPECT_TRUE(tools.slowDownAnimation);
    // The launch throttles rendering for 0.4 s, and the presented screen's parent is the tools.
    EXPECT_DOUBLE_EQ(tools.endTime, tools.now() + 0.4);
    auto* screen = tools.viewController->presented.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parent(), &tools);
    // A second launch while a screen is up is ignored.
    tools.LaunchGameCenterWithLeaderboardPage(4);
    EXPECT_EQ(kit.CountCalls("leaderboard"), 1);

    // Finishing the screen dismisses it with animation at once, but the host goes only after a
    // full second, so at 0.99 s a new launch is still refused.
    kit.Deliver([](community::Listener& l) { l.OnScreenFinished(community::Screen::Leaderboard); });
    tools.Poll();
    EXPECT_TRUE(kit.HasCall("dismiss animated"));
    EXPECT_FALSE(tools.isGCDashboardVisible);
    EXPECT_TRUE(tools.speedUpAnimation);
    layer.Advance(0.99);
    tools.Poll();
    tools.LaunchGameCenterWithLeaderboardPage(4);
    EXPECT_EQ(kit.CountCalls("leaderboard"), 1) << "the old host is still being removed";
    layer.Advance(0.02);
    tools.Poll();
    EXPECT_EQ(tools.viewController, nullptr);
    tools.LaunchGameCenterWithLeaderboardPage(-1);
    EXPECT_TRUE(kit.lastLeaderboard.everyBoard);

    // If the kit cannot show every board, the all-boards request shows the default board with no
    // category.
    tools.dismissModal();
    kit.everyBoardSupported = false;
    tools.LaunchGameCenterWithLeaderboardPage(-1);
    EXPECT_FALSE(kit.lastLeaderboard.everyBoard);
    EXPECT_EQ(kit.lastLeaderboard.category, "") << "older systems show their default board";
}

TEST_F(CommunityLayerTest, TheCategoryComesFromTheBundleMap) {
    testing_support::FileRoots roots;
    // The bundle has a data folder but no leaderboards.json yet.
    std::filesystem::create_directories(roots.BundlePath("data"));
    layer.LogIn();
    tools.LaunchGameCenterWithLeaderboardPage(7);
    EXPECT_EQ(kit.lastLeaderboard.category, "") << "no map: the default board";
    // Key 7 maps to board 43.
    EXPECT_EQ(kit.lastLeaderboard.boardId, 43);
    tools.dismissModal();

    ASSERT_TRUE(tools::WriteLeaderboardCategories(roots.BundlePath("data/leaderboards.json"),
                                                  tools::SampleLeaderboardCategories()));
    tools.LaunchGameCenterWithLeaderboardPage(7);
    EXPECT_EQ(kit.lastLeaderboard.category, "velmira.slalom.car2");
    tools.dismissModal();
    tools.LaunchGameCenterWithLeaderboardPage(-1);
    // With the map, the all-boards page receives all 18 names keyed by board number, 36 to 53.
    EXPECT_EQ(kit.lastLeaderboard.names.size(), 18u);
    EXPECT_EQ(kit.lastLeaderboard.names.at(53), "velmira.braketest.car6");
}

TEST_F(CommunityLayerTest, OrientationsFollowTheGameAndTheMask) {
    struct Case {
        int start;
        int orientation;
    };
    // Start orientations 0, 1 and 2 give 4, 3 and 1, and an unknown 7 falls back to 4; the kit's
    // dashboard follows each one.
    for (Case c : {Case{0, 4}, Case{1, 3}, Case{2, 1}, Case{7, 4}}) {
        tools.SetStartOrientation(c.start);
        EXPECT_EQ(tools.deviceOrientation, c.orientation) << c.start;
        EXPECT_EQ(kit.dashboardOrientation, c.orientation);
    }
    // With mask 3 only orientations 3 and 4 autorotate; with mask 12 only 1 and 2 do.
    tools.SetAllowedOrientations(3);
    CommunityTools_GKLeaderboardViewController screen;
    screen.setParent(&tools);
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(2));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(5));
    tools.SetAllowedOrientations(12);
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(2));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(3));
}

TEST_F(CommunityLayerTest, TheServicesDashboardAndUserNoticesSetTheFlags) {
    kit.Deliver([](community::Listener& l) { l.OnDashboardWillAppear(); });
    tools.Poll();
    EXPECT_TRUE(tools.isSocialDashboardVisible);
    EXPECT_TRUE(tools.slowDownAnimation);
    // A Game Center screen still marked visible blocks the speed-up when the service dashboard
    // disappears.
    tools.isGCDashboardVisible = true;
    kit.Deliver([](community::Listener& l) { l.OnDashboardDidDisappear(); });
    tools.Poll();
    EXPECT_FALSE(tools.isSocialDashboardVisible);
    EXPECT_FALSE(tools.speedUpAnimation) << "a Game Center screen is still up";
    // A login notice with false marks the player logged in but offline.
    kit.Deliver([](community::Listener& l) { l.OnServiceUserLoggedIn(false); });
    tools.Poll();
    EXPECT_TRUE(tools.isSocialPlayerLoggedIn);
    EXPECT_FALSE(tools.isSocialPlayerOnline);
}

}  // namespace
