#pragma once
// Files written whole or not at all: the bytes go to "<path>.tmp" in the same
// folder, are flushed to disk, and the temporary file is renamed over the old
// one only when every byte got there. Folders are made private (0700).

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

// Creates the folder and its missing parents with mode 0700; true when it exists.
bool MakeFolders(std::string const& path);

// The whole file; false when it is missing or unreadable.
bool ReadWholeFile(std::string const& path, std::string* bytes);

}  // namespace kits
