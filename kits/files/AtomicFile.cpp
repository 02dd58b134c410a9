/*
 * Implements whole-or-nothing writes and non-blocking reads of regular files. WriteFileAtomically
 * takes a fresh name from TemporaryName, writes and flushes that file, then renames it over the
 * target; MakeFolders prepares the folder. On the read side, ReadWholeFile calls ReadRegularFile,
 * which opens through OpenRegularFile, checks the size and reads. Describe turns an outcome into
 * the printed phrase.
 */
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace kits {

std::string TemporaryName(std::string const& target) {
    // The atomic counter keeps names distinct across threads, and the process id keeps them
    // distinct across processes.
    static std::atomic<unsigned long> counter{0};
    return target + ".tmp." + std::to_string(getpid()) + "." + std::to_string(++counter);
}

WriteOutcome WriteFileAtomically(std::string const& path, std::string_view bytes, unsigned mode) {
    std::string temp;
    int fd = -1;
    // A name already taken (EEXIST, such as a leftover whose process id was reused) moves on to
    // the next number, up to 64 tries. Any other error stops at once.
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = TemporaryName(path);
        // O_EXCL never reuses an existing file, and O_NOFOLLOW refuses a symbolic link at that
        // name.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return WriteOutcome::WriteFailed;
    bool ok = fchmod(fd, mode) == 0;  // the umask may have taken bits away
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t const n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin.
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the bytes are on disk by the time the file takes the name.
    ok = ok && fsync(fd) == 0;
    // close is checked as well, since a deferred write error can surface there.
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        unlink(temp.c_str());
        return WriteOutcome::WriteFailed;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return WriteOutcome::RenameFailed;
    }
    return WriteOutcome::Written;
}

bool MakeFolders(std::string const& path) {
    if (path.empty()) return false;
    // The search starts at 1, so the leading slash of an absolute path gives no empty part.
    // Example: "a/b/c" makes "a", then "a/b", then "a/b/c".
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string const part = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    // EEXIST also covers a plain file already at the path, so the final stat confirms a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenRegularFile(std::string const& path, ReadOutcome* outcome) {
    ReadOutcome ignored;
    ReadOutcome& why = outcome ? *outcome : ignored;
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for ever.
    int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing
              : errno == ENXIO                    ? ReadOutcome::NotRegular  // a socket
                                                  : ReadOutcome::Failed;
        return -1;
    }
    struct stat st {};
    bool const stated = fstat(fd, &st) == 0;
    // A folder, FIFO or device that opened fine is refused here.
    if (!stated || !S_ISREG(st.st_mode)) {
        why = stated ? ReadOutcome::NotRegular : ReadOutcome::Failed;
        close(fd);
        return -1;
    }
    why = ReadOutcome::Read;
    return fd;
}

ReadOutcome ReadRegularFile(std::string const& path, std::size_t maxBytes, std::string* bytes) {
    ReadOutcome outcome;
    int const fd = OpenRegularFile(path, &outcome);
    if (fd < 0) return outcome;
    struct stat st {};
    // The size is checked before reading, so a too-large file costs no memory.
    if (fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        return st.st_size >= 0 ? ReadOutcome::TooLarge : ReadOutcome::Failed;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    outcome = ReadOutcome::Read;
    for (;;) {
        ssize_t const n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) outcome = ReadOutcome::Failed;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // The file grew while being read.
        if (out.size() > maxBytes) {
            outcome = ReadOutcome::TooLarge;
            break;
        }
    }
    close(fd);
    // bytes is touched only after a full read.
    if (outcome == ReadOutcome::Read) *bytes = std::move(out);
    return outcome;
}

char const* Describe(ReadOutcome outcome) {
    switch (outcome) {
        case ReadOutcome::Read: return "was read";
        case ReadOutcome::Missing: return "is missing";
        case ReadOutcome::NotRegular: return "is not a regular file";
        case ReadOutcome::TooLarge: return "is larger than any this program writes";
        case ReadOutcome::Failed: return "cannot be read";
    }
    // Reached only for a value outside the enumerators.
    return "cannot be read";
}

bool ReadWholeFile(std::string const& path, std::string* bytes, std::size_t maxBytes) {
    ReadOutcome const outcome = ReadRegularFile(path, maxBytes, bytes);
    // A missing file is an expected case and stays silent.
    if (outcome != ReadOutcome::Read && outcome != ReadOutcome::Missing)
        std::fprintf(stderr, "%s %s; not read\n", path.c_str(), Describe(outcome));
    return outcome == ReadOutcome::Read;
}

}  // namespace kits
