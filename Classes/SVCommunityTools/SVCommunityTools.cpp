/*
 * Drives the community service through a Backend: the singleton starts and stops the client,
 * tracks Game Center and social-service login and dashboard visibility, submits highscores and
 * opens the leaderboard screen. The backend reports back through the listener methods at the end,
 * which update the same visibility flags and set slowDownAnimation and speedUpAnimation. Time
 * comes from an injectable clock in seconds. Poll must be called regularly: it pumps the backend
 * and is where a scheduled removal of the screen host fires.
 */
#include "SVCommunityTools.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "SVFile.h"
#include "community/LeaderboardCategories.h"
#include "FileInterfaceIPhone.h"
#include "community/LocalCommunity.h"
#include "settings/Setting.h"

using kits::Setting;

namespace {

struct SocialLeaderboardId {
    int key;
    int boardId;
};

// Maps a game key to a service board id; the row index also selects the board's entry in
// social_leaderboard_xtras.
constexpr SocialLeaderboardId social_leaderboard_ids[kSocialLeaderboards] = {
    {0, 36},  {1, 37},  {2, 38},  {3, 39},  {4, 40},  {5, 41},  {6, 42},  {7, 43},  {8, 44},
    {9, 45},  {10, 46}, {11, 47}, {12, 48}, {13, 49}, {14, 50}, {15, 51}, {16, 52}, {17, 53},
};

constexpr char kDisplayName[] = "Zelt Velmira";
constexpr char kCategoriesFile[] = "data/leaderboards.json";
// Hold times in seconds: after starting the client, after opening a screen, and before the host is
// removed once a screen finishes.
constexpr double kClientStartHold = 3.0;
constexpr double kScreenOpenHold = 0.4;
constexpr double kDismissDelay = 1.0;

double MonotonicSeconds() {
    using namespace std::chrono;
    // Only differences between readings matter, so the clock's epoch is irrelevant.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Truncation toward zero, kept inside the range of the service's scores.
std::int64_t ScoreValue(float score) {
    double const truncated = std::trunc(static_cast<double>(score));
    // The bounds are the int64 limits as doubles; at or beyond them the value saturates instead of
    // overflowing the cast. A NaN would pass both tests, so setHighscore rejects non-finite scores
    // first.
    if (truncated >= 9.2233720368547748e18) return INT64_MAX;
    if (truncated <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<std::int64_t>(truncated);
}

}  // namespace

SocialXtra social_achievement_xtras[1] = {};
// Per board row, whether a score was sent and its value, used by setHighscore's block rule.
SocialXtra social_leaderboard_xtras[kSocialLeaderboards] = {};

SVCommunityTools* communityToolsInstance = nullptr;

SVCommunityTools* SVGetCommunityToolsSingleton() {
    if (!communityToolsInstance) {
        // Created on the first call with a local backend rooted at the writable directory.
        communityToolsInstance = new SVCommunityTools(community::MakeLocalBackend(FileInterfaceIPhone::WritableRoot()));
    }
    return communityToolsInstance;
}

bool CommunityTools_Screen::shouldAutorotateToInterfaceOrientation(int orientation) const {
    // A screen without a parent never rotates.
    return parent_ && parent_->shouldAutorotateToInterfaceOrientation(orientation);
}

SVCommunityTools::SVCommunityTools(std::unique_ptr<community::Backend> backend, Clock clock)
    : backend_(std::move(backend)), clock_(clock ? std::move(clock) : Clock(MonotonicSeconds)) {
    backend_->SetListener(this);
}

// Unregistering keeps the backend from calling into a destroyed object.
SVCommunityTools::~SVCommunityTools() { backend_->SetListener(nullptr); }

void SVCommunityTools::Poll() {
    backend_->Poll();
    // A negative dismissModalAt means nothing is pending; it is reset before the call so the
    // removal fires once.
    if (dismissModalAt >= 0 && now() >= dismissModalAt) {
        dismissModalAt = -1;
        dismissModal();
    }
}

void SVCommunityTools::setWindow(kits::Window* window) {
    gameWindow = window;
    // A new window restarts the login counter used by gcStartLoginProcess and gcUserLoggedIn.
    gcLoginProcess = 0;
}

bool SVCommunityTools::isGameCenterAvailable() const { return backend_->IsGameCenterAvailable(); }

void SVCommunityTools::ActivateGameCenter() {
    if (!isGameCenterAvailable()) return;
    useGameCenter = true;
    useSocialService = false;
}

void SVCommunityTools::StartGameCenter() {
    if (!isGCPlayerLoggedIn) isGCPlayerLoggedIn = backend_->IsAuthenticated();
    // Nothing to do when the client is up and the player is known; otherwise the client is
    // restarted before authenticating.
    if (isInitialized && isGCPlayerLoggedIn) return;
    ActivateGameCenter();
    // Without Game Center there is no local player to ask.
    if (!useGameCenter) return;
    if (isInitialized) Shutdown();
    StartInitialization();
    gcStartLoginProcess();
    backend_->Authenticate();
}

void SVCommunityTools::StartInitialization() {
    if (!useGameCenter && !useSocialService) return;
    // An initialized client is reused: it opens the social dashboard when Game Center is already
    // logged in or only the social service is in use, and is restarted only when Game Center is in
    // use but not logged in.
    if (isInitialized) {
        if (useGameCenter && isGCPlayerLoggedIn) {
            if (useSocialService) backend_->OpenDashboard(community::DashboardPage::Main, std::string());
            return;
        }
        if (useGameCenter) {
            Shutdown();
        } else {
            if (useSocialService) backend_->OpenDashboard(community::DashboardPage::Main, std::string());
            return;
        }
    }
    bool const approved = backend_->UserApprovedService();
    community::ClientSettings settings;
    settings.dashboardOrientation = deviceOrientation;
    settings.shortDisplayName = kDisplayName;
    settings.pushNotifications = true;
    settings.userGeneratedContentDisabled = false;
    settings.alwaysAskForApprovalInDebug = false;
    settings.developmentMode = 0;
    settings.gameCenterEnabled = useGameCenter;
    // Only a social-service player who has not yet approved is asked to log in, and their earlier
    // approval state is reset first.
    settings.promptUserForLogin = useSocialService && !approved;
    settings.productKey = Setting("VELMIRA_COMMUNITY_KEY", "Qx7mR2vK9pLw4TnB8sJdZ");
    settings.productSecret = Setting("VELMIRA_COMMUNITY_SECRET", "h3Kp9WzQ2rVt6YbN1mXc8LdF5sJg7TqA4eRu0oPiZy");
    settings.displayName = kDisplayName;
    if (useGameCenter) gcLoginInProcess = 1;
    if (useSocialService && !approved) backend_->ResetUserApproval();
    endTime = now() + kClientStartHold;
    backend_->StartClient(settings);
    // Approval is passed to the backend after the client starts.
    backend_->SetUserApproved(useSocialService && approved);
    isInitialized = true;
}

void SVCommunityTools::Shutdown() {
    if (!isInitialized) return;
    backend_->ShutdownClient();
    isInitialized = false;
    // A new client must authenticate again, so every login and dashboard flag is cleared with it.
    isGCPlayerLoggedIn = false;
    isSocialPlayerLoggedIn = false;
    isGCDashboardVisible = false;
    isSocialDashboardVisible = false;
}

void SVCommunityTools::gcStartLoginProcess() {
    // Counts login attempts in progress; a count of -1 before the call suppresses the dashboard
    // flags. Only the first attempt, 0 to 1, slows the animation, and only while the social
    // dashboard is hidden.
    int const before = gcLoginProcess++;
    if (before == -1) return;
    isGCDashboardVisible = true;
    if (gcLoginProcess == 1 && !isSocialDashboardVisible) slowDownAnimation = true;
}

void SVCommunityTools::gcUserLoggedIn(bool /*loggedIn*/) {
    // The argument is ignored. Only the attempt that brings the count from 1 to 0 ends the login,
    // and the login state is always read back from the backend.
    int const before = gcLoginProcess--;
    if (before == 1) {
        gcLoginInProcess = 0;
        isGCDashboardVisible = false;
        if (!isSocialDashboardVisible) speedUpAnimation = true;
        handleInvitations();
    }
    isGCPlayerLoggedIn = backend_->IsAuthenticated();
}

void SVCommunityTools::handleInvitations() { invitationHandlerInstalled = true; }

bool SVCommunityTools::IsGCPlayerLoggedIn() {
    if (!isInitialized) return false;
    // Once true the cached flag is kept; the backend is asked only while it is false.
    if (!isGCPlayerLoggedIn) isGCPlayerLoggedIn = backend_->IsAuthenticated();
    return isGCPlayerLoggedIn;
}

bool SVCommunityTools::IsPlayerLoggedIn() {
    if (!isInitialized) return false;
    // Called for its refresh of isGCPlayerLoggedIn.
    IsGCPlayerLoggedIn();
    return isSocialPlayerLoggedIn || isGCPlayerLoggedIn;
}

SocialId SVCommunityTools::findSocialLeaderboardIdFor(int key) {
    for (int row = 0; row < kSocialLeaderboards; ++row) {
        // Returns the table row and the board id, or -1 for both when the key is unknown.
        if (social_leaderboard_ids[row].key == key) return {row, social_leaderboard_ids[row].boardId};
    }
    return {-1, -1};
}

void SVCommunityTools::setHighscore(float score, int key, char const* text, bool notify, int block) {
    if (!isInitialized || !IsPlayerLoggedIn()) return;
    SocialId const board = findSocialLeaderboardIdFor(key);
    if (board.index < 0) return;
    // A score that is not a number would poison the board and the cache.
    if (!std::isfinite(score)) return;
    // block -1 sends only scores higher than the last one sent to the board, block 1 only lower
    // ones; a board with nothing sent always takes the score. With block -1 and 100 sent, 90 is
    // dropped and 120 is sent and stored. Block 0 sends without reading or updating the cache.
    if (block != 0) {
        SocialXtra& row = social_leaderboard_xtras[board.index];
        bool skip = false;
        if (block == -1) skip = row.sent && !(score > row.value);
        if (block == 1) skip = row.sent && !(score < row.value);
        if (skip) return;
        row = {1, score};
    }
    std::fprintf(stderr, "sending score: %f to board %i\n", static_cast<double>(score), board.id);
    community::ScoreSubmission submission;
    submission.value = ScoreValue(score);
    submission.displayText = text ? text : "";
    submission.customData = "";
    submission.boardId = std::to_string(board.id);
    submission.silently = !notify;
    submission.deferred = false;
    backend_->SubmitScore(submission);
}

void SVCommunityTools::openHost() {
    // A new host outlives the removal still pending for the one before it.
    dismissModalAt = -1;
    // Replacing the unique_ptr destroys any previous host.
    viewController = std::make_unique<CommunityTools_UIViewController>();
    viewController->setParent(this);
    viewController->viewInWindow = true;
}

void SVCommunityTools::screenOpened() {
    isGCDashboardVisible = true;
    slowDownAnimation = true;
}

std::map<int, std::string> SVCommunityTools::leaderboardCategories() const {
    std::map<int, std::string> categories;
    unsigned int handle = 0;
    if (!SVFile::fileInterface || !SVFile::OpenRead(kCategoriesFile, &handle)) return categories;
    int const size = SVFile::GetFileSize(handle);
    // A size of zero or less leaves the text empty and counts as unreadable.
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    bool const read = size > 0 && SVFile::Read(static_cast<unsigned int>(size), text.data(), handle);
    SVFile::Close(handle);
    std::string error;
    // On a read or parse failure this logs and returns whatever the map holds at that point.
    if (!read || !community::ParseLeaderboardCategories(text, categories, &error)) {
        std::fprintf(stderr, "%s: %s; read up to the fault\n", kCategoriesFile, read ? error.c_str() : "unreadable");
    }
    return categories;
}

void SVCommunityTools::LaunchGameCenterWithLeaderboardPage(int key) {
    // Needs a window and a logged-in Game Center player, and opens at most one host at a time.
    if (!gameWindow || !isGCPlayerLoggedIn || hasScreenHost()) return;
    openHost();
    auto screen = std::make_unique<CommunityTools_GKLeaderboardViewController>();
    endTime = now() + kScreenOpenHold;
    SocialId const board = findSocialLeaderboardIdFor(key);
    // An unknown key asks for every board, with their names, when the backend can show them; a
    // known key asks for that board and its category name.
    if (board.index < 0) {
        screen->request.everyBoard = backend_->CanShowEveryBoard();
        if (screen->request.everyBoard) screen->request.names = leaderboardCategories();
    } else {
        std::map<int, std::string> const categories = leaderboardCategories();
        auto const found = categories.find(board.id);
        if (found != categories.end()) screen->request.category = found->second;
        screen->request.boardId = board.id;
    }
    screen->setParent(this);
    // The backend reads the request before the screen is moved into the host.
    backend_->ShowLeaderboard(screen->request);
    viewController->presentModal(std::move(screen));
    screenOpened();
}

void SVCommunityTools::scheduleDismissModal() { dismissModalAt = now() + kDismissDelay; }

void SVCommunityTools::leaderboardViewControllerDidFinish(CommunityTools_Screen* /*screen*/) {
    backend_->DismissScreen(true);
    // The host is not removed here; Poll removes it kDismissDelay seconds later.
    scheduleDismissModal();
    isGCDashboardVisible = false;
    // The animation speeds up only when no social dashboard is still showing.
    if (!isSocialDashboardVisible) speedUpAnimation = true;
}

void SVCommunityTools::dismissModal() {
    if (!viewController) return;
    // Hidden before it is destroyed.
    viewController->viewInWindow = false;
    viewController.reset();
}

void SVCommunityTools::SetStartOrientation(int orientation) {
    // Orientation 1 maps to 3, 2 maps to 1 and any other value to 4.
    deviceOrientation = orientation == 1 ? 3 : orientation == 2 ? 1 : 4;
    backend_->SetDashboardOrientation(deviceOrientation);
}

bool SVCommunityTools::shouldAutorotateToInterfaceOrientation(int orientation) const {
    // Each orientation tests one bit of allowedOrientations: 1 bit 4, 2 bit 8, 3 bit 2, 4 bit 1. A
    // value of 6 allows orientations 1 and 3; unknown orientations never rotate.
    switch (orientation) {
        case 1: return (allowedOrientations & 4) != 0;
        case 2: return (allowedOrientations & 8) != 0;
        case 3: return (allowedOrientations & 2) != 0;
        case 4: return (allowedOrientations & 1) != 0;
        default: return false;
    }
}

void SVCommunityTools::OnAuthenticated(bool ok) { gcUserLoggedIn(ok); }

void SVCommunityTools::OnScreenFinished(community::Screen screen) {
    // Without a host the handlers get a null screen.
    CommunityTools_Screen* presented = viewController ? viewController->presented.get() : nullptr;
    switch (screen) {
        case community::Screen::Leaderboard: leaderboardViewControllerDidFinish(presented); break;
        case community::Screen::Achievements: achievementViewControllerDidFinish(presented); break;
        case community::Screen::Matchmaker: matchmakerEnded(presented); break;
    }
}

void SVCommunityTools::OnDashboardWillAppear() {
    // Slows the animation only when no dashboard was already showing.
    if (!isGCDashboardVisible && !isSocialDashboardVisible) slowDownAnimation = true;
    isSocialDashboardVisible = true;
}

void SVCommunityTools::OnDashboardDidDisappear() {
    isSocialDashboardVisible = false;
    // Speeds up only when the Game Center dashboard is not showing too.
    if (!isGCDashboardVisible) speedUpAnimation = true;
}

void SVCommunityTools::OnServiceUserLoggedIn(bool online) {
    isSocialPlayerOnline = online;
    // The login flag is cleared only by Shutdown; online is kept separately.
    isSocialPlayerLoggedIn = true;
}
