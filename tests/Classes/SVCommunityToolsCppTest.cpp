/*
 * Tests the static SVCommunityToolsCpp front, which acts on the tools of the CommunityLayer made
 * in each test. Scores given before login never reach the kit. After login, key k lands on board
 * 36 + k, with the value truncated to an integer.
 */
#include "SVCommunityToolsCpp.h"

#include <gtest/gtest.h>

#include "CommunityLayer.h"

namespace {

using testing_support::CommunityLayer;

TEST(CommunityFront, NothingIsSentBeforeTheLoginAndRecordsReachTheirBoardsAfterIt) {
    CommunityLayer layer;
    SVCommunityToolsCpp::SetHighscore(6, 50.0f, "5.0", false);
    EXPECT_FALSE(SVCommunityToolsCpp::IsGCPlayerLoggedIn());
    EXPECT_FALSE(SVCommunityToolsCpp::StartGCDuringNextSession());

    layer.tools().setWindow(layer.FakeWindow());
    SVCommunityToolsCpp::SetAllowedOrientations(3);
    SVCommunityToolsCpp::StartGameCenter();
    EXPECT_FALSE(SVCommunityToolsCpp::IsGCPlayerLoggedIn()) << "the login completes at the next poll";
    SVCommunityToolsCpp::Poll();
    EXPECT_TRUE(SVCommunityToolsCpp::IsGCPlayerLoggedIn());
    EXPECT_TRUE(SVCommunityToolsCpp::StartGCDuringNextSession());

    // Key 0 goes to board 36 with 812.7 truncated to 812; the later, higher 900 is dropped.
    SVCommunityToolsCpp::SetHighscoreBlockHigher(0, 812.7f, "81.27", false);
    SVCommunityToolsCpp::SetHighscoreBlockHigher(0, 900.0f, "90.00", false);  // worse time: dropped
    SVCommunityToolsCpp::SetHighscore(6, 50.0f, "5.0", false);
    // A true last flag reaches the kit as a non-silent report, while false ones are sent silently.
    SVCommunityToolsCpp::SetHighscore(6, 60.0f, "6.0", true);  // no filter
    SVCommunityToolsCpp::SetHighscoreBlockHigher(17, 3.0f, "0.3", false);

    auto const& scores = layer.kit().scores;
    ASSERT_EQ(scores.size(), 4u);
    EXPECT_EQ(scores[0].boardId, "36");
    EXPECT_EQ(scores[0].value, 812);
    EXPECT_EQ(scores[0].displayText, "81.27");
    EXPECT_TRUE(scores[0].silently);
    EXPECT_EQ(scores[1].boardId, "42");
    EXPECT_EQ(scores[2].value, 60);
    EXPECT_FALSE(scores[2].silently);
    EXPECT_EQ(scores[3].boardId, "53");
}

TEST(CommunityFront, LeaderboardPagesOpenForOneBoardOrAll) {
    CommunityLayer layer;
    layer.LogIn();
    SVCommunityToolsCpp::LaunchGameCenterWithLeaderboardPage(13);
    EXPECT_EQ(layer.kit().lastLeaderboard.boardId, 49);
    layer.kit().Deliver([](community::Listener& l) { l.OnScreenFinished(community::Screen::Leaderboard); });
    SVCommunityToolsCpp::Poll();
    layer.Advance(1.0);
    SVCommunityToolsCpp::Poll();
    // Without an argument the page covers every board.
    SVCommunityToolsCpp::LaunchGameCenterWithLeaderboardPage();
    EXPECT_TRUE(layer.kit().lastLeaderboard.everyBoard);
    EXPECT_EQ(layer.kit().CountCalls("leaderboard "), 2);
}

}  // namespace
