/*
 * Fills the first 50 entries of a key table in a fixed layout. Digits 0 to 9 sit at positions 0 to
 * 9 with their own values as codes, ten named keys at 10 to 19, letters A to Z at 20 to 45 with
 * lowercase ASCII codes, and four more keys at 46 to 49. The caller's table must hold at least 50
 * entries.
 */
#include "KeyCode.h"


namespace SelvaEngine {

void FillDefaultKeyCodes(KeyCode* table) {
    struct Entry {
        char const* name;
        int code;
    };
    static Entry const fixed[] = {
        {"#", 10},          {"*", 11},         {"D-pad left", 12},       {"D-pad right", 13},
        {"D-pad up", 14},   {"D-pad down", 15}, {"D-pad fire", 0},        {"Softbutton left", 0},
        {"Softbutton right", 0}, {"CLR", 0},
    };
    int i = 0;
    for (; i < 10; ++i) {
        char digit[2] = {static_cast<char>('0' + i), 0};
        table[i].name = String(digit, false);
        table[i].code = i;
    }
    for (Entry const& e : fixed) {
        table[i].name = String(e.name, false);
        table[i].code = e.code;
        ++i;
    }
    // For example, 'C' lands at position 22 with code 'a' + 2 = 99.
    for (int letter = 0; letter < 26; ++letter, ++i) {
        char name[2] = {static_cast<char>('A' + letter), 0};
        table[i].name = String(name, false);
        table[i].code = 'a' + letter;
    }
    static Entry const tail[] = {{"Space", 32}, {"Enter", 10}, {"Menu", 16}, {"CAPLK", 17}};
    for (Entry const& e : tail) {
        table[i].name = String(e.name, false);
        table[i].code = e.code;
        ++i;
    }
}

}  // namespace SelvaEngine
