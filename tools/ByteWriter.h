#pragma once
// Little-endian byte output shared by the binary data writers.

#include <cstdint>
#include <cstring>
#include <string>

namespace tools {

class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes_ += static_cast<char>(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Raw(void const* data, std::size_t size) { bytes_.append(static_cast<char const*>(data), size); }

    std::string const& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Writes bytes to `path`, replacing the file; false when it cannot be written.
bool WriteBytes(std::string const& path, std::string const& bytes);

}  // namespace tools
