/*
 * Registers three configuration tokens, each with a static reader that pulls the lines following
 * its token from the open file through GetNewLine. Each reader writes its result into the Engine
 * passed to it as data; KEYMAP hands a complete key table to the manager.
 */
#include "ConfigReader.h"

#include "ApplicationManager.h"
#include "Engine.h"
#include "KeyCode.h"
#include "SVFile.h"

namespace SelvaEngine {

ConfigReader::ConfigReader(Engine* owner) : engine(owner) {
    // The engine pointer is the data that each reader receives.
    RegisterTokenReadFunction(String("TIMER", false), ReadTimer, engine);
    RegisterTokenReadFunction(String("KEYMAP", false), ReadKeyMap, engine);
    RegisterTokenReadFunction(String("VIBRATION", false), ReadVibration, engine);
}

ConfigReader::~ConfigReader() { ArrayReleaseClasses(tokens); }

void ConfigReader::RegisterTokenReadFunction(String const& token, void (*reader)(ConfigReader*, void*), void* data) {
    TokenStruct* entry = new TokenStruct;
    entry->token = token;
    entry->reader = reader;
    entry->data = data;
    // The entries are owned here and deleted in the destructor.
    ArrayAdd(entry, tokens);
}

String ConfigReader::GetNewLine() {
    for (;;) {
        String line("", false);
        unsigned char byte = 0;
        bool any = false;
        // Reads byte by byte: LF ends the line and CR is dropped, so CRLF files read the same way.
        while (ReadByte(byte)) {
            any = true;
            if (byte == '\n') break;
            if (byte == '\r') continue;
            line += static_cast<char>(byte);
        }
        line.Trim();
        int const comment = line.IndexOf(String("//", false));
        if (comment >= 0) {
            line = line.SubString(0, static_cast<unsigned int>(comment));
            line.Trim();
        }
        if (line.length > 0) return line;
        // Blank and comment-only lines are skipped; "EOF" comes back only when no byte at all
        // could be read.
        if (!any) return String("EOF", false);
    }
}

void ConfigReader::ReadTimer(ConfigReader* reader, void* data) {
    String const line = reader->GetNewLine();
    if (line.Compare("EOF") != 0) static_cast<Engine*>(data)->timerSetting = line.ValueOf();
}

void ConfigReader::ReadVibration(ConfigReader* reader, void* data) {
    String const line = reader->GetNewLine();
    // Only "ON" changes the setting; any other value leaves vibration unchanged.
    if (line.Compare("ON") == 0) static_cast<Engine*>(data)->vibration = true;
}

void ConfigReader::ReadKeyMap(ConfigReader* reader, void* data) {
    Array<KeyCode*> mapping;
    // Expects kKeyCodeCount "code,name" lines. The first line that does not split into exactly two
    // parts ends the reading and is consumed. The table is applied only when every entry was read;
    // KeyCodeSetMapping copies the entries, and the objects are deleted here afterwards.
    for (int i = 0; i < kKeyCodeCount; ++i) {
        String const line = reader->GetNewLine();
        Array<String*>* parts = line.Split(String(",", false));
        bool const pair = parts && parts->length == 2;
        if (pair) {
            KeyCode* key = new KeyCode;
            key->code = (*parts)[0]->ValueOf();
            key->name = *(*parts)[1];
            ArrayAdd(key, mapping);
        }
        if (parts) {
            ArrayReleaseClasses(*parts);
            delete parts;
        }
        if (!pair) break;
    }
    if (mapping.length == static_cast<unsigned int>(kKeyCodeCount)) {
        static_cast<Engine*>(data)->manager->KeyCodeSetMapping(&mapping);
    }
    ArrayReleaseClasses(mapping);
}

bool ConfigReader::ReadByte(unsigned char& byte) {
    // Without an open file, reading behaves like the end of the file.
    return fileHandle != 0xFFFFFFFFu && SVFile::Read(byte, fileHandle);
}

}  // namespace SelvaEngine
