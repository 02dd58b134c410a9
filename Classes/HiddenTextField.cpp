/*
 * Edits the field's UTF-8 text by character position. Counts and offsets skip continuation bytes,
 * so each character is its lead byte plus the bytes after it. shouldChangeCharacters checks the
 * limit and the mode, then maps character positions to byte offsets and splices the bytes.
 */
#include "HiddenTextField.h"

namespace {
// A byte of the form 10xxxxxx only continues a multi-byte character and never starts one.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CountCharacters(std::string const& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Byte offset of character `index` (the end when beyond).
std::size_t ByteOffset(std::string const& s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        if (chars == index) return i;
        ++chars;
    }
    return s.size();
}
}  // namespace

std::size_t HiddenTextField::Length() const { return CountCharacters(text_); }

bool HiddenTextField::shouldChangeCharacters(std::size_t start, std::size_t length, std::string const& replacement) {
    std::size_t const limit = Limit();
    std::size_t const current = Length();
    if (start >= limit || start > current) return false;
    // A length running past the end is cut to what remains: start 5 and length 9 on a 6-character
    // text replace one character.
    if (length > current - start) length = current - start;
    std::string insert = replacement;
    if (limited) {
        for (char& c : insert) {
            // Any byte from 0x80 up belongs to a multi-byte character, so such a character is
            // refused as a whole.
            if (static_cast<unsigned char>(c) >= 0x80) return false;
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // The text that results must fit, also when several characters arrive at once.
    if (current - length + CountCharacters(insert) > limit) return false;
    std::size_t const from = ByteOffset(text_, start);
    std::size_t const to = ByteOffset(text_, start + length);
    text_.replace(from, to - from, insert);
    return true;
}
