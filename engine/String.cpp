/*
 * Implements the engine's owned UTF-16 string. Each setter counts its input, fills a freshly
 * allocated buffer that ends in a 0 unit, and only then frees the old buffer, so the source may
 * point into the string itself. Numbers are first written as digit text and then passed back
 * through the text setters. Floats go through computeFloatString, which returns a digit string and
 * a decimal-point position that Set(float) lays out. Searching, splitting, trimming and replacing
 * are built on IndexOf and SubString, which keep every read within the length.
 */
#include "String.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Array.h"
#include "GameText.h"

namespace SelvaEngine {

namespace {

// Reverse compares GameText::getLanguage() with this value and flips the units only when they
// match.
int const kArabic = 9;
// Digit area of the float formatter; its result buffer has one unit more.
int const kDigitArea = 32;

// 8-bit text is widened with sign extension, so 0x80..0xFF land on 0xFF80..0xFFFF.
unsigned short Widen(char c) {
    // For example, the byte 0xE9 becomes 0xFFE9, not 0x00E9. GetSVChar keeps only the low byte, so
    // it gets the original byte back.
    return static_cast<unsigned short>(static_cast<short>(static_cast<signed char>(c)));
}

// Counts units up to the first 0. Null counts as empty, so a setter given null still produces an
// empty string that has a buffer.
template <typename Unit>
unsigned int CountUnits(Unit const* text) {
    if (!text) return 0;
    unsigned int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Allocates length + 1 units and writes the terminator, so callers fill only the first length
// units.
unsigned short* NewBuffer(unsigned int length) {
    unsigned short* b = new unsigned short[length + 1];
    b[length] = 0;
    return b;
}

// Only space and tab count as blank for Trim; line breaks are kept.
bool IsBlank(unsigned short u) {
    return u == 0x20 || u == 0x09;
}

}  // namespace

unsigned short String::termChar = 0;

String::String() : buffer(nullptr), length(0) {}

String::String(char const* text, bool reverse) : buffer(nullptr), length(0) {
    Set(text);
    if (reverse) Reverse();
}

String::String(unsigned short const* text, bool reverse) : buffer(nullptr), length(0) {
    Set(text);
    if (reverse) Reverse();
}

String::String(String const& other, bool reverse) : buffer(nullptr), length(0) {
    Set(other.buffer);
    if (reverse) Reverse();
}

// Widened to long long so the single integer setter handles it.
String::String(int n) : buffer(nullptr), length(0) {
    Set(static_cast<long long>(n));
}

String::String(float x) : buffer(nullptr), length(0) {
    Set(x);
}

String::~String() {
    delete[] buffer;
}

void String::Set(unsigned short const* text) {
    // The new buffer is filled before the old one goes, so text may point into it.
    unsigned int const n = CountUnits(text);
    unsigned short* b = NewBuffer(n);
    if (n) std::memcpy(b, text, n * sizeof(unsigned short));
    delete[] buffer;
    buffer = b;
    length = n;
}

// Follows the same order as the 16-bit setter: the new buffer is complete before the old one is
// freed.
void String::Set(char const* text) {
    unsigned int const n = CountUnits(text);
    unsigned short* b = NewBuffer(n);
    for (unsigned int i = 0; i < n; ++i) b[i] = Widen(text[i]);
    delete[] buffer;
    buffer = b;
    length = n;
}

// Digits come out least significant first and are reversed in place after the sign. For -120 the
// buffer holds '-', '0', '2', '1' before the reverse and "-120" after it. 24 bytes hold a sign, up
// to 20 digits and the terminator.
void String::Set(long long n) {
    // The magnitude as unsigned, so the most negative value prints correctly.
    unsigned long long mag = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    char text[24];
    int len = 0;
    if (n < 0) text[len++] = '-';
    int const first = len;
    do {
        text[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    std::reverse(text + first, text + len);
    text[len] = 0;
    Set(text);
}

// Asks for 10 significant digits (mode 1) and keeps trailing zeros. For 1.5 the digits are
// "1500000000" with point 1, laid out as "1.500000000".
void String::Set(float x) {
    // The digit generator needs finite input; these never come from the game's numbers.
    if (std::isnan(x)) {
        Set("nan");
        return;
    }
    if (std::isinf(x)) {
        Set(x < 0 ? "-inf" : "inf");
        return;
    }

    int point = 0;
    int sign = 0;
    unsigned short* digits = computeFloatString(x, 10, &point, &sign, 1);
    unsigned int const n = CountUnits(digits);

    // Sign, "0." and leading zeros, digits with the point, padding zeros: at most 1 + 2 + 45 + 45 + 1.
    unsigned short text[96];
    unsigned int len = 0;
    if (sign) text[len++] = '-';
    // The point lies at or before the first digit. Point -2 with digits "25..." gives "0.0025...".
    if (point <= 0) {
        text[len++] = '0';
        text[len++] = '.';
        for (int i = 0; i < -point; ++i) text[len++] = '0';
        for (unsigned int i = 0; i < n; ++i) text[len++] = digits[i];
    } else {
        unsigned int const p = static_cast<unsigned int>(point);
        for (unsigned int i = 0; i < n && i < p; ++i) text[len++] = digits[i];
        // Only values beyond 2^31 have more integer places than digits.
        for (unsigned int i = n; i < p; ++i) text[len++] = '0';
        // A point is always written, even when no digits follow it.
        text[len++] = '.';
        for (unsigned int i = p; i < n; ++i) text[len++] = digits[i];
    }
    text[len] = 0;
    // The digit buffer was allocated with new[] in computeFloatString.
    delete[] digits;
    Set(text);
}

void String::Reverse() {
    if (!buffer || GameText::getLanguage() != kArabic) return;
    std::reverse(buffer, buffer + length);
}

String& String::operator=(String const& other) {
    if (this == &other) return *this;
    // A string without buffer assigns the empty text.
    Set(other.buffer);
    return *this;
}

String& String::operator+=(String const& other) {
    // Appending empty text leaves the buffer untouched, even a null one.
    if (other.length == 0) return *this;
    // Both parts are copied before the old buffer goes: other may be this string.
    unsigned short* b = NewBuffer(length + other.length);
    if (length) std::memcpy(b, buffer, length * sizeof(unsigned short));
    std::memcpy(b + length, other.buffer, other.length * sizeof(unsigned short));
    unsigned int const n = length + other.length;
    delete[] buffer;
    buffer = b;
    length = n;
    return *this;
}

// Widened like Set(char const*), so the unit matches what a converted 8-bit string would hold.
String& String::operator+=(char const& c) {
    unsigned short const unit = Widen(c);
    unsigned short* b = NewBuffer(length + 1);
    if (length) std::memcpy(b, buffer, length * sizeof(unsigned short));
    b[length] = unit;
    delete[] buffer;
    buffer = b;
    ++length;
    return *this;
}

String& String::Trim() {
    // A string with no buffer or no units is returned unchanged.
    if (!buffer || length == 0) return *this;
    unsigned int first = 0;
    while (first < length && IsBlank(buffer[first])) ++first;
    // A string of only blanks becomes the empty text with a buffer.
    if (first == length) {
        Set(static_cast<unsigned short const*>(nullptr));
        return *this;
    }
    // The backward scan needs no bound check, because a non-blank unit exists at index first or
    // later.
    unsigned int last = length - 1;
    while (IsBlank(buffer[last])) --last;
    // The kept span is copied into a separate string first, and Set copies from there.
    String const kept = SubString(first, last + 1);
    Set(kept.buffer);
    return *this;
}

void String::ReplaceString(String find, String replace) {
    if (!buffer || length == 0 || find.length == 0) return;
    String result;
    unsigned int pos = 0;
    bool found = false;
    // Matches never overlap, because the search resumes after each match. Replacing "aa" with "b"
    // in "aaa" gives "ba".
    for (int at = IndexOf(0, find); at >= 0; at = IndexOf(pos, find)) {
        found = true;
        result += SubString(pos, static_cast<unsigned int>(at));
        result += replace;
        pos = static_cast<unsigned int>(at) + find.length;
    }
    // Without any match the string keeps its current buffer instead of being rebuilt.
    if (!found) return;
    if (pos < length) result += SubString(pos, length);
    Set(result.buffer);
}

unsigned short& String::operator[](int i) {
    if (i < 0 || static_cast<unsigned int>(i) >= length) {
        // A stray write through an earlier out-of-range reference must not survive.
        termChar = 0;
        return termChar;
    }
    return buffer[i];
}

unsigned short const& String::operator[](int i) const {
    if (i < 0 || static_cast<unsigned int>(i) >= length) {
        termChar = 0;
        return termChar;
    }
    return buffer[i];
}

// Each unit keeps only its low byte, so sign-widened bytes come back as the original bytes.
char* String::GetSVChar() const {
    char* text = new char[length + 1];
    for (unsigned int i = 0; i < length; ++i) text[i] = static_cast<char>(buffer[i] & 0xFF);
    text[length] = 0;
    return text;
}

// strtol skips leading whitespace and stops at the first non-digit. "42abc" gives 42, and text
// without a number gives 0.
int String::ValueOf() const {
    char* text = GetSVChar();
    errno = 0;
    long const v = std::strtol(text, nullptr, 10);
    delete[] text;
    // Saturates like strtol instead of overflowing.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// end is cut first, so a start at or past the text also gives an empty part. With length 5,
// SubString(3, 9) returns units 3 and 4.
String String::SubString(unsigned int start, unsigned int end) const {
    String part;
    // An end past the text is cut to its length rather than read beyond it.
    if (end > length) end = length;
    if (start >= end) return part;
    part.buffer = NewBuffer(end - start);
    part.length = end - start;
    std::memcpy(part.buffer, buffer + start, part.length * sizeof(unsigned short));
    return part;
}

int String::IndexOf(unsigned int start, String const& s) const {
    // The bound is written as s.length > length - start so the unsigned subtraction can't wrap. A
    // start equal to length is allowed and finds nothing.
    if (s.length == 0 || start > length || s.length > length - start) return -1;
    unsigned int const lastStart = length - s.length;
    // A plain scan that compares s.length units at each start position; the first match wins.
    for (unsigned int pos = start; pos <= lastStart; ++pos) {
        if (std::memcmp(buffer + pos, s.buffer, s.length * sizeof(unsigned short)) == 0)
            return static_cast<int>(pos);
    }
    return -1;
}

int String::IndexOf(String const& s) const {
    return IndexOf(0, s);
}

int String::Compare(String const& other) const {
    // Two empty strings compare equal even when only one has a buffer, because the loop never
    // runs.
    if (length != other.length) return -1;
    for (unsigned int i = 0; i < length; ++i) {
        int const d = static_cast<int>(buffer[i]) - static_cast<int>(other.buffer[i]);
        if (d != 0) return d;
    }
    return 0;
}

int String::Compare(char const* text) const {
    if (length == 0) return 1;
    if (!text) return 1;
    // Bytes are widened as in Set, so a string made from the same 8-bit text compares equal.
    for (unsigned int i = 0;; ++i) {
        // Both texts are walked until one ends. The 8-bit text ending first gives 1, and this
        // string ending first gives -1.
        bool const stringEnds = i >= length;
        bool const textEnds = text[i] == 0;
        if (stringEnds && textEnds) return 0;
        if (textEnds) return 1;
        if (stringEnds) return -1;
        int const d = static_cast<int>(buffer[i]) - static_cast<int>(Widen(text[i]));
        if (d != 0) return d;
    }
}

// Separators at the start, at the end or side by side yield no empty pieces. Splitting "a,,b," on
// "," gives "a" and "b".
Array<String*>* String::Split(String separator) const {
    if (!buffer || length == 0 || separator.length == 0) return nullptr;
    Array<String*>* pieces = new Array<String*>();
    unsigned int pos = 0;
    bool found = false;
    for (int at = IndexOf(0, separator); at >= 0; at = IndexOf(pos, separator)) {
        found = true;
        if (static_cast<unsigned int>(at) > pos)
            ArrayAdd(new String(SubString(pos, static_cast<unsigned int>(at))), *pieces);
        pos = static_cast<unsigned int>(at) + separator.length;
    }
    // Text after the last separator is kept only if some separator was found. A string without the
    // separator therefore gives null, not a single piece.
    if (found && pos < length) ArrayAdd(new String(SubString(pos, length)), *pieces);
    // If every piece was empty, the array is freed and null is returned.
    if (pieces->length == 0) {
        ArrayRemoveAll(*pieces);
        delete pieces;
        return nullptr;
    }
    return pieces;
}

unsigned int String::StrLen(char const* text) const {
    return CountUnits(text);
}

unsigned int String::StrLen(unsigned short const* text) const {
    return CountUnits(text);
}

// A static counterpart of StrLen for 8-bit text.
unsigned int String::GetStringLength(char const* text) {
    return CountUnits(text);
}

// Copies a and appends b to the copy; neither operand changes.
String operator+(String const& a, String const& b) {
    String sum(a);
    sum += b;
    return sum;
}

String operator+(String const& a, int const& n) {
    return a + String(n);
}

bool operator==(String const& a, String const& b) {
    return a.Compare(b) == 0;
}

float MODF(float value, float* whole) {
    // Through a signed 32-bit integer as the format expects; beyond that range every
    // float is whole already, so truncation gives the same split without overflow.
    if (std::fabs(value) < 2147483648.0f) {
        *whole = static_cast<float>(static_cast<int>(value));
    } else {
        *whole = value;
        return std::isnan(value) ? value : 0.0f;
    }
    // Truncation goes toward zero, so the fraction keeps the value's sign: -2.75 splits into -2
    // and -0.75.
    return value - *whole;
}

// The digits of the integer part go into d first, then fraction digits made by repeated
// multiplication by ten. cut is the number of digits kept, and the digit just past it is rounded
// half up with carry. Mode 1 keeps the given count of significant digits. Mode 0 keeps that many
// places after the point, so digits + point digits in all.
unsigned short* computeFloatString(float value, int digits, int* pointPos, int* sign, int mode) {
    unsigned short* result = new unsigned short[kDigitArea + 1];
    std::memset(result, 0, (kDigitArea + 1) * sizeof(unsigned short));
    // The count is held to 0..30, so in mode 1 the cut + 1 digits fit the 32-unit area.
    digits = std::min(std::max(digits, 0), kDigitArea - 2);

    *sign = 0;
    // The sign is split off and the digits come from the magnitude. -0.0 is not below zero and
    // reports sign 0.
    if (value < 0) {
        *sign = 1;
        value = -value;
    }
    *pointPos = 0;
    // Non-finite input returns an empty digit string with point 0.
    if (!std::isfinite(value)) return result;

    unsigned short d[kDigitArea];
    int n = 0;
    int point = 0;
    float whole;
    float frac = MODF(value, &whole);
    if (whole != 0.0f) {
        // Whole-part digits come out least significant first; floats reach 39 of them.
        unsigned short wholeDigits[48];
        int count = 0;
        while (whole != 0.0f && count < 48) {
            float const f = MODF(whole / 10.0f, &whole);
            // f is nominally a whole number of tenths. The 0.03 nudge keeps a value like 0.29999
            // from truncating to digit 2.
            wholeDigits[count++] = static_cast<unsigned short>(static_cast<int>((static_cast<double>(f) + 0.03) * 10.0));
        }
        // The point sits after all integer digits, so 123.4 gives point 3.
        point = count;
        for (int i = count - 1; i >= 0 && n < kDigitArea; --i) d[n++] = wholeDigits[i];
    } else if (frac > 0.0f) {
        // Only for values below 1: leading zeros after the point are skipped and counted as a
        // negative point. 0.0025 gives point -2 and frac 0.25.
        while (frac * 10.0f < 1.0f) {
            frac = frac * 10.0f;
            --point;
        }
    }
    *pointPos = point;

    int const cut = mode != 0 ? digits : digits + point;
    // In mode 0, a value too small for the requested places yields no digits at all.
    if (cut < 0) return result;

    // Makes one digit past the cut, which decides the rounding.
    while (n < cut + 1 && n < kDigitArea) {
        frac = frac * 10.0f;
        frac = MODF(frac, &whole);
        d[n++] = static_cast<unsigned short>(static_cast<int>(whole));
    }

    int len;
    // A cut past the area keeps 31 digits without rounding.
    if (cut >= kDigitArea) {
        len = kDigitArea - 1;
    } else {
        len = cut;
        // Half-up rounding: 0.25 with one significant digit has d = {2, 5}. Adding 5 makes 10,
        // which carries into d[0] and gives "3".
        d[cut] = static_cast<unsigned short>(d[cut] + 5);
        int i = cut;
        while (d[i] > 9) {
            d[i] = 0;
            if (i > 0) {
                ++d[--i];
            } else {
                // The carry ran past the first digit: 0.99.. became 1.00..
                d[0] = 1;
                ++*pointPos;
                // With a fixed count after the point the result grows by one digit
                // (at a cut of 0 that digit is the 1 itself).
                if (mode == 0) {
                    if (cut > 0) d[cut] = 0;
                    ++len;
                }
            }
        }
    }
    // Only the first len digits are written. The memset left the rest as 0 units, so the result
    // reads as terminated text.
    for (int i = 0; i < len; ++i) result[i] = static_cast<unsigned short>('0' + d[i]);
    return result;
}

}  // namespace SelvaEngine
