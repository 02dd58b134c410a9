/*
 * Tests SVCommunityTools for achievements, the achievement screen, render throttling, the social
 * service, cloud transfers, match packets, voice chat, invitations and matchmaking. Most tests use
 * a test kit whose recorded call strings they inspect. Listener events queued on the kit reach the
 * tools only when Poll drains them, so tests deliver and then poll before checking flags. The
 * layer's Advance moves the tools' clock for screen delays. Later tests run the local backend on
 * temporary folders, including two instances meeting through a shared match folder, and the last
 * test covers the SVGameCenter wrapper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "CommunityLayer.h"
#include "GameData.h"
#include "SVGameCenter.h"
#include "TempDir.h"
#include "community/LocalCommunity.h"
#include "community/ScoreStore.h"

namespace {

using testing_support::CommunityLayer;
using testing_support::TempDir;
using community::Bytes;

// Fixture on top of CommunityTest, which supplies tools, kit and layer.
class CommunityExtras : public testing_support::CommunityTest {
protected:
    // Queues a listener call on the kit and polls right away, so the callback has run when Deliver
    // returns.
    void Deliver(std::function<void(community::Listener&)> event) {
        kit.Deliver(std::move(event));
        tools.Poll();
    }
    // Brings the tools into a running match with the given number of other players: the matchmaker
    // opens for 2 to 4 players before the kit reports OnMatchFound.
    void FindMatch(int otherPlayers) {
        tools.SetPlayers(2, 4);
        tools.showMatchmakingDashboard();
        kit.matchRunning = true;
        kit.otherPlayers = otherPlayers;
        Deliver([](community::Listener& l) { l.OnMatchFound(); });
    }
};

TEST_F(CommunityExtras, TheAchievementIsSentOnlyWhenItsProgressGrows) {
    // Before LogIn this is not sent; after it, unknown id 1 and a repeated 50 are dropped, so only
    // 50 with notify and then 60 go out.
    tools.setAchievement(0, 50.0f, false);
    layer.LogIn();
    tools.setAchievement(1, 50.0f, false);  // no such achievement
    tools.setAchievement(0, 50.0f, true);
    tools.setAchievement(0, 50.0f, true);
    tools.setAchievement(0, 60.0f, false);
    tools.setHighscore(10.0f, 2, "", false, 1);
    // The forced refresh forgets what was sent, so 50 and the score 10 go out again: three
    // achievement calls and two score calls, and the cached value falls back to 50.
    tools.forceAchievementAndHighscoreRefresh();
    tools.setAchievement(0, 50.0f, false);
    tools.setHighscore(10.0f, 2, "", false, 1);
    EXPECT_EQ(kit.CountCalls("achievement "), 3);
    EXPECT_TRUE(kit.HasCall("achievement 1322632 50.000000 notify"));
    EXPECT_TRUE(kit.HasCall("achievement 1322632 60.000000"));
    EXPECT_EQ(kit.CountCalls("score "), 2);
    EXPECT_EQ(social_achievement_xtras[0].value, 50.0f);

    testing::internal::CaptureStderr();
    // The reset reports its completion on stderr only at the next Poll.
    tools.resetGCAchievements();
    tools.Poll();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Reset of GC Achievements finished."), std::string::npos);
}

TEST_F(CommunityExtras, TheAchievementScreenOpensAndClosesLikeTheLeaderboards) {
    layer.LogIn();
    tools.LaunchGameCenterWithAchievementPage();
    ASSERT_NE(tools.viewController, nullptr);
    EXPECT_TRUE(kit.HasCall("achievements"));
    // Rendering stops while the achievement screen is up; after it finishes, its host is removed
    // only once a second of layer time has passed and the tools poll.
    EXPECT_TRUE(tools.StopRendering());
    Deliver([](community::Listener& l) { l.OnScreenFinished(community::Screen::Achievements); });
    EXPECT_FALSE(tools.StopRendering());
    layer.Advance(1.0);
    tools.Poll();
    EXPECT_EQ(tools.viewController, nullptr);
}

TEST_F(CommunityExtras, ThrottlePollsHoldBackAfterAStartAndAScreen) {
    tools.setWindow(layer.FakeWindow());
    // The login screen stops plain rendering at once, while the delayed checks wait 3 seconds of
    // layer time.
    tools.StartGameCenter();  // the login screen is up at once
    EXPECT_TRUE(tools.StopRendering());
    EXPECT_FALSE(tools.StopRenderingWithDelay());
    EXPECT_FALSE(tools.SlowDownAnimationWithDelay());
    layer.Advance(2.99);
    EXPECT_FALSE(tools.StopRenderingWithDelay());
    layer.Advance(0.01);
    EXPECT_TRUE(tools.StopRenderingWithDelay());
    EXPECT_TRUE(tools.SlowDownAnimationWithDelay());
    // Each slow-down request is answered once: after the delayed check returned true, the plain
    // query is false.
    EXPECT_FALSE(tools.SlowDownAnimation()) << "once per request";

    tools.Poll();  // login done
    // The finished login asks for speeding up exactly once.
    EXPECT_TRUE(tools.SpeedUpAnimation());
    EXPECT_FALSE(tools.SpeedUpAnimation());
    tools.LaunchGameCenterWithLeaderboardPage(0);
    // A leaderboard screen delays the stop by 0.4 s instead of 3.
    layer.Advance(0.39);
    EXPECT_FALSE(tools.StopRenderingWithDelay());
    layer.Advance(0.01);
    EXPECT_TRUE(tools.StopRenderingWithDelay());
    tools.speedUpAnimation = true;
    EXPECT_TRUE(tools.SpeedUpAnimation());
    // Taking a speed-up clears a pending slow-down.
    EXPECT_FALSE(tools.slowDownAnimation) << "speeding up ends a pending slow-down";
}

TEST_F(CommunityExtras, ServiceModeLogsItsUserInAndOpensItsDashboards) {
    // An unapproved kit makes the service start prompt for login and reset approval;
    // StartSocialDuringNextSession stays false until a service user logs in.
    kit.approved = false;
    tools.StartSocialService();
    EXPECT_TRUE(tools.useSocialService);
    EXPECT_FALSE(tools.useGameCenter);
    EXPECT_TRUE(kit.settings.promptUserForLogin);
    EXPECT_TRUE(kit.HasCall("resetApproval"));
    EXPECT_FALSE(tools.StartSocialDuringNextSession());
    tools.LaunchSocialDashboard();
    EXPECT_EQ(kit.CountCalls("dashboard"), 0) << "no service user yet";

    kit.approved = true;
    Deliver([](community::Listener& l) { l.OnServiceUserLoggedIn(true); });
    EXPECT_TRUE(tools.IsSocialPlayerLoggedIn());
    EXPECT_TRUE(tools.IsSocialPlayerOnline());
    EXPECT_TRUE(tools.StartSocialDuringNextSession());
    tools.LaunchSocialDashboard();
    tools.LaunchSocialAchievementPage();
    // Key 17 opens board 53, and key 18 adds no call, so the last three calls are the three
    // dashboards.
    tools.LaunchSocialLeaderboardPage(17);
    tools.LaunchSocialLeaderboardPage(18);
    EXPECT_EQ(kit.calls.end()[-3], "dashboard main");
    EXPECT_EQ(kit.calls.end()[-2], "dashboard achievements");
    EXPECT_EQ(kit.calls.end()[-1], "dashboard highscores 53");
    // Opening a dashboard sets the throttling end 0.4 s ahead.
    EXPECT_DOUBLE_EQ(tools.endTime, tools.now() + 0.4);

    // Logged in, a start only opens the main dashboard; logged out, it shuts the client down and
    // starts it again, now without the prompt because the kit is approved.
    tools.StartSocialService();
    EXPECT_EQ(kit.calls.back(), "dashboard main") << "logged in: the dashboard, no restart";
    tools.isSocialPlayerLoggedIn = false;
    tools.StartSocialService();
    EXPECT_EQ(kit.calls.end()[-3], "shutdownClient");
    EXPECT_EQ(kit.calls.end()[-2], "startClient");
    EXPECT_FALSE(kit.settings.promptUserForLogin);
}

TEST_F(CommunityExtras, CloudTransfersReportTheirStatus) {
    Bytes const data = {1, 2, 3};
    // Status codes: -1 idle, 0 under way, 1 done, -2 failed. With no service user the upload
    // leaves -1, and a started transfer completes at the next Poll.
    tools.UploadData(data, "save");
    EXPECT_EQ(tools.GetUploadStatus(), -1) << "no service user";
    tools.StartSocialService();
    Deliver([](community::Listener& l) { l.OnServiceUserLoggedIn(true); });

    tools.UploadData(data, "save");
    EXPECT_EQ(tools.GetUploadStatus(), 0);
    tools.Poll();
    EXPECT_EQ(tools.GetUploadStatus(), 1);
    tools.ResetUploadStatus();
    EXPECT_EQ(tools.GetUploadStatus(), -1);
    kit.uploadSucceeds = false;
    tools.UploadData(data, "other");
    tools.Poll();
    EXPECT_EQ(tools.GetUploadStatus(), -2);

    tools.DownloadData("save");
    EXPECT_EQ(tools.GetDownloadStatus(), 0);
    tools.Poll();
    ASSERT_EQ(tools.GetDownloadStatus(), 1);
    ASSERT_EQ(tools.GetDownloadedDataLength(), 3);
    EXPECT_EQ(Bytes(tools.GetDownloadedData(), tools.GetDownloadedData() + 3), data);
    // Starting a download discards the previous buffer, and a failed one leaves the data pointer
    // null.
    tools.DownloadData("missing");
    EXPECT_EQ(tools.GetDownloadedDataLength(), 0) << "the old data goes when a download starts";
    tools.Poll();
    EXPECT_EQ(tools.GetDownloadStatus(), -2);
    EXPECT_EQ(tools.GetDownloadedData(), nullptr);
    // ResetDownloadedData also puts the download status back to -1.
    tools.ResetDownloadedData();
    EXPECT_EQ(tools.GetDownloadStatus(), -1);
}

TEST_F(CommunityExtras, PacketsAreReadOldestFirstAndTheMatchCountsItsPlayers) {
    layer.LogIn();
    EXPECT_EQ(tools.PlayersConnected(), 0);
    FindMatch(2);
    EXPECT_TRUE(tools.gcMatch);
    // With two other players the playersConnected field reads 4 while PlayersConnected() returns
    // 3; the disconnect notice below lowers the field to 3.
    EXPECT_EQ(tools.playersConnected, 4);
    EXPECT_EQ(tools.PlayersConnected(), 3);
    EXPECT_FALSE(tools.isGCDashboardVisible);

    Deliver([](community::Listener& l) {
        l.OnMatchData({'A'}, "p1");
        l.OnMatchData({'B', 'B'}, "p2");
        l.OnPlayerStateChanged("p3", community::PlayerState::Disconnected);
    });
    EXPECT_EQ(tools.playersConnected, 3);
    // Packets queue in arrival order: GetMultiplayerData shows the front one and each delete drops
    // it; a third delete on the empty queue leaves length 0 and a null pointer.
    EXPECT_EQ(tools.IsMultiplayerDataAvailable(), 2);
    EXPECT_EQ(tools.GetMultiplayerDataLength(), 1);
    EXPECT_EQ(tools.GetMultiplayerData()[0], 'A');
    tools.DeleteCurrentMultiplayerData();
    EXPECT_EQ(tools.GetMultiplayerDataLength(), 2);
    EXPECT_EQ(tools.GetMultiplayerData()[0], 'B');
    tools.DeleteCurrentMultiplayerData();
    tools.DeleteCurrentMultiplayerData();
    EXPECT_EQ(tools.GetMultiplayerDataLength(), 0);
    EXPECT_EQ(tools.GetMultiplayerData(), nullptr);

    tools.sendData({'C'});
    EXPECT_EQ(kit.sent, std::vector<Bytes>{{'C'}});
    Deliver([](community::Listener& l) {
        for (int i = 0; i < 1000; ++i) l.OnMatchData({static_cast<unsigned char>(i & 255)}, "p1");
    });
    // Of 1000 one-byte packets at most 256 stay, and the front one is (1000-256)&255 = 232, packet
    // 744's byte, so the oldest were dropped.
    EXPECT_LE(tools.IsMultiplayerDataAvailable(), 256) << "a peer cannot grow the queue without bound";
    EXPECT_EQ(tools.GetMultiplayerData()[0], (1000 - 256) & 255) << "the oldest go first";

    EXPECT_TRUE(tools.StartVoiceChat());
    EXPECT_TRUE(tools.IsVoiceChatWorking());
    // Muting pauses the kit's voice chat and unmuting resumes it.
    tools.MuteMicro(true);
    EXPECT_FALSE(kit.voiceChatActive);
    tools.MuteMicro(false);
    EXPECT_TRUE(kit.voiceChatActive);
    // Disconnecting clears the match, voice chat, the packet queue and both player counts.
    tools.DisconnectFromMultiplayer();
    EXPECT_FALSE(tools.gcMatch || tools.IsVoiceChatWorking() || kit.matchRunning);
    EXPECT_EQ(tools.IsMultiplayerDataAvailable(), 0);
    EXPECT_EQ(tools.PlayersConnected(), 0);
    EXPECT_EQ(tools.playersConnected, 0);
}

TEST_F(CommunityExtras, VoiceChatNeedsTheSoundSessionAndAMatch) {
    layer.LogIn();
    // Voice chat needs the sound session and then a match; once held, the session is not requested
    // again, so four starts make only two soundSession calls.
    kit.soundSessionWorks = false;
    EXPECT_FALSE(tools.StartVoiceChat());
    kit.soundSessionWorks = true;
    EXPECT_FALSE(tools.StartVoiceChat()) << "no match";
    EXPECT_TRUE(tools.audioSession);
    FindMatch(1);
    EXPECT_TRUE(tools.StartVoiceChat());
    EXPECT_TRUE(tools.StartVoiceChat()) << "a second start replaces the chat";
    EXPECT_EQ(kit.CountCalls("soundSession"), 2) << "the session, once held, is kept";
    EXPECT_EQ(kit.CountCalls("voiceChat MyChat"), 2);
    tools.StopVoiceChat();
    EXPECT_FALSE(kit.voiceChatRunning);
}

TEST_F(CommunityExtras, AnInvitationClosesAnOpenScreenFirst) {
    layer.LogIn();
    // The first invitation comes with no screen open; the second finds the leaderboard screen,
    // dismisses it without animation, then presents the matchmaker on the host and sets the
    // dashboard and slow-down flags.
    Deliver([](community::Listener& l) { l.OnInvitation({true, {}}); });
    tools.LaunchGameCenterWithLeaderboardPage(0);
    ASSERT_NE(tools.viewController, nullptr);
    kit.calls.clear();
    Deliver([](community::Listener& l) { l.OnInvitation({true, {}}); });
    ASSERT_EQ(kit.calls.size(), 2u);
    EXPECT_EQ(kit.calls[0], "dismiss instant");
    EXPECT_EQ(kit.calls[1], "matchmaker 0 0 invite");
    ASSERT_NE(tools.viewController, nullptr);
    EXPECT_NE(dynamic_cast<CommunityTools_GKMatchmakerViewController*>(tools.viewController->presented.get()), nullptr);
    EXPECT_TRUE(tools.isGCDashboardVisible);
    EXPECT_TRUE(tools.slowDownAnimation);
    EXPECT_FALSE(tools.speedUpAnimation);

    // Players to invite: a request for 2 to 4; nothing at all: no screen.
    Deliver([](community::Listener& l) { l.OnInvitation({false, {"p1", "p2"}}); });
    // A list of players to invite opens the matchmaker for 2 to 4 with those two; an empty list
    // without an invite opens nothing.
    EXPECT_EQ(kit.calls.back(), "matchmaker 2 4 players 2");
    Deliver([](community::Listener& l) { l.OnMatchmakingEnded(); });
    Deliver([](community::Listener& l) { l.OnInvitation({false, {}}); });
    EXPECT_EQ(kit.CountCalls("matchmaker"), 2);
    // A pending removal of the old host never takes the new one.
    tools.handleInvitation({true, {}});
    // After 1.5 s the removal of the old host is done, and the new host stays.
    layer.Advance(1.5);
    tools.Poll();
    EXPECT_NE(tools.viewController, nullptr);
}

TEST_F(CommunityExtras, InvitationsWaitForTheFirstFinishedLogin) {
    // With no finished login, the invitation opens nothing.
    Deliver([](community::Listener& l) { l.OnInvitation({true, {}}); });
    EXPECT_EQ(kit.CountCalls("matchmaker"), 0);
}

TEST_F(CommunityExtras, TheMatchmakerNeedsALoginAndAFreeWindow) {
    // Before LogIn this opens nothing.
    tools.showMatchmakingDashboard();
    layer.LogIn();
    FindMatch(1);
    tools.showMatchmakingDashboard();
    EXPECT_EQ(kit.CountCalls("matchmaker"), 1) << "the old host is still being removed";
    // After 1 s the old host is gone, so the next request disconnects the match and opens a second
    // matchmaker; finishing that screen clears the match and the dashboard flag.
    layer.Advance(1.0);
    tools.Poll();
    tools.showMatchmakingDashboard();
    EXPECT_TRUE(kit.HasCall("disconnect")) << "a new matchmaking ends the running match";
    EXPECT_EQ(kit.CountCalls("matchmaker"), 2);
    Deliver([](community::Listener& l) { l.OnScreenFinished(community::Screen::Matchmaker); });
    EXPECT_FALSE(tools.gcMatch);
    EXPECT_FALSE(tools.isGCDashboardVisible);
}

TEST(CommunityCloudOnThisMachine, DataRoundTripsPerPlayerAndFailuresReport) {
    TempDir root;
    community::LocalOptions options;
    options.root = root.path();
    // Both the player name and the slot key contain "../"; the tree check below shows everything
    // still lands under root/cloud.
    options.player = "ann/../x";
    options.loadApproval = [] { return true; };
    CommunityLayer layer(community::MakeLocalBackend(std::move(options)));
    SVCommunityTools& tools = layer.tools();
    tools.StartSocialService();
    tools.Poll();
    ASSERT_TRUE(tools.IsSocialPlayerLoggedIn());

    Bytes const data = {0, 255, 'x'};
    tools.UploadData(data, "../../slot 1");
    tools.Poll();
    EXPECT_EQ(tools.GetUploadStatus(), 1);
    tools.DownloadData("../../slot 1");
    tools.Poll();
    ASSERT_EQ(tools.GetDownloadStatus(), 1);
    EXPECT_EQ(Bytes(tools.GetDownloadedData(), tools.GetDownloadedData() + tools.GetDownloadedDataLength()), data);
    std::vector<std::string> entries;
    // Lists every path under root, sorted, so the player's folder comes second after the cloud
    // folder.
    for (auto const& e : std::filesystem::recursive_directory_iterator(root.path())) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());
    ASSERT_EQ(entries.size(), 3u) << "cloud, the player's folder, one file: nothing outside";
    std::string const folder = entries[1];
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), root.path() + "/cloud");

    tools.DownloadData("missing");
    tools.Poll();
    EXPECT_EQ(tools.GetDownloadStatus(), -2);

    // A folder that cannot be written (a file in its place, which binds root too).
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    tools.UploadData(data, "another");
    tools.Poll();
    EXPECT_EQ(tools.GetUploadStatus(), -2);
}

TEST(CommunityOnThisMachine, ThePlayerLogsInRecordsReachThe18BoardsAndTheScreenListsThem) {
    TempDir root;
    // LocalPlayerName reads the player from the environment variable set here.
    testing_support::ScopedEnv player("VELMIRA_PLAYER", "ann");
    community::LocalOptions options;
    options.root = root.path();
    options.player = community::LocalPlayerName();
    std::vector<std::string> printed;
    options.print = [&printed](std::string const& line) { printed.push_back(line); };
    CommunityLayer layer(community::MakeLocalBackend(std::move(options)));
    layer.LogIn();
    ASSERT_TRUE(layer.tools().IsGCPlayerLoggedIn());

    // The game's records in milliseconds, 1 s apart per board.
    int timeTrial[6], slalom[6], brake[6];
    for (int c = 0; c < 6; ++c) {
        timeTrial[c] = 60000 + 1000 * c;
        slalom[c] = 66000 + 1000 * c;
        brake[c] = 72000 + 1000 * c;
    }
    // The record arrays and the started flag are GameData globals, saved here and restored after
    // reporting so other tests see them unchanged.
    int* const saved[3] = {GameData::time_trial_record, GameData::slalom_record, GameData::brake_record};
    bool const startedOnce = GameData::communityToolsStartedOnce;
    GameData::time_trial_record = timeTrial;
    GameData::slalom_record = slalom;
    GameData::brake_record = brake;
    GameData::reportLeaderboards();
    timeTrial[0] = 65000;  // worse: never replaces the record on the board
    GameData::reportLeaderboards();
    GameData::time_trial_record = saved[0];
    GameData::slalom_record = saved[1];
    GameData::brake_record = saved[2];
    GameData::communityToolsStartedOnce = startedOnce;

    community::ScoreTable const table = community::ScoreStore(root.path()).Load();
    ASSERT_EQ(table.boards.size(), 18u);
    // Boards 36 to 53 each hold one entry; key k holds 6000+100k hundredths. For example, key 6 is
    // the first slalom record, 66000 ms, giving 6600.
    for (int key = 0; key < 18; ++key) {
        auto const& board = table.boards.at(36 + key);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0].player, "ann");
        EXPECT_EQ(board[0].score, 6000 + 100 * key) << "hundredths of a second";
    }

    // The all-boards screen prints a heading and one tab-separated line per board (board, rank,
    // player, ...), 19 lines in all.
    layer.tools().LaunchGameCenterWithLeaderboardPage(-1);
    ASSERT_EQ(printed.size(), 19u);
    EXPECT_EQ(printed[0], "Leaderboards");
    EXPECT_EQ(printed[1].substr(0, 9), "36\t1\tann\t");
    EXPECT_EQ(printed[18].substr(0, 9), "53\t1\tann\t");
    layer.tools().Poll();
    EXPECT_FALSE(layer.tools().isGCDashboardVisible) << "a printed screen is done at the next poll";
}

TEST(CommunityOnThisMachine, TwoInstancesPlayAMatch) {
    TempDir rootA, rootB, rendezvous;
    // Each instance has its own root, but both share the rendezvous folder to meet in a match.
    auto makeKit = [&rendezvous](std::string const& root, std::string const& player) {
        community::LocalOptions options;
        options.root = root;
        options.player = player;
        options.matchFolder = rendezvous.path();
        options.print = [](std::string const&) {};
        return community::MakeLocalBackend(std::move(options));
    };
    CommunityLayer ann(makeKit(rootA.path(), "ann"));
    CommunityLayer bob(makeKit(rootB.path(), "bob"));
    SVCommunityTools& a = ann.tools();
    SVCommunityTools& b = bob.tools();
    ann.LogIn();
    bob.LogIn();
    // Polls both sides with 1 ms sleeps for up to 2000 rounds and returns whether the condition
    // finally holds.
    auto pollUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            a.Poll();
            b.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    a.SetPlayers(2, 2);
    b.SetPlayers(2, 2);
    a.showMatchmakingDashboard();
    b.showMatchmakingDashboard();
    ASSERT_TRUE(pollUntil([&] { return a.gcMatch && b.gcMatch; }));
    EXPECT_EQ(a.PlayersConnected(), 2);
    EXPECT_EQ(b.PlayersConnected(), 2);
    EXPECT_FALSE(a.isGCDashboardVisible);

    a.sendData({'A'});
    a.sendData({'B'});
    ASSERT_TRUE(pollUntil([&] { return b.IsMultiplayerDataAvailable() == 2; }));
    EXPECT_EQ(b.GetMultiplayerData()[0], 'A');
    b.DeleteCurrentMultiplayerData();
    EXPECT_EQ(b.GetMultiplayerData()[0], 'B');

    a.DisconnectFromMultiplayer();
    EXPECT_EQ(a.PlayersConnected(), 0);
    // b notices a's disconnect on a later poll and drops to one player.
    ASSERT_TRUE(pollUntil([&] { return b.PlayersConnected() == 1; }));
    EXPECT_EQ(b.playersConnected, 1);
    EXPECT_FALSE(b.StartVoiceChat()) << "no voice chat on this machine";
}

TEST(GameCenterWrapper, LogsInAndReportsAchievements) {
    auto fake = std::make_unique<community::FakeBackend>();
    community::FakeBackend& kit = *fake;
    SVGameCenter center(std::move(fake));
    // Authentication completes at Poll, not when it is requested.
    center.DoAuthentication();
    EXPECT_FALSE(center.IsAuthenticated());
    center.Poll();
    EXPECT_TRUE(center.IsAuthenticated());
    EXPECT_EQ(center.localPlayer(), "tester");

    // Each report and the reset print their outcome to stdout at the Poll.
    testing::internal::CaptureStdout();
    center.ReportAchievement("lap", 25.0f);
    kit.achievementReportSucceeds = false;
    center.ReportAchievement("lap2", 75.0f);
    center.ResetAchievements();
    center.Poll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ReportAchievement 25.000000: ok\nReportAchievement 75.000000: error\nResetAchievements: ok\n");

    // A failed authentication leaves the wrapper unauthenticated.
    kit.authenticateSucceeds = false;
    center.DoAuthentication();
    center.Poll();
    EXPECT_FALSE(center.authenticated());
}

}  // namespace
