#include "files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace kits {

FolderLock::FolderLock(std::string const& folder, char const* name, int waitMs) {
    std::string const path = folder + "/" + name;
    int const fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return;
    // Polled, so a holder that never lets go costs a bounded wait, not the program.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    close(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor lets go of the lock
}

}  // namespace kits
