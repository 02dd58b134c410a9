/*
 * Implements the community Backend on this machine with one LocalBackend, which owns its options,
 * a ScoreStore under the root and a LocalMatch. Most calls do their work at once but report
 * through Later, which queues a listener callback; queued callbacks reach the listener only from
 * Poll. Poll must therefore run regularly, and it also pumps the match and checks whether the
 * approval question, screen or dashboard dialog has ended. The service user is logged in only
 * after StartClient finds or obtains the user's approval, and the cloud store works only while
 * that login holds. MakeLocalBackend fills the options with the login-derived player, spawned
 * dialogs and approval kept in a prefs file under the root.
 */
#include "community/LocalCommunity.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "community/LocalMatch.h"
#include "community/ScoreStore.h"
#include "files/AtomicFile.h"
#include "prefs/Prefs.h"

namespace community {

namespace {

// Lowercase only; HexDecode accepts only these digits, so names written by HexEncode decode back.
constexpr char kHex[] = "0123456789abcdef";
constexpr char kApprovalKey[] = "communityServiceApproved";

// Two digits per byte, high nibble first: "a/" (0x61, 0x2f) becomes "612f".
std::string HexEncode(std::string const& text) {
    std::string out;
    for (unsigned char c : text) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Fails on odd length or any character outside 0-9 and a-f, uppercase included; this rejects "."
// and ".." and other foreign directory entries.
bool HexDecode(std::string const& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char const c = hex[j];
            int const digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
    }
    return true;
}

// A player's name as a folder name: as it is when harmless, else in hex.
std::string FolderName(std::string const& player) {
    // An empty name, or one starting with '.', is never used as is, so ".", ".." and hidden names
    // go to hex.
    bool plain = !player.empty() && player[0] != '.';
    for (char c : player) {
        bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        plain = plain && ok;
    }
    // "Bob" stays "Bob"; "a b" becomes "x612062".
    return plain ? player : "x" + HexEncode(player);
}

int ParseBoard(std::string const& text) {
    // Anything but one to nine decimal digits gives -1, which callers treat as no board.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(text.c_str());
}

class LocalBackend final : public Backend {
public:
    // Members are built in declaration order and options_ comes first, so store_ and match_ read
    // the options after they have been moved in.
    explicit LocalBackend(LocalOptions options)
        : options_(std::move(options)),
          store_(options_.root),
          match_(options_.matchFolder.empty() ? LocalMatch::DefaultFolder(options_.root) : options_.matchFolder,
                 options_.player, options_.matchTimeout) {
        // Without a print callback, printed screens go to standard output.
        if (!options_.print) options_.print = [](std::string const& line) { std::printf("%s\n", line.c_str()); };
    }
    ~LocalBackend() override {
        // Ids are -1 when nothing is open, so only dialogs still running are stopped.
        if (screen_.id >= 0) options_.dialogs->Stop(screen_.id);
        if (dashboard_ >= 0) options_.dialogs->Stop(dashboard_);
        if (question_ >= 0) options_.dialogs->Stop(question_);
    }

    void SetListener(Listener* listener) override { listener_ = listener; }
    bool IsGameCenterAvailable() const override { return true; }
    bool CanShowEveryBoard() const override { return true; }

    void Authenticate() override {
        // The result reaches the listener on the next Poll; an empty player name means failure.
        Later([this](Listener& l) {
            authenticated_ = !options_.player.empty();
            l.OnAuthenticated(authenticated_);
        });
    }
    bool IsAuthenticated() const override { return authenticated_; }
    std::string PlayerName() const override { return authenticated_ ? options_.player : std::string(); }

    void StartClient(ClientSettings const& settings) override {
        clientStarted_ = true;
        // Every start begins logged out; the login, if any, arrives later through the queue.
        serviceUser_ = false;
        if (UserApprovedService()) {
            LogInServiceUser();
        } else if (settings.promptUserForLogin && dialogs() && !options_.player.empty()) {
            // The answer is read in Poll: exit status 0 saves approval and logs in.
            question_ = options_.dialogs->Start({"zenity", "--question", "--title", settings.displayName, "--text",
                                                 "Use the community service as " + options_.player + "?"});
        }
    }
    void ShutdownClient() override {
        clientStarted_ = false;
        serviceUser_ = false;
        if (question_ >= 0) options_.dialogs->Stop(question_);
        question_ = -1;
    }
    bool UserApprovedService() const override {
        // A load callback takes precedence, so approved_ matters only when none is set.
        return options_.loadApproval ? options_.loadApproval() : approved_;
    }
    void ResetUserApproval() override { SaveApproval(false); }
    void SetUserApproved(bool /*approved*/) override {}

    void OpenDashboard(DashboardPage page, std::string const& boardId) override {
        // Needs a started client and a logged-in service user, and only one dashboard at a time.
        if (!clientStarted_ || !serviceUser_ || dashboard_ >= 0) return;
        ScoreTable const table = store_.Load();
        Listing listing;
        if (page == DashboardPage::Achievements) {
            listing = AchievementListing(table);
        } else if (page == DashboardPage::HighScores) {
            int const board = ParseBoard(boardId);
            // A malformed id gives board -1, which BoardListing finds nowhere, so the listing has
            // only its title and columns.
            listing = BoardListing(table, board, "Board " + boardId);
        } else {
            listing = EveryBoardListing(table, {});
        }
        // Queued before Show, so when Show only prints and returns -1, the listener sees
        // will-appear then did-disappear in that order on the next Poll.
        Later([](Listener& l) { l.OnDashboardWillAppear(); });
        dashboard_ = Show(listing);
        if (dashboard_ < 0) Later([](Listener& l) { l.OnDashboardDidDisappear(); });
    }
    void SetDashboardOrientation(int /*orientation*/) override {}

    void SubmitScore(ScoreSubmission const& score) override {
        int const board = ParseBoard(score.boardId);
        // An unauthenticated player or malformed board id is ignored with no report.
        if (!authenticated_ || board < 0) return;
        ScoreTable table = store_.Load();
        // The table is saved only when Submit returns true; a failed write goes to stderr, not to
        // the listener.
        if (table.Submit(board, {options_.player, score.value, score.displayText}) && !store_.Save(table)) {
            std::fprintf(stderr, "community: %s could not be written\n", store_.path().c_str());
        }
    }
    void SubmitAchievement(std::string const& id, double progress, bool /*notify*/) override {
        if (!authenticated_) return;
        ScoreTable table = store_.Load();
        table.SetAchievement(id, options_.player, progress);
        bool const ok = store_.Save(table);
        // The listener learns whether the save succeeded.
        Later([id, ok](Listener& l) { l.OnAchievementReported(id, ok); });
    }
    void ResetAchievements() override {
        ScoreTable table = store_.Load();
        table.ResetAchievements(options_.player);
        // When not authenticated, the short-circuit skips Save, so the reset stays in memory only
        // and false is reported.
        bool const ok = authenticated_ && store_.Save(table);
        Later([ok](Listener& l) { l.OnAchievementsReset(ok); });
    }

    void ShowLeaderboard(LeaderboardRequest const& request) override {
        ScoreTable const table = store_.Load();
        Listing listing;
        if (request.everyBoard) {
            listing = EveryBoardListing(table, request.names);
        } else {
            int board = request.boardId;
            // Without a board id the lowest-numbered board is shown: boardId -1 with boards {3, 7}
            // shows board 3, titled "Board 3" unless a category is given. With no boards the title
            // is "Board -1" and the listing is empty.
            if (board < 0 && !table.boards.empty()) board = table.boards.begin()->first;
            std::string const title = !request.category.empty() ? request.category : "Board " + std::to_string(board);
            listing = BoardListing(table, board, title);
        }
        OpenScreen(Screen::Leaderboard, listing);
    }
    void ShowAchievements() override { OpenScreen(Screen::Achievements, AchievementListing(store_.Load())); }
    void ShowMatchmaker(int minPlayers, int maxPlayers, Invitation const* invitation) override {
        // Invitations come from a service this machine does not have.
        if (invitation || !authenticated_ || !match_.Find(minPlayers, maxPlayers)) {
            Later([](Listener& l) { l.OnMatchmakingEnded(); });
            return;
        }
        // From here the match reports through Poll via LocalMatch events.
        options_.print("community: waiting for players to join the match");
    }
    void DismissScreen(bool /*animated*/) override {
        // Stopping the dialog and clearing its id means Poll reports no OnScreenFinished for it.
        if (screen_.id >= 0) options_.dialogs->Stop(screen_.id);
        screen_.id = -1;
        // A search still under way is abandoned; a running match is left alone.
        if (match_.Searching()) match_.Leave();
    }

    void Upload(std::string const& key, Bytes const& data) override {
        // CloudFolder is empty unless the service user is logged in, so uploads fail then. Keys
        // are hex-encoded into file names, so any key bytes make a valid name.
        bool const ok = !CloudFolder().empty() && kits::MakeFolders(CloudFolder()) &&
                        kits::WriteFileAtomically(CloudPath(key), std::string(data.begin(), data.end())) ==
                            kits::WriteOutcome::Written;
        Later([ok](Listener& l) { l.OnUploadFinished(ok); });
    }
    void Download(std::string const& key) override {
        std::string bytes;
        bool const ok = !CloudFolder().empty() && kits::ReadWholeFile(CloudPath(key), &bytes);
        // On failure the listener gets empty data.
        Bytes const data = ok ? Bytes(bytes.begin(), bytes.end()) : Bytes();
        Later([ok, data](Listener& l) { l.OnDownloadFinished(ok, data); });
    }
    void DownloadKeys() override {
        std::vector<std::string> keys;
        // A missing folder or no service login reports false with no keys.
        DIR* dir = CloudFolder().empty() ? nullptr : opendir(CloudFolder().c_str());
        bool const ok = dir != nullptr;
        while (dirent* entry = dir ? readdir(dir) : nullptr) {
            std::string key;
            // Only names that decode as hex count as keys, so ".", ".." and other files are
            // skipped.
            if (HexDecode(entry->d_name, key) && !key.empty()) keys.push_back(key);
        }
        if (dir) closedir(dir);
        Later([ok, keys](Listener& l) { l.OnKeysDownloaded(ok, keys); });
    }

    bool HasMatch() const override { return match_.Running(); }
    int OtherPlayers() const override { return match_.OtherPlayers(); }
    bool SendToAll(Bytes const& data) override { return match_.Send(data); }
    void Disconnect() override { match_.Leave(); }
    bool TakeSoundSession() override { return false; }
    bool StartVoiceChat(std::string const& /*name*/) override { return false; }
    void StopVoiceChat() override {}
    void SetVoiceChatActive(bool /*active*/) override {}

    void Poll() override {
        // An empty deque allocates: a quiet frame makes none.
        if (!pending_.empty()) {
            std::deque<std::function<void(Listener&)>> now;
            // Swapping first means callbacks queued while delivering wait for the next Poll
            // instead of growing the deque being walked. With no listener the taken events are
            // dropped.
            now.swap(pending_);
            for (auto& event : now) {
                if (listener_) event(*listener_);
            }
        }
        if (listener_) {
            Listener& l = *listener_;
            // In LocalMatch::Events order: found, failed (reported as matchmaking ended), data,
            // state.
            match_.Poll({[&l] { l.OnMatchFound(); }, [&l] { l.OnMatchmakingEnded(); },
                         [&l](Bytes const& data, std::string const& player) { l.OnMatchData(data, player); },
                         [&l](std::string const& player, PlayerState state) { l.OnPlayerStateChanged(player, state); }});
        }
        int status = 0;
        if (question_ >= 0 && options_.dialogs->Finished(question_, &status)) {
            question_ = -1;
            // Any other exit status leaves approval unsaved and the user logged out.
            if (status == 0) {
                SaveApproval(true);
                LogInServiceUser();
            }
        }
        if (screen_.id >= 0 && options_.dialogs->Finished(screen_.id, &status)) {
            screen_.id = -1;
            // The stored screen kind tells the listener which screen ended.
            if (listener_) listener_->OnScreenFinished(screen_.screen);
        }
        if (dashboard_ >= 0 && options_.dialogs->Finished(dashboard_, &status)) {
            dashboard_ = -1;
            if (listener_) listener_->OnDashboardDidDisappear();
        }
    }

private:
    // One screen's contents: a title, column headers, and rows with one cell per column.
    struct Listing {
        std::string title;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
    };

    static Listing BoardListing(ScoreTable const& table, int board, std::string const& title) {
        Listing listing{title, {"Rank", "Player", "Time"}, {}};
        auto const found = table.boards.find(board);
        if (found == table.boards.end()) return listing;
        int rank = 0;
        for (ScoreEntry const& entry : found->second) {
            // Ranks follow the order the board's entries are stored in; the score number is shown
            // when the entry has no display text.
            listing.rows.push_back(
                {std::to_string(++rank), entry.player, entry.text.empty() ? std::to_string(entry.score) : entry.text});
        }
        return listing;
    }

    static Listing EveryBoardListing(ScoreTable const& table, std::map<int, std::string> const& names) {
        Listing listing{"Leaderboards", {"Board", "Rank", "Player", "Time"}, {}};
        for (auto const& board : table.boards) {
            auto const name = names.find(board.first);
            // A board without a name, or with an empty one, is titled by its number.
            std::string const title = name != names.end() && !name->second.empty() ? name->second
                                                                                     : std::to_string(board.first);
            for (auto& row : BoardListing(table, board.first, title).rows) {
                // Each row gains a leading Board cell, matching the extra first column.
                row.insert(row.begin(), title);
                listing.rows.push_back(row);
            }
        }
        return listing;
    }

    Listing AchievementListing(ScoreTable const& table) const {
        Listing listing{"Achievements", {"Achievement", "Progress"}, {}};
        for (auto const& achievement : table.achievements) {
            // Only achievements the local player has progress for are listed.
            auto const mine = achievement.second.find(options_.player);
            if (mine == achievement.second.end()) continue;
            char progress[32];
            // One decimal and a percent sign: 50 shows as "50.0%".
            std::snprintf(progress, sizeof progress, "%.1f%%", mine->second);
            listing.rows.push_back({achievement.first, progress});
        }
        return listing;
    }

    // True only with a runner that reports itself available.
    bool dialogs() const { return options_.dialogs && options_.dialogs->Available(); }

    // A list dialog, or a printout when there is none; -1 when nothing stays up.
    int Show(Listing const& listing) {
        if (dialogs()) {
            std::vector<std::string> argv = {"zenity", "--list", "--title", listing.title};
            for (std::string const& column : listing.columns) argv.push_back("--column=" + column);
            // Cells are never read as options, whatever a player is called.
            argv.push_back("--");
            // Cells follow row after row in one flat list; the list dialog splits them into rows
            // by the column count.
            for (auto const& row : listing.rows) argv.insert(argv.end(), row.begin(), row.end());
            int const id = options_.dialogs->Start(argv);
            // If the dialog cannot start, the listing is printed instead.
            if (id >= 0) return id;
        }
        options_.print(listing.title);
        for (auto const& row : listing.rows) {
            std::string line;
            // Cells are tab-separated on one printed line per row.
            for (std::string const& cell : row) line += (line.empty() ? "" : "\t") + cell;
            options_.print(line);
        }
        return -1;
    }

    void OpenScreen(Screen screen, Listing const& listing) {
        // Closes the previous screen first, which also abandons a match search.
        DismissScreen(false);
        screen_ = {Show(listing), screen};
        // A printed screen is already over, so its end is queued at once.
        if (screen_.id < 0) Later([screen](Listener& l) { l.OnScreenFinished(screen); });
    }

    void LogInServiceUser() {
        if (options_.player.empty()) return;
        Later([this](Listener& l) {
            // Checked at delivery, so a ShutdownClient before the next Poll cancels the login.
            if (!clientStarted_) return;
            serviceUser_ = true;
            l.OnServiceUserLoggedIn(true);
        });
    }

    void SaveApproval(bool approved) {
        approved_ = approved;
        // approved_ keeps the choice for when no load callback is set.
        if (options_.saveApproval) options_.saveApproval(approved);
    }

    std::string CloudFolder() const {
        // Layout: <root>/cloud/<FolderName(player)>.
        return serviceUser_ ? options_.root + "/cloud/" + FolderName(options_.player) : std::string();
    }
    std::string CloudPath(std::string const& key) const { return CloudFolder() + "/" + HexEncode(key); }

    void Later(std::function<void(Listener&)> event) { pending_.push_back(std::move(event)); }

    LocalOptions options_;
    ScoreStore store_;
    LocalMatch match_;
    // Not owned; must outlive the backend or be replaced.
    Listener* listener_ = nullptr;
    std::deque<std::function<void(Listener&)>> pending_;
    bool authenticated_ = false;
    bool clientStarted_ = false;
    bool serviceUser_ = false;
    bool approved_ = false;
    struct {
        int id;
        Screen screen;
    } screen_{-1, Screen::Leaderboard};
    int dashboard_ = -1;
    int question_ = -1;
};

}  // namespace

std::string LocalPlayerName() {
    // A non-empty environment setting wins, then the password entry of the real user id, then
    // LOGNAME.
    char const* named = std::getenv("VELMIRA_PLAYER");
    if (named && *named) return named;
    if (passwd const* user = getpwuid(getuid())) {
        if (user->pw_name && *user->pw_name) return user->pw_name;
    }
    char const* login = std::getenv("LOGNAME");
    return login ? login : "";
}

std::unique_ptr<Backend> MakeLocalBackend(std::string const& root) {
    LocalOptions options;
    options.root = root;
    options.player = LocalPlayerName();
    options.dialogs = std::make_unique<SpawnedDialogs>();
    // Read and written fresh each time, so other users of the file keep their values.
    std::string const prefs = root + "/prefs.json";
    // A missing or non-boolean value reads as not approved.
    options.loadApproval = [prefs] { return kits::Prefs(prefs).GetBool(kApprovalKey).value_or(false); };
    options.saveApproval = [prefs](bool approved) { kits::Prefs(prefs).SetBool(kApprovalKey, approved); };
    return MakeLocalBackend(std::move(options));
}

std::unique_ptr<Backend> MakeLocalBackend(LocalOptions options) {
    return std::make_unique<LocalBackend>(std::move(options));
}

}  // namespace community
