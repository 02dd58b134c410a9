/*
 * Checks SelvaEngine::String against tables of inputs. A String is a length-counted buffer of
 * 16-bit units followed by a zero unit. The tests cover construction from narrow and wide text,
 * the reversal tied to GameText::currentLang, bounds-checked indexing, number text built through
 * computeFloatString and MODF, and the search, split, replace, trim, parse and append methods. The
 * helpers Text and S convert to and from std::string so that expectations read as plain ASCII.
 * Tests that change the language use the StringLanguage fixture, which puts the saved language
 * back after each test.
 */
#include "String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Array.h"
#include "GameText.h"

using SelvaEngine::String;

namespace {

// The text of a string, one char per unit (the tests use ASCII).
std::string Text(String const& s) {
    std::string out;
    // The char cast keeps only the low byte of each unit, so the helper reads back faithfully only
    // the ASCII units the tests build.
    for (unsigned int i = 0; i < s.length; ++i) out += static_cast<char>(s.buffer[i]);
    return out;
}

String S(char const* text) {
    // The false flag asks for no reversal, so the text keeps its order whatever the current
    // language is.
    return String(text, false);
}

// Sets the current language for one test and restores it afterwards.
class StringLanguage : public ::testing::Test {
protected:
    // The language is saved before the test body changes it, so the -1 initial value is always
    // replaced before TearDown reads it.
    void SetUp() override { saved_ = GameText::currentLang; }
    void TearDown() override { GameText::currentLang = saved_; }

private:
    short saved_ = -1;
};

TEST(String, WidensBytesWithSignExtensionAndNarrowsToTheLowByte) {
    String const abc = S("abc");
    ASSERT_EQ(abc.length, 3u);
    EXPECT_EQ(abc.buffer[0], 0x61);
    EXPECT_EQ(abc.buffer[1], 0x62);
    EXPECT_EQ(abc.buffer[2], 0x63);
    // The unit after the last one is a zero terminator, so buffer[length] can be read.
    EXPECT_EQ(abc.buffer[3], 0);

    String const e = S("x\xE9");
    ASSERT_EQ(e.length, 2u);
    // 0xE9 is a negative char, so widening sign-extends it to 0xFFE9 rather than 0x00E9. GetSVChar
    // narrows back to the low byte, which gives the original bytes again.
    EXPECT_EQ(e.buffer[1], 0xFFE9);
    char* narrow = e.GetSVChar();
    EXPECT_EQ(std::string(narrow), "x\xE9");
    // GetSVChar returns a new[] array that the caller owns and must release with delete[].
    delete[] narrow;

    unsigned short const wide[] = {0x0627, 0x0644, 0};
    String const arabic(wide, false);
    ASSERT_EQ(arabic.length, 2u);
    EXPECT_EQ(arabic.buffer[0], 0x0627);
    EXPECT_EQ(arabic[1], 0x0644);
}

TEST_F(StringLanguage, ReversesOnlyWhenTheLanguageIsArabic) {
    struct Case {
        short lang;
        char const* expected;
    };
    // Among these languages only 9 reverses; 0, -1 and 10 leave the text in order. A false flag
    // and the one-argument copy constructor never reverse.
    for (Case const& c : {Case{9, "cba"}, Case{0, "abc"}, Case{-1, "abc"}, Case{10, "abc"}}) {
        GameText::currentLang = c.lang;
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(Text(String("abc", true)), c.expected);
        EXPECT_EQ(Text(String("abc", false)), "abc");
        String const source = S("abc");
        EXPECT_EQ(Text(String(source, true)), c.expected);
        EXPECT_EQ(Text(String(source)), "abc");
    }

    GameText::currentLang = 9;
    String none;
    // Reversing a string that has no buffer leaves the buffer null instead of allocating one.
    none.Reverse();
    EXPECT_EQ(none.buffer, nullptr);
    String empty = S("");
    // An empty string that has a buffer stays empty and terminated after reversal.
    empty.Reverse();
    ASSERT_NE(empty.buffer, nullptr);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(empty.buffer[0], 0);
}

TEST(String, DefaultStringHasNoBuffer) {
    String const none;
    EXPECT_EQ(none.buffer, nullptr);
    EXPECT_EQ(none.Length(), 0u);
    // GetSVWChar hands back the null buffer as it is, while GetSVChar still allocates a one-byte
    // empty string.
    EXPECT_EQ(none.GetSVWChar(), nullptr);
    char* narrow = none.GetSVChar();
    EXPECT_EQ(narrow[0], 0);
    delete[] narrow;
    // Index 0 of a bufferless string is out of range, so the call yields the shared
    // String::termChar.
    EXPECT_EQ(&none[0], &String::termChar);

    // A copy of it is the empty text with a buffer.
    String const copy(none);
    ASSERT_NE(copy.buffer, nullptr);
    EXPECT_EQ(copy.length, 0u);
    EXPECT_EQ(copy.buffer[0], 0);
}

TEST(String, OutOfRangeIndexesGiveTheSharedZeroUnit) {
    String s = S("ab");
    String const& cs = s;
    // -1 and INT_MIN check negative indexes, and 2 is the terminator position, which also counts
    // as out of range.
    for (int i : {-1, 2, 100, INT_MIN}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(&s[i], &String::termChar);
        EXPECT_EQ(&cs[i], &String::termChar);
        // A stray write through one such reference does not leak into the next.
        s[i] = 'z';
        // Each out-of-range access hands back termChar as zero, so the 'z' written just before is
        // no longer seen.
        EXPECT_EQ(s[i], 0);
        s[i] = 'z';
        EXPECT_EQ(cs[i], 0);
        EXPECT_EQ(String()[0], 0);
    }
    // The stray writes never reached the real text, and an in-range write still lands in place.
    EXPECT_EQ(Text(s), "ab");
    s[1] = 'c';
    EXPECT_EQ(Text(s), "ac");
}

TEST(String, AssignmentCopiesTheTextAndEmptiesFromAStringWithoutBuffer) {
    String target = S("old");
    String const none;
    // Assigning from a bufferless string gives an allocated empty text, as the copy constructor
    // does, not a null buffer.
    target = none;
    ASSERT_NE(target.buffer, nullptr);
    EXPECT_EQ(target.length, 0u);
    EXPECT_EQ(target.buffer[0], 0);

    target = S("new");
    EXPECT_EQ(Text(target), "new");
    // SubString(2, 2) has a null buffer, and assigning it leaves length 0.
    target = S("abcd").SubString(2, 2);
    EXPECT_EQ(target.length, 0u);

    target = S("again");
    target = S("");
    EXPECT_EQ(target.length, 0u);

    target = S("self");
    String& alias = target;
    // Self-assignment through a reference keeps the text intact.
    target = alias;
    EXPECT_EQ(Text(target), "self");
}

TEST(String, IntegerTextTable) {
    struct Case {
        long long n;
        char const* text;
    };
    // The long long minimum has no positive counterpart, yet it still prints all 19 digits after
    // the sign.
    Case const cases[] = {
        {0, "0"},
        {7, "7"},
        {-1234, "-1234"},
        {1000000, "1000000"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
        {std::numeric_limits<long long>::max(), "9223372036854775807"},
    };
    for (Case const& c : cases) {
        String s;
        s.Set(c.n);
        EXPECT_EQ(Text(s), c.text);
    }
    // The int constructor and operator+ with an int produce the same decimal text, INT_MIN
    // included.
    EXPECT_EQ(Text(String(INT_MIN)), "-2147483648");
    EXPECT_EQ(Text(String(-5)), "-5");
    EXPECT_EQ(Text(S("lap ") + 3), "lap 3");
    EXPECT_EQ(Text(S("t") + -20), "t-20");
}

TEST(String, FloatTextTable) {
    struct Case {
        float x;
        char const* text;
    };
    // Every text carries ten significant digits and keeps the point even when no fraction digit is
    // left. For example, 0.000123f prints as 0.0001230000019 because ten digits reach the float's
    // own error.
    Case const cases[] = {
        {1.5f, "1.500000000"},
        {0.25f, "0.2500000000"},
        {0.05f, "0.05000000000"},
        {-2.25f, "-2.250000000"},
        {100.0f, "100.0000000"},
        {0.0f, "0.0000000000"},
        {1000000000.0f, "1000000000."},
        {0.000123f, "0.0001230000019"},
        {9.9999999f, "10.00000000"},
        {-0.5f, "-0.5000000000"},
        {123456.789f, "123456.7891"},
        // Whole parts are divided by ten in single precision: the last places of the
        // largest float below 2^31 come out as zeros.
        {2147483520.0f, "2147483500."},
        {16777216.0f, "16777216.00"},
    };
    // Each case goes through both the float constructor and Set, which must agree.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(String(c.x)), c.text);
        String s;
        s.Set(c.x);
        EXPECT_EQ(Text(s), c.text);
    }
}

TEST(String, FloatTextOutsideTheSplitRangeStaysDefined) {
    float const inf = std::numeric_limits<float>::infinity();
    // NaN and the infinities print as words rather than digits.
    EXPECT_EQ(Text(String(std::numeric_limits<float>::quiet_NaN())), "nan");
    EXPECT_EQ(Text(String(inf)), "inf");
    EXPECT_EQ(Text(String(-inf)), "-inf");

    // Beyond 2^31 the whole part is split without the 32-bit conversion; the text keeps
    // every integer place and ends in the point.
    struct Case {
        float x;
        size_t places;
        char lead;
    };
    // places is the count of integer digits: 3.0e9 has 10, 1e20 has 21, and the largest float,
    // about 3.4e38, has 39.
    for (Case const& c : {Case{4294967296.0f, 10, '4'}, Case{-3.0e9f, 10, '3'}, Case{1.0e20f, 21, '1'},
                          Case{std::numeric_limits<float>::max(), 39, '3'}}) {
        std::string const t = Text(String(c.x));
        SCOPED_TRACE(t);
        std::string const digits = c.x < 0 ? t.substr(1) : t;
        EXPECT_EQ(c.x < 0, t[0] == '-');
        ASSERT_EQ(digits.size(), c.places + 1);
        EXPECT_EQ(digits[0], c.lead);
        EXPECT_EQ(digits.back(), '.');
        // The first non-digit must be the point straight after those places, so no fraction digits
        // follow.
        EXPECT_EQ(digits.find_first_not_of("0123456789"), c.places);
    }
}

TEST(String, DigitGeneratorRoundsHalfUpAndCarriesIntoANewPlace) {
    struct Case {
        float x;
        int digits;
        int mode;
        char const* result;
        int point;
    };
    // Mode 1 counts significant digits and mode 0 counts places after the point. point gives the
    // position of the decimal point in the digit string: 123.456 with 2 places yields "12346" and
    // point 3, which reads as 123.46.
    Case const cases[] = {
        {0.96f, 1, 1, "1", 1},     // carry past the first digit, significant digits
        {9.96f, 1, 0, "100", 2},   // fixed places after the point gain one digit
        {0.7f, 0, 0, "1", 1},      // no places after the point: rounds to 1
        {0.05f, 2, 1, "50", -1},
        {123.456f, 2, 0, "12346", 3},
        {0.004f, 1, 0, "", -2},    // nothing left before the cut
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.result);
        int point = 99;
        int sign = 99;
        // Inputs are negated so that every case checks sign comes back as 1. point and sign start
        // at 99, so a missing write shows up.
        unsigned short* r = SelvaEngine::computeFloatString(-c.x, c.digits, &point, &sign, c.mode);
        EXPECT_EQ(Text(String(r, false)), c.result);
        EXPECT_EQ(point, c.point);
        EXPECT_EQ(sign, 1);
        delete[] r;
    }

    // Digit counts are clamped to 30; a cut beyond the digit area gives 31 digits unrounded.
    int point = 0;
    int sign = 0;
    // A request for 1000 significant digits is clamped to 30.
    unsigned short* r = SelvaEngine::computeFloatString(1.5f, 1000, &point, &sign, 1);
    EXPECT_EQ(String(r, false).length, 30u);
    delete[] r;
    // 12345 with 30 places would need 35 digits, so the cut lands past the digit area and 31
    // unrounded digits come back.
    r = SelvaEngine::computeFloatString(12345.0f, 30, &point, &sign, 0);
    EXPECT_EQ(String(r, false).length, 31u);
    EXPECT_EQ(point, 5);
    delete[] r;
}

TEST(String, ModfSplitsTowardZero) {
    float whole = 0;
    // The fraction keeps the sign of the input and the whole part is cut toward zero. 6.0e9, above
    // 2^31, still splits, with a zero fraction.
    EXPECT_EQ(SelvaEngine::MODF(2.75f, &whole), 0.75f);
    EXPECT_EQ(whole, 2.0f);
    EXPECT_EQ(SelvaEngine::MODF(-2.75f, &whole), -0.75f);
    EXPECT_EQ(whole, -2.0f);
    EXPECT_EQ(SelvaEngine::MODF(6.0e9f, &whole), 0.0f);
    EXPECT_EQ(whole, 6.0e9f);
}

TEST(String, SubStringClampsToTheText) {
    String const abcd = S("abcd");
    // The second argument is an exclusive end, so (1, 3) gives "bc". An empty or reversed range
    // gives a null buffer, not an empty string, and an end past the text is clamped.
    EXPECT_EQ(Text(abcd.SubString(1, 3)), "bc");
    EXPECT_EQ(abcd.SubString(2, 2).buffer, nullptr);
    EXPECT_EQ(abcd.SubString(3, 1).buffer, nullptr);
    EXPECT_EQ(Text(abcd.SubString(2, 100)), "cd");
    EXPECT_EQ(Text(abcd.SubString(0, UINT_MAX)), "abcd");
    EXPECT_EQ(abcd.SubString(4, 9).buffer, nullptr);
    EXPECT_EQ(abcd.SubString(50, 90).buffer, nullptr);
    EXPECT_EQ(String().SubString(0, 3).buffer, nullptr);
}

TEST(String, IndexOfTable) {
    struct Case {
        char const* text;
        unsigned int start;
        char const* find;
        int index;
    };
    // The result is the first match at or after start, or -1 when start is not below the length,
    // the needle is empty, or it is longer than what remains. "aaab" finds "aab" at 1 after the
    // partial match at 0 fails.
    Case const cases[] = {
        {"aaab", 0, "aab", 1}, {"abc", 0, "x", -1},  {"abc", 4, "c", -1},   {"abc", UINT_MAX, "c", -1},
        {"abc", 3, "c", -1},   {"abc", 2, "c", 2},   {"abc", 0, "", -1},    {"abc", 0, "abcd", -1},
        {"abab", 1, "ab", 2},  {"", 0, "a", -1},     {"abc", 0, "abc", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        EXPECT_EQ(S(c.text).IndexOf(c.start, S(c.find)), c.index);
    }
    // The one-argument form searches from index 0.
    EXPECT_EQ(S("xyz").IndexOf(S("z")), 2);
    EXPECT_EQ(String().IndexOf(S("a")), -1);
    EXPECT_EQ(S("a").IndexOf(String()), -1);
}

TEST(String, CompareTable) {
    // Against a String, the result is the difference of the first differing units, so 'a' against
    // 'z' gives -25. When one text is a prefix of the other, the result is -1 whichever side is
    // longer.
    EXPECT_EQ(S("abc").Compare(S("abd")), -1);
    EXPECT_EQ(S("abd").Compare(S("abc")), 1);
    EXPECT_EQ(S("abc").Compare(S("ab")), -1);
    EXPECT_EQ(S("ab").Compare(S("abc")), -1);
    EXPECT_EQ(S("abc").Compare(S("abc")), 0);
    EXPECT_EQ(S("a").Compare(S("z")), 'a' - 'z');
    EXPECT_EQ(String().Compare(S("")), 0);

    struct Case {
        char const* text;
        char const* other;
        int result;
    };
    // Against raw text the rules differ: "" against "" gives 1, a longer text against its prefix
    // gives 1, and a shorter one gives -1. The sign-extended unit still compares equal to its own
    // byte.
    Case const cases[] = {
        {"", "", 1},           {"", "abc", 1},      {"abc", "abc", 0},   {"abc", "ab", 1},
        {"ab", "abc", -1},     {"abc", "abd", -1},  {"b", "a", 1},       {"x\xE9", "x\xE9", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.other);
        EXPECT_EQ(S(c.text).Compare(c.other), c.result);
    }
    EXPECT_EQ(String().Compare("abc"), 1);

    // operator== agrees with Compare and treats a bufferless string as equal to an empty one.
    EXPECT_TRUE(S("abc") == S("abc"));
    EXPECT_FALSE(S("abc") == S("abd"));
    EXPECT_TRUE(String() == S(""));
}

TEST(String, SplitTable) {
    struct Case {
        char const* text;
        char const* separator;
        std::vector<std::string> pieces;  // empty: null result
    };
    // Empty pieces before, between and after separators are dropped. Text without any separator,
    // text made only of separators, and an empty separator all give null rather than an array.
    Case const cases[] = {
        {"a,b,,c", ",", {"a", "b", "c"}},
        {",a", ",", {"a"}},
        {"a,", ",", {"a"}},
        {"abc", ",", {}},
        {",", ",", {}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"abc", "", {}},
        {"one::two::", "::", {"one", "two"}},
        {"key=value", "=", {"key", "value"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        // The result is a new Array of new Strings, so each case releases the elements with
        // ArrayReleaseClasses and then deletes the array.
        Array<String*>* parts = S(c.text).Split(S(c.separator));
        if (c.pieces.empty()) {
            EXPECT_EQ(parts, nullptr);
            continue;
        }
        ASSERT_NE(parts, nullptr);
        std::vector<std::string> got;
        for (unsigned int i = 0; i < parts->length; ++i) got.push_back(Text(*(*parts)[i]));
        EXPECT_EQ(got, c.pieces);
        ArrayReleaseClasses(*parts);
        delete parts;
    }
    EXPECT_EQ(String().Split(S(",")), nullptr);
}

TEST(String, ReplaceStringTable) {
    struct Case {
        char const* text;
        char const* find;
        char const* replace;
        char const* result;
    };
    // Occurrences are replaced left to right without overlap, so "aaa" with "aa" becomes "ba".
    // Inserted text is not searched again, so "aXa" becomes "aaXaa". An empty needle leaves the
    // text unchanged.
    Case const cases[] = {
        {"x%Ay%A", "%A", "1", "x1y1"},
        {"%Ax%A", "%A", "", "x"},
        {"aa", "a", "", ""},
        {"abc", "z", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"aXa", "a", "aa", "aaXaa"},
        {"abc", "abc", "long text", "long text"},
        {"aaa", "aa", "b", "ba"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        String s = S(c.text);
        s.ReplaceString(S(c.find), S(c.replace));
        EXPECT_EQ(Text(s), c.result);
        ASSERT_NE(s.buffer, nullptr);
        // After the length changes, the terminator still follows the last unit.
        EXPECT_EQ(s.buffer[s.length], 0);
    }
    String none;
    none.ReplaceString(S("a"), S("b"));
    EXPECT_EQ(none.buffer, nullptr);
    // Replacing the string in itself.
    String self = S("ab");
    // Passing the string itself as the needle replaces the whole text.
    self.ReplaceString(self, S("c"));
    EXPECT_EQ(Text(self), "c");
}

TEST(String, TrimTable) {
    struct Case {
        char const* text;
        char const* result;
    };
    // Only spaces and tabs are stripped, and only at both ends, so " \n " keeps its newline.
    // All-blank text becomes empty.
    for (Case const& c : {Case{"  a b\t", "a b"}, Case{" \t \t", ""}, Case{"", ""}, Case{"abc", "abc"},
                          Case{"\tx", "x"}, Case{"x ", "x"}, Case{" \n ", "\n"}}) {
        SCOPED_TRACE(c.text);
        String s = S(c.text);
        // The trimmed text is read from the return value, and s still has a buffer afterwards even
        // when it became empty.
        EXPECT_EQ(Text(s.Trim()), c.result);
        ASSERT_NE(s.buffer, nullptr);
    }
    String none;
    none.Trim();
    EXPECT_EQ(none.buffer, nullptr);
}

TEST(String, ValueOfTable) {
    struct Case {
        char const* text;
        int value;
    };
    // Leading spaces and a plus sign are skipped, parsing stops at the first non-digit, no digits
    // give 0, and overflow saturates at INT_MAX or INT_MIN.
    Case const cases[] = {
        {"42abc", 42},
        {"-7", -7},
        {"", 0},
        {"  +13", 13},
        {"abc", 0},
        {"2147483647", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(S(c.text).ValueOf(), c.value);
    }
    EXPECT_EQ(String().ValueOf(), 0);
}

TEST(String, AppendingCopiesEvenFromItself) {
    String s = S("ab");
    // Appending a string to itself doubles it, with both halves copied from the original text.
    s += s;
    EXPECT_EQ(Text(s), "abab");
    s += S("");
    EXPECT_EQ(Text(s), "abab");
    char const e = '\xE9';
    // A char is sign-extended here as in the constructor, so 0xE9 becomes 0xFFE9 and the
    // terminator moves to index 5.
    s += e;
    ASSERT_EQ(s.length, 5u);
    EXPECT_EQ(s.buffer[4], 0xFFE9);
    EXPECT_EQ(s.buffer[5], 0);

    String none;
    // Appending a bufferless string to another leaves the buffer null, while appending a char
    // allocates one.
    none += String();
    EXPECT_EQ(none.buffer, nullptr);
    none += 'x';
    EXPECT_EQ(Text(none), "x");

    String const a = S("left");
    EXPECT_EQ(Text(a + S("right")), "leftright");
    // operator+ builds a new string and leaves its left operand as it was.
    EXPECT_EQ(Text(a + a), "leftleft");
    EXPECT_EQ(Text(a), "left");
}

TEST(String, LengthsOfRawText) {
    String const s;
    // StrLen counts up to the first zero unit, ignores anything after it and gives 0 for null.
    // GetStringLength gives the same count without an instance.
    EXPECT_EQ(s.StrLen("hello"), 5u);
    EXPECT_EQ(s.StrLen(""), 0u);
    unsigned short const wide[] = {1, 2, 3, 0, 4};
    EXPECT_EQ(s.StrLen(wide), 3u);
    EXPECT_EQ(s.StrLen(static_cast<unsigned short const*>(nullptr)), 0u);
    EXPECT_EQ(String::GetStringLength("four"), 4u);
}

}  // namespace
