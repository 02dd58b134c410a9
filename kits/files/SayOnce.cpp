/*
 * Keeps a process-wide set of paths already reported, guarded by one mutex. SayOnceAbout prints at
 * most one line per path until ForgetToldPaths clears the set.
 */
#include "files/SayOnce.h"

#include <cstdarg>
#include <mutex>
#include <set>

namespace kits {

namespace {

std::mutex gMutex;
std::set<std::string> gTold;

}  // namespace

void SayOnceAbout(std::FILE* stream, std::string const& path, char const* format, ...) {
    {
        std::lock_guard<std::mutex> const lock(gMutex);
        // The path is recorded under the lock and printed after the lock is released. Only the
        // caller whose insert succeeded prints.
        if (!gTold.insert(path).second) return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
}

void ForgetToldPaths() {
    std::lock_guard<std::mutex> const lock(gMutex);
    gTold.clear();
}

}  // namespace kits
