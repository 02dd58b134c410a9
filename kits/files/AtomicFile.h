#pragma once
// Files written whole or not at all: the bytes go to a temporary file of the
// writer's own in the same folder ("<path>.tmp.<process>.<n>"), are flushed to
// disk, and the temporary file is renamed over the old one only when every
// byte got there. Folders are made private (0700). Reads never block on a
// special file: only regular files are read.

#include <cstddef>
#include <string>
#include <string_view>

namespace kits {

enum class WriteOutcome {
    Written,        // the file holds the new bytes
    WriteFailed,    // nothing changed; no temporary file is left
    RenameFailed,   // the bytes were written but could not take the name; no temporary file is left
};

// mode: the new file's permission bits (0600 for anything private).
WriteOutcome WriteFileAtomically(std::string const& path, std::string_view bytes, unsigned mode = 0600);

// "<target>.tmp.<this process>.<n>", n new on each call: no two writers, in
// this process or another, share one. RemoveStaleTemporaries knows the form.
std::string TemporaryName(std::string const& target);

// Creates the folder and its missing parents with mode 0700; true when it exists.
bool MakeFolders(std::string const& path);

enum class ReadOutcome {
    Read,        // the whole file is in the bytes
    Missing,     // nothing by that name
    NotRegular,  // a folder, pipe, device or socket: never opened for reading
    TooLarge,    // more bytes than the caller takes
    Failed,      // present but unreadable (permissions, I/O error)
};

// Opens a regular file for reading without blocking, whatever sits at the
// path; -1 with *outcome (when given) saying why not.
int OpenRegularFile(std::string const& path, ReadOutcome* outcome = nullptr);

// The whole file when it holds at most maxBytes; bytes are untouched otherwise.
ReadOutcome ReadRegularFile(std::string const& path, std::size_t maxBytes, std::string* bytes);

// What went wrong, for a printed line ("is not a regular file", ...).
char const* Describe(ReadOutcome outcome);

constexpr std::size_t kMaxSmallFileBytes = 16u << 20;

// The whole file; false when it is missing or can't be read. A file that is
// there but refused (not a regular file, too large, unreadable) is named in
// one line on standard error.
bool ReadWholeFile(std::string const& path, std::string* bytes, std::size_t maxBytes = kMaxSmallFileBytes);

}  // namespace kits
