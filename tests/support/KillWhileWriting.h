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

// Forks a child that runs `work` (long enough not to end by itself) and kills
// it `nanos` after it has started. Other: it did not start, or ended some
// other way than by the kill.
inline KillEnd KillMidway(std::function<void()> const& work, long long nanos) {
    int ready[2];
    if (pipe(ready) != 0) return KillEnd::NoChild;
    pid_t const child = fork();
    if (child == 0) {
        close(ready[0]);
        char const go = 1;
        if (::write(ready[1], &go, 1) != 1) _exit(2);
        work();
        _exit(0);
    }
    close(ready[1]);
    char go = 0;
    bool const started = child > 0 && read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (child < 0) return KillEnd::NoChild;
    if (started) {
        timespec const wait{static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
        nanosleep(&wait, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? KillEnd::Killed : KillEnd::Other;
}

// The random delays of the kills: up to two writes at first. A forked
// child's first writes can take far longer than the warm ones measured here
// (copied pages, a loaded machine, the sanitizers): when kills keep finding
// the old file, the window widens until writes complete in it.
class KillWindow {
public:
    explicit KillWindow(long long writeNanos) : window_(2 * writeNanos) {}
    long long Next(std::mt19937& random) const { return std::uniform_int_distribution<long long>(0, window_)(random); }
    void SawOld() {
        if (++oldInARow_ == 5) {
            oldInARow_ = 0;
            window_ = std::min(2 * window_, kLongest);
        }
    }
    void SawNew() { oldInARow_ = 0; }

private:
    static constexpr long long kLongest = 2000000000;  // 2 s
    long long window_;
    int oldInARow_ = 0;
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
        KillEnd const end = KillMidway(
            [&] {
                for (int k = 0; k < 1000000; ++k) {
                    if (!write((current + 1 + k) & 1)) _exit(3);
                }
            },
            window.Next(random));
        if (end == KillEnd::NoChild) break;
        ++report.trials;
        if (end != KillEnd::Killed) ++report.childErrors;

        std::string const now = FileBytes(path);
        if (now == versions[current]) {
            ++report.oldSeen;
            window.SawOld();
        } else if (now == versions[1 - current]) {
            ++report.newSeen;
            window.SawNew();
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
