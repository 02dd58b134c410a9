#pragma once

#include "Array.h"
#include "String.h"

namespace SelvaEngine {

class ConfigReader;
class Engine;

// One token of the configuration grammar and the function that reads its value.
struct TokenStruct {
    String token;
    void (*reader)(ConfigReader*, void*) = nullptr;
    void* data = nullptr;
};

// Reads a line-based text configuration ("TIMER", "KEYMAP", "VIBRATION").
class ConfigReader {
public:
    explicit ConfigReader(Engine* owner);
    ~ConfigReader();
    ConfigReader(ConfigReader const&) = delete;
    ConfigReader& operator=(ConfigReader const&) = delete;

    void RegisterTokenReadFunction(String const& token, void (*reader)(ConfigReader*, void*), void* data);
    // The next non-empty line, trimmed, with "//" comments cut; "EOF" at the end.
    String GetNewLine();

    static void ReadTimer(ConfigReader* reader, void* engine);
    static void ReadKeyMap(ConfigReader* reader, void* engine);
    static void ReadVibration(ConfigReader* reader, void* engine);

    Array<TokenStruct*> tokens;
    Engine* engine;
    unsigned int fileHandle = 0xFFFFFFFFu;  // the open text file; none while 0xFFFFFFFF

private:
    bool ReadByte(unsigned char& byte);
};

}  // namespace SelvaEngine
