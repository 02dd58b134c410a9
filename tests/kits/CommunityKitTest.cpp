/*
 * Tests the community kit's local backend and the pieces beneath it: the score table and its JSON
 * text, the on-disk score store, the leaderboard category map, spawned dialog programs, and
 * matches between local instances. LocalKit builds a backend in a temporary root with recording
 * dialogs and a print callback. Notices turns listener callbacks into lines, so a test compares
 * the whole sequence of notices. Results reach the listener when the test calls Poll, so tests
 * poll after each action and after closing a dialog. The second namespace drives several
 * LocalMatch instances that share one folder, polling them in turn through PollUntil, and checks
 * the match packet codec.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "community/Dialogs.h"
#include "community/LeaderboardCategories.h"
#include "community/LocalCommunity.h"
#include "community/LocalMatch.h"
#include "community/ScoreStore.h"
#include "prefs/Prefs.h"

namespace {

using testing_support::TempDir;
using Rows = std::vector<std::string>;

// The kit's notices, as lines.
struct Notices : community::Listener {
    // Each callback appends one fixed line, so a single vector comparison checks both which
    // notices arrived and their order.
    std::vector<std::string> lines;
    void OnAuthenticated(bool ok) override { lines.push_back(ok ? "login ok" : "login failed"); }
    void OnScreenFinished(community::Screen) override { lines.push_back("screen finished"); }
    void OnDashboardWillAppear() override { lines.push_back("dashboard up"); }
    void OnDashboardDidDisappear() override { lines.push_back("dashboard gone"); }
    void OnServiceUserLoggedIn(bool online) override { lines.push_back(online ? "user online" : "user offline"); }
    void OnMatchmakingEnded() override { lines.push_back("no match"); }
};

std::string Slurp(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The local kit in a temp root with recorded dialogs and printouts.
struct LocalKit {
    // The raw recorder pointer is taken before the unique_ptr moves into the options, so the test
    // can still drive and inspect dialogs the backend now holds. Passing withDialogs as false
    // marks them unavailable, which makes screens go to the print callback instead.
    explicit LocalKit(std::string const& root, std::string const& player = "ann", bool withDialogs = true) {
        community::LocalOptions options;
        options.root = root;
        options.player = player;
        auto recorder = std::make_unique<community::RecordingDialogs>();
        recorder->available = withDialogs;
        dialogs = recorder.get();
        options.dialogs = std::move(recorder);
        // The callback captures this, so a LocalKit must stay where it was built; copying or
        // moving it would leave the backend printing into the old object.
        options.print = [this](std::string const& line) { printed.push_back(line); };
        kit = community::MakeLocalBackend(std::move(options));
        kit->SetListener(&notices);
    }
    // Polls once after asking, so a test can expect the login notice right after LogIn returns.
    void LogIn() {
        kit->Authenticate();
        kit->Poll();
    }
    // Board ids travel as decimal strings; value is the score that is ranked and text is the form
    // shown to players.
    void Submit(int board, std::int64_t value, std::string const& text) {
        community::ScoreSubmission s;
        s.boardId = std::to_string(board);
        s.value = value;
        s.displayText = text;
        kit->SubmitScore(s);
    }
    // Members are destroyed in reverse order, so kit goes before notices and printed, and the
    // backend never outlives the listener and print target it was given.
    community::RecordingDialogs* dialogs;
    std::vector<std::string> printed;
    Notices notices;
    std::unique_ptr<community::Backend> kit;
};

// Lower is better: a player's entry is replaced only by a strictly lower value (95.0 and an equal
// 90.0 are refused, 65.0 is taken), and the board reads back sorted 650, 700, 800. An empty
// display text survives the round trip. For achievements, setting 50 and then 40 leaves 50.
TEST(CommunityScores, EachPlayerKeepsTheBestTimeAndBoardsListLowestFirst) {
    community::ScoreTable table;
    EXPECT_TRUE(table.Submit(36, {"ann", 900, "90.0"}));
    EXPECT_TRUE(table.Submit(36, {"bob", 700, "70.0"}));
    EXPECT_FALSE(table.Submit(36, {"ann", 950, "95.0"}));
    EXPECT_FALSE(table.Submit(36, {"ann", 900, "90.0"}));
    EXPECT_TRUE(table.Submit(36, {"ann", 650, "65.0"}));
    EXPECT_TRUE(table.Submit(36, {"cid", 800, ""}));
    table.SetAchievement("1322632", "ann", 50.0);
    table.SetAchievement("1322632", "ann", 40.0);

    community::ScoreTable read;
    ASSERT_TRUE(community::ParseScores(community::FormatScores(table), read, nullptr));
    auto const& board = read.boards.at(36);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].player, "ann");
    EXPECT_EQ(board[0].score, 650);
    EXPECT_EQ(board[0].text, "65.0");
    EXPECT_EQ(board[1].player, "bob");
    EXPECT_EQ(board[2].player, "cid");
    EXPECT_EQ(read.achievements.at("1322632").at("ann"), 50.0);
}

// Each case gives how many entries survive a partial parse and whether the parse counts as whole.
// A bad second entry keeps the first, giving 1, while a fractional score keeps none. A parse that
// is not whole must also fill in the error.
TEST(CommunityScores, BadFilesAreReadUpToTheFault) {
    struct Case {
        char const* text;
        size_t entriesKept;
        bool whole;
    };
    Case const cases[] = {
        {"", 0, false},
        {"[1,2]", 0, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5})", 0, false},  // cut short
        {R"({"boards": {"36": [{"player": "ann", "score": 5}, {"player": "bob", "score": "x"}]}})", 1, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5}, {"player": "", "score": 4}]}})", 1, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5.5}]}})", 0, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5}], "x1": []}})", 1, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5}], "99999999999": []}})", 1, false},
        {R"({"boards": {"36": 7}})", 0, false},
        {R"({"boards": {"36": [{"player": "ann", "score": 5}]}, "achievements": {"1": {"ann": "x"}}})", 1, false},
        // An absurdly high score is clamped, not wrapped into a record.
        {R"({"boards": {"36": [{"player": "ann", "score": 18446744073709551615}]}})", 1, true},
    };
    for (Case const& c : cases) {
        community::ScoreTable table;
        std::string error;
        EXPECT_EQ(community::ParseScores(c.text, table, &error), c.whole) << c.text;
        EXPECT_EQ(error.empty(), c.whole) << c.text;
        size_t kept = 0;
        for (auto const& board : table.boards) {
            kept += board.second.size();
            // Requiring every kept score to be positive is what catches a huge value wrapping into
            // a zero or negative signed number.
            for (auto const& entry : board.second) EXPECT_GT(entry.score, 0) << c.text;
        }
        EXPECT_EQ(kept, c.entriesKept) << c.text;
    }
}

// The store keeps its file owner-only (0600) inside an owner-only community folder (0700). A file
// that only partly parses is still loaded up to the fault, reported on stderr by its file name,
// copied byte for byte to a ".bad" file, and removed from its own path.
TEST(CommunityScores, TheFileIsPrivateAndABadOneIsSetAside) {
    TempDir root;
    community::ScoreStore store(root.path());
    community::ScoreTable table;
    table.Submit(40, {"ann", 12, "1.2"});
    ASSERT_TRUE(store.Save(table));
    struct stat info {};
    ASSERT_EQ(stat(store.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((root.path() + "/community").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(store.Load().boards.at(40)[0].score, 12);

    std::string const bad = R"({"boards": {"40": [{"player": "ann", "score": 12}, {"player": 3}]}})";
    // Overwrites the saved file with one whose second entry has a non-string player and no score.
    std::ofstream(store.path(), std::ios::trunc) << bad;
    testing::internal::CaptureStderr();
    community::ScoreTable const read = store.Load();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.boards.at(40).size(), 1u);
    EXPECT_NE(said.find("scores.json"), std::string::npos);
    EXPECT_EQ(Slurp(store.path() + ".bad"), bad);
    EXPECT_FALSE(std::filesystem::exists(store.path()));
}

// Formatting and then parsing must give back the same map, including a name with quotes that must
// be escaped. Each bad text must be refused: empty, no section, a list for the section, a
// non-numeric key, or a non-string value.
TEST(CommunityCategories, TheMapReadsBackAndRejectsMalformedEntries) {
    std::map<int, std::string> const written = {{36, "velmira.timetrial.car1"}, {53, "x \"quoted\""}};
    std::map<int, std::string> read;
    ASSERT_TRUE(community::ParseLeaderboardCategories(community::FormatLeaderboardCategories(written), read, nullptr));
    EXPECT_EQ(read, written);
    for (char const* bad : {"", "{}", R"({"Leaderboards": []})", R"({"Leaderboards": {"a": "b"}})",
                            R"({"Leaderboards": {"36": 5}})"}) {
        std::map<int, std::string> out;
        EXPECT_FALSE(community::ParseLeaderboardCategories(bad, out, nullptr)) << bad;
    }
}

// The first kit lives in its own scope, so its record is saved before the second kit opens the
// same root. The submit made before login is dropped: a score of 1 would otherwise rank first, yet
// the dialog lists 70.0 then 80.0. Six boards from 36 get 800 plus the key, so board 41 holds 805.
TEST(LocalCommunity, RecordsOfThePlayerLandOnTheirBoardsAndTheScreenListsThemInRankOrder) {
    TempDir root;
    {
        LocalKit bob(root.path(), "bob");
        bob.LogIn();
        bob.Submit(36, 700, "70.0");
    }
    LocalKit ann(root.path(), "ann");
    ann.Submit(36, 1, "too early");  // not logged in yet
    ann.LogIn();
    EXPECT_EQ(ann.notices.lines, Rows{"login ok"});
    EXPECT_EQ(ann.kit->PlayerName(), "ann");
    for (int key = 0; key < 6; ++key) ann.Submit(36 + key, 800 + key, "8" + std::to_string(key) + ".0");
    ann.Submit(36, 900, "90.0");  // worse: never replaces

    ann.kit->ShowLeaderboard({false, "velmira.timetrial.car1", 36, {}});
    ASSERT_EQ(ann.dialogs->started.size(), 1u);
    Rows const expected = {"zenity", "--list", "--title", "velmira.timetrial.car1", "--column=Rank",
                           "--column=Player", "--column=Time", "--", "1", "bob", "70.0", "2", "ann", "80.0"};
    EXPECT_EQ(ann.dialogs->started[0], expected);

    // The leaderboard screen stays open while its dialog runs; only the Poll after Close reports
    // it finished.
    ann.kit->Poll();
    EXPECT_EQ(ann.notices.lines.size(), 1u) << "the screen stays up until the dialog closes";
    ann.dialogs->Close();
    ann.kit->Poll();
    EXPECT_EQ(ann.notices.lines.back(), "screen finished");

    community::ScoreTable const table = community::ScoreStore(root.path()).Load();
    ASSERT_EQ(table.boards.size(), 6u);
    EXPECT_EQ(table.boards.at(41)[0].score, 805);
}

// Without dialogs, the screen prints a header and then one tab-separated row per entry: the
// board's given name or its number, the rank, the player, and the display text, or the raw value
// when the text is empty (600). Board 36 prints before 37 even though 37 was submitted first.
TEST(LocalCommunity, WithoutADialogTheScreenIsPrinted) {
    TempDir root;
    LocalKit ann(root.path(), "ann", false);
    ann.LogIn();
    ann.Submit(37, 500, "50.0");
    ann.Submit(36, 600, "");
    community::LeaderboardRequest every;
    every.everyBoard = true;
    every.names = {{36, "first"}};
    ann.kit->ShowLeaderboard(every);
    EXPECT_TRUE(ann.dialogs->started.empty());
    Rows const expected = {"Leaderboards", "first\t1\tann\t600", "37\t1\tann\t50.0"};
    EXPECT_EQ(ann.printed, expected);
    ann.kit->Poll();
    EXPECT_EQ(ann.notices.lines.back(), "screen finished");
}

// An empty player name fails the login, writes no score file for the submit, makes matchmaking
// report no match on the next Poll, and refuses voice chat.
TEST(LocalCommunity, NobodyToLogInAsFailsTheLoginAndMatchmakingFindsNobody) {
    TempDir root;
    LocalKit nobody(root.path(), "");
    nobody.LogIn();
    nobody.Submit(36, 5, "");
    EXPECT_FALSE(nobody.kit->IsAuthenticated());
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/community/scores.json"));
    nobody.kit->ShowMatchmaker(2, 4, nullptr);
    nobody.kit->Poll();
    EXPECT_EQ(nobody.notices.lines, (Rows{"login failed", "no match"}));
    EXPECT_FALSE(nobody.kit->StartVoiceChat("MyChat"));
}

// The first StartClient asks a question dialog. Closing it with 0 counts as approval: the polls
// save it into the captured flag and report the user online. After shutdown, the restart reads the
// stored approval, so started stays at two entries, the question and the dashboard, with no second
// question.
TEST(LocalCommunity, TheServiceAsksOnceForApprovalAndRemembersIt) {
    TempDir root;
    bool stored = false;
    community::LocalOptions options;
    options.root = root.path();
    options.player = "ann";
    auto recorder = std::make_unique<community::RecordingDialogs>();
    community::RecordingDialogs* dialogs = recorder.get();
    options.dialogs = std::move(recorder);
    options.loadApproval = [&stored] { return stored; };
    options.saveApproval = [&stored](bool value) { stored = value; };
    auto kit = community::MakeLocalBackend(std::move(options));
    Notices notices;
    kit->SetListener(&notices);

    community::ClientSettings settings;
    settings.displayName = "Zelt Velmira";
    settings.promptUserForLogin = true;
    kit->StartClient(settings);
    ASSERT_EQ(dialogs->started.size(), 1u);
    EXPECT_EQ(dialogs->started[0][1], "--question");
    dialogs->Close(0);
    kit->Poll();
    kit->Poll();
    EXPECT_TRUE(stored);
    EXPECT_EQ(notices.lines, Rows{"user online"});

    kit->OpenDashboard(community::DashboardPage::Main, "");
    kit->Poll();
    dialogs->Close();
    kit->Poll();
    EXPECT_EQ(notices.lines, (Rows{"user online", "dashboard up", "dashboard gone"}));

    kit->ShutdownClient();
    kit->StartClient(settings);  // approved: no second question
    kit->Poll();
    EXPECT_EQ(dialogs->started.size(), 2u);
    EXPECT_EQ(notices.lines.back(), "user online");
}

// Without explicit options, the backend reads approval from prefs.json in the root and the player
// from the VELMIRA_PLAYER variable. ResetUserApproval writes false back to that same prefs file.
TEST(LocalCommunity, TheApprovalIsAUserSettingAndThePlayerComesFromTheSetting) {
    TempDir root;
    testing_support::ScopedEnv player("VELMIRA_PLAYER", "zoe");
    ASSERT_TRUE(kits::Prefs(root.file("prefs.json")).SetBool("communityServiceApproved", true));
    auto kit = community::MakeLocalBackend(root.path());
    Notices notices;
    kit->SetListener(&notices);
    EXPECT_TRUE(kit->UserApprovedService());
    kit->StartClient({});
    kit->Authenticate();
    kit->Poll();
    EXPECT_EQ(notices.lines, (Rows{"user online", "login ok"}));
    EXPECT_EQ(kit->PlayerName(), "zoe");
    kit->ResetUserApproval();
    EXPECT_EQ(kits::Prefs(root.file("prefs.json")).GetBool("communityServiceApproved"), false);
}

// The program is run with an argument vector and no shell, so the test command sees the two
// identical odd strings unchanged and exits 0, while "a = b" exits 1. waitFor gives up after about
// five seconds (500 rounds of 10 ms). Stop ends the running sleep so that Finished reports it at
// once. A program that cannot be found makes Available false.
TEST(SpawnedDialogs, ArgumentsReachTheProgramAsTheyStandAndItsExitIsSeen) {
    community::SpawnedDialogs dialogs("test");
    EXPECT_TRUE(dialogs.Available());
    // A shell would expand these; the program must see them verbatim.
    int const same = dialogs.Start({"test", "$(false);`x`", "=", "$(false);`x`"});
    int const differ = dialogs.Start({"test", "a", "=", "b"});
    ASSERT_GE(same, 0);
    ASSERT_GE(differ, 0);
    int status = -2;
    auto waitFor = [&](int id) {
        for (int i = 0; i < 500 && !dialogs.Finished(id, &status); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    };
    EXPECT_EQ(waitFor(same), 0);
    EXPECT_EQ(waitFor(differ), 1);

    int const slow = dialogs.Start({"sleep", "30"});
    ASSERT_GE(slow, 0);
    EXPECT_FALSE(dialogs.Finished(slow, &status));
    dialogs.Stop(slow);
    EXPECT_TRUE(dialogs.Finished(slow, &status));
    EXPECT_FALSE(community::SpawnedDialogs("no-such-dialog-program").Available());
}

}  // namespace

namespace {

// events() builds fresh callbacks on each call, each appending a line: match found, search failed,
// a packet as "sender: payload", and a player leaving.
struct MatchLog {
    std::vector<std::string> lines;
    community::LocalMatch::Events events() {
        return {[this] { lines.push_back("found"); }, [this] { lines.push_back("failed"); },
                [this](community::Bytes const& d, std::string const& p) {
                    lines.push_back(p + ": " + std::string(d.begin(), d.end()));
                },
                [this](std::string const& p, community::PlayerState) { lines.push_back(p + " left"); }};
    }
};

// Polls every side until `done` holds or about `rounds` milliseconds have passed.
template <typename Done>
bool PollUntil(std::vector<std::pair<community::LocalMatch*, MatchLog*>> const& sides, Done done, int rounds = 2000) {
    // Each round polls every side once and sleeps 1 ms, so rounds caps the wait at about that many
    // milliseconds plus polling time. done() is checked once more at the end so the result
    // reflects the last state.
    for (int i = 0; i < rounds && !done(); ++i) {
        for (auto const& side : sides) side.first->Poll(side.second->events());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// With a minimum of three, two searchers still are not running after 50 rounds; the third makes
// all three run, each sees two others, and the shared folder is left empty. A sender never
// receives its own packets, and the others get them in send order: the first player sees found
// plus A and B (3 lines), the third also sees C (4 lines).
TEST(LocalMatch, ThreeInstancesFormAMatchAndGetEveryPacketInOrder) {
    TempDir folder;
    community::LocalMatch ann(folder.path(), "ann"), bob(folder.path(), "bob"), cid(folder.path(), "cid");
    MatchLog annLog, bobLog, cidLog;
    ASSERT_TRUE(ann.Find(3, 4));
    ASSERT_TRUE(bob.Find(3, 4));
    auto const all = std::vector<std::pair<community::LocalMatch*, MatchLog*>>{
        {&ann, &annLog}, {&bob, &bobLog}, {&cid, &cidLog}};
    PollUntil(all, [] { return false; }, 50);  // two are not enough
    EXPECT_FALSE(ann.Running() || bob.Running());
    ASSERT_TRUE(cid.Find(3, 4));
    ASSERT_TRUE(PollUntil(all, [&] { return ann.Running() && bob.Running() && cid.Running(); }));
    EXPECT_EQ(ann.OtherPlayers(), 2);
    EXPECT_EQ(cid.OtherPlayers(), 2);
    std::vector<std::string> lobbies;
    for (auto const& e : std::filesystem::directory_iterator(folder.path())) lobbies.push_back(e.path());
    EXPECT_TRUE(lobbies.empty()) << "the lobby closes once the match forms";

    ASSERT_TRUE(bob.Send({'A'}));
    ASSERT_TRUE(bob.Send({'B'}));
    ASSERT_TRUE(PollUntil(all, [&] { return annLog.lines.size() == 3 && cidLog.lines.size() == 3; }));
    ASSERT_TRUE(ann.Send({'C'}));
    ASSERT_TRUE(PollUntil(all, [&] { return bobLog.lines.size() == 2 && cidLog.lines.size() == 4; }));
    EXPECT_EQ(annLog.lines, (Rows{"found", "bob: A", "bob: B"}));
    EXPECT_EQ(cidLog.lines, (Rows{"found", "bob: A", "bob: B", "ann: C"}));
    EXPECT_EQ(bobLog.lines, (Rows{"found", "ann: C"}));

    // Each departure reaches the others on their polls, as a "left" line and a lower player count.
    cid.Leave();
    ASSERT_TRUE(PollUntil(all, [&] { return bob.OtherPlayers() == 1; }));
    EXPECT_EQ(ann.OtherPlayers(), 1);
    EXPECT_EQ(bobLog.lines.back(), "cid left");
    ann.Leave();
    ASSERT_TRUE(PollUntil(all, [&] { return bob.OtherPlayers() == 0; }));
    // Once alone, a send may succeed or fail; the check only rules out a send that succeeds while
    // players still appear present.
    EXPECT_FALSE(bob.Send({'D'}) && bob.OtherPlayers() > 0);
}

// With a 0.05 search time-out and nobody joining, polling reports a single failure and the folder
// ends up empty. Find is refused outright when the player name is empty.
TEST(LocalMatch, NobodyJoiningFailsAfterTheTimeOutAndLeavesNoLobby) {
    TempDir folder;
    community::LocalMatch ann(folder.path(), "ann", 0.05);
    MatchLog log;
    ASSERT_TRUE(ann.Find(2, 2));
    EXPECT_TRUE(ann.Searching());
    ASSERT_TRUE(PollUntil({{&ann, &log}}, [&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines, Rows{"failed"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(community::LocalMatch(folder.path(), "").Find(2, 2)) << "nobody to play as";
}

// As the cases show, a packet is a type byte, a name count, each name as a length byte followed by
// its bytes, and then the payload. Decoding refuses an unknown type, a name running past the end,
// an empty name, a data packet carrying names, a hello without exactly one name or with a payload,
// a start with fewer than two names, and a count over the limit.
TEST(LocalMatch, PacketsDecodeOnlyWhenWholeAndWellFormed) {
    community::MatchPacket const relay{community::MatchPacket::Relay, {"ann"}, {1, 2, 3}};
    community::Bytes const bytes = community::EncodeMatchPacket(relay);
    community::MatchPacket read;
    ASSERT_TRUE(community::DecodeMatchPacket(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.names, Rows{"ann"});
    EXPECT_EQ(read.payload, (community::Bytes{1, 2, 3}));
    struct Case {
        community::Bytes bytes;
        bool ok;
    };
    Case const cases[] = {
        {{}, false},
        {{'D', 0}, true},             // an empty packet of data
        {{'D', 1, 1, 'a'}, false},    // data carries no name
        {{'X', 0}, false},            // unknown type
        {{'H', 1, 3, 'a', 'n'}, false},  // a name past the end
        {{'H', 1, 0}, false},         // an empty name
        {{'H', 0}, false},            // hello without a name
        {{'H', 1, 1, 'a', 'x'}, false},  // hello with a payload
        {{'S', 1, 1, 'a'}, false},    // a match of one
        {{'S', 2, 1, 'a', 1, 'b'}, true},
        {{'L', 200}, false},          // more names than allowed
    };
    for (Case const& c : cases) {
        community::MatchPacket out;
        EXPECT_EQ(community::DecodeMatchPacket(c.bytes.data(), c.bytes.size(), out), c.ok)
            << std::string(c.bytes.begin(), c.bytes.end());
    }
}

}  // namespace
