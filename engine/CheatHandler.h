#pragma once

#include "Array.h"

namespace SelvaEngine {

struct KeyCode;

// A key sequence that would unlock something on platforms with keys.
struct CheatCode {
    Array<unsigned short> keys;
};

// Holds the cheat codes over the key table. Nothing adds or tests a code.
class CheatHandler {
public:
    explicit CheatHandler(KeyCode* keyTable) : keyCodes(keyTable) {}
    ~CheatHandler() { ArrayReleaseClasses(codes); }
    CheatHandler(CheatHandler const&) = delete;
    CheatHandler& operator=(CheatHandler const&) = delete;

    Array<CheatCode*> codes;
    KeyCode* keyCodes;
};

}  // namespace SelvaEngine
