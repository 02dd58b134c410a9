/*
 * Scans one folder for temporaries left by interrupted writes and removes those whose writer
 * process has exited or that are older than kStaleTemporarySeconds. WriterOf reads the writer's
 * process id out of a name, Alive probes that process, and RemoveStaleTemporaries applies the type
 * and age checks.
 */
#include "files/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace kits {

namespace {

bool AllDigits(std::string const& s) {
    // At most 18 digits, so the result of strtol always fits a long.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The writer's process id of "<name>.tmp.<pid>.<n>"; 0 for "<name>.tmp";
// -1 for anything else.
long WriterOf(std::string const& entry) {
    static std::string const kMark = ".tmp";
    std::size_t const mark = entry.rfind(kMark + ".", entry.size());
    // A name ending in ".tmp" with something before it is the old form.
    if (entry.size() > kMark.size() && entry.compare(entry.size() - kMark.size(), kMark.size(), kMark) == 0)
        return 0;
    // A mark at 0 means the name has no target part before ".tmp.".
    if (mark == std::string::npos || mark == 0) return -1;
    // Searching back from the end finds the last ".tmp."; the rest must be "<pid>.<n>".
    std::string const rest = entry.substr(mark + kMark.size() + 1);
    std::size_t const dot = rest.find('.');
    // Example: "scores.json.tmp.4242.7" gives rest "4242.7" and pid 4242. "x.tmp.12" has no second
    // dot, so it gives -1.
    if (dot == std::string::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1))) return -1;
    long const pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    return pid > 0 ? pid : -1;
}

// Signal 0 only probes. EPERM means the process exists but belongs to another user.
bool Alive(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<std::string> RemoveStaleTemporaries(std::string const& folder) {
    std::vector<std::string> removed;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return removed;
    int const dirFd = dirfd(dir);
    std::time_t const now = std::time(nullptr);
    while (dirent const* entry = readdir(dir)) {
        std::string const name = entry->d_name;
        long const writer = WriterOf(name);
        if (writer < 0) continue;
        struct stat st {};
        // Only regular files, examined without following links, are candidates.
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        bool const old = now - st.st_mtime > kStaleTemporarySeconds;
        // An old-style name carries no writer: only its age tells.
        bool const gone = writer > 0 && !Alive(writer);
        if (!old && !gone) continue;
        if (unlinkat(dirFd, name.c_str(), 0) == 0) removed.push_back(name);
    }
    closedir(dir);
    return removed;
}

}  // namespace kits
