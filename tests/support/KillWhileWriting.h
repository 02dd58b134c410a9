#pragma once
// Kills a child process (SIGKILL) at random moments while it rewrites a file,
// and looks at the file after each kill: it must be one of the two versions
// the writer makes, whole. The writer is any function that rewrites the file
// in the state of version 0 or 1, so the same trials serve the file layer and
// the game's own writers.

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace testing_support {

struct KillReport {
    int trials = 0;
    int oldSeen = 0;      // the file as it was before the child started
    int newSeen = 0;      // the other version, written by the child before it died
    int torn = 0;         // neither version: lost, empty or half written
    int childErrors = 0;  // children that ended some other way than by the kill
    std::string tornExample;
};

inline std::string FileBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class KillEnd { NoChild, Killed, Other };

// Handed to the child's work, which calls it after each whole piece (a write,
// a store), so the parent learns how far the child got before the kill.
class PieceDone {
public:
    explicit PieceDone(int fd) : fd_(fd) {}
    void operator()() const {
        char const done = 1;
        if (::write(fd_, &done, 1) != 1) _exit(4);
    }

private:
    int fd_;
};

// Forks a child that runs `work` (long enough not to end by itself) and kills
// it `nanos` after it has started; *pieces is set to the pieces it finished.
// Other: it did not start, or ended some other way than by the kill.
inline KillEnd KillMidway(std::function<void(PieceDone const&)> const& work, long long nanos, int* pieces = nullptr) {
    if (pieces) *pieces = 0;
    int ready[2];
    if (pipe(ready) != 0) return KillEnd::NoChild;
    pid_t const child = fork();
    if (child == 0) {
        close(ready[0]);
        char const go = 1;
        if (::write(ready[1], &go, 1) != 1) _exit(2);
        work(PieceDone(ready[1]));
        _exit(0);
    }
    close(ready[1]);
    char go = 0;
    bool const started = child > 0 && read(ready[0], &go, 1) == 1;
    if (child < 0) {
        close(ready[0]);
        return KillEnd::NoChild;
    }
    if (started) {
        timespec const wait{static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
        nanosleep(&wait, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child is gone, so the read ends after the last byte it sent.
    char done[256];
    for (ssize_t n; (n = read(ready[0], done, sizeof done)) > 0;)
        if (pieces) *pieces += static_cast<int>(n);
    close(ready[0]);
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? KillEnd::Killed : KillEnd::Other;
}

// The random delays of the kills: up to two pieces of work at first. A forked
// child's first pieces can take far longer than the warm ones measured here
// (copied pages, a loaded machine, the sanitizers): when kills keep coming
// before the child finished one piece, the window widens; when they keep
// coming after it finished two or more, it narrows again, so the kills stay
// around the first piece instead of waiting out a window grown once.
class KillWindow {
public:
    explicit KillWindow(long long pieceNanos) : window_(std::max(2 * pieceNanos, kShortest)) {}
    long long Next(std::mt19937& random) const { return std::uniform_int_distribution<long long>(0, window_)(random); }
    void Finished(int pieces) {
        beforeFirst_ = pieces == 0 ? beforeFirst_ + 1 : 0;
        pastSecond_ = pieces >= 2 ? pastSecond_ + 1 : 0;
        if (beforeFirst_ == kInARow) {
            beforeFirst_ = 0;
            window_ = std::min(2 * window_, kLongest);
        }
        if (pastSecond_ == kInARow) {
            pastSecond_ = 0;
            window_ = std::max(window_ / 2, kShortest);
        }
    }
    long long window() const { return window_; }

private:
    static constexpr int kInARow = 5;
    static constexpr long long kShortest = 1000;       // 1 us
    static constexpr long long kLongest = 2000000000;  // 2 s
    long long window_;
    int beforeFirst_ = 0;
    int pastSecond_ = 0;
};

// `write(version)` rewrites the file at `path` and returns whether it succeeded.
// It runs here first, to learn the bytes of both versions and how long a write
// takes; then each trial forks a child that rewrites the file over and over,
// alternating the versions, and kills it after a random delay of up to two
// writes, or more where the child's writes turn out slower.
inline KillReport KillWhileWriting(std::string const& path, std::function<bool(int)> const& write, int trials,
                                   unsigned int seed) {
    KillReport report;
    std::string versions[2];
    auto const timed = std::chrono::steady_clock::now();
    int const warmUp = 6;
    for (int i = 0; i < warmUp; ++i) {
        if (!write(i & 1)) {
            report.childErrors = -1;  // the writer fails on its own
            return report;
        }
        versions[i & 1] = FileBytes(path);
    }
    long long const writeNanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - timed).count() /
        warmUp;
    int current = 1;

    std::mt19937 random(seed);
    KillWindow window(writeNanos);
    for (int t = 0; t < trials; ++t) {
        int pieces = 0;
        KillEnd const end = KillMidway(
            [&](PieceDone const& done) {
                for (int k = 0; k < 1000000; ++k) {
                    if (!write((current + 1 + k) & 1)) _exit(3);
                    done();
                }
            },
            window.Next(random), &pieces);
        if (end == KillEnd::NoChild) break;
        window.Finished(pieces);
        ++report.trials;
        if (end != KillEnd::Killed) ++report.childErrors;

        std::string const now = FileBytes(path);
        if (now == versions[current]) {
            ++report.oldSeen;
        } else if (now == versions[1 - current]) {
            ++report.newSeen;
            current = 1 - current;
        } else {
            if (report.torn++ == 0) report.tornExample = now.substr(0, 64);
            // Start the next trial from a whole file again.
            if (!write(current)) break;
        }
    }
    return report;
}

}  // namespace testing_support
