#pragma once
// Owned UTF-16 text: a buffer of units followed by a 0 unit, and a unit count.
// A default-constructed string has no buffer. 8-bit text is widened byte by
// byte with sign extension (0x80..0xFF become 0xFF80..0xFFFF); 8-bit copies
// keep the low byte of each unit. Nothing here reports an error.

template <typename T>
class Array;

namespace SelvaEngine {

class String {
public:
    unsigned short* buffer;  // owned, new[]; null after the default constructor
    unsigned int length;     // units before the terminating 0

    // The one dummy unit handed out for out-of-range indexes.
    static unsigned short termChar;

    String();
    String(char const* text, bool reverse);
    String(unsigned short const* text, bool reverse);
    // Also the copy constructor (reverse false). A copy of a string without
    // buffer is the empty text with a buffer.
    String(String const& other, bool reverse = false);
    String(int n);
    String(float x);
    ~String();

    void Set(unsigned short const* text);
    void Set(char const* text);
    void Set(long long n);
    void Set(float x);
    // Reverses the units when the current language is Arabic.
    void Reverse();

    String& operator=(String const& other);
    String& operator+=(String const& other);
    String& operator+=(char const& c);

    String& Trim();
    void ReplaceString(String find, String replace);

    unsigned int Length() const { return length; }
    unsigned short& operator[](int i);
    unsigned short const& operator[](int i) const;
    operator unsigned short*() { return buffer; }
    operator unsigned short const*() const { return buffer; }
    unsigned short const* GetSVWChar() const { return buffer; }

    // A new 8-bit copy; the caller frees it with delete[].
    char* GetSVChar() const;
    int ValueOf() const;
    // Units [start, end); a string without buffer when start >= end.
    String SubString(unsigned int start, unsigned int end) const;
    int IndexOf(unsigned int start, String const& s) const;
    int IndexOf(String const& s) const;
    // Equality test first: -1 for any length difference, else the first unit difference.
    int Compare(String const& other) const;
    // 1 when this string is empty, also against empty text.
    int Compare(char const* text) const;
    // A new array of new strings owned by the caller, or null.
    Array<String*>* Split(String separator) const;

    unsigned int StrLen(char const* text) const;
    unsigned int StrLen(unsigned short const* text) const;
    static unsigned int GetStringLength(char const* text);
};

String operator+(String const& a, String const& b);
String operator+(String const& a, int const& n);
bool operator==(String const& a, String const& b);

// Float formatting helpers.
float MODF(float value, float* whole);
// A digit string in a new[] buffer of 33 units; the caller frees it with delete[].
unsigned short* computeFloatString(float value, int digits, int* pointPos, int* sign, int mode);

}  // namespace SelvaEngine
