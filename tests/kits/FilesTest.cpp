/*
 * Exercises the file kit against the real filesystem: reading a whole file without blocking on
 * pipes, sockets or folders, sweeping temporaries left by killed or long-idle writers, naming each
 * write's temporary, and a folder lock held across processes. Checks that could block run in a
 * child process with a deadline, so a call that blocks fails the test instead of stalling it.
 * Small helpers build the files, ages and ended process ids the cases need.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ForeignFiles.h"
#include "TempDir.h"
#include "files/AtomicFile.h"
#include "files/FolderLock.h"
#include "files/StaleTemporaries.h"

namespace {

using testing_support::MakeSpecial;
using testing_support::Special;
using testing_support::TempDir;

// The unnamed stream is closed at the end of the statement, so the file holds all its bytes by the
// time Put returns.
void Put(std::string const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Counts newline characters, so a message ending in one newline counts as one line and an empty
// capture as zero.
int Lines(std::string const& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Whatever sits at the path, the read returns at once; only a regular file is read,
// and anything else present is named in one line.
TEST(ReadWholeFile, ReadsOnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    struct Case {
        char const* what;
        void (*make)(std::string const&);
        bool read;
        int lines;
    };
    // Each case makes its own kind of object at the path, then states whether the read must
    // succeed and how many stderr lines a refusal prints.
    Case const cases[] = {
        {"regular file", [](std::string const& p) { Put(p, "abc"); }, true, 0},
        {"missing", [](std::string const&) {}, false, 0},
        {"pipe without a writer", [](std::string const& p) { MakeSpecial(Special::Pipe, p); }, false, 1},
        {"folder", [](std::string const& p) { MakeSpecial(Special::Folder, p); }, false, 1},
        {"socket", [](std::string const& p) { MakeSpecial(Special::Socket, p); }, false, 1},
        {"too large", [](std::string const& p) { Put(p, std::string(100, 'x')); }, false, 1},
    };
    int n = 0;
    for (Case const& c : cases) {
        // Names run f0, f1, and so on, so no case ever finds what an earlier case left at its
        // path.
        std::string const path = dir.file("f" + std::to_string(n++));
        c.make(path);
        // Only the too-large case gets a limit of 99, one byte short of its 100 bytes; every other
        // case allows 1000, far above the 3-byte regular file.
        std::size_t const limit = std::string(c.what) == "too large" ? 99 : 1000;
        // Opening a pipe that has no writer can block, so the read runs in a child and a hang
        // shows up as a failure after the 3000 ms wait.
        pid_t const child = testing_support::StartChild([&] {
            // Prefilled with a known value so the check can show that a refused read leaves the
            // output untouched.
            std::string bytes = "old";
            testing::internal::CaptureStderr();
            bool const read = kits::ReadWholeFile(path, &bytes, limit);
            std::string const said = testing::internal::GetCapturedStderr();
            // A refusal must print exactly the expected number of lines, and a line that is
            // printed must contain the path.
            bool const said_right = Lines(said) == c.lines && (c.lines == 0 || said.find(path) != std::string::npos);
            return read == c.read && (read ? bytes == "abc" : bytes == "old") && said_right;
        });
        EXPECT_TRUE(testing_support::ChildSucceeds(child, 3000)) << c.what;
    }
}

void MakeOld(std::string const& path) {
    // Goes back the full stale age plus 60 more seconds, so the file is past the threshold by a
    // margin and does not sit on its edge.
    std::time_t const then = std::time(nullptr) - kits::kStaleTemporarySeconds - 60;
    utimbuf const times{then, then};
    // Both the access and the modification time are set to the same past moment.
    utime(path.c_str(), &times);
}

// A process id that is certainly not running: a child that has ended and been reaped.
pid_t GonePid() {
    // The child exits at once, and waitpid reaps it before the id is returned, so the process
    // behind it has already ended.
    pid_t const pid = fork();
    if (pid == 0) _exit(0);
    int status;
    waitpid(pid, &status, 0);
    return pid;
}

TEST(StaleTemporaries, RemovesOnlyKilledOrOldWritersOfTheirOwnForm) {
    TempDir dir;
    std::string const gone = std::to_string(GonePid());
    std::string const live = std::to_string(getpid());
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    // Names of the form base.tmp.pid.counter go at once when the pid has ended but need age when
    // it is live; a bare .tmp ending needs age; names that are not temporaries, including one with
    // a bad pid, stay however old.
    std::vector<Case> const cases = {
        {"velmira_gd.tmp." + gone + ".3", false, true},   // its writer was killed
        {"velmira_gd.tmp." + live + ".4", false, false},  // a live writer's rewrite
        {"velmira_gd.tmp." + live + ".5", true, true},    // a live id, but far older than any write
        {"stat.out.tmp", false, false},                   // older builds' form: only age tells
        {"sessioncount.tmp", true, true},
        {"velmira_gd", true, false},
        {"zelt_pavo_3", true, false},
        {"notes.tmp.txt", true, false},
        {"velmira_gd.tmp.12x.1", true, false},
        {".tmp", true, false},
    };
    for (Case const& c : cases) {
        Put(dir.file(c.name), "x");
        if (c.old) MakeOld(dir.file(c.name));
    }
    // A folder with a dead writer's temporary name must survive, because only files are swept.
    mkdir(dir.file("folder.tmp." + gone + ".1").c_str(), 0700);  // not a file: stays

    std::vector<std::string> removed = kits::RemoveStaleTemporaries(dir.path());
    for (Case const& c : cases) {
        EXPECT_EQ(!std::filesystem::exists(dir.file(c.name)), c.removed) << c.name;
        // Each removed name must be reported exactly once, and a kept name never.
        EXPECT_EQ(std::count(removed.begin(), removed.end(), c.name), c.removed ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.tmp." + gone + ".1")));
}

TEST(AtomicFile, EachWriteTakesATemporaryNameOfItsOwn) {
    // Two calls in one process must differ, so the name carries more than the pid; both start with
    // the path, then .tmp., then the pid and a dot.
    std::string const a = kits::TemporaryName("/x/stat.out");
    std::string const b = kits::TemporaryName("/x/stat.out");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("/x/stat.out.tmp." + std::to_string(getpid()) + ".", 0), 0u);
}

TEST(FolderLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
    TempDir dir;
    // toParent carries the child's report of whether it holds the lock; toChild carries the byte
    // that lets it go.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t const child = testing_support::StartChild([&] {
        kits::FolderLock const lock(dir.path(), "x.lock");
        char c = lock.Held() ? 'y' : 'n';
        if (write(toParent[1], &c, 1) != 1) return false;
        // The read blocks until the parent writes, so the lock stays held the whole time the
        // parent tests it.
        return read(toChild[0], &c, 1) == 1;  // holds until told
    });
    char held = 0;
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        // A 50 ms wait while the child still holds the lock must end without the lock.
        kits::FolderLock const busy(dir.path(), "x.lock", 50);
        EXPECT_FALSE(busy.Held());
    }
    char const go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    // The wait of up to 3000 ms succeeds only after the child returns and its lock is released.
    kits::FolderLock const later(dir.path(), "x.lock", 3000);
    EXPECT_TRUE(later.Held());
    EXPECT_TRUE(testing_support::ChildSucceeds(child, 3000));
    // All four pipe ends are closed here, because the child's copies are the only other holders.
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

}  // namespace
