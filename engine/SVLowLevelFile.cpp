/*
 * Implements the two kinds of open file. A normal file forwards each call to its per-file object.
 * A pak slice counts its position against its size, so reads and skips stop at the slice's end.
 * Only Release closes the object and so commits a rewrite; the destructors delete it unclosed.
 */
#include "SVLowLevelFile.h"

#include "FileInterface.h"

// The object is deleted and the pointer cleared even when Close fails, so a second release finds
// null and returns false.
bool SVLowLevelFile::ReleasePlatformFile(FileInterface*& file) {
    if (!file) return false;
    bool const closed = file->Close();
    delete file;
    file = nullptr;
    return closed;
}

void SVLowLevelFile::AbandonPlatformFile(FileInterface*& file) {
    delete file;
    file = nullptr;
}

// A file dropped without Close never replaces what it was rewriting.
SVNormalFile::~SVNormalFile() { AbandonPlatformFile(platformFile); }

bool SVNormalFile::Write(unsigned int size, void const* data) { return platformFile && platformFile->Write(size, data); }

bool SVNormalFile::Read(unsigned int size, void* data) { return platformFile && platformFile->Read(size, data); }

bool SVNormalFile::Skip(unsigned int size) { return platformFile && platformFile->Seek(size); }

int SVNormalFile::GetFileSize() { return platformFile ? platformFile->GetFileSize() : 0; }

bool SVNormalFile::Release() { return ReleasePlatformFile(platformFile); }

SVPakFile::~SVPakFile() { AbandonPlatformFile(platformFile); }

bool SVPakFile::Read(unsigned int n, void* data) {
    if (!platformFile) return false;
    if (n == 0) return true;
    if (position >= size) return false;
    // Example: a 10-byte slice at position 8 asked for 4 bytes skips the last 2 and fails, leaving
    // position at 10.
    if (n > static_cast<unsigned int>(size - position)) {
        // Past the slice: nothing is delivered and the slice is used up.
        Skip(static_cast<unsigned int>(size - position));
        return false;
    }
    position += static_cast<int>(n);
    return platformFile->Read(n, data);
}

bool SVPakFile::Skip(unsigned int n) {
    if (!platformFile) return false;
    if (n == 0) return true;
    if (position >= size) return false;
    // A skip past the end still moves to the slice's end but reports failure.
    bool const whole = n <= static_cast<unsigned int>(size - position);
    unsigned int const move = whole ? n : static_cast<unsigned int>(size - position);
    position += static_cast<int>(move);
    return platformFile->Seek(move) && whole;
}

bool SVPakFile::Release() {
    // A slice whose pak file never opened has nothing to close.
    if (!platformFile) return true;
    return ReleasePlatformFile(platformFile);
}
