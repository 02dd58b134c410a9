// Word wrapping and the drawing of wrapped lines.
#include "GameData.h"
#include "MenuElements.h"
#include "PaintCanvas.h"
#include "String.h"

using SelvaEngine::PaintCanvas;
using SelvaEngine::String;

namespace {

constexpr unsigned short kSpace = 32;
constexpr unsigned short kNewline = 10;
constexpr unsigned short kReturn = 13;

// Ideographs, kana, CJK punctuation and full-width forms: units a line may break beside.
bool IsCjk(unsigned short u) {
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// Marks that never start a line.
bool IsClosingMark(unsigned short u) {
    switch (u) {
        case 0xFF0C: case 0x3002: case 0x3001: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
        case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x300B: case 0x3009: case 0xFF0E:
            return true;
        default:
            return false;
    }
}

// Marks that never end a line.
bool IsOpeningMark(unsigned short u) {
    switch (u) {
        case 0xFF08: case 0x300C: case 0x300E: case 0x3010: case 0x300A: case 0x3008:
            return true;
        default:
            return false;
    }
}

// A line may end between a and b without a space when either is a CJK unit.
bool CjkBreakBetween(unsigned short a, unsigned short b) {
    // Control characters, codes below the space, never give a break point, so a newline ends a
    // line only by its own rule.
    if (b < kSpace || a < kSpace) return false;
    return (IsCjk(a) || IsCjk(b)) && !IsClosingMark(b) && !IsOpeningMark(a);
}

}  // namespace

unsigned int MenuElements::nextLineLength(PaintCanvas* canvas, unsigned int font, String const& text,
                                          unsigned int start, int maxWidth) {
    unsigned short const* units = text.buffer;
    unsigned int const end = text.length;
    unsigned int lastSpace = 0;  // offset from start; 0 never breaks
    unsigned int cjkBreak = 0;   // a line of this many units may end before a CJK unit
    // Width starts at 5 pixels of slack, so a line overflows 5 pixels before maxWidth.
    int width = 5;
    for (unsigned int i = 0; start + i < end; ++i) {
        unsigned short const u = units[start + i];
        if (u == kSpace) lastSpace = i;
        if (i >= 1 && CjkBreakBetween(units[start + i - 1], u)) cjkBreak = i;
        width += canvas->GetTextWidth(font, text, start + i, start + i + 1);
        // On overflow the later of the two break points wins: after the last space, or before the
        // last CJK break. If neither exists the line ends after the unit that overflowed, so the
        // result is at least 1 and callers always advance.
        if (width >= maxWidth) {
            // With maxWidth 100 and 30-pixel letters, "ab cd" reaches 125 at c, so the line is "ab
            // " (3 units); getLineArray trims the space.
            unsigned int const atSpace = lastSpace >= 1 ? lastSpace + 1 : 0;
            unsigned int const best = atSpace > cjkBreak ? atSpace : cjkBreak;
            return best > 0 ? best : i + 1;
        }
        // A newline or return ends the line just after itself, but only once the width check has
        // passed.
        if (u == kNewline || u == kReturn) return i + 1;
    }
    // No overflow and no newline: the rest of the text is one line.
    return end - start;
}

void MenuElements::getLine(PaintCanvas* canvas, unsigned int font, String const& text, int maxWidth, String* line) {
    // The caller's string receives the first line, with its newline when that fits.
    if (!line) return;
    *line = text.SubString(0, nextLineLength(canvas, font, text, 0, maxWidth));
}

void MenuElements::getLineArray(PaintCanvas* canvas, unsigned int font, String const& text, int maxWidth,
                                Array<String*>* lines) {
    if (!lines) return;
    String t(text);
    // The appended newline makes the text end in one, as nextLineLength expects, and closes the
    // last line.
    t += String("\n", false);
    unsigned int count = 0;
    // A first pass only counts lines so the array is sized once; the second pass repeats the same
    // breaks. Each step moves p by at least 1, so both passes end.
    for (unsigned int p = 0; p < t.length; p += nextLineLength(canvas, font, t, p, maxWidth)) ++count;

    if (count != lines->capacity) {
        // The array is resized only when its capacity differs from the count, and never below 1.
        lines->capacity = count ? count : 1;
        ArrayDetail::Resize(*lines, lines->capacity);
    }
    lines->length = count;
    unsigned int p = 0;
    for (unsigned int k = 0; k < count; ++k) {
        unsigned int const n = nextLineLength(canvas, font, t, p, maxWidth);
        // Spaces at both ends of the slice are dropped before the line is stored; each new string
        // is left for freeLines to delete.
        unsigned int first = p;
        unsigned int last = p + n;
        while (first < last && t.buffer[first] == kSpace) ++first;
        while (last > first && t.buffer[last - 1] == kSpace) --last;
        (*lines)[static_cast<int>(k)] = new String(t.SubString(first, last));
        p += n;
    }
}

void MenuElements::freeLines(Array<String*>* lines) {
    if (!lines) return;
    for (unsigned int i = 0; i < lines->length; ++i) {
        delete (*lines)[static_cast<int>(i)];
        (*lines)[static_cast<int>(i)] = nullptr;
    }
    // Capacity stays, so getLineArray can reuse the storage.
    lines->length = 0;
}

void MenuElements::drawLines(PaintCanvas* canvas, unsigned int font, Array<String*> const* lines, int x, int y,
                             int first, int last, int alphaFirst, int alphaLast, bool centred, int width,
                             int alpha) {
    if (!lines || lines->length == 0) return;
    // Signed: a box that shows no line (last < 0) draws none.
    int const lastLine = last < static_cast<int>(lines->length) - 1 ? last : static_cast<int>(lines->length) - 1;
    int const firstLine = first < lastLine ? first : lastLine;
    int const pitch = lineHeight();
    for (int i = firstLine < 0 ? 0 : firstLine; i <= lastLine; ++i) {
        // When one line is shown it takes alphaLast, since the last-line test comes first.
        int const a = i == lastLine ? alphaLast : i == firstLine ? alphaFirst : alpha;
        String const* line = (*lines)[i];
        if (!line) continue;
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(a));
        // Centred lines are centred within width from x; others start at x.
        int const lx = centred ? x + width / 2 - canvas->GetTextWidth(font, *line) / 2 : x;
        canvas->DrawString(font, *line, lx, y + (i - firstLine) * pitch, false);
    }
}
