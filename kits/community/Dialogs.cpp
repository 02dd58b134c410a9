/*
 * Runs dialog programs as child processes from an argument vector and tracks each one under a
 * small id mapped to its pid, so callers can poll for its exit without blocking.
 * SpawnedDialogs::Start spawns through posix_spawnp, which searches PATH. Finished reaps the child
 * with WNOHANG, and Stop terminates and waits. Dropping the runner stops whatever is still up.
 * RecordingDialogs keeps the same id scheme but only records argument vectors and reports whatever
 * exit status the test stores.
 */
#include "community/Dialogs.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace community {

// A name that is empty or contains '/' is never looked up, and an unset PATH finds nothing.
bool FindOnPath(std::string const& program) {
    char const* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos) return false;
    std::string const dirs = path;
    size_t start = 0;
    // Using "<=" lets a trailing ':' yield one last empty entry. Empty entries mean the current
    // directory, so "/usr/bin::/bin" also checks "./program".
    while (start <= dirs.size()) {
        size_t const end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (dir.empty()) dir = ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

SpawnedDialogs::SpawnedDialogs(std::string program) : program_(std::move(program)) {}

// Each Stop erases its entry, so the loop ends once every child has been killed and reaped.
SpawnedDialogs::~SpawnedDialogs() {
    while (!running_.empty()) Stop(running_.begin()->first);
}

// Checks only program_, not the argv[0] that Start is later given.
bool SpawnedDialogs::Available() const { return FindOnPath(program_); }

int SpawnedDialogs::Start(std::vector<std::string> const& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (std::string const& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    // Ids start at 1 and are never reused, so a stale id cannot name a newer dialog.
    int const id = next_++;
    running_[id] = pid;
    return id;
}

// An id that is unknown, whether never started or already reaped, counts as finished with status
// -1.
bool SpawnedDialogs::Finished(int id, int* status) {
    auto const found = running_.find(id);
    if (found == running_.end()) {
        if (status) *status = -1;
        return true;
    }
    int wstatus = 0;
    pid_t const done = waitpid(found->second, &wstatus, WNOHANG);
    if (done == 0) return false;
    // A child ended by a signal, or a waitpid error, reports -1. The entry is erased either way,
    // so asking again gives true with -1.
    if (status) *status = done > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    running_.erase(found);
    return true;
}

// Sends SIGTERM, then blocks until the child is reaped so no zombie is left behind. An unknown id
// does nothing.
void SpawnedDialogs::Stop(int id) {
    auto const found = running_.find(id);
    if (found == running_.end()) return;
    kill(found->second, SIGTERM);
    waitpid(found->second, nullptr, 0);
    running_.erase(found);
}

// Ids are 1-based positions in started, which is what Close relies on to find the newest dialog.
int RecordingDialogs::Start(std::vector<std::string> const& argv) {
    started.push_back(argv);
    return static_cast<int>(started.size());
}

// Stays false until the test fills finished[id], through Close or Stop.
bool RecordingDialogs::Finished(int id, int* status) {
    auto const found = finished.find(id);
    if (found == finished.end()) return false;
    if (status) *status = found->second;
    return true;
}

void RecordingDialogs::Stop(int id) {
    stopped.push_back(id);
    // Stop also ends the dialog, so a later Finished reports it as killed.
    finished[id] = -1;
}

}  // namespace community
