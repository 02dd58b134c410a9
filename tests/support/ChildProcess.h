#pragma once
// Runs test code in a child process: a step that could block for ever (a
// pipe in a file's place) is killed at a deadline instead of hanging the
// suite, and several children stand for several instances of the program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace testing_support {

// Starts `body` in a child; the child's exit code is body()'s result.
template <typename Body>
pid_t StartChild(Body body) {
    std::fflush(nullptr);
    pid_t const pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    return pid;
}

// True when the child ended with exit code 0 within `ms`; killed otherwise.
inline bool ChildSucceeds(pid_t pid, int ms) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
