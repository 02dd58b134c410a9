/*
 * Implements the scripted backend. Each request appends one text line to calls and updates the
 * public fields. Any asynchronous outcome is wrapped as a closure in pending_, and only Poll runs
 * these closures. Success flags and data are captured when the request is made, so changing a flag
 * afterwards does not alter an outcome already queued. The cloud store is a plain map that Upload,
 * Download and DownloadKeys share.
 */
#include "community/FakeCommunity.h"

#include <utility>

namespace community {

// Needs the whole line to match exactly.
bool FakeBackend::HasCall(std::string const& line) const {
    for (auto const& call : calls) {
        if (call == line) return true;
    }
    return false;
}

// Matches by prefix, so "score " counts both "score 36 1234" and "score 7 5". An empty prefix
// counts every call.
int FakeBackend::CountCalls(std::string const& prefix) const {
    int n = 0;
    for (auto const& call : calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    }
    return n;
}

void FakeBackend::Deliver(std::function<void(Listener&)> event) { pending_.push_back(std::move(event)); }

void FakeBackend::Authenticate() {
    calls.push_back("authenticate");
    // The result is fixed now, but authenticated only changes when the outcome runs.
    // IsAuthenticated stays false until the next Poll, and stays unchanged if no listener is set
    // then.
    bool const ok = authenticateSucceeds;
    Deliver([this, ok](Listener& l) {
        authenticated = ok;
        l.OnAuthenticated(ok);
    });
}

// Queues no outcome; the settings are only kept for the test to read.
void FakeBackend::StartClient(ClientSettings const& clientSettings) {
    calls.push_back("startClient");
    settings = clientSettings;
    clientStarted = true;
}

void FakeBackend::ShutdownClient() {
    calls.push_back("shutdownClient");
    clientStarted = false;
}

void FakeBackend::ResetUserApproval() {
    calls.push_back("resetApproval");
    approved = false;
}

// Only records the answer; approved is left as it is.
void FakeBackend::SetUserApproved(bool value) { calls.push_back(value ? "approved yes" : "approved no"); }

// Produces for example "dashboard highscores 36", or just "dashboard main" when boardId is empty.
void FakeBackend::OpenDashboard(DashboardPage page, std::string const& boardId) {
    char const* name = page == DashboardPage::Main ? "main" : page == DashboardPage::Achievements ? "achievements" : "highscores";
    calls.push_back(std::string("dashboard ") + name + (boardId.empty() ? "" : " " + boardId));
}

void FakeBackend::SubmitScore(ScoreSubmission const& score) {
    calls.push_back("score " + score.boardId + " " + std::to_string(score.value));
    scores.push_back(score);
}

void FakeBackend::SubmitAchievement(std::string const& id, double progress, bool notify) {
    // std::to_string on a double prints six decimals, so progress 100 gives "achievement a1
    // 100.000000 notify".
    calls.push_back("achievement " + id + " " + std::to_string(progress) + (notify ? " notify" : ""));
    bool const ok = achievementReportSucceeds;
    Deliver([id, ok](Listener& l) { l.OnAchievementReported(id, ok); });
}

void FakeBackend::ResetAchievements() {
    calls.push_back("resetAchievements");
    // Always reports success.
    Deliver([](Listener& l) { l.OnAchievementsReset(true); });
}

void FakeBackend::ShowLeaderboard(LeaderboardRequest const& request) {
    lastLeaderboard = request;
    // everyBoard wins over category. An empty category gives "leaderboard " with a trailing space.
    calls.push_back("leaderboard " + (request.everyBoard ? std::string("every") : request.category));
}

void FakeBackend::ShowAchievements() { calls.push_back("achievements"); }

void FakeBackend::ShowMatchmaker(int minPlayers, int maxPlayers, Invitation const* invitation) {
    std::string line = "matchmaker " + std::to_string(minPlayers) + " " + std::to_string(maxPlayers);
    // An accepted invite adds " invite", otherwise the count of players to invite, as in
    // "matchmaker 2 4 players 3".
    if (invitation) line += invitation->accepted ? " invite" : " players " + std::to_string(invitation->playersToInvite.size());
    calls.push_back(line);
}

void FakeBackend::DismissScreen(bool animated) { calls.push_back(animated ? "dismiss animated" : "dismiss instant"); }

void FakeBackend::Upload(std::string const& key, Bytes const& data) {
    calls.push_back("upload " + key);
    bool const ok = uploadSucceeds;
    // A failed upload leaves cloud untouched but still queues its outcome.
    if (ok) cloud[key] = data;
    Deliver([ok](Listener& l) { l.OnUploadFinished(ok); });
}

void FakeBackend::Download(std::string const& key) {
    calls.push_back("download " + key);
    auto const found = cloud.find(key);
    bool const ok = found != cloud.end();
    // The bytes are copied now, so an upload made before the Poll does not change what this
    // download delivers.
    Bytes const data = ok ? found->second : Bytes();
    Deliver([ok, data](Listener& l) { l.OnDownloadFinished(ok, data); });
}

void FakeBackend::DownloadKeys() {
    calls.push_back("downloadKeys");
    std::vector<std::string> keys;
    // Keys come in the map's sorted order.
    for (auto const& entry : cloud) keys.push_back(entry.first);
    Deliver([keys](Listener& l) { l.OnKeysDownloaded(true, keys); });
}

// Writes nothing to calls. Data lands in sent only while matchRunning is set.
bool FakeBackend::SendToAll(Bytes const& data) {
    if (!matchRunning) return false;
    sent.push_back(data);
    return true;
}

void FakeBackend::Disconnect() {
    calls.push_back("disconnect");
    matchRunning = false;
    voiceChatRunning = false;
}

bool FakeBackend::TakeSoundSession() {
    calls.push_back("soundSession");
    return soundSessionWorks;
}

bool FakeBackend::StartVoiceChat(std::string const& name) {
    calls.push_back("voiceChat " + name);
    // The request is recorded even when it is refused.
    if (!matchRunning || !voiceChatAvailable) return false;
    voiceChatRunning = true;
    voiceChatActive = true;
    return true;
}

void FakeBackend::StopVoiceChat() {
    calls.push_back("stopVoiceChat");
    voiceChatRunning = false;
    voiceChatActive = false;
}

// Not recorded in calls.
void FakeBackend::SetVoiceChatActive(bool active) { voiceChatActive = active; }

void FakeBackend::Poll() {
    // Outcomes queued while delivering wait for the next poll.
    std::deque<std::function<void(Listener&)>> now;
    now.swap(pending_);
    // Events run in the order they were queued. With no listener they are discarded, not kept for
    // later.
    for (auto& event : now) {
        if (listener_) event(*listener_);
    }
}

}  // namespace community
