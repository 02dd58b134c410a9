#pragma once

#include "String.h"

namespace SelvaEngine {

// One key of the key table: its code and display name.
struct KeyCode {
    int code = 0;
    String name;

    KeyCode& operator=(KeyCode const& other) {
        if (this != &other) {
            code = other.code;
            name = other.name;
        }
        return *this;
    }
};

// The 64-entry key table; 50 entries are filled by FillDefaultKeyCodes.
constexpr int kKeyCodeCount = 64;
void FillDefaultKeyCodes(KeyCode* table);

}  // namespace SelvaEngine
