/*
 * Declares the scripted backend. Its public fields are both the switches a test sets before a
 * request and the state it inspects afterwards. Overrides that only return or store a field are
 * inline; the rest live in the source file. Queued outcomes reach whichever listener SetListener
 * holds at the time of Poll.
 */
#pragma once
// A scripted, in-memory stand-in for the community kit. Requests are written
// to `calls` as one line each ("authenticate", "score 36 1234"); outcomes are
// queued and reach the listener at the next Poll, as with the real kit.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "community/CommunityBackend.h"

namespace community {

class FakeBackend final : public Backend {
public:
    // What the test steers.
    bool available = true;
    // Returned by CanShowEveryBoard.
    bool everyBoardSupported = true;
    bool authenticateSucceeds = true;
    // Set by Authenticate's outcome when it is polled; a test may also set it directly.
    bool authenticated = false;
    std::string player = "tester";
    // Read by UserApprovedService. ResetUserApproval clears it, and SetUserApproved leaves it
    // alone.
    bool approved = false;
    bool uploadSucceeds = true;
    bool soundSessionWorks = true;
    bool voiceChatAvailable = true;
    // Returned as is, whether or not a match is running.
    int otherPlayers = 0;

    // What the test reads.
    std::vector<std::string> calls;
    // Every submitted score in order, with all its fields.
    std::vector<ScoreSubmission> scores;
    // A copy from the last StartClient call; ShutdownClient keeps it.
    ClientSettings settings;
    bool clientStarted = false;
    // Changed only by SetDashboardOrientation, not by the client settings.
    int dashboardOrientation = 0;
    // Read when SubmitAchievement queues its outcome.
    bool achievementReportSucceeds = true;
    // Nothing in the fake sets this to true; the test does, and Disconnect clears it.
    bool matchRunning = false;
    bool voiceChatRunning = false;
    bool voiceChatActive = false;
    // Each payload SendToAll accepted, in order.
    std::vector<Bytes> sent;
    // Filled by successful uploads; a test may preload it for downloads.
    std::map<std::string, Bytes> cloud;
    // A copy of the request from the last ShowLeaderboard call.
    LeaderboardRequest lastLeaderboard;

    bool HasCall(std::string const& line) const;
    int CountCalls(std::string const& prefix) const;
    // Queues an outcome for the next Poll.
    void Deliver(std::function<void(Listener&)> event);

    void SetListener(Listener* listener) override { listener_ = listener; }
    bool IsGameCenterAvailable() const override { return available; }
    bool CanShowEveryBoard() const override { return everyBoardSupported; }
    void Authenticate() override;
    bool IsAuthenticated() const override { return authenticated; }
    std::string PlayerName() const override { return player; }
    void StartClient(ClientSettings const& clientSettings) override;
    void ShutdownClient() override;
    bool UserApprovedService() const override { return approved; }
    void ResetUserApproval() override;
    void SetUserApproved(bool value) override;
    void OpenDashboard(DashboardPage page, std::string const& boardId) override;
    void SetDashboardOrientation(int orientation) override { dashboardOrientation = orientation; }
    void SubmitScore(ScoreSubmission const& score) override;
    void SubmitAchievement(std::string const& id, double progress, bool notify) override;
    void ResetAchievements() override;
    void ShowLeaderboard(LeaderboardRequest const& request) override;
    void ShowAchievements() override;
    void ShowMatchmaker(int minPlayers, int maxPlayers, Invitation const* invitation) override;
    void DismissScreen(bool animated) override;
    void Upload(std::string const& key, Bytes const& data) override;
    void Download(std::string const& key) override;
    void DownloadKeys() override;
    bool HasMatch() const override { return matchRunning; }
    int OtherPlayers() const override { return otherPlayers; }
    bool SendToAll(Bytes const& data) override;
    void Disconnect() override;
    bool TakeSoundSession() override;
    bool StartVoiceChat(std::string const& name) override;
    void StopVoiceChat() override;
    void SetVoiceChatActive(bool active) override;
    void Poll() override;

private:
    // Not owned. While it is null, Poll drops every queued outcome.
    Listener* listener_ = nullptr;
    // Outcomes waiting for the next Poll, oldest first.
    std::deque<std::function<void(Listener&)>> pending_;
};

}  // namespace community
