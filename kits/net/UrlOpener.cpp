/*
 * Checks URLs against one rule (scheme, then characters), then either spawns xdg-open on them or
 * records them for tests. A process-wide pointer lets CurrentUrlOpener return a substituted opener
 * in place of the static xdg one.
 */
#include "net/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

extern char** environ;

namespace kits {

namespace {

// Null selects the xdg opener; SetUrlOpener only stores the pointer and never deletes it.
UrlOpener* gOpener = nullptr;

}  // namespace

bool IsOpenableUrl(std::string const& url) {
    std::size_t const colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel") return false;
    if (colon + 1 == url.size()) return false;
    for (char c : url) {
        auto const b = static_cast<unsigned char>(c);
        // Spaces, control bytes and DEL anywhere in the URL refuse it; bytes from 0x80 up pass.
        if (b <= 0x20 || b == 0x7f) return false;
    }
    return true;
}

bool XdgUrlOpener::Open(std::string const& url) {
    // The scheme check also means the argument never starts with "-".
    if (!IsOpenableUrl(url)) return false;
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp takes non-const char*, so the argv points into local copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open may wait for the program it starts; reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool RecordingUrlOpener::Open(std::string const& url) {
    if (!IsOpenableUrl(url)) return false;
    opened.push_back(url);
    return true;
}

UrlOpener& CurrentUrlOpener() {
    static XdgUrlOpener xdg;
    return gOpener ? *gOpener : xdg;
}

UrlOpener* SetUrlOpener(UrlOpener* opener) {
    UrlOpener* const old = gOpener;
    gOpener = opener;
    return old;
}

}  // namespace kits
