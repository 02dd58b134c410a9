/*
 * Runs each dialog as a child process wired to two socket pairs, and keeps a map from a rising id
 * to its pid, the program's two ends and what it has printed so far. Open starts a child, Send
 * writes lines to its input, and Finished drains its output and reaps it once it has exited. Close
 * kills and reaps a child that is still up. The recording host keeps every dialog in a vector
 * instead, so a test can see what was opened and sent, and can end dialogs itself.
 */
#include "social/DialogHost.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "community/Dialogs.h"

extern char** environ;

namespace social {

ZenityDialogs::ZenityDialogs(std::string program) : program_(std::move(program)) {}

// Close erases the entry it is given, so taking the first entry each time empties the map, killing
// and reaping every child still up.
ZenityDialogs::~ZenityDialogs() {
    while (!running_.empty()) Close(running_.begin()->first);
}

bool ZenityDialogs::Available() const { return community::FindOnPath(program_); }

int ZenityDialogs::Open(std::vector<std::string> const& argv) {
    if (argv.empty()) return -1;
    // Socket pairs rather than pipes: a write to a dialog that is gone fails
    // instead of raising SIGPIPE in the program.
    int in[2], out[2];
    // Close-on-exec on all four ends keeps them out of the child; only the copies that dup2 places
    // on its descriptors 0 and 1 survive the exec.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return -1;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (std::string const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int const rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here, so reads on out[0] see end of file once the child has
    // exited.
    close(in[1]);
    close(out[1]);
    if (rc != 0) {
        close(in[0]);
        close(out[0]);
        return -1;
    }
    // Only the output end is non-blocking, so Drain returns once nothing more is waiting instead
    // of holding up the caller.
    fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    int const id = next_++;
    running_[id] = Running{pid, in[0], out[0], {}};
    return id;
}

void ZenityDialogs::Send(int id, std::string const& line) {
    auto const it = running_.find(id);
    if (it == running_.end() || it->second.input < 0) return;
    std::string const text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = send(it->second.input, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void ZenityDialogs::Drain(Running& r) {
    char buffer[4096];
    for (;;) {
        ssize_t const n = read(r.output, buffer, sizeof buffer);
        if (n <= 0) return;
        // A dialog's answer is one row; more is not kept.
        if (r.printed.size() < 65536) r.printed.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ZenityDialogs::Finished(int id, int* status, std::string* output) {
    auto const it = running_.find(id);
    // An id that is unknown or already finished counts as ended, with status -1 and no output.
    if (it == running_.end()) {
        if (status) *status = -1;
        if (output) output->clear();
        return true;
    }
    // Draining on every poll keeps the child's output from piling up unread; the second drain,
    // after the exit, picks up what it printed just before exiting.
    Drain(it->second);
    int wstatus = 0;
    pid_t const done = waitpid(it->second.pid, &wstatus, WNOHANG);
    if (done == 0) return false;
    Drain(it->second);
    if (status) *status = done > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (output) *output = it->second.printed;
    it->second.pid = -1;
    Forget(id);
    return true;
}

void ZenityDialogs::Close(int id) {
    auto const it = running_.find(id);
    if (it == running_.end()) return;
    if (it->second.pid > 0) {
        kill(it->second.pid, SIGTERM);
        // The blocking waitpid reaps the killed child.
        waitpid(it->second.pid, nullptr, 0);
    }
    Forget(id);
}

// Expects the id to be present; the lookup is not checked.
void ZenityDialogs::Forget(int id) {
    auto const it = running_.find(id);
    close(it->second.input);
    close(it->second.output);
    running_.erase(it);
}

int RecordingDialogs::Open(std::vector<std::string> const& argv) {
    if (!available) return -1;
    // The id is the new entry's index plus one, so the first dialog is 1.
    dialogs.push_back(Dialog{argv, {}, false, false, 0, {}});
    return static_cast<int>(dialogs.size());
}

void RecordingDialogs::Send(int id, std::string const& line) {
    if (id >= 1 && id <= static_cast<int>(dialogs.size())) dialogs[id - 1].sent.push_back(line);
}

bool RecordingDialogs::Finished(int id, int* status, std::string* output) {
    if (id < 1 || id > static_cast<int>(dialogs.size())) return true;
    Dialog const& d = dialogs[id - 1];
    if (!d.ended) return false;
    if (status) *status = d.status;
    if (output) *output = d.output;
    return true;
}

void RecordingDialogs::Close(int id) {
    if (id < 1 || id > static_cast<int>(dialogs.size())) return;
    // Marked closed as well as ended; Answer leaves closed false, so a test can tell a dialog the
    // program shut from one the user answered.
    dialogs[id - 1].ended = dialogs[id - 1].closed = true;
    dialogs[id - 1].status = -1;
}

int RecordingDialogs::Showing(std::string const& option) const {
    // Scans from the last dialog back, so the newest match wins; ended dialogs are skipped.
    for (int i = static_cast<int>(dialogs.size()); i >= 1; --i) {
        Dialog const& d = dialogs[i - 1];
        if (!d.ended && std::find(d.argv.begin(), d.argv.end(), option) != d.argv.end()) return i;
    }
    return 0;
}

void RecordingDialogs::Answer(int id, int status, std::string const& output) {
    if (id < 1 || id > static_cast<int>(dialogs.size())) return;
    dialogs[id - 1].ended = true;
    dialogs[id - 1].status = status;
    dialogs[id - 1].output = output;
}

}  // namespace social
