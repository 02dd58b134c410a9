#pragma once
// An advisory lock over the files of one folder, shared by every instance of
// the program on that folder: flock on "<folder>/<name>" (made when missing,
// never removed, so two instances always lock the same file). Held from
// construction until destruction; a read-modify-write of the folder's files
// runs under it.

#include <string>

namespace kits {

class FolderLock {
public:
    // Waits at most waitMs for another holder to let go.
    FolderLock(std::string const& folder, char const* name, int waitMs = 5000);
    ~FolderLock();
    FolderLock(FolderLock const&) = delete;
    FolderLock& operator=(FolderLock const&) = delete;

    // False when the lock file could not be made or the wait ran out.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace kits
