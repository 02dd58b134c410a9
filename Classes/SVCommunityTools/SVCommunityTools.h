/*
 * Declares the community layer, a community::Listener that owns a community::Backend and keeps its
 * login, screen, cloud-store and match state in public fields. Both game code and the kit's
 * callbacks read and write these fields. Requests go out through the backend, and their outcomes
 * come back through the On* overrides, which set the status fields that the getters report. A
 * screen points back at the layer, and the host view controller holds the one presented screen.
 * The shown achievement and matchmaking openers return early while a host exists. Two fixed arrays
 * of SocialXtra rows remember what was last submitted, so repeated submissions can be filtered.
 */
#pragma once
// The community layer: logs the local player in, submits the per-car records
// to the 18 leaderboards and shows the leaderboard screen over the game
// window. Game code reaches the one instance through SVCommunityToolsCpp.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "community/CommunityBackend.h"

namespace kits {
class Window;
}

class SVCommunityTools;

// The screens the layer puts up; each answers autorotation as its parent does.
class CommunityTools_Screen {
public:
    virtual ~CommunityTools_Screen() = default;
    void setParent(SVCommunityTools* parent) { parent_ = parent; }
    SVCommunityTools* parent() const { return parent_; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;

private:
    // Each shown opener calls setParent before it hands the screen to the host; until then this is
    // null.
    SVCommunityTools* parent_ = nullptr;  // not owned
};

class CommunityTools_GKLeaderboardViewController : public CommunityTools_Screen {
public:
    community::LeaderboardRequest request;
};

class CommunityTools_GKAchievementViewController : public CommunityTools_Screen {};

class CommunityTools_GKMatchmakerViewController : public CommunityTools_Screen {
public:
    // showMatchmakingDashboard copies minimalPlayers and maximalPlayers into these. An invitation
    // that sends invites sets them to 2 and 4, and an accepted invitation leaves them at 0.
    int minPlayers = 0;
    int maxPlayers = 0;
    // Set only on screens that handleInvitation opens.
    bool forInvitation = false;
};

// The host whose view sits in the game window while a screen is up.
class CommunityTools_UIViewController : public CommunityTools_Screen {
public:
    // Assigning to the unique_ptr destroys any screen that was presented before, so the host owns
    // at most one screen.
    void presentModal(std::unique_ptr<CommunityTools_Screen> screen) { presented = std::move(screen); }
    std::unique_ptr<CommunityTools_Screen> presented;
    bool viewInWindow = false;
};

// {row of the table, the service's id}; {-1, -1} when the key has none.
struct SocialId {
    // Used as the row number in the SocialXtra arrays, so it must stay below that array's size
    // whenever it is not -1.
    int index;
    // Sent to the backend as its decimal text through std::to_string.
    int id;
};

// A per-run cache row of what was last sent.
struct SocialXtra {
    // 0 until a value has been submitted in this run, then 1; forceAchievementAndHighscoreRefresh
    // puts every row back to {0, 0}.
    int sent;
    // With sent set, setAchievement submits only a strictly higher progress. For example, a row
    // {1, 50} skips 50 and sends 60, which leaves the row at {1, 60}.
    float value;
};

// One row per leaderboard key 0..17.
constexpr int kSocialLeaderboards = 18;
// One row, because findSocialAchievementIdFor maps only key 0, and it maps it to index 0.
extern SocialXtra social_achievement_xtras[1];
extern SocialXtra social_leaderboard_xtras[kSocialLeaderboards];

class SVCommunityTools : public community::Listener {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    explicit SVCommunityTools(std::unique_ptr<community::Backend> backend, Clock clock = Clock());
    ~SVCommunityTools() override;
    SVCommunityTools(SVCommunityTools const&) = delete;
    SVCommunityTools& operator=(SVCommunityTools const&) = delete;

    community::Backend& backend() { return *backend_; }
    // Used to stamp endTime as now() plus a short hold when a screen opens.
    double now() const { return clock_(); }
    // Outcomes of the kit, and the delayed removal of a closed screen.
    void Poll();

    void setWindow(kits::Window* window);
    bool isGameCenterAvailable() const;
    void ActivateGameCenter();
    void StartGameCenter();
    void StartInitialization();
    void Shutdown();
    void gcStartLoginProcess();
    void gcUserLoggedIn(bool loggedIn);
    void handleInvitations();
    bool IsInitialized() const { return isInitialized; }
    bool IsGCPlayerLoggedIn();
    bool IsPlayerLoggedIn();
    // True only when the layer is initialised and the player is logged in.
    bool StartGCDuringNextSession() const { return isInitialized && isGCPlayerLoggedIn; }
    static SocialId findSocialLeaderboardIdFor(int key);
    // The forwarding functions pass block 1 from SetHighscoreBlockHigher and 0 from SetHighscore.
    void setHighscore(float score, int key, char const* text, bool notify, int block);
    void LaunchGameCenterWithLeaderboardPage(int key);
    // achievementViewControllerDidFinish forwards here, so both screens close the same way.
    void leaderboardViewControllerDidFinish(CommunityTools_Screen* screen);
    void dismissModal();
    void SetStartOrientation(int orientation);
    void SetAllowedOrientations(int mask) { allowedOrientations = mask; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;

    // Achievement.
    static SocialId findSocialAchievementIdFor(int key);
    void setAchievement(int key, float progress, bool notify);
    void LaunchGameCenterWithAchievementPage();
    void achievementViewControllerDidFinish(CommunityTools_Screen* screen);
    void resetGCAchievements();
    void forceAchievementAndHighscoreRefresh();

    // The service's own login and dashboards.
    void ActivateSocialService();
    void StartSocialService();
    bool StartSocialDuringNextSession() const;
    bool IsSocialPlayerLoggedIn() const { return isInitialized && isSocialPlayerLoggedIn; }
    bool IsSocialPlayerOnline() const { return isSocialPlayerOnline; }
    void LaunchSocialDashboard();
    void LaunchSocialAchievementPage();
    void LaunchSocialLeaderboardPage(int key);

    // Polls with which a frame loop throttles rendering under a screen.
    bool StopRendering() const { return isGCDashboardVisible || isSocialDashboardVisible; }
    bool StopRenderingWithDelay() const;
    // SlowDownAnimation and SpeedUpAnimation are one-shot: each returns true once and clears its
    // flag.
    bool SlowDownAnimation();
    bool SpeedUpAnimation();
    bool SlowDownAnimationWithDelay();
    bool IsGCReady() const { return gcLoginProcess == 0; }

    // Cloud store.
    void UploadData(community::Bytes const& data, std::string const& key);
    void DownloadData(std::string const& key);
    void DownloadKeys();
    // The upload and download statuses read -1 when idle, 0 while a request is under way, 1 on
    // success and -2 on failure.
    int GetUploadStatus() const { return uploadStatus; }
    int GetDownloadStatus() const { return downloadStatus; }
    void ResetUploadStatus() { uploadStatus = -1; }
    void ResetDownloadedData();
    int GetDownloadedDataLength() const;
    unsigned char const* GetDownloadedData() const;

    // Matches and voice chat.
    void SetPlayers(int minimal, int maximal);
    int MaximalPlayers() const { return maximalPlayers; }
    void showMatchmakingDashboard();
    void matchmakerFoundMatch(CommunityTools_Screen* screen);
    void matchmakerEnded(CommunityTools_Screen* screen);
    void sendData(community::Bytes const& data);
    // Returns the number of queued packets, not a yes or no.
    int IsMultiplayerDataAvailable() const { return static_cast<int>(mpData.size()); }
    int GetMultiplayerDataLength() const;
    unsigned char const* GetMultiplayerData() const;
    void DeleteCurrentMultiplayerData();
    void ResetAllMultiplayerData() { mpData.clear(); }
    int PlayersConnected() const;
    void DisconnectFromMultiplayer();
    bool StartVoiceChat();
    void StopVoiceChat();
    void MuteMicro(bool mute);
    bool IsVoiceChatWorking() const { return voiceChat; }
    void handleInvitation(community::Invitation const& invitation);

    // The kit's notices.
    void OnAuthenticated(bool ok) override;
    void OnScreenFinished(community::Screen screen) override;
    void OnDashboardWillAppear() override;
    void OnDashboardDidDisappear() override;
    void OnServiceUserLoggedIn(bool online) override;
    void OnAchievementsReset(bool ok) override;
    void OnUploadFinished(bool ok) override;
    void OnDownloadFinished(bool ok, community::Bytes const& data) override;
    void OnKeysDownloaded(bool ok, std::vector<std::string> const& keys) override;
    void OnMatchFound() override;
    void OnMatchmakingEnded() override;
    void OnMatchData(community::Bytes const& data, std::string const& player) override;
    void OnPlayerStateChanged(std::string const& player, community::PlayerState state) override;
    void OnInvitation(community::Invitation const& invitation) override;

    kits::Window* gameWindow = nullptr;  // not owned
    std::unique_ptr<CommunityTools_UIViewController> viewController;
    int deviceOrientation = 4;
    int allowedOrientations = 0;
    bool isInitialized = false;
    bool useSocialService = false;
    bool useGameCenter = false;
    bool isSocialDashboardVisible = false;
    bool isGCDashboardVisible = false;
    int gcLoginProcess = 0;
    int gcLoginInProcess = 0;
    // The time before which the delayed polls stay false; it is set to now() plus the hold each
    // time a screen or dashboard opens.
    double endTime = 0;
    bool isSocialPlayerOnline = false;
    bool isSocialPlayerLoggedIn = false;
    bool isGCPlayerLoggedIn = false;
    bool slowDownAnimation = false;
    bool speedUpAnimation = false;
    int uploadStatus = -1;
    int downloadStatus = -1;
    // Null until a download succeeds; DownloadData and ResetDownloadedData drop it.
    std::unique_ptr<community::Bytes> downloadedData;
    int minimalPlayers = 0;
    int maximalPlayers = 0;
    // Set to maximalPlayers when a match is found, moved by one on each connect or disconnect
    // notice, and zeroed by DisconnectFromMultiplayer.
    int playersConnected = 0;
    // Gates sendData, StartVoiceChat and DisconnectFromMultiplayer.
    bool gcMatch = false;
    // Readers take packets from the back, oldest first, and OnMatchData drops the oldest packet
    // once the queue passes its cap.
    std::deque<community::Bytes> mpData;  // newest at the front
    bool voiceChat = false;
    // Set once the backend grants the sound session, so StartVoiceChat asks for it again only
    // after a refusal.
    bool audioSession = false;
    // OnInvitation ignores invitations while this is false.
    bool invitationHandlerInstalled = false;
    double dismissModalAt = -1;  // when a closed screen's host goes, -1 none

private:
    void scheduleDismissModal();
    void screenOpened();
    // A host exists from openHost until the closed screen's host is removed.
    bool hasScreenHost() const { return viewController != nullptr; }
    void openHost();
    std::map<int, std::string> leaderboardCategories() const;

    std::unique_ptr<community::Backend> backend_;
    Clock clock_;
};

// The one instance, made on first use and kept until the process ends.
extern SVCommunityTools* communityToolsInstance;
SVCommunityTools* SVGetCommunityToolsSingleton();
