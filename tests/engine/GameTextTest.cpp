/*
 * Tests the language text table in several ways. It loads .lang files of length-prefixed UTF-8
 * records into UTF-16 texts by number, and falls back to English when a file is missing. Arabic
 * text is shaped into presentation forms, and a language is chosen from the locale variables. The
 * fixture saves and restores the static current language that setLanguage changes, and gives each
 * test fresh roots. Files are built with the writer under test, so its byte format is checked
 * first.
 */
#include "GameText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FileRoots.h"
#include "LangFileWriter.h"
#include "String.h"

namespace {

using SelvaEngine::String;
using testing_support::FileRoots;
using testing_support::ScopedEnv;
using Texts = std::vector<std::optional<std::u16string>>;

// nullopt stands for a missing text and an empty string for a text with no buffer, so the two
// cases stay apart.
std::optional<std::u16string> Units(String const* s) {
    if (!s) return std::nullopt;
    return s->buffer ? std::u16string(reinterpret_cast<char16_t const*>(s->buffer), s->length) : u"";
}

// The units must end in a zero unit, since no length is passed.
String Text(std::u16string const& units) { return String(reinterpret_cast<unsigned short const*>(units.c_str()), false); }

std::string Lang(std::vector<std::string> const& texts) {
    std::string bytes;
    // EXPECT instead of ASSERT, so a refused encoding marks the test failed but still returns the
    // empty bytes.
    EXPECT_TRUE(tools::EncodeLangFile(texts, bytes));
    return bytes;
}

// Reads every index from 0 to count - 1, holes included.
Texts AllTexts(GameText const& table) {
    Texts out;
    for (int i = 0; i < table.count; ++i) out.push_back(Units(table.getText(i)));
    return out;
}

class GameTextTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GameText::currentLang; }
    void TearDown() override { GameText::currentLang = saved_; }
    FileRoots roots;

private:
    // -1 is only a start value; SetUp overwrites it before any test body runs.
    short saved_ = -1;
};

TEST_F(GameTextTest, WriterBytes) {
    std::string bytes;
    ASSERT_TRUE(tools::EncodeLangFile({"ABC", ""}, bytes));
    // Each record is a 2-byte big-endian length and then its bytes, so "ABC" becomes 00 03 41 42
    // 43 and the empty text becomes 00 00.
    EXPECT_EQ(bytes, std::string("\x00\x03" "ABC\x00\x00", 7));
    // A text of 65536 bytes cannot fit the 2-byte length, so the whole file is refused and the
    // output is left empty.
    EXPECT_FALSE(tools::EncodeLangFile({"ok", std::string(0x10000, 'x')}, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(tools::WriteLangFile(roots.BundlePath("gb.lang"), {"A"}));
    EXPECT_EQ(FileRoots::Get(roots.BundlePath("gb.lang")), std::string("\x00\x01" "A", 3));
}

TEST_F(GameTextTest, RecordsBecomeTextsByNumber) {
    struct Case {
        char const* what;
        std::string file;
        int count;
        Texts texts;
    };
    // A short or cut file leaves every text missing, not only the last ones.
    Texts const none3(3, std::nullopt);
    Case const cases[] = {
        {"one record", std::string("\x00\x03" "ABC", 5), 1, {u"ABC"}},
        {"empty record in the middle", Lang({"a", "", "c"}), 3, {u"a", u"", u"c"}},
        {"empty record at the end", Lang({"a", "b", ""}), 3, {u"a", u"b", u""}},
        {"one record short", Lang({"a", "b"}), 3, none3},
        {"last record cut short", Lang({"a", "b"}) + std::string("\x00\x05" "ab", 4), 3, none3},
        {"length cut short", Lang({"a", "b"}) + std::string("\x00", 1), 3, none3},
        {"records after the count", Lang({"a", "b", "c"}), 2, {u"a", u"b"}},
        {"UTF-8 of every length", Lang({"\x41\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"}), 1, {u"A\u00E9\u4E2D\U0001F600"}},
        {"a zero byte ends the text", Lang({std::string("ab\0cd", 5)}), 1, {u"ab"}},
        {"invalid UTF-8 gives empty texts",
         Lang({"ok", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE4\xB8", "a\xFF"}), 7,
         {u"ok", u"", u"", u"", u"", u"", u""}},
        {"look-alike letters", Lang({"`\xC2\xAA\xC2\xBA", "\xD0\x9C\xD0\xB8\xD1\x80",
                                     "\xD0\x90\xD0\x92\xD0\x95\xD0\x9A\xD0\x9C\xD0\x9D\xD0\x9E\xD0\xA0\xD0\xA1\xD0\xA2\xD0\xA5",
                                     "\xD0\xB0\xD0\xB5\xD0\xBE\xD1\x80\xD1\x81\xD1\x85"}),
         4, {u"'ao", u"M\u0438p", u"ABEKMHOPCTX", u"aeopcx"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        FileRoots::Put(roots.BundlePath("gb.lang"), c.file);
        GameText table;
        table.setLanguage(0, c.count);
        EXPECT_EQ(GameText::getLanguage(), 0);
        EXPECT_EQ(AllTexts(table), c.texts);
        EXPECT_EQ(table.getText(-1), nullptr);
        // Indexes below 0 or at count give nullptr.
        EXPECT_EQ(table.getText(c.count), nullptr);
    }
}

TEST_F(GameTextTest, ArabicTextsAreShapedAndShownReversed) {
    tools::WriteLangFile(roots.BundlePath("ar.lang"),
                         {"\xD8\xA8\xD8\xA8", "\xD9\x84\xD8\xA7", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "OK 1"});
    GameText table;
    table.setLanguage(9, 4);
    ASSERT_EQ(GameText::getLanguage(), 9);
    // The Latin text with digits passes through unshaped.
    EXPECT_EQ(AllTexts(table), (Texts{u"\uFE91\uFE90", u"\uFEFB", u"\uFECB\uFEAE\uFE91\uFEF2", u"OK 1"}));
    // The table keeps logical order; a string made for display turns it round.
    String const shown(*table.getText(2), true);
    // The display copy turns the four units round; the table itself stays in logical order.
    EXPECT_EQ(Units(&shown), u"\uFEF2\uFE91\uFEAE\uFECB");
}

TEST_F(GameTextTest, ArabicShaping) {
    struct Case {
        char const* what;
        std::u16string in;
        std::u16string out;
    };
    Case const cases[] = {
        {"two joined letters", u"\u0628\u0628", u"\uFE91\uFE90"},
        {"lam-alef alone", u"\u0644\u0627", u"\uFEFB"},
        {"every lam-alef", u"\u0644\u0623 \u0644\u0625 \u0644\u0622", u"\uFEF7 \uFEF9 \uFEF5"},
        // After a letter that never joins forward the ligature stands alone.
        {"lam-alef after waw", u"\u0648\u0644\u0627", u"\uFEED\uFEFB"},
        {"lam-alef after a joining letter", u"\u0628\u0644\u0627", u"\uFE91\uFEFC"},
        {"lam-alef in the middle", u"\u0628\u0644\u0627\u0628", u"\uFE91\uFEFC\uFE8F"},
        {"lam-alef first", u"\u0644\u0627\u0628", u"\uFEFB\uFE8F"},
        {"single letter", u"\u0628", u"\uFE8F"},
        {"letters apart", u"\u0628 \u0628", u"\uFE8F \uFE8F"},
        {"non-joining letter inside a word", u"\u0639\u0631\u0628\u064A", u"\uFECB\uFEAE\uFE91\uFEF2"},
        {"Latin and digits around", u"A\u0628\u0628 12", u"A\uFE91\uFE90 12"},
        {"question mark ends the word", u"\u0628\u061F", u"\uFE8F\u061F"},
        {"empty", u"", u""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        String const shaped = GameText::convertStringFromArabic(Text(c.in));
        EXPECT_EQ(Units(&shaped), c.out);
    }
}

TEST_F(GameTextTest, NonArabicTest) {
    std::u16string const latin = u"Hello 123";
    std::u16string const form = u"ab\uFE8Dcd";
    std::u16string const diacritic = u"\u064B";
    std::u16string longText(70000, u'a');
    EXPECT_TRUE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(latin.data()), 9));
    EXPECT_FALSE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(form.data()), 5));
    // Only the first 2 units are scanned, which stops short of U+FE8D.
    EXPECT_TRUE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(form.data()), 2));
    // The diacritic U+064B does not count as Arabic.
    EXPECT_TRUE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(diacritic.data()), 1));
    EXPECT_TRUE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(longText.data()), 70000));
    longText[69999] = u'\u0644';
    // A scan longer than 65535 units still reaches the last unit.
    EXPECT_FALSE(GameText::isNonArabicString(reinterpret_cast<unsigned short const*>(longText.data()), 70000));
}

TEST_F(GameTextTest, TheLocaleChoosesTheLanguage) {
    char const* const files[] = {"gb", "de", "fr", "it", "es", "ru", "pl", "pt", "cz", "ar", "zs", "zt", "ptl", "mex"};
    // Each file holds its own code as its only text, so the text shows which file was read.
    for (char const* f : files) tools::WriteLangFile(roots.BundlePath(std::string(f) + ".lang"), {f});
    struct Case {
        char const* language;
        char const* lcAll;
        char const* lang;
        int id;
    };
    Case const cases[] = {
        {"", "", "de_DE.UTF-8", 1},
        {"", "", "de_CH.UTF-8", 1},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", 2},
        {"it:de", "fr_FR", "de_DE", 3},
        {"xx:de", "", "", 0},
        {"", "zh_CN.UTF-8", "", 10},
        {"", "zh_TW.UTF-8", "", 11},
        {"", "cs_CZ.UTF-8", "", 8},
        {"", "pt_BR.UTF-8", "", 7},
        {"", "ar_EG.UTF-8", "", 9},
        {"", "C", "de_DE.UTF-8", 0},
        {"", "", "", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "|" + c.lcAll + "|" + c.lang);
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        // LC_MESSAGES is cleared so that the tester's own locale cannot steer the choice.
        ScopedEnv messages("LC_MESSAGES", "");
        ScopedEnv lang("LANG", c.lang);
        GameText table;
        // Given one argument, the language comes from the locale variables.
        table.setLanguage(1);
        EXPECT_EQ(GameText::getLanguage(), c.id);
        std::string const expected = files[c.id];
        EXPECT_EQ(Units(table.getText(0)), std::u16string(expected.begin(), expected.end()));
    }
}

TEST_F(GameTextTest, MissingFilesFallBackToEnglish) {
    tools::WriteLangFile(roots.BundlePath("gb.lang"), {"english"});
    GameText table;
    table.setLanguage(1, 1);
    EXPECT_EQ(GameText::getLanguage(), 0);
    EXPECT_EQ(Units(table.getText(0)), u"english");

    // An id outside the table reads English too.
    GameText other;
    // An id outside the language table reads English too.
    other.setLanguage(42, 1);
    EXPECT_EQ(GameText::getLanguage(), 0);
    EXPECT_EQ(Units(other.getText(0)), u"english");

    std::filesystem::remove(roots.BundlePath("gb.lang"));
    GameText empty;
    empty.setLanguage(3, 2);
    EXPECT_EQ(GameText::getLanguage(), 0);
    // With no English file either, the id still falls to 0 and every text is missing.
    EXPECT_EQ(AllTexts(empty), Texts(2, std::nullopt));
}

TEST_F(GameTextTest, TheSameLanguageIsNotReadAgain) {
    tools::WriteLangFile(roots.BundlePath("de.lang"), {"eins"});
    tools::WriteLangFile(roots.BundlePath("fr.lang"), {"un"});
    GameText table;
    table.setLanguage(1, 1);
    tools::WriteLangFile(roots.BundlePath("de.lang"), {"zwei"});
    // The same id is not read again, so the rewritten "zwei" is not seen.
    table.setLanguage(1, 1);
    EXPECT_EQ(Units(table.getText(0)), u"eins");
    table.setLanguage(2, 1);
    EXPECT_EQ(Units(table.getText(0)), u"un");
    // A refused size leaves both the language and the loaded texts as they were.
    table.setLanguage(1, -5);  // a negative size is refused
    EXPECT_EQ(GameText::getLanguage(), 2);
    EXPECT_EQ(Units(table.getText(0)), u"un");
}

TEST_F(GameTextTest, AWritableRootFileComesFirst) {
    tools::WriteLangFile(roots.BundlePath("de.lang"), {"bundle"});
    std::string bytes;
    tools::EncodeLangFile({"patched"}, bytes);
    // The writable root's copy is read before the bundle's, as for any file read.
    roots.PutWritable("de.lang", bytes);
    GameText table;
    table.setLanguage(1, 1);
    EXPECT_EQ(Units(table.getText(0)), u"patched");
}

}  // namespace
