/*
 * Implements the file interface over POSIX calls with two roots: a read-only bundle folder, and a
 * writable folder under XDG_DATA_HOME or ~/.local/share. The installed object, made by the default
 * constructor, resolves names and opens files. Each open returns a new object of the same class
 * holding a descriptor, a read position and a read-ahead buffer. Reads look in the writable root
 * first and fall back to the bundle. A replacing write goes to an unnamed or temporary file, which
 * Close fsyncs, names, renames over the target and then syncs the folder; an unclosed writer is
 * discarded.
 */
#include "FileInterfaceIPhone.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Utf8.h"
#include "files/AtomicFile.h"

using SelvaEngine::String;

namespace {

// This is the folder name that WritableRoot adds to the writable base.
char const kBundleName[] = "Velmira";

// The name as a path below a root: its first `length` units in UTF-8 without
// leading separators. Names that could leave the root are refused.
bool RelativePath(String const& name, int length, std::string& out) {
    if (!name.buffer || length <= 0) return false;
    unsigned int const n = std::min(static_cast<unsigned int>(length), name.length);
    if (!SelvaEngine::Utf16ToUtf8(name.buffer, n, out)) return false;
    out.erase(0, out.find_first_not_of('/'));
    if (out.empty()) return false;
    std::size_t start = 0;
    // Using start <= size lets the last segment be checked, even an empty one after a trailing
    // slash.
    while (start <= out.size()) {
        std::size_t end = out.find('/', start);
        if (end == std::string::npos) end = out.size();
        if (out.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool IsRegularFile(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates the folder and its missing parents, private to the user.
bool MakeFolders(std::string const& path) {
    // Each prefix up to a slash is made in turn, skipping a leading slash, and then the whole
    // path. Prefixes that already exist are accepted, and the final stat checks that the path ends
    // up a folder.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string const part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(std::string const& path) {
    std::size_t const slash = path.rfind('/');
    // Example: "/r/a/b.dat" gives "/r/a", and "/b.dat" gives "/".
    return slash == 0 || slash == std::string::npos ? path.substr(0, 1) : path.substr(0, slash);
}

// Makes the renames and links done in the folder last across a power cut.
bool SyncFolder(std::string const& folder) {
    int const fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems have nothing to sync for a folder and say so with EINVAL.
    bool const synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

// Calls `make(name)` with temporary names of the target until one that was
// free is taken; a later start clears those of killed writers away.
template <typename Make>
bool TakeTemporaryName(std::string const& target, Make make, std::string& taken) {
    // Up to 64 names are tried. Only a name that is already taken (EEXIST) moves on to the next;
    // any other error stops the search.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string const name = kits::TemporaryName(target);
        if (make(name)) {
            taken = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Moves all `size` bytes through read or write, going on after interruptions.
template <typename Transfer, typename Byte>
bool Whole(Transfer transfer, int fd, Byte* bytes, unsigned int size) {
    unsigned int done = 0;
    while (done < size) {
        // A short transfer continues from where it stopped. Zero bytes moved counts as failure, as
        // at end of file on a read.
        ssize_t const n = transfer(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<unsigned int>(n);
    }
    return true;
}

}  // namespace

// Counts live per-file objects; the installed object is not counted.
int FileInterfaceIPhone::fileCounter = 0;
// When true, replacing writers first try an unnamed O_TMPFILE file, and fall back to a named
// temporary file if that open fails.
bool FileInterfaceIPhone::unnamedTemporaryFiles = true;

// The bundle path is kept as UTF-8 for system calls and as UTF-16 in appRootDir. appRootDir is
// empty when the path is not valid UTF-8.
FileInterfaceIPhone::FileInterfaceIPhone() : bundlePath(BundleRoot()) {
    std::vector<unsigned short> units;
    if (SelvaEngine::Utf8ToUtf16(reinterpret_cast<unsigned char const*>(bundlePath.c_str()), bundlePath.size(), units)) {
        units.push_back(0);
        appRootDir.Set(units.data());
    } else {
        appRootDir.Set("");
    }
    initialised = true;
}

FileInterfaceIPhone::FileInterfaceIPhone(int fd, bool packedFile, int offset, int, int, int size)
    : handle(fd), fileSize(size) {
    ++fileCounter;
    Seek(static_cast<unsigned int>(offset));
    packed = packedFile;
}

// A writer still holding a target is discarded, so a file never closed leaves the old one in
// place. Every other object is closed.
FileInterfaceIPhone::~FileInterfaceIPhone() {
    if (targetPath.empty()) {
        Close();
    } else {
        Discard();
    }
    if (enumList) {
        ArrayReleaseClasses(*enumList);
        delete enumList;
    }
    delete[] readBuffer;
    // When the count is zero, the object being destroyed is taken to be the installed one and
    // marked not ready.
    if (fileCounter == 0) {
        initialised = false;
    } else {
        --fileCounter;
    }
}

// The bundle is VELMIRA_DATA when that is set and non-empty. Otherwise it is a data folder beside
// the executable, found through /proc/self/exe, or else the relative "data". For example,
// /opt/game/bin/run gives /opt/game/bin/data.
std::string FileInterfaceIPhone::BundleRoot() {
    char const* setting = std::getenv("VELMIRA_DATA");
    if (setting && *setting) return setting;
    char exe[PATH_MAX];
    ssize_t const n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data";
    std::string const program(exe, static_cast<std::size_t>(n));
    return program.substr(0, program.rfind('/')) + "/data";
}

// Example: HOME=/home/u gives /home/u/.local/share/Velmira. An empty result means there is no
// writable root: writes, deletes and renames then fail, and reads use only the bundle.
std::string FileInterfaceIPhone::WritableRoot() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    char const* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        char const* home = std::getenv("HOME");
        if (!home || !*home) {
            passwd const* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return std::string();
        base = std::string(home) + "/.local/share";
    }
    return base + "/" + kBundleName;
}

// Counts units up to the terminating zero. A null pointer gives 0, which RelativePath then
// refuses.
int FileInterfaceIPhone::GetStringLength(unsigned short const* text) {
    int n = 0;
    if (text) {
        while (text[n] != 0) ++n;
    }
    return n;
}

FileInterface* FileInterfaceIPhone::OpenRead(String const& name, int length, bool packedFile, int size, int packedSize,
                                             unsigned int offset) {
    std::string rel;
    if (!initialised || !RelativePath(name, length, rel)) return nullptr;
    std::string const root = WritableRoot();
    std::string path = root + "/" + rel;
    // Only a file in the writable root hides the bundle's; a folder there does not.
    if (root.empty() || !IsRegularFile(path)) path = bundlePath + "/" + rel;
    // O_NONBLOCK keeps open from waiting on special files such as FIFOs, and the fstat then
    // refuses anything that is not a regular file.
    int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Sizes are held in int, so a file over INT_MAX bytes is seen as INT_MAX long. The starting
    // offset is clamped the same way.
    int const bytes = st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
    return new FileInterfaceIPhone(fd, packedFile, static_cast<int>(std::min<unsigned int>(offset, INT_MAX)), size,
                                   packedSize, bytes);
}

FileInterface* FileInterfaceIPhone::OpenWrite(String const& name, int length, bool packedFile, unsigned int) {
    return OpenForWriting(name, length, packedFile, false);
}

FileInterface* FileInterfaceIPhone::OpenAppend(String const& name, int length, bool packedFile, unsigned int) {
    return OpenForWriting(name, length, packedFile, true);
}

FileInterface* FileInterfaceIPhone::OpenForWriting(String const& name, int length, bool packedFile, bool append) {
    std::string rel;
    if (!initialised || !RelativePath(name, length, rel)) return nullptr;
    std::string const root = WritableRoot();
    if (root.empty() || !MakeFolders(root)) return nullptr;
    std::string const target = root + "/" + rel;
    if (append) {
        // The append goes into the target itself, so a partial append stays. O_NOFOLLOW refuses a
        // symbolic link as the last part of the path.
        int const fd = open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return nullptr;
        return new FileInterfaceIPhone(fd, packedFile, 0, 0, 0, 0);
    }
    struct stat st;
    // A folder or other non-file already at the target is refused before anything is made.
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    int fd = -1;
    // O_TMPFILE makes a nameless file in the target's own folder, so the later rename stays within
    // one file system.
    if (unnamedTemporaryFiles) fd = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    std::string temp;
    if (fd < 0) {
        // The file system has no unnamed files: a named one from the start.
        auto create = [&fd](std::string const& name) {
            fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            return fd >= 0;
        };
        if (!TakeTemporaryName(target, create, temp)) return nullptr;
    }
    // tempPath stays empty for an unnamed file. Commit takes that as the sign that it must link a
    // name first.
    FileInterfaceIPhone* file = new FileInterfaceIPhone(fd, packedFile, 0, 0, 0, 0);
    file->tempPath = temp;
    file->targetPath = target;
    return file;
}

// Reads all or nothing. Example: with 10 bytes left, a 16-byte read delivers nothing, moves to the
// end and returns false. Small reads come through a read-ahead buffer of kReadBufferSize; reads at
// least that large take what is buffered and then go straight to the descriptor.
bool FileInterfaceIPhone::Read(unsigned int size, void* data) {
    if (handle < 0) return false;
    if (size == 0) return true;
    if (!data || position >= fileSize) return false;
    if (size > static_cast<unsigned int>(fileSize - position)) {
        // Too few bytes left: nothing is delivered and the file is used up.
        Seek(static_cast<unsigned int>(fileSize - position));
        return false;
    }
    unsigned char* out = static_cast<unsigned char*>(data);
    unsigned int const buffered = std::min(size, bufferEnd - bufferStart);
    if (buffered) std::memcpy(out, readBuffer + bufferStart, buffered);
    bufferStart += buffered;
    unsigned int rest = size - buffered;
    if (rest >= kReadBufferSize) {
        if (!Whole(::read, handle, out + buffered, rest)) return Shrunk();
        rest = 0;
    } else if (rest > 0) {
        if (!readBuffer) readBuffer = new unsigned char[kReadBufferSize];
        bufferStart = bufferEnd = 0;
        // The buffer is filled until it holds at least the rest. Any extra bytes stay for later
        // reads and Seek.
        while (bufferEnd < rest) {
            ssize_t const n = ::read(handle, readBuffer + bufferEnd, kReadBufferSize - bufferEnd);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Shrunk();
            bufferEnd += static_cast<unsigned int>(n);
        }
        std::memcpy(out + buffered, readBuffer, rest);
        bufferStart = rest;
    }
    // position counts bytes handed to the caller, not bytes read from the descriptor.
    position += static_cast<int>(size);
    return true;
}

bool FileInterfaceIPhone::Shrunk() {
    // The file shrank under us: it counts as used up.
    position = fileSize;
    bufferStart = bufferEnd = 0;
    return false;
}

// After one failed write, every later write fails, and Commit refuses to replace the target.
bool FileInterfaceIPhone::Write(unsigned int size, void const* data) {
    if (handle < 0 || !data || writeFailed) return false;
    if (!Whole(::write, handle, static_cast<unsigned char const*>(data), size)) {
        writeFailed = true;
        return false;
    }
    return true;
}

// Seek moves forward only and stops at fileSize: seeking 100 with 30 left moves 30. Inside the
// buffered bytes no system call is made. Beyond them, the buffer is dropped and the descriptor is
// set to the absolute position.
bool FileInterfaceIPhone::Seek(unsigned int size) {
    if (handle < 0) return false;
    if (size == 0) return true;
    if (position >= fileSize) return false;
    unsigned int const left = static_cast<unsigned int>(fileSize - position);
    unsigned int const step = std::min(size, left);
    position += static_cast<int>(step);
    if (step <= bufferEnd - bufferStart) {
        bufferStart += step;  // within what was read ahead: no system call
        return true;
    }
    bufferStart = bufferEnd = 0;
    return lseek(handle, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

// Read and append objects just close, and a replacing writer commits. After the first call the
// handle is -1, so a second Close returns false.
bool FileInterfaceIPhone::Close() {
    if (handle < 0) return false;
    if (!targetPath.empty()) return Commit();
    bool const closed = close(handle) == 0;
    handle = -1;
    return closed;
}

// Data is fsynced before the file gets a name; that name is renamed over the target, and then the
// folder is synced. A failure before the rename removes the temporary name and leaves the old
// target. A failed folder sync after the rename still reports false.
bool FileInterfaceIPhone::Commit() {
    bool ok = !writeFailed && fsync(handle) == 0;
    if (ok && tempPath.empty()) {
        // An unnamed file gets a name of its own only now, just before the rename.
        std::string const self = "/proc/self/fd/" + std::to_string(handle);
        auto link = [&self](std::string const& name) {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        };
        ok = TakeTemporaryName(targetPath, link, tempPath);
    }
    if (close(handle) != 0) ok = false;
    handle = -1;
    if (ok && rename(tempPath.c_str(), targetPath.c_str()) != 0) ok = false;
    if (!ok && !tempPath.empty()) unlink(tempPath.c_str());
    if (ok) ok = SyncFolder(FolderOf(targetPath));
    tempPath.clear();
    targetPath.clear();
    return ok;
}

// Drops an uncommitted write: it closes without fsync and removes a named temporary file. An
// unnamed file vanishes with its descriptor.
void FileInterfaceIPhone::Discard() {
    if (handle >= 0) close(handle);
    handle = -1;
    if (!tempPath.empty()) unlink(tempPath.c_str());
    tempPath.clear();
    targetPath.clear();
}

// A name exists when it is a regular file in either root. Its length comes from the terminating
// zero.
bool FileInterfaceIPhone::FileExist(String const& name) {
    std::string rel;
    if (!initialised || !RelativePath(name, GetStringLength(name.buffer), rel)) return false;
    std::string const root = WritableRoot();
    return (!root.empty() && IsRegularFile(root + "/" + rel)) || IsRegularFile(bundlePath + "/" + rel);
}

bool FileInterfaceIPhone::FileDelete(String const& name) {
    std::string rel;
    if (!initialised || !RelativePath(name, GetStringLength(name.buffer), rel)) return false;
    std::string const root = WritableRoot();
    // Only the writable copy can be deleted; a bundle file is never touched.
    return !root.empty() && unlink((root + "/" + rel).c_str()) == 0;
}

bool FileInterfaceIPhone::FileRename(String const& from, String const& to) {
    std::string relFrom;
    std::string relTo;
    if (!initialised || !RelativePath(from, GetStringLength(from.buffer), relFrom) ||
        !RelativePath(to, GetStringLength(to.buffer), relTo)) {
        return false;
    }
    std::string const root = WritableRoot();
    if (root.empty()) return false;
    std::string const source = root + "/" + relFrom;
    std::string const target = root + "/" + relTo;
    struct stat st;
    // Only files move, and never over a folder.
    if (!IsRegularFile(source) || (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return false;
    if (rename(source.c_str(), target.c_str()) != 0) return false;
    // When the two folders differ, both are synced. The result is false if either sync fails, even
    // though the rename has happened.
    bool synced = SyncFolder(FolderOf(target));
    if (FolderOf(source) != FolderOf(target)) synced = SyncFolder(FolderOf(source)) && synced;
    return synced;
}

// Lists only the bundle folder, ignores both arguments, and sorts by byte order. Each call
// replaces the previous list and restarts at the first name.
bool FileInterfaceIPhone::FileEnumInit(char*, bool) {
    if (!initialised) return false;
    DIR* dir = opendir(bundlePath.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent const* entry = readdir(dir)) {
        std::string const n = entry->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());

    if (enumList) {
        ArrayReleaseClasses(*enumList);
        delete enumList;
    }
    enumList = new Array<String*>;
    enumIndex = 0;
    std::vector<unsigned short> units;
    for (std::string const& n : names) {
        // Names that are not UTF-8 cannot be handed out as text.
        if (!SelvaEngine::Utf8ToUtf16(reinterpret_cast<unsigned char const*>(n.c_str()), n.size(), units)) continue;
        units.push_back(0);
        ArrayAdd(new String(units.data(), false), *enumList);
    }
    return true;
}

// Hands out a copy of the next name. Returns false once the list is used up, or before
// FileEnumInit has run.
bool FileInterfaceIPhone::FileGetNextEnum(String& name) {
    if (!enumList || enumIndex < 0 || static_cast<unsigned int>(enumIndex) >= enumList->length) return false;
    name = *enumList->elements[enumIndex];
    ++enumIndex;
    return true;
}
