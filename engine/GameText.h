#pragma once
// The table of user-visible texts in the current language, loaded from the
// language's ".lang" file: records of a big-endian 16-bit byte count and UTF-8
// text, read in order. Arabic texts are shaped into presentation forms while
// they load and stay in logical order; the current-language id tells String
// and the font drawer when Arabic display rules apply.

namespace SelvaEngine {
class String;
}

class GameText {
public:
    // Id of the loaded language, -1 before the first load; 9 is Arabic.
    static short currentLang;

    GameText();
    ~GameText();
    GameText(GameText const&) = delete;
    GameText& operator=(GameText const&) = delete;

    // Deletes every text; the table keeps its size.
    void release();
    // Text number i, owned by the table; null when missing or out of range.
    SelvaEngine::String* getText(int i) const;
    // Loads the user's preferred language, English when none matches exactly.
    void setLanguage(int count);
    // Loads the language with that id into a table of `count` texts; the
    // current id does nothing. A missing file falls back to English.
    void setLanguage(short language, int count);
    // Reads `count` records from an open file and closes it. Any failed read
    // leaves every text null; invalid UTF-8 gives an empty text.
    void ReadLangFile(unsigned int handle, int count);

    static int getLanguage();
    // Contextual Arabic presentation forms, lam-alef ligatures included; logical order kept.
    static SelvaEngine::String convertStringFromArabic(SelvaEngine::String const& text);
    // True when none of the first `length` units is an Arabic letter or one of its forms.
    static bool isNonArabicString(unsigned short const* text, unsigned int length);

    SelvaEngine::String** texts;  // `count` entries, owned with every string
    int count;
};
