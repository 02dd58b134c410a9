// The layer's abilities beyond the leaderboards: the achievement, the
// service's dashboards, render-throttle polls, the cloud store and matches.

#include <cstdio>

#include "SVCommunityTools.h"

namespace {

constexpr int kAchievementId = 1322632;
// The hold, in seconds, after a screen opens. For example, a screen opened at t = 10.0 keeps
// StopRenderingWithDelay and SlowDownAnimationWithDelay false until t = 10.4.
constexpr double kScreenOpenHold = 0.4;
constexpr char kVoiceChatName[] = "MyChat";
// Nothing reads the packet queue yet; a peer must not grow it without bound.
constexpr size_t kMaxQueuedPackets = 256;

}  // namespace

SocialId SVCommunityTools::findSocialAchievementIdFor(int key) {
    // Only key 0 has an achievement, and it sits at index 0 of the one-row array.
    return key == 0 ? SocialId{0, kAchievementId} : SocialId{-1, -1};
}

void SVCommunityTools::setAchievement(int key, float progress, bool notify) {
    // Nothing is sent before initialisation and login, and the cache row is left untouched, so a
    // later call still submits.
    if (!isInitialized || !IsPlayerLoggedIn()) return;
    SocialId const achievement = findSocialAchievementIdFor(key);
    if (achievement.index < 0) return;
    SocialXtra& row = social_achievement_xtras[achievement.index];
    // A NaN progress fails the comparison, so once a value has been sent a NaN is never submitted.
    if (row.sent && !(row.value < progress)) return;
    backend_->SubmitAchievement(std::to_string(achievement.id), static_cast<double>(progress), notify);
    // The row is updated as soon as the request leaves, without waiting for the kit's outcome.
    row = {1, progress};
}

void SVCommunityTools::LaunchGameCenterWithAchievementPage() {
    // Refuses when there is no window, when the player is not logged in, or when a host is already
    // up.
    if (!gameWindow || !isGCPlayerLoggedIn || hasScreenHost()) return;
    // openHost must run first, because presentModal below goes through viewController, which
    // hasScreenHost has just found null.
    openHost();
    auto screen = std::make_unique<CommunityTools_GKAchievementViewController>();
    endTime = now() + kScreenOpenHold;
    screen->setParent(this);
    backend_->ShowAchievements();
    viewController->presentModal(std::move(screen));
    screenOpened();
}

void SVCommunityTools::achievementViewControllerDidFinish(CommunityTools_Screen* screen) {
    leaderboardViewControllerDidFinish(screen);
}

void SVCommunityTools::resetGCAchievements() { backend_->ResetAchievements(); }

void SVCommunityTools::OnAchievementsReset(bool ok) {
    std::fprintf(stderr, "%s\n", ok ? "Reset of GC Achievements finished." : "Reset of GC Achievements did fail.");
}

void SVCommunityTools::forceAchievementAndHighscoreRefresh() {
    // Clearing the sent flags makes the next setAchievement or setHighscore submit any value, even
    // a lower one.
    for (SocialXtra& row : social_achievement_xtras) row = {0, 0.0f};
    for (SocialXtra& row : social_leaderboard_xtras) row = {0, 0.0f};
}

void SVCommunityTools::ActivateSocialService() {
    useSocialService = true;
    // Choosing this service turns the other one off; the two are never both selected here.
    useGameCenter = false;
}

void SVCommunityTools::StartSocialService() {
    // On the first start the service is selected and initialisation begins, and nothing else
    // happens.
    if (!isInitialized) {
        ActivateSocialService();
        StartInitialization();
        return;
    }
    if (!useSocialService) ActivateSocialService();
    // A logged-in player just gets the main dashboard; otherwise the layer shuts down and
    // initialises again to retry the login.
    if (isSocialPlayerLoggedIn) {
        backend_->OpenDashboard(community::DashboardPage::Main, std::string());
        return;
    }
    Shutdown();
    StartInitialization();
}

bool SVCommunityTools::StartSocialDuringNextSession() const { return isInitialized && backend_->UserApprovedService(); }

void SVCommunityTools::LaunchSocialDashboard() {
    if (!IsSocialPlayerLoggedIn()) return;
    endTime = now() + kScreenOpenHold;
    backend_->OpenDashboard(community::DashboardPage::Main, std::string());
}

void SVCommunityTools::LaunchSocialAchievementPage() {
    if (!IsSocialPlayerLoggedIn()) return;
    endTime = now() + kScreenOpenHold;
    backend_->OpenDashboard(community::DashboardPage::Achievements, std::string());
}

void SVCommunityTools::LaunchSocialLeaderboardPage(int key) {
    if (!IsSocialPlayerLoggedIn()) return;
    // The hold is stamped before the key is checked, so a key with no board still delays the
    // throttle polls but opens nothing.
    endTime = now() + kScreenOpenHold;
    SocialId const board = findSocialLeaderboardIdFor(key);
    if (board.index >= 0) backend_->OpenDashboard(community::DashboardPage::HighScores, std::to_string(board.id));
}

bool SVCommunityTools::StopRenderingWithDelay() const { return now() >= endTime && StopRendering(); }

bool SVCommunityTools::SlowDownAnimation() {
    if (!slowDownAnimation) return false;
    slowDownAnimation = false;
    return true;
}

bool SVCommunityTools::SpeedUpAnimation() {
    if (!speedUpAnimation) return false;
    speedUpAnimation = false;
    // A speed-up also cancels any pending slow-down, so a loop that polls both does not act on a
    // stale slow-down.
    slowDownAnimation = false;
    return true;
}

bool SVCommunityTools::SlowDownAnimationWithDelay() { return now() >= endTime && SlowDownAnimation(); }

void SVCommunityTools::UploadData(community::Bytes const& data, std::string const& key) {
    if (!IsSocialPlayerLoggedIn()) return;
    // OnUploadFinished later turns this into 1 or -2.
    uploadStatus = 0;
    backend_->Upload(key, data);
}

void SVCommunityTools::DownloadData(std::string const& key) {
    if (!IsSocialPlayerLoggedIn()) return;
    downloadStatus = 0;
    // Clearing the old data here means GetDownloadedData returns null until the new reply arrives.
    downloadedData.reset();
    backend_->Download(key);
}

void SVCommunityTools::DownloadKeys() {
    if (!IsSocialPlayerLoggedIn()) return;
    backend_->DownloadKeys();
}

void SVCommunityTools::OnUploadFinished(bool ok) { uploadStatus = ok ? 1 : -2; }

void SVCommunityTools::OnDownloadFinished(bool ok, community::Bytes const& data) {
    if (!ok) {
        downloadStatus = -2;
        return;
    }
    // Keeps its own copy of the reply, readable until the next DownloadData or
    // ResetDownloadedData.
    downloadedData = std::make_unique<community::Bytes>(data);
    downloadStatus = 1;
}

void SVCommunityTools::OnKeysDownloaded(bool /*ok*/, std::vector<std::string> const& /*keys*/) {}

void SVCommunityTools::ResetDownloadedData() {
    downloadStatus = -1;
    downloadedData.reset();
}

int SVCommunityTools::GetDownloadedDataLength() const {
    return downloadedData ? static_cast<int>(downloadedData->size()) : 0;
}

unsigned char const* SVCommunityTools::GetDownloadedData() const {
    return downloadedData ? downloadedData->data() : nullptr;
}

void SVCommunityTools::SetPlayers(int minimal, int maximal) {
    minimalPlayers = minimal;
    maximalPlayers = maximal;
}

void SVCommunityTools::showMatchmakingDashboard() {
    if (!gameWindow || !isGCPlayerLoggedIn || hasScreenHost()) return;
    // A running match is dropped before the matchmaker opens, which also clears queued packets and
    // stops voice chat.
    if (gcMatch) DisconnectFromMultiplayer();
    openHost();
    endTime = now() + kScreenOpenHold;
    auto screen = std::make_unique<CommunityTools_GKMatchmakerViewController>();
    screen->minPlayers = minimalPlayers;
    screen->maxPlayers = maximalPlayers;
    screen->setParent(this);
    // A null invitation means plain matchmaking rather than an invitation.
    backend_->ShowMatchmaker(minimalPlayers, maximalPlayers, nullptr);
    viewController->presentModal(std::move(screen));
    screenOpened();
}

void SVCommunityTools::matchmakerEnded(CommunityTools_Screen* /*screen*/) {
    backend_->DismissScreen(true);
    scheduleDismissModal();
    // Speed-up is signalled only when the social dashboard is not also up, because StopRendering
    // stays true while either flag is set.
    isGCDashboardVisible = false;
    if (!isSocialDashboardVisible) {
        speedUpAnimation = true;
        slowDownAnimation = false;
    }
}

void SVCommunityTools::matchmakerFoundMatch(CommunityTools_Screen* screen) {
    gcMatch = true;
    // The count starts at the match's maximum and then follows the player-state notices.
    playersConnected = maximalPlayers;
    matchmakerEnded(screen);
}

void SVCommunityTools::OnMatchFound() {
    // Passes the presented screen when a host exists, and null otherwise.
    matchmakerFoundMatch(viewController ? viewController->presented.get() : nullptr);
}

void SVCommunityTools::OnMatchmakingEnded() {
    matchmakerEnded(viewController ? viewController->presented.get() : nullptr);
}

void SVCommunityTools::OnMatchData(community::Bytes const& data, std::string const& /*player*/) {
    mpData.push_front(data);
    // For example, a 257th packet pushes the queue to 257, and pop_back drops the oldest so 256
    // remain.
    if (mpData.size() > kMaxQueuedPackets) mpData.pop_back();
}

void SVCommunityTools::OnPlayerStateChanged(std::string const& /*player*/, community::PlayerState state) {
    if (state == community::PlayerState::Connected) ++playersConnected;
    if (state == community::PlayerState::Disconnected) --playersConnected;
}

void SVCommunityTools::sendData(community::Bytes const& data) {
    if (gcMatch) backend_->SendToAll(data);
}

int SVCommunityTools::GetMultiplayerDataLength() const {
    // The back holds the oldest packet; DeleteCurrentMultiplayerData pops it so the next one can
    // be read.
    return mpData.empty() ? 0 : static_cast<int>(mpData.back().size());
}

unsigned char const* SVCommunityTools::GetMultiplayerData() const {
    return mpData.empty() ? nullptr : mpData.back().data();
}

void SVCommunityTools::DeleteCurrentMultiplayerData() {
    if (!mpData.empty()) mpData.pop_back();
}

// Counts the local player plus the backend's others, and 0 when no match is running.
int SVCommunityTools::PlayersConnected() const { return gcMatch ? backend_->OtherPlayers() + 1 : 0; }

void SVCommunityTools::DisconnectFromMultiplayer() {
    if (!gcMatch) return;
    // Queued packets and voice chat are cleared before the backend disconnects, and gcMatch is
    // cleared last.
    mpData.clear();
    StopVoiceChat();
    backend_->Disconnect();
    gcMatch = false;
    playersConnected = 0;
}

bool SVCommunityTools::StartVoiceChat() {
    if (!audioSession) {
        // Held only once it is active, so a failed attempt is tried again next time.
        if (!backend_->TakeSoundSession()) return false;
        audioSession = true;
    }
    // Any running chat is ended first, so a second call restarts voice chat rather than stacking
    // it.
    StopVoiceChat();
    if (!gcMatch || !backend_->StartVoiceChat(kVoiceChatName)) return false;
    voiceChat = true;
    // The microphone starts active; MuteMicro switches it only while voice chat runs.
    backend_->SetVoiceChatActive(true);
    return true;
}

void SVCommunityTools::StopVoiceChat() {
    if (!voiceChat) return;
    backend_->StopVoiceChat();
    voiceChat = false;
}

void SVCommunityTools::MuteMicro(bool mute) {
    if (voiceChat) backend_->SetVoiceChatActive(!mute);
}

void SVCommunityTools::OnInvitation(community::Invitation const& invitation) {
    if (invitationHandlerInstalled) handleInvitation(invitation);
}

void SVCommunityTools::handleInvitation(community::Invitation const& invitation) {
    // An open screen is closed at once rather than on the delayed schedule, so the invitation's
    // screen can take over the host.
    if (isGCDashboardVisible) {
        backend_->DismissScreen(false);
        dismissModal();
        isGCDashboardVisible = false;
        slowDownAnimation = true;
        speedUpAnimation = false;
    }
    DisconnectFromMultiplayer();
    bool const invite = !invitation.accepted && !invitation.playersToInvite.empty();
    // Accepted opens the matchmaker with 0 players; not accepted with players to invite opens it
    // with 2 to 4. Otherwise nothing opens, although any open screen and running match were
    // already dropped above.
    if (!invitation.accepted && !invite) return;
    openHost();
    endTime = now() + kScreenOpenHold;
    auto screen = std::make_unique<CommunityTools_GKMatchmakerViewController>();
    screen->forInvitation = true;
    if (invite) {
        screen->minPlayers = 2;
        screen->maxPlayers = 4;
    }
    screen->setParent(this);
    backend_->ShowMatchmaker(screen->minPlayers, screen->maxPlayers, &invitation);
    viewController->presentModal(std::move(screen));
    // Flags are set directly here rather than through screenOpened.
    isGCDashboardVisible = true;
    slowDownAnimation = true;
    speedUpAnimation = false;
}
