#pragma once
// The community kit: the local player, leaderboards, the achievement, the
// service's dashboards, a per-user cloud store and peer matches, as the
// community layer sees them. Every outcome reaches the listener inside
// Poll(), on the caller's thread; nothing is delivered from inside a request.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace community {

using Bytes = std::vector<unsigned char>;

// Settings the layer hands the service client when it starts it.
struct ClientSettings {
    int dashboardOrientation = 4;
    std::string shortDisplayName;
    bool pushNotifications = false;
    bool userGeneratedContentDisabled = false;
    bool alwaysAskForApprovalInDebug = false;
    int developmentMode = 0;
    bool gameCenterEnabled = false;
    bool promptUserForLogin = false;
    std::string productKey;     // secret: never logged
    std::string productSecret;  // secret: never logged
    std::string displayName;
};

struct ScoreSubmission {
    std::string boardId;  // decimal
    std::int64_t value = 0;
    std::string displayText;
    std::string customData;
    bool silently = false;
    bool deferred = false;
};

// Which boards the leaderboard screen shows.
struct LeaderboardRequest {
    bool everyBoard = false;  // no category: every board
    std::string category;     // empty: the service's default board
    int boardId = -1;         // the board the category names, -1 when unknown
    std::map<int, std::string> names;  // every board: the category names known
};

enum class Screen { Leaderboard, Achievements, Matchmaker };
enum class DashboardPage { Main, Achievements, HighScores };
enum class PlayerState { Unknown = 0, Connected = 1, Disconnected = 2 };

// A pending match invitation: an accepted invite, or players to invite.
struct Invitation {
    bool accepted = false;
    std::vector<std::string> playersToInvite;
};

// Notices nobody answers may be left alone.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnAuthenticated(bool /*ok*/) {}
    virtual void OnScreenFinished(Screen /*screen*/) {}
    virtual void OnDashboardWillAppear() {}
    virtual void OnDashboardDidDisappear() {}
    virtual void OnServiceUserLoggedIn(bool /*online*/) {}
    virtual void OnAchievementsReset(bool /*ok*/) {}
    virtual void OnUploadFinished(bool /*ok*/) {}
    virtual void OnDownloadFinished(bool /*ok*/, Bytes const& /*data*/) {}
    virtual void OnKeysDownloaded(bool /*ok*/, std::vector<std::string> const& /*keys*/) {}
    virtual void OnMatchFound() {}
    virtual void OnMatchmakingEnded() {}  // failed or cancelled
    virtual void OnMatchData(Bytes const& /*data*/, std::string const& /*player*/) {}
    virtual void OnPlayerStateChanged(std::string const& /*player*/, PlayerState /*state*/) {}
    virtual void OnInvitation(Invitation const& /*invitation*/) {}
    virtual void OnAchievementReported(std::string const& /*id*/, bool /*ok*/) {}
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void SetListener(Listener* listener) = 0;

    // The platform has a local player and is recent enough for leaderboards.
    virtual bool IsGameCenterAvailable() const = 0;
    // An empty category shows every board (else the default board).
    virtual bool CanShowEveryBoard() const = 0;

    // Local player: the login completes at a later Poll.
    virtual void Authenticate() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string PlayerName() const = 0;

    // The service client.
    virtual void StartClient(ClientSettings const& settings) = 0;
    virtual void ShutdownClient() = 0;
    virtual bool UserApprovedService() const = 0;
    virtual void ResetUserApproval() = 0;
    virtual void SetUserApproved(bool approved) = 0;
    virtual void OpenDashboard(DashboardPage page, std::string const& boardId) = 0;
    virtual void SetDashboardOrientation(int orientation) = 0;

    virtual void SubmitScore(ScoreSubmission const& score) = 0;
    virtual void SubmitAchievement(std::string const& id, double progress, bool notify) = 0;
    virtual void ResetAchievements() = 0;

    // Screens over the game window; OnScreenFinished when the user closes one.
    virtual void ShowLeaderboard(LeaderboardRequest const& request) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowMatchmaker(int minPlayers, int maxPlayers, Invitation const* invitation) = 0;
    virtual void DismissScreen(bool animated) = 0;

    // Cloud store of the service user, by key.
    virtual void Upload(std::string const& key, Bytes const& data) = 0;
    virtual void Download(std::string const& key) = 0;
    virtual void DownloadKeys() = 0;

    // The running match (after OnMatchFound).
    virtual bool HasMatch() const = 0;
    virtual int OtherPlayers() const = 0;
    virtual bool SendToAll(Bytes const& data) = 0;  // reliable
    virtual void Disconnect() = 0;
    // The shared sound session in play-and-record, made active; false on failure.
    virtual bool TakeSoundSession() = 0;
    // Voice chat inside the match; false when there is none.
    virtual bool StartVoiceChat(std::string const& name) = 0;
    virtual void StopVoiceChat() = 0;
    virtual void SetVoiceChatActive(bool active) = 0;

    // Delivers what has happened since the last poll.
    virtual void Poll() = 0;
};

}  // namespace community
