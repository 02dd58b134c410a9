/*
 * Converts between UTF-8 bytes and UTF-16 units strictly, returning false on any malformed input.
 * Both converters clear their output first and append as they go. On failure the output keeps what
 * was converted up to that point. Utf8Prefix cuts UTF-8 text after a given number of characters by
 * counting lead bytes.
 */
#include "Utf8.h"

namespace SelvaEngine {

bool Utf8ToUtf16(unsigned char const* text, std::size_t size, std::vector<unsigned short>& out) {
    out.clear();
    std::size_t i = 0;
    // Stops at size or at the first 0 byte, whichever comes first.
    while (i < size && text[i] != 0) {
        unsigned int const lead = text[i];
        if (lead < 0x80) {
            out.push_back(static_cast<unsigned short>(lead));
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned int code = 0;
        unsigned int smallest = 0;
        // Only these lead ranges are accepted. Continuation bytes, 0xC0, 0xC1 and 0xF5 and above
        // all fail.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // At least extra more bytes must follow i. With i = size - 2 and extra 2, the sequence is
        // cut short and fails.
        if (size - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned int const next = text[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, values beyond U+10FFFF and encoded surrogates.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            // U+1F600 minus 0x10000 is 0xF600. It splits into 0xD83D and 0xDE00.
            out.push_back(static_cast<unsigned short>(0xD800 + (code >> 10)));
            out.push_back(static_cast<unsigned short>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<unsigned short>(code));
        }
        i += extra + 1;
    }
    return true;
}

bool Utf16ToUtf8(unsigned short const* units, std::size_t size, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < size; ++i) {
        unsigned int code = units[i];
        // A 0 unit is an error, not a terminator; size alone sets the length.
        if (code == 0) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= size || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            // 0xD83D 0xDE00 combine to U+1F600, written below as F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

std::string Utf8Prefix(std::string const& text, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == chars) return text.substr(0, i);
    }
    return text;
}

}  // namespace SelvaEngine
