#pragma once
// Little-endian bytes of the game's own files: built in memory and written in
// one go through the file layer's replace-on-close path, or read whole into
// memory and parsed with bounds so a field is either complete or untouched.

#include <cstddef>
#include <vector>

namespace SelvaEngine {
class String;
}

class ByteOut {
public:
    void U8(unsigned char v) { bytes.push_back(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void I8(signed char v) { U8(static_cast<unsigned char>(v)); }
    void U32(unsigned int v);
    void I32(int v) { U32(static_cast<unsigned int>(v)); }
    void I64(long long v);
    void F32(float v);
    // A 32-bit count of units, then the low byte of each unit.
    void Text8(SelvaEngine::String const& text);

    std::vector<unsigned char> bytes;
};

class ByteIn {
public:
    ByteIn(unsigned char const* data, std::size_t size) : data_(data), size_(size) {}

    // Each read fails without moving when too few bytes remain.
    bool U8(unsigned char& v);
    bool Bool(bool& v);
    bool I8(signed char& v);
    bool U32(unsigned int& v);
    bool I32(int& v);
    bool F32(float& v);
    std::size_t Remaining() const { return size_ - pos_; }
    unsigned char const* Here() const { return data_ + pos_; }
    bool Skip(std::size_t n);

private:
    unsigned char const* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Replaces the file in the writable root with `bytes`; false, with the old
// file kept, when anything fails.
bool WriteFileBytes(SelvaEngine::String& name, std::vector<unsigned char> const& bytes);
// The whole file when it opens and holds at most maxSize bytes.
bool ReadFileBytes(SelvaEngine::String& name, std::size_t maxSize, std::vector<unsigned char>& bytes);
