#pragma once
// Things that are not regular files, put where the program keeps a file of
// its own: a pipe without a writer, a folder, a socket.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

namespace testing_support {

enum class Special { Pipe, Folder, Socket };

inline constexpr Special kSpecials[] = {Special::Pipe, Special::Folder, Special::Socket};

inline char const* Describe(Special kind) {
    switch (kind) {
        case Special::Pipe: return "a pipe";
        case Special::Folder: return "a folder";
        case Special::Socket: return "a socket";
    }
    return "?";
}

// True when it is there. The socket has no listener; it stays as a name.
inline bool MakeSpecial(Special kind, std::string const& path) {
    switch (kind) {
        case Special::Pipe: return mkfifo(path.c_str(), 0600) == 0;
        case Special::Folder: return mkdir(path.c_str(), 0700) == 0;
        case Special::Socket: {
            sockaddr_un addr{};
            if (path.size() >= sizeof addr.sun_path) return false;
            int const fd = socket(AF_UNIX, SOCK_STREAM, 0);
            addr.sun_family = AF_UNIX;
            path.copy(addr.sun_path, sizeof addr.sun_path - 1);
            bool const bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            if (fd >= 0) close(fd);
            return bound;
        }
    }
    return false;
}

// True when `path` still holds that kind of thing.
inline bool IsSpecial(Special kind, std::string const& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    switch (kind) {
        case Special::Pipe: return S_ISFIFO(st.st_mode);
        case Special::Folder: return S_ISDIR(st.st_mode);
        case Special::Socket: return S_ISSOCK(st.st_mode);
    }
    return false;
}

}  // namespace testing_support
