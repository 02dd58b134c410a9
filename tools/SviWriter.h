#pragma once
// Writes ".svi" image files: magic, format code, size, region table, pixel
// payload and font section.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SviRect {
    std::uint16_t x = 0, y = 0, w = 0, h = 0;
};

struct SviFont {
    std::vector<std::uint16_t> codes;  // UTF-16 code of each glyph
    std::vector<SviRect> glyphs;       // one rectangle per code
};

struct SviFile {
    std::uint8_t format = 1;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<SviRect> regions;
    // Codes 1, 3 and 129: W x H x 4 bytes of RGBA written as they are.
    // Compressed codes (13, 15-19, 32-36, 38): written after a 32-bit byte count.
    // Any other code: nothing is written.
    std::vector<std::uint8_t> payload;
    std::vector<SviFont> fonts;
    bool fontSection = true;  // false ends the file after the payload
};

// True for the codes whose payload carries a 32-bit byte count.
bool SviSizedFormat(std::uint8_t format);
// True for the codes whose payload is raw RGBA without a byte count.
bool SviRawFormat(std::uint8_t format);

std::string EncodeSvi(SviFile const& file);
bool WriteSvi(std::string const& path, SviFile const& file);

}  // namespace tools
