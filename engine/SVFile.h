#pragma once
// The engine's file layer: a table of open files addressed by small handles,
// files opened by name through the installed platform interface, and raw,
// typed (little-endian) and string reads and writes. Failures are false or 0
// results; nothing prints.
//
// Handles: slot 0 is the unnamed slot used by opens without a handle pointer
// (each such open closes the file slot 0 held). Opens with a pointer get the
// lowest free slot from 1 up, or a new one at the end.
//
// Rewrites: a file opened for writing replaces the old one only when Close
// finds every write succeeded (Close's result says whether it did). A file
// abandoned, dropped from slot 0 by the next open, or still open at Release
// leaves the old file as it was.

#include "Array.h"
#include "String.h"

class FileInterface;
class SVLowLevelFile;

// One slice of a pak file, found by the CRC of "/" + the file's name.
struct SVPakFileEntry {
    unsigned int crc = 0;
    SelvaEngine::String pakFileName;
    int offset = 0;
    int size = 0;
    int packedSize = -1;  // -1 when the slice is stored as it is
};

class SVFile {
public:
    enum FileOpenType { OpenTypeWrite = 0, OpenTypeRead = 1, OpenTypeAppend = 2 };

    static Array<SVLowLevelFile*>* file;              // the handle table; owned
    static FileInterface* fileInterface;              // installed; not owned
    static Array<SVPakFileEntry*>* pakFileEntryList;  // sorted by crc; owned with its entries
    static void* appRoot;                             // handed to the interface when set

    // Installs an initialised interface and creates the tables.
    static void SetInterface(FileInterface* interface);
    // Closes every open file, frees the tables and forgets the interface.
    static void Release();

    static bool Open(SelvaEngine::String& name, FileOpenType type, unsigned int* handle);
    static bool OpenRead(SelvaEngine::String& name, unsigned int* handle = nullptr);
    static bool OpenRead(char const* name, unsigned int* handle = nullptr);
    static bool OpenWrite(SelvaEngine::String& name, unsigned int* handle = nullptr);
    static bool OpenWrite(char const* name, unsigned int* handle = nullptr);
    // False for an empty slot, and for a rewrite that did not replace the old file.
    static bool Close(unsigned int handle);
    // Closes without committing: a rewrite leaves the old file as it was.
    static void Abandon(unsigned int handle);

    // A read succeeds only when every byte asked for is delivered.
    static bool Read(unsigned int size, void* data, unsigned int handle);
    static bool Write(unsigned int size, void const* data, unsigned int handle);
    static bool Skip(unsigned int size, unsigned int handle);
    static int GetFileSize(unsigned int handle);

    static bool FileExist(SelvaEngine::String const& name);
    static bool FileDelete(SelvaEngine::String const& name);
    // Renames in the writable root in one step, replacing `to`.
    static bool FileRename(SelvaEngine::String const& from, SelvaEngine::String const& to);
    static unsigned int crc32_ccitt(SelvaEngine::String const& name);
    static SVLowLevelFile* findPakFile(SelvaEngine::String const& name);

    // Typed values in memory order (little-endian). A failed read leaves the value as it was.
    static bool Read(char& value, unsigned int handle);
    static bool Read(unsigned char& value, unsigned int handle);
    static bool Read(signed char& value, unsigned int handle);
    static bool Read(bool& value, unsigned int handle);
    static bool Read(short& value, unsigned int handle);
    static bool Read(int& value, unsigned int handle);
    static bool Read(unsigned int& value, unsigned int handle);
    static bool Read(float& value, unsigned int handle);
    static bool Write(signed char value, unsigned int handle);
    static bool Write(bool value, unsigned int handle);
    static bool Write(int value, unsigned int handle);
    static bool Write(unsigned int value, unsigned int handle);
    static bool Write(long long value, unsigned int handle);
    static bool Write(float value, unsigned int handle);

    // A 32-bit unit count, then one byte (the low byte) or two bytes per unit.
    // A length beyond the file fails; on failure the text keeps its value.
    static bool Read(SelvaEngine::String& text, unsigned int handle, bool wide);
    static bool Write(SelvaEngine::String const& text, unsigned int handle, bool wide);

private:
    static SVLowLevelFile* Slot(unsigned int handle);
    static SVPakFileEntry* FindPakEntry(unsigned int crc);
};
