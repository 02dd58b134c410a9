#pragma once
// Strict conversions between UTF-8 bytes and UTF-16 units.

#include <cstddef>
#include <string>
#include <vector>

namespace SelvaEngine {

// Decodes up to `size` bytes, stopping early at a zero byte. Overlong forms,
// surrogates, values above U+10FFFF, stray or missing continuation bytes make
// the result false; characters above U+FFFF become surrogate pairs.
bool Utf8ToUtf16(unsigned char const* text, std::size_t size, std::vector<unsigned short>& out);

// Encodes `size` units; a zero unit or a lone surrogate makes the result false.
bool Utf16ToUtf8(unsigned short const* units, std::size_t size, std::string& out);

// The first `chars` characters of UTF-8 text: never cut inside a character.
std::string Utf8Prefix(std::string const& text, std::size_t chars);

}  // namespace SelvaEngine
