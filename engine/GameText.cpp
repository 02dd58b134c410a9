/*
 * Loads a fixed-size table of user-visible strings from a language file and shapes Arabic text for
 * display. setLanguage picks a language id, either from the platform's preferred list or as given,
 * then sizes and zero-fills the table and opens the file. ReadLangFile then decodes each
 * length-prefixed UTF-8 record to UTF-16, swaps look-alike letters for Latin ones and, for Arabic,
 * passes the text through convertStringFromArabic. The static currentLang is shared by every
 * instance and is read by getLanguage and FileName. getText returns entries that stay owned by the
 * table.
 */
#include "GameText.h"

#include <cstdio>

#include <string>
#include <vector>

#include "PreferredLanguages.h"
#include "SVFile.h"
#include "String.h"
#include "Utf8.h"

using SelvaEngine::String;

// -1 matches no table row, so the first setLanguage call always loads, even for id 0.
short GameText::currentLang = -1;

namespace {

struct Language {
    char const* code;
    char const* file;
};

// A row's position is its language id. Row 0 is the fallback, and kArabic below must stay the
// position of "ar". Each code is compared whole with the first preferred language.
Language const kLanguages[] = {
    {"en", "gb.lang"},       {"de", "de.lang"},       {"fr", "fr.lang"},   {"it", "it.lang"},   {"es", "es.lang"},
    {"ru", "ru.lang"},       {"pl", "pl.lang"},       {"pt", "pt.lang"},   {"cz", "cz.lang"},   {"ar", "ar.lang"},
    {"zh-Hans", "zs.lang"},  {"zh-Hant", "zt.lang"},  {"ptl", "ptl.lang"}, {"mex", "mex.lang"},
};
int const kLanguageCount = static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]);
int const kArabic = 9;

// The file of the language being read, for the lines that name it.
char const* FileName() {
    // Before any load the id is -1, which gives "(none)".
    short const lang = GameText::getLanguage();
    return lang >= 0 && lang < kLanguageCount ? kLanguages[lang].file : "(none)";
}

// Look-alike letters drawn with the Latin glyphs.
unsigned short const kSubstitutions[][2] = {
    {0x0060, 0x0027}, {0x00AA, 0x0061}, {0x00BA, 0x006F}, {0x0410, 0x0041}, {0x0412, 0x0042},
    {0x0415, 0x0045}, {0x041A, 0x004B}, {0x041C, 0x004D}, {0x041D, 0x0048}, {0x041E, 0x004F},
    {0x0420, 0x0050}, {0x0421, 0x0043}, {0x0422, 0x0054}, {0x0425, 0x0058}, {0x0430, 0x0061},
    {0x0435, 0x0065}, {0x043E, 0x006F}, {0x0440, 0x0070}, {0x0441, 0x0063}, {0x0445, 0x0078},
};

enum Form { kBase, kIsolated, kFinal, kMedial, kInitial };

// {base, isolated, final, medial, initial}; bases 2 to 5 stand for the lam-alef ligatures.
unsigned int const arabicConvert[][5] = {
    {0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80}, {0x0622, 0xFE81, 0xFE82, 0xFE82, 0xFE81},
    {0x0623, 0xFE83, 0xFE84, 0xFE84, 0xFE83}, {0x0624, 0xFE85, 0xFE86, 0xFE86, 0xFE85},
    {0x0625, 0xFE87, 0xFE88, 0xFE88, 0xFE87}, {0x0626, 0xFE89, 0xFE8A, 0xFE8C, 0xFE8B},
    {0x0627, 0xFE8D, 0xFE8E, 0xFE8E, 0xFE8D}, {0x0628, 0xFE8F, 0xFE90, 0xFE92, 0xFE91},
    {0x0629, 0xFE93, 0xFE94, 0xFE94, 0xFE93}, {0x062A, 0xFE95, 0xFE96, 0xFE98, 0xFE97},
    {0x062B, 0xFE99, 0xFE9A, 0xFE9C, 0xFE9B}, {0x062C, 0xFE9D, 0xFE9E, 0xFEA0, 0xFE9F},
    {0x062D, 0xFEA1, 0xFEA2, 0xFEA4, 0xFEA3}, {0x062E, 0xFEA5, 0xFEA6, 0xFEA8, 0xFEA7},
    {0x062F, 0xFEA9, 0xFEAA, 0xFEAA, 0xFEA9}, {0x0630, 0xFEAB, 0xFEAC, 0xFEAC, 0xFEAB},
    {0x0631, 0xFEAD, 0xFEAE, 0xFEAE, 0xFEAD}, {0x0632, 0xFEAF, 0xFEB0, 0xFEB0, 0xFEAF},
    {0x0633, 0xFEB1, 0xFEB2, 0xFEB4, 0xFEB3}, {0x0634, 0xFEB5, 0xFEB6, 0xFEB8, 0xFEB7},
    {0x0635, 0xFEB9, 0xFEBA, 0xFEBC, 0xFEBB}, {0x0636, 0xFEBD, 0xFEBE, 0xFEC0, 0xFEBF},
    {0x0637, 0xFEC1, 0xFEC2, 0xFEC4, 0xFEC3}, {0x0638, 0xFEC5, 0xFEC6, 0xFEC8, 0xFEC7},
    {0x0639, 0xFEC9, 0xFECA, 0xFECC, 0xFECB}, {0x063A, 0xFECD, 0xFECE, 0xFED0, 0xFECF},
    {0x0640, 0x0640, 0x0640, 0x0640, 0x0640}, {0x0641, 0xFED1, 0xFED2, 0xFED4, 0xFED3},
    {0x0642, 0xFED5, 0xFED6, 0xFED8, 0xFED7}, {0x0643, 0xFED9, 0xFEDA, 0xFEDC, 0xFEDB},
    {0x0644, 0xFEDD, 0xFEDE, 0xFEE0, 0xFEDF}, {0x0645, 0xFEE1, 0xFEE2, 0xFEE4, 0xFEE3},
    {0x0646, 0xFEE5, 0xFEE6, 0xFEE8, 0xFEE7}, {0x0647, 0xFEE9, 0xFEEA, 0xFEEC, 0xFEEB},
    {0x0648, 0xFEED, 0xFEEE, 0xFEEE, 0xFEED}, {0x0649, 0xFEEF, 0xFEF0, 0xFEEF, 0xFEEF},
    {0x064A, 0xFEF1, 0xFEF2, 0xFEF4, 0xFEF3}, {0x0002, 0xFEFB, 0xFEFC, 0xFEFC, 0xFEFB},
    {0x0003, 0xFEF7, 0xFEF8, 0xFEF8, 0xFEF7}, {0x0004, 0xFEF9, 0xFEFA, 0xFEFA, 0xFEF9},
    {0x0005, 0xFEF5, 0xFEF6, 0xFEF6, 0xFEF5},
};

// Letters after which the next letter cannot join.
unsigned int const AR_not_combinable[] = {0x062F, 0x0630, 0x0631, 0x0632, 0x0648,
                                          0x0627, 0x0622, 0x0623, 0x0624, 0x0625};

// Any unit at or above 0x0600, except the two excluded ones, counts. This means presentation forms
// that have already been shaped still count as Arabic neighbours.
bool IsArabic(unsigned int unit) { return !(unit < 0x0600 || unit == 0x061F || unit == 0x060C); }

// Linear search of the base column. It returns null for units without a row, such as digits,
// spaces or Latin letters, and the shaper leaves those units as they are.
unsigned int const* RowOf(unsigned int base) {
    for (unsigned int const* row : arabicConvert) {
        if (row[kBase] == base) return row;
    }
    return nullptr;
}

bool IsNotCombinable(unsigned int unit) {
    for (unsigned int letter : AR_not_combinable) {
        if (letter == unit) return true;
    }
    return false;
}

// The ligature placeholder for lam followed by this alef, else 0.
unsigned short LamAlef(unsigned int alef) {
    switch (alef) {
        case 0x0627: return 2;
        case 0x0623: return 3;
        case 0x0625: return 4;
        case 0x0622: return 5;
        default: return 0;
    }
}

}  // namespace

// Resets the shared id, so a new table loads its language even when another instance already
// loaded the same one.
GameText::GameText() : texts(nullptr), count(0) { currentLang = -1; }

GameText::~GameText() {
    release();
    delete[] texts;
}

// Entries are set to null so that getText returns null and a later delete of the same slot does
// nothing.
void GameText::release() {
    if (!texts) return;
    for (int i = 0; i < count; ++i) {
        delete texts[i];
        texts[i] = nullptr;
    }
}

int GameText::getLanguage() { return currentLang; }

String* GameText::getText(int i) const {
    if (!texts || i < 0 || i >= count) return nullptr;
    return texts[i];
}

// Only the first preferred language is checked, and it must equal a code exactly. "de" gives id 1,
// while "de-DE", or "de" appearing later in the list, gives 0.
void GameText::setLanguage(int textCount) {
    std::vector<std::string> const preferred = SelvaEngine::PlatformPreferredLanguages();
    short id = 0;
    if (!preferred.empty()) {
        for (int i = 0; i < kLanguageCount; ++i) {
            if (preferred.front() == kLanguages[i].code) {
                id = static_cast<short>(i);
                break;
            }
        }
    }
    setLanguage(id, textCount);
}

void GameText::setLanguage(short language, int textCount) {
    // Asking again for the loaded id keeps the old table, even when textCount differs.
    if (language == currentLang || textCount < 0) return;
    release();
    delete[] texts;
    count = textCount;
    // The trailing () zero-fills the table, so entries that are not read stay null.
    texts = new String*[static_cast<unsigned int>(count)]();

    bool const known = language >= 0 && language < kLanguageCount;
    // currentLang is set before the file is read. A load that fails therefore still records the
    // id, and a repeated request for that id returns early above.
    currentLang = known ? language : 0;
    String name(kLanguages[currentLang].file, false);
    if (!SVFile::FileExist(name)) {
        name = String(kLanguages[0].file, false);
        currentLang = 0;
    }
    unsigned int handle = 0;
    // The result is ignored. handle stays 0 when opening fails, and ReadLangFile treats 0 as a
    // failure because SVFile hands out handles from 1 up.
    SVFile::OpenRead(name, &handle);
    ReadLangFile(handle, count);
}

void GameText::ReadLangFile(unsigned int handle, int records) {
    if (handle == 0) {
        std::fprintf(stderr, "The language file %s cannot be opened: the texts stay empty\n", FileName());
        release();
        return;
    }
    // Never more records than the table holds.
    if (!texts || records > count) records = texts ? count : 0;
    std::vector<unsigned char> bytes;
    std::vector<unsigned short> units;
    for (int k = 0; k < records; ++k) {
        unsigned char size[2];
        if (!SVFile::Read(sizeof size, size, handle)) {
            // A failed read discards every text loaded so far, not only this one, and closes the
            // file.
            std::fprintf(stderr, "The language file %s is cut off or damaged at text %d: the texts stay empty\n",
                         FileName(), k);
            release();
            SVFile::Close(handle);
            return;
        }
        // Big-endian length: the bytes 0x01 0x2C mean 300 bytes of UTF-8 follow.
        unsigned int const length = (static_cast<unsigned int>(size[0]) << 8) | size[1];
        // Leaves one extra zero byte after the text; assign also clears whatever the previous
        // record left.
        bytes.assign(length + 1, 0);
        if (!SVFile::Read(length, bytes.data(), handle)) {
            std::fprintf(stderr, "The language file %s is cut off or damaged at text %d: the texts stay empty\n",
                         FileName(), k);
            release();
            SVFile::Close(handle);
            return;
        }
        // Invalid UTF-8 gives an empty units list, so the record becomes an empty string.
        if (!SelvaEngine::Utf8ToUtf16(bytes.data(), length, units)) units.clear();
        for (unsigned short& unit : units) {
            for (auto const& swap : kSubstitutions) {
                if (unit == swap[0]) {
                    unit = swap[1];
                    break;
                }
            }
        }
        // String reads up to this terminator.
        units.push_back(0);
        String text(units.data(), false);
        // Frees anything still in the slot before replacing it, since ReadLangFile can refill a
        // table that was not released.
        delete texts[k];
        texts[k] = currentLang == kArabic ? new String(convertStringFromArabic(text), false) : new String(text, false);
    }
    SVFile::Close(handle);
}

// Shapes from the end of the text. s is the untouched input; b is the working copy, which shrinks
// by one for each lam-alef pair. Trace for lam then alef 0x0627 (n = 2): at i = 1 the pair gives
// placeholder 2, and the lam is erased, so b = {2, 0} and i = 0. Row 2 is found, and b[1] is the
// terminator and not Arabic, so the isolated ligature form is written.
String GameText::convertStringFromArabic(String const& text) {
    // A null buffer gives n = 0 and an empty result.
    int const n = text.buffer ? static_cast<int>(text.length) : 0;
    std::vector<unsigned short> const s(text.buffer, text.buffer + n);
    std::vector<unsigned short> b(s);
    b.push_back(0);
    // Visited from the last unit to the first: units after i are already
    // presentation forms, units before i are still the input's.
    for (int i = n - 1; i >= 0; --i) {
        bool hasPrevious = i > 0;
        unsigned int previous = hasPrevious ? s[i - 1] : 0;
        if (hasPrevious) {
            // A lam before one of the four alefs merges with it: the placeholder replaces the
            // alef, the lam is erased, and the loop steps past it.
            if (unsigned short const ligature = previous == 0x0644 ? LamAlef(s[i]) : 0) {
                b[i] = ligature;
                b.erase(b.begin() + (i - 1));
                --i;
                // The merged pair joins (or not) with the letter before the lam.
                hasPrevious = i > 0;
                previous = hasPrevious ? s[i - 1] : 0;
            }
        }
        unsigned int const* row = RowOf(b[i]);
        if (!row) continue;
        // A letter after a non-joining one cannot join backwards. It takes the initial form when
        // an Arabic unit follows and the isolated form otherwise.
        if (hasPrevious && IsNotCombinable(previous)) {
            b[i] = static_cast<unsigned short>(i < n - 1 && IsArabic(b[i + 1]) ? row[kInitial] : row[kIsolated]);
            continue;
        }
        Form form;
        if (i == 0) {
            form = (n == 1 || !IsArabic(b[1])) ? kIsolated : kInitial;
        } else if (i < n - 1) {
            bool const before = IsArabic(b[i - 1]);
            // b[i + 1] has already been visited. A shaped letter's presentation form is at or
            // above 0x0600, so IsArabic still counts it as a letter.
            bool const after = IsArabic(b[i + 1]);
            form = !before && !after ? kIsolated : !before ? kInitial : !after ? kFinal : kMedial;
        } else {
            form = IsArabic(b[i - 1]) ? kFinal : kIsolated;
        }
        b[i] = static_cast<unsigned short>(row[form]);
    }
    return String(b.data(), false);
}

// Compares each unit with every column of every row, so base letters, their forms and the
// placeholders 2 to 5 all count as Arabic. A null pointer counts as non-Arabic.
bool GameText::isNonArabicString(unsigned short const* text, unsigned int length) {
    if (!text) return true;
    for (unsigned int i = 0; i < length; ++i) {
        for (unsigned int const* row : arabicConvert) {
            for (int f = kBase; f <= kInitial; ++f) {
                if (text[i] == row[f]) return false;
            }
        }
    }
    return true;
}
