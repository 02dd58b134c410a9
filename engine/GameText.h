#pragma once
// The text table's language id, read by String::Reverse. The table itself
// (texts, language files, Arabic shaping) grows around this class.

class GameText {
public:
    // Id of the loaded language, -1 before the first load; 9 is Arabic.
    static short currentLang;

    static int getLanguage();
};
