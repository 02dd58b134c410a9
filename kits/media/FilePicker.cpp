/*
 * Runs an outside file-selection program as a child in its own process group, with stdin on
 * /dev/null and stdout on a pipe. open() spawns the child and starts collect() on waiter_.
 * collect() reads the pipe to its end, waits for the exit and turns exit status 0 into Chosen with
 * one path per line; any other ending becomes Cancelled. close() signals the group and joins the
 * thread, and takeAnswer() hands a finished answer out once. State shared with the thread sits
 * behind mutex_.
 */
#include "media/FilePicker.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace media {

namespace {
// Far more than any list of chosen paths; a runaway program is cut off here.
constexpr std::size_t kMaxAnswerBytes = 4u << 20;
}  // namespace

std::vector<std::string> FilePicker::arguments(const std::string& folder, const std::vector<std::string>& extensions,
                                               int width, int height) const {
    // Example: extensions .flac and .mp3 give "Music | *.flac *.mp3".
    std::string filter = "Music |";
    for (const std::string& ext : extensions) filter += " *" + ext;
    // The newline separator puts each path on its own line for collect() to split; the trailing
    // slash starts the dialog inside the folder.
    std::vector<std::string> args = {program_,       "--file-selection",  "--multiple",
                                     "--separator=\n", "--title=Choose music", "--filename=" + folder + "/",
                                     "--file-filter=" + filter};
    if (width > 0 && height > 0) {
        args.push_back("--width=" + std::to_string(width));
        args.push_back("--height=" + std::to_string(height));
    }
    return args;
}

bool FilePicker::open(const std::string& folder, const std::vector<std::string>& extensions, int width, int height) {
    // Ends any earlier dialog and joins its thread first, so waiter_ is free to take a new one.
    close();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const std::vector<std::string> args = arguments(folder, extensions, width, height);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // A group of its own, so closing it reaches whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is already closed, so the reader sees end of file once every holder
    // of the child's stdout has exited.
    if (failed != 0) {
        ::close(fds[0]);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = pid;
    exited_ = false;
    answer_ = Answer::None;
    paths_.clear();
    // The thread owns the read end and closes it; it waits on mutex_ until open() returns.
    waiter_ = std::thread([this, fd = fds[0]] { collect(fd); });
    return true;
}

void FilePicker::collect(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Past the cap the loop keeps reading and discards the bytes, so the child never blocks on
        // a full pipe; such an answer later counts as Cancelled.
        if (n > 0 && out.size() < kMaxAnswerBytes) out.append(buffer, std::size_t(n));
        else if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(fd);
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pid = pid_;
    }
    // Wait without reaping, so close() may still signal this pid safely.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    exited_ = true;
    int status = 0;
    // Reaping happens under the same lock that sets exited_, so close() never signals a pid after
    // it has been reaped.
    waitpid(pid, &status, 0);
    const bool chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.size() < kMaxAnswerBytes;
    answer_ = chosen ? Answer::Chosen : Answer::Cancelled;
    paths_.clear();
    if (!chosen) return;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        // Empty lines are skipped: "a.flac\n\nb.mp3\n" gives two paths.
        if (end > start) paths_.push_back(out.substr(start, end - start));
        start = end + 1;
    }
}

void FilePicker::close() {
    // Asked to end first; a dialog that is still there after two seconds is ended.
    for (int tries = 0; tries <= 200; ++tries) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pid_ <= 0 || exited_) break;
            // A negative pid signals the whole group: SIGTERM on try 0 and SIGKILL on try 200,
            // with 10 ms sleeps between them, about two seconds in all.
            if (tries == 0 || tries == 200) kill(-pid_, tries == 0 ? SIGTERM : SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waiter_.joinable()) waiter_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = -1;
    answer_ = Answer::None;
    paths_.clear();
}

bool FilePicker::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A finished answer that has not been taken yet already counts as not open.
    return pid_ > 0 && answer_ == Answer::None;
}

FilePicker::Answer FilePicker::takeAnswer(std::vector<std::string>* paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Answer a = answer_;
    if (a == Answer::None) return a;
    if (paths) *paths = std::move(paths_);
    paths_.clear();
    answer_ = Answer::None;
    // Clearing pid_ makes a later close() skip signalling; it still joins the finished thread.
    pid_ = -1;
    return a;
}

}  // namespace media
