// Word wrapping on a font of known glyph widths, and wrapped lines drawn:
// Latin, Arabic (right to left with its numbers left to right) and Chinese.

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using namespace menu_test;

String Utf16(std::u16string const& s) {
    std::vector<unsigned short> units(s.begin(), s.end());
    units.push_back(0);
    return String(units.data(), false);
}

class Wrapping : public MenuCanvas {
protected:
    std::vector<std::string> Wrap(String const& text, int width) {
        Array<String*> lines;
        MenuElements::getLineArray(canvas, font, text, width, &lines);
        std::vector<std::string> out = Texts(lines);
        MenuElements::freeLines(&lines);
        return out;
    }
    std::vector<String*> WrapUtf16(String const& text, int width, Array<String*>& lines) {
        MenuElements::getLineArray(canvas, font, text, width, &lines);
        return std::vector<String*>(lines.elements, lines.elements + lines.length);
    }
    int Width(String const& s) { return canvas->GetTextWidth(font, s); }
};

TEST_P(Wrapping, LatinCases) {
    using V = std::vector<std::string>;
    struct Case {
        char const* text;
        int width;
        V lines;
    };
    // Letters 10 pixels, space 6, and 5 pixels of allowance.
    Case const cases[] = {
        {"", 100, {"\n"}},
        {"ab cd", 41, {"ab", "cd\n"}},        // 5+20+6+10 reaches 41; "ab " and "cd\n" stay below
        {"ab cd", 52, {"ab cd\n"}},            // 5+46 stays below 52
        {"abcdef", 35, {"abc", "def", "\n"}},  // cut after the unit that reached the width
        {"ab\r\ncd", 100, {"ab\r", "\n", "cd\n"}},
        {" abcdef", 35, {"abc", "def", "\n"}},  // a leading space never breaks
        {"  ab   ", 100, {"ab   \n"}},          // trailing spaces stay before the newline
        {"ab\n", 100, {"ab\n", "\n"}},
        {"abc", 5, {"a", "b", "c", "\n"}},     // widths of 5 or less: one unit a line
        {"abc", -3, {"a", "b", "c", "\n"}},
        {"ab  cd ef", 41, {"ab", "cd", "ef\n"}},
    };
    for (Case const& c : cases) EXPECT_EQ(c.lines, Wrap(String(c.text, false), c.width)) << c.text << " @" << c.width;

    // One line alone keeps its space: trimming belongs to the wrapping of a whole text.
    String line;
    MenuElements::getLine(canvas, font, String("ab cd\n", false), 41, &line);
    EXPECT_TRUE(line == String("ab ", false));
}

TEST_P(Wrapping, AnUnknownFontBreaksOnlyAtNewlinesAndLongTextsEnd) {
    Array<String*> lines;
    MenuElements::getLineArray(canvas, 77, String("ab cd\nef", false), 10, &lines);
    EXPECT_EQ((std::vector<std::string>{"ab cd\n", "ef\n"}), Texts(lines));
    MenuElements::freeLines(&lines);

    std::string big;
    while (big.size() < 65535) big += "abcdefg ";
    big.resize(65535);
    MenuElements::getLineArray(canvas, font, String(big.c_str(), false), 300, &lines);
    unsigned int total = 0;
    for (unsigned int i = 0; i < lines.length; ++i) {
        EXPECT_LT(5 + canvas->GetTextWidth(font, *lines[int(i)]), 300 + 10);
        total += lines[int(i)]->length;
    }
    EXPECT_GT(lines.length, 2000u);
    EXPECT_GT(total, 50000u);
    MenuElements::freeLines(&lines);
}

TEST_P(Wrapping, ChineseBreaksBetweenCharactersAndFits) {
    // 中文字中文字。中文字「车速」中文！ : ideographs and marks 20 pixels each.
    String const text = Utf16(u"中文字中文字。中文字「车速」中文！");
    auto closing = [](unsigned short u) { return u == 0x3002 || u == 0x300D || u == 0xFF01 || u == 0xFF0C; };
    for (int width : {46, 65, 70, 85, 120, 200}) {
        Array<String*> lines;
        std::vector<String*> const got = WrapUtf16(text, width, lines);
        unsigned int total = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            String const& l = *got[i];
            total += l.length;
            EXPECT_LT(5 + Width(l), width) << "line " << i << " @" << width;
            if (l.length == 0) continue;
            EXPECT_FALSE(closing(l.buffer[0])) << "line " << i << " @" << width;
            unsigned short const end = l.buffer[l.length - 1] == '\n' && l.length > 1 ? l.buffer[l.length - 2]
                                                                                       : l.buffer[l.length - 1];
            EXPECT_NE(0x300C, end) << "line " << i << " @" << width;
        }
        EXPECT_EQ(text.length + 1, total) << width;  // nothing lost but the appended newline
        MenuElements::freeLines(&lines);
    }
    // At 70: three characters a line, but never a full stop first.
    Array<String*> lines;
    std::vector<String*> const got = WrapUtf16(text, 70, lines);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(3u, got[0]->length);
    EXPECT_EQ(2u, got[1]->length);  // "中文", so that "字。" goes on together
    EXPECT_EQ(0x5B57, got[2]->buffer[0]);
    MenuElements::freeLines(&lines);

    // A Latin word inside Chinese still breaks at its space rule.
    EXPECT_EQ((std::vector<std::string>{"?? abc", "def\n"}), Wrap(Utf16(u"中文 abc def"), 90));
}

TEST_P(Wrapping, ArabicWrapsAtSpacesInReadingOrder) {
    // Three words of two letters each (logical order): the first word comes first.
    String const text = Utf16(u"\uFE8D\uFE91 \uFEE1\uFEE3 \uFEEB\uFEE7");
    Array<String*> lines;
    std::vector<String*> const got = WrapUtf16(text, 5 + 20 + 6 + 10, lines);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(0xFE8D, got[0]->buffer[0]);
    EXPECT_EQ(0xFEE1, got[1]->buffer[0]);
    EXPECT_EQ(0xFEEB, got[2]->buffer[0]);
    EXPECT_EQ(2u, got[0]->length);
    MenuElements::freeLines(&lines);
}

INSTANTIATE_TEST_SUITE_P(Layout, Wrapping,
                         ::testing::Values(std::make_tuple(testing_support::Pipeline::ES2, 1)), LayoutName);

class LineDrawing : public MenuCanvas {
protected:
    // Brightness of line k's first glyph as drawn at (x, y).
    int Shade(int x, int y, int k) { return int(Pixel(x + 5, y - 2 + 8 + k * MenuElements::lineHeight()) >> 24); }
};

TEST_P(LineDrawing, RangesAndEdgeAlphas) {
    Array<String*> lines;
    MenuElements::getLineArray(canvas, font, String("AAA\nBBB\nCCC", false), 400, &lines);
    ASSERT_EQ(3u, lines.length);
    int const x = 20, y = 30;
    struct Case {
        int first, last;
        std::vector<int> shades;  // rows 0..3
    };
    Case const cases[] = {
        {0, 9, {40, 200, 120, 0}},  // last clamped to the last line, which gets alphaLast
        {1, 1, {120, 0, 0, 0}},     // one line: alphaLast wins
        {2, 0, {120, 0, 0, 0}},     // first after last: only line last, with alphaLast
        {0, -1, {0, 0, 0, 0}},      // a box that shows no line
        {-2, 1, {0, 0, 200, 120}},  // rows keep their places
    };
    for (Case const& c : cases) {
        Begin();
        MenuElements::drawLines(canvas, font, &lines, x, y, c.first, c.last, 40, 120, false, 0, 200);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.shades[k], Shade(x, y, k), 2) << c.first << ".." << c.last << " row " << k;
    }
    // Centred lines stand in the middle of the width.
    Begin();
    MenuElements::drawLines(canvas, font, &lines, x, y, 0, 0, 255, 255, true, 100, 255);
    EXPECT_EQ(0, Shade(x, y, 0));
    EXPECT_EQ(255, int(Pixel(x + 50 - 15 + 1, y + 6) >> 24));
    EXPECT_EQ(0, int(Pixel(x + 50 + 15 + 1, y + 6) >> 24));
    MenuElements::freeLines(&lines);

    Array<String*> none;
    none.length = 0;
    Begin();
    MenuElements::drawLines(canvas, font, &none, x, y, 0, 5, 255, 255, false, 0, 255);
    EXPECT_EQ(0, Shade(x, y, 0));
}

TEST_P(LineDrawing, ArabicLinesRunRightToLeftWithNumbersLeftToRight) {
    GameText::currentLang = 9;
    unsigned char const forward = canvas->textForward;
    canvas->textForward = 0;
    // Logical: beh, space, "91", space, alef; read right to left.
    struct Case {
        std::u16string text;
        std::vector<unsigned int> colours;  // at the glyph centres from the left
        std::vector<int> at;
    };
    Case const cases[] = {
        {u"\uFE91 91 \uFE8D", {kBlue, kRed, kGreen, kBlue}, {5, 21, 31, 47}},
        {u"\uFE91 9 1 \uFE8D", {kBlue, kRed, kGreen, kBlue}, {5, 21, 37, 53}},
        {u"911", {kRed, kGreen, kGreen}, {5, 15, 25}},  // no Arabic letter: forward as a whole
    };
    for (Case const& c : cases) {
        Begin();
        canvas->SetColor(-1);
        canvas->DrawString(font, Utf16(c.text), 100, 100, false);
        for (size_t i = 0; i < c.at.size(); ++i) EXPECT_EQ(c.colours[i], Pixel(100 + c.at[i], 104)) << i;
    }
    // A wrapped Arabic text: its first words on the top line, each line drawn right to left.
    Array<String*> lines;
    MenuElements::getLineArray(canvas, font, Utf16(u"\uFE91 91 \uFE8D 19"), 5 + 10 + 6 + 20 + 6, &lines);
    ASSERT_EQ(2u, lines.length);
    Begin();
    MenuElements::drawLines(canvas, font, &lines, 100, 100, 0, 1, 255, 255, false, 0, 255);
    EXPECT_EQ(kRed, Pixel(105, 104));   // top line: "91" then beh at the right
    EXPECT_EQ(kGreen, Pixel(115, 104));
    EXPECT_EQ(kBlue, Pixel(131, 104));
    int const second = 104 + MenuElements::lineHeight();
    EXPECT_EQ(kGreen, Pixel(105, second));  // "19" at the left of alef
    EXPECT_EQ(kRed, Pixel(115, second));
    EXPECT_EQ(kBlue, Pixel(131, second));
    MenuElements::freeLines(&lines);
    canvas->textForward = forward;
}

MENU_LAYOUTS(LineDrawing);

}  // namespace
