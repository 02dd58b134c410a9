/*
 * Implements the little-endian codec and whole-file helpers. ByteOut appends each value, lowest
 * byte first, to its vector. ByteIn walks a borrowed buffer with a cursor and checks the remaining
 * length before each read. WriteFileBytes hands a finished ByteOut buffer to the file layer in one
 * write. ReadFileBytes fills a vector that a ByteIn can then parse.
 */
#include "FileBytes.h"

#include <cstring>

#include "SVFile.h"
#include "String.h"

void ByteOut::U32(unsigned int v) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) U8(static_cast<unsigned char>(v >> (8 * i)));
}

void ByteOut::I64(long long v) {
    // Shifting the unsigned copy keeps the shifts defined for negative values, which come out as
    // their two's-complement bytes.
    unsigned long long const u = static_cast<unsigned long long>(v);
    for (int i = 0; i < 8; ++i) U8(static_cast<unsigned char>(u >> (8 * i)));
}

void ByteOut::F32(float v) {
    unsigned int bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules, so F32 round-trips
    // exactly through U32.
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void ByteOut::Text8(SelvaEngine::String const& text) {
    U32(text.length);
    for (unsigned int i = 0; i < text.length; ++i) U8(static_cast<unsigned char>(text.buffer[i]));
}

bool ByteIn::U8(unsigned char& v) {
    if (Remaining() < 1) return false;
    v = data_[pos_++];
    return true;
}

bool ByteIn::Bool(bool& v) {
    unsigned char b;
    if (!U8(b)) return false;
    v = b != 0;
    return true;
}

bool ByteIn::I8(signed char& v) {
    unsigned char b;
    if (!U8(b)) return false;
    v = static_cast<signed char>(b);
    return true;
}

bool ByteIn::U32(unsigned int& v) {
    if (Remaining() < 4) return false;
    // v is cleared only after the bounds check has passed, so a failed read leaves it as it was.
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<unsigned int>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}

bool ByteIn::I32(int& v) {
    unsigned int u;
    if (!U32(u)) return false;
    v = static_cast<int>(u);
    return true;
}

bool ByteIn::F32(float& v) {
    unsigned int u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, sizeof v);
    return true;
}

bool ByteIn::Skip(std::size_t n) {
    // Comparing with Remaining() avoids adding n to pos_, so a huge n cannot wrap around.
    if (Remaining() < n) return false;
    pos_ += n;
    return true;
}

bool WriteFileBytes(SelvaEngine::String& name, std::vector<unsigned char> const& bytes) {
    unsigned int handle = 0;
    if (!SVFile::OpenWrite(name, &handle)) return false;
    // The file layer writes a file of its own and renames it over the old one
    // on a Close that finds every write succeeded.
    if (!bytes.empty() && !SVFile::Write(static_cast<unsigned int>(bytes.size()), bytes.data(), handle)) {
        // Abandoning instead of closing skips the rename, so the old file stays.
        SVFile::Abandon(handle);
        return false;
    }
    return SVFile::Close(handle);
}

bool ReadFileBytes(SelvaEngine::String& name, std::size_t maxSize, std::vector<unsigned char>& bytes) {
    unsigned int handle = 0;
    if (!SVFile::OpenRead(name, &handle)) return false;
    int const size = SVFile::GetFileSize(handle);
    // A negative size or one above maxSize is refused before anything is allocated.
    bool ok = size >= 0 && static_cast<std::size_t>(size) <= maxSize;
    if (ok) {
        bytes.assign(static_cast<std::size_t>(size), 0);
        // A zero-byte file succeeds without calling Read.
        ok = size == 0 || SVFile::Read(static_cast<unsigned int>(size), bytes.data(), handle);
    }
    // The handle is closed on every path that opened it; a read's close result is ignored.
    SVFile::Close(handle);
    // A failed read leaves an empty vector, never partial contents.
    if (!ok) bytes.clear();
    return ok;
}
