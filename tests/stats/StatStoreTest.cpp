// The statistics store shared by instances of the program, and what it makes
// of files it never wrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "ForeignFiles.h"
#include "StatFixture.h"
#include "StatStore.h"
#include "files/AtomicFile.h"
#include "files/SayOnce.h"

namespace {

using stat_test::gNow;

std::string Slurp(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t CounterIn(std::string const& path) {
    std::string const bytes = Slurp(path);
    int32_t value = -1;
    if (bytes.size() == 4) std::memcpy(&value, bytes.data(), 4);
    return value;
}

// What the code under test prints on standard error, through a pipe: unlike
// a captured file, a pipe is not cut short by a file-size limit.
class StderrLines {
public:
    StderrLines() {
        std::fflush(stderr);
        if (pipe(fds_) != 0) return;
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        saved_ = dup(2);
        dup2(fds_[1], 2);
    }
    ~StderrLines() { Take(); }
    std::string Take() {
        if (saved_ < 0) return said_;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        close(fds_[1]);
        saved_ = -1;
        char buffer[4096];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) said_.append(buffer, static_cast<std::size_t>(n));
        close(fds_[0]);
        return said_;
    }

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
    std::string said_;
};

class StatStore : public stat_test::StatFixture {
protected:
    StatStore() { kits::ForgetToldPaths(); }
    ~StatStore() override { kits::ForgetToldPaths(); }
    std::vector<SessionStruct> Stored() const {
        std::string const bytes = Slurp(StorePath());
        std::size_t used = 0;
        auto s = ReadSessionRecords(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &used);
        EXPECT_EQ(used, bytes.size());
        return s;
    }
    // A new run of the program: nothing of the last one is remembered.
    static void NewRun() {
        MVStat::Reset();
        kits::ForgetToldPaths();
    }
};

// Several instances starting and ending sessions at once: no session is lost
// and no id is handed out twice.
TEST_F(StatStore, InstancesAtOnceKeepEverySessionUnderIdsOfTheirOwn) {
    constexpr int kInstances = 4;
    constexpr int kRuns = 30;
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        children.push_back(testing_support::StartChild([&, i] {
            for (int r = 0; r < kRuns; ++r) {
                int64_t const start = 1000000 * (i + 1) + 10 * r;
                Run(start, start + 5, {"race"});
            }
            return true;
        }));
    }
    for (pid_t c : children) EXPECT_TRUE(testing_support::ChildSucceeds(c, 60000));
    std::vector<SessionStruct> const sessions = Stored();
    std::set<int64_t> starts;
    std::set<int> ids;
    for (SessionStruct const& s : sessions) {
        if (s.sEnd == 0) continue;  // the first session ever, stored open
        starts.insert(s.sStart);
        ids.insert(s.sID);
    }
    EXPECT_EQ(starts.size(), std::size_t{kInstances * kRuns});
    EXPECT_EQ(ids.size(), starts.size());
}

// A pipe in place of any of the store's files never holds up the start: it is
// refused with a line and the session runs.
TEST_F(StatStore, APipeInPlaceOfAStoreFileIsRefusedAtOnce) {
    for (char const* name : {"stat.out", "sessioncount", "deviceid"}) {
        std::filesystem::remove_all(settings_.folder);
        std::filesystem::create_directories(settings_.folder);
        ASSERT_EQ(mkfifo((settings_.folder + "/" + name).c_str(), 0600), 0);
        pid_t const child = testing_support::StartChild([&] {
            testing::internal::CaptureStderr();
            Run(10, 20, {"A"});
            std::string const said = testing::internal::GetCapturedStderr();
            return said.find(name) != std::string::npos && std::count(said.begin(), said.end(), '\n') >= 1;
        });
        EXPECT_TRUE(testing_support::ChildSucceeds(child, 3000)) << name;
    }
}

// A session counter that can't be read or written turns the statistics off
// for the run, said in one line however often the program is activated: no
// session is stored under an id the store may already hold, and the counter
// is left as it is.
TEST_F(StatStore, ACounterThatCannotBeUsedTurnsStatisticsOffForTheRun) {
    using testing_support::Special;
    struct Case {
        char const* what;
        std::optional<Special> kind;  // none: the counter stays a file that can't be rewritten
    };
    Case const cases[] = {
        {"a pipe", Special::Pipe},
        {"a folder", Special::Folder},
        {"a socket", Special::Socket},
        {"a file that can't be rewritten", std::nullopt},
    };
    for (Case const& c : cases) {
        std::filesystem::remove_all(settings_.folder);
        NewRun();
        Run(10, 20, {"A"});  // the first run ever: sessions 0 and 1 stored
        std::string const store = Slurp(StorePath());
        ASSERT_EQ(CounterIn(CounterPath()), 2) << c.what;
        if (c.kind) {
            std::filesystem::remove(CounterPath());
            ASSERT_TRUE(testing_support::MakeSpecial(*c.kind, CounterPath())) << c.what;
        }
        for (int run = 0; run < 4; ++run) {
            NewRun();
            std::string said;
            {
                StderrLines lines;
                std::optional<testing_support::FileSizeLimit> limit;
                if (!c.kind) limit.emplace(3);
                for (int activation = 0; activation < 2; ++activation) {
                    gNow = 1000 * (run + 1) + 10 * activation;
                    MVStat::initAndStartWithAppCode("0123456789abcdef0123456789abcdef");
                    EXPECT_FALSE(MVStat::IsRunning()) << c.what;
                    MVStat_addAction("B");
                    MVStat::end();
                }
                limit.reset();
                said = lines.Take();
            }
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
            EXPECT_NE(said.find(CounterPath()), std::string::npos) << c.what << ": " << said;
        }
        EXPECT_EQ(Slurp(StorePath()), store) << c.what;
        if (c.kind) {
            EXPECT_TRUE(testing_support::IsSpecial(*c.kind, CounterPath())) << c.what;
        } else {
            EXPECT_EQ(CounterIn(CounterPath()), 2);
        }
    }
}

// Something other than a file at the store's lock, the store or the device
// id file: the program runs on, names it at most once in a run however often
// it is activated, and leaves it as it is; ids are still handed out once each.
TEST_F(StatStore, SpecialFilesInTheStoreAreNamedOncePerRun) {
    using testing_support::Special;
    for (char const* name : {"stat.lock", "stat.out", "deviceid"}) {
        for (Special kind : testing_support::kSpecials) {
            std::string const what = std::string(name) + " as " + testing_support::Describe(kind);
            std::string const path = settings_.folder + "/" + name;
            std::filesystem::remove_all(settings_.folder);
            std::filesystem::create_directories(settings_.folder);
            ASSERT_TRUE(testing_support::MakeSpecial(kind, path)) << what;
            NewRun();
            StderrLines lines;
            for (int activation = 0; activation < 3; ++activation)
                Run(100 + 10 * activation, 105 + 10 * activation, {"A"});
            std::string const said = lines.Take();
            // A pipe serves as a lock file as well as any.
            int const expected = kind == Special::Pipe && std::string(name) == "stat.lock" ? 0 : 1;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), expected) << what << ": " << said;
            if (expected) {
                EXPECT_NE(said.find(path), std::string::npos) << what << ": " << said;
            }
            EXPECT_TRUE(testing_support::IsSpecial(kind, path)) << what;
            EXPECT_EQ(CounterIn(CounterPath()), 4) << what;  // ids 0 to 3, each once
            if (std::string(name) != "stat.out") {
                std::set<int> ids;
                for (SessionStruct const& session : Stored()) ids.insert(session.sID);
                EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3})) << what;
            }
        }
    }
}

// 100 MB of zero bytes is no store: nothing of it is read as sessions, it is
// set aside at once, and the next session is stored alone.
TEST_F(StatStore, AHundredMegabytesOfZerosIsSetAsideNotRead) {
    struct Case {
        char const* what;
        off_t size;
    };
    Case const cases[] = {{"100 MB", 100 << 20}, {"within the bound", 4100}};
    for (Case const& c : cases) {
        std::filesystem::remove_all(settings_.folder);
        std::filesystem::create_directories(settings_.folder);
        int const fd = open(StorePath().c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(ftruncate(fd, c.size), 0);  // zeros
        close(fd);
        int32_t const counter = 5;
        kits::WriteFileAtomically(CounterPath(), std::string(reinterpret_cast<char const*>(&counter), 4));
        auto const started = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        Run(50, 60, {"A"});
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        std::vector<SessionStruct> const sessions = Stored();
        ASSERT_EQ(sessions.size(), 1u) << c.what;
        EXPECT_EQ(sessions[0].sStart, 50);
        EXPECT_TRUE(std::filesystem::exists(settings_.folder + "/stat.bad")) << c.what;
    }
}

TEST(StatRecordReality, RecordsNoProgramStoresAreRefused) {
    SessionStruct good;
    good.sID = 3;
    good.sStart = 1700000000000;
    good.addAction("race");
    std::string const whole = good.record();
    auto at = [&](std::size_t offset, int64_t value, std::size_t size) {
        std::string b = whole;
        std::memcpy(&b[offset], &value, size);
        return b;
    };
    struct Case {
        char const* what;
        std::string bytes;
        bool taken;
    };
    Case const cases[] = {
        {"a real one", whole, true},
        {"all zeros", std::string(SessionStruct::kEmptyRecordSize, '\0'), false},
        {"no start", at(4, 0, 8), false},
        {"a negative id", at(0, -2, 4), false},
        {"an empty action name", at(41, 0, 4), false},
        {"an action counted 0 times", at(41 + 4 + 4, 0, 4), false},
    };
    for (Case const& c : cases) {
        SessionStruct back;
        std::size_t const n = back.setWithData(reinterpret_cast<unsigned char const*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(n != 0, c.taken) << c.what;
    }
}

// Without a service the store grows by a session per activation: never past
// its bound, the oldest sessions going first, said in a line.
TEST_F(StatStore, TheStoreStaysBoundedDroppingTheOldestFirst) {
    std::string big;
    for (int i = 0; i < 30; ++i) big += std::string(30, static_cast<char>('a' + i % 26)) + std::to_string(i);
    SessionStruct s;
    s.sStart = 1;
    for (int a = 0; a < 300; ++a) s.addAction(big.substr(0, 20) + std::to_string(a));
    std::size_t const size = s.record().size();
    int const fit = static_cast<int>(stat_store::kMaxStoreBytes / size);
    testing::internal::CaptureStderr();
    for (int i = 0; i < fit + 3; ++i) {
        s.sID = i;
        s.sStart = 100 + i;
        ASSERT_TRUE(stat_store::AppendSession(settings_.folder, s.record()));
    }
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3);
    EXPECT_NE(said.find("oldest"), std::string::npos);
    std::vector<SessionStruct> const kept = Stored();
    EXPECT_LE(std::filesystem::file_size(StorePath()), stat_store::kMaxStoreBytes);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(fit));
    EXPECT_EQ(kept.front().sID, 3);
    EXPECT_EQ(kept.back().sID, fit + 2);
}

// Only the counter's first four bytes count; a tail after them is not written again.
TEST_F(StatStore, TheCounterIsWrittenAsFourBytesWhateverFollowedThem) {
    std::filesystem::create_directories(settings_.folder);
    int32_t const seven = 7;
    kits::WriteFileAtomically(CounterPath(), std::string(reinterpret_cast<char const*>(&seven), 4) + "junk tail");
    EXPECT_EQ(stat_store::TakeSessionId(settings_.folder), std::optional<int32_t>(7));
    std::string const counter = Slurp(CounterPath());
    ASSERT_EQ(counter.size(), 4u);
    int32_t next = 0;
    std::memcpy(&next, counter.data(), 4);
    EXPECT_EQ(next, 8);
}

// A killed writer's temporaries go at the next start; the store's own files stay.
TEST_F(StatStore, AStartRemovesTemporariesOfKilledWriters) {
    std::filesystem::create_directories(settings_.folder);
    pid_t const gone = testing_support::StartChild([] { return true; });
    testing_support::ChildSucceeds(gone, 3000);
    std::string const stale = settings_.folder + "/stat.out.tmp." + std::to_string(gone) + ".1";
    std::string const live = settings_.folder + "/stat.out.tmp." + std::to_string(getpid()) + ".999";
    std::ofstream(stale) << "x";
    std::ofstream(live) << "x";
    Run(5, 6, {"A"});
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
}

}  // namespace
