/*
 * Static file layer over a platform FileInterface. SetInterface must come first, since every other
 * call fails or returns empty while no interface is set. Open wraps either a platform file or, for
 * reads, a packed entry found by the CRC of its slash-prefixed name in a CRC-sorted list. The
 * wrapped file is an SVLowLevelFile stored in a handle table. Slot 0 holds the file of an open
 * made without a handle, and callers get handles from 1 up. Read, Write, Skip and Close reach the
 * file through Slot, and the typed helpers move raw bytes in memory order.
 */
#include "SVFile.h"

#include <cstring>
#include <vector>

#include "FileInterface.h"
#include "SVLowLevelFile.h"

using SelvaEngine::String;

// Typed values are copied byte for byte, so the build stops on a big-endian target rather than
// writing files in another byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "typed values are stored in memory order as little-endian");

Array<SVLowLevelFile*>* SVFile::file = nullptr;
FileInterface* SVFile::fileInterface = nullptr;
Array<SVPakFileEntry*>* SVFile::pakFileEntryList = nullptr;
void* SVFile::appRoot = nullptr;

namespace {

template <typename T>
bool ReadValue(T& value, unsigned int handle) {
    T read{};
    if (!SVFile::Read(sizeof read, &read, handle)) return false;
    value = read;
    return true;
}

template <typename T>
bool WriteValue(T value, unsigned int handle) {
    return SVFile::Write(sizeof value, &value, handle);
}

}  // namespace

void SVFile::SetInterface(FileInterface* interface) {
    // A null or uninitialised interface is ignored. The tables are created once and kept across
    // later calls, and the app root is passed on before the interface is taken into use.
    if (!interface || !interface->IsInitialised()) return;
    if (appRoot) interface->SetAppRootDir(appRoot);
    if (!pakFileEntryList) pakFileEntryList = new Array<SVPakFileEntry*>;
    if (!file) file = new Array<SVLowLevelFile*>;
    fileInterface = interface;
}

// Frees both tables and drops the interface. After this every call fails until SetInterface runs
// again.
void SVFile::Release() {
    if (file) {
        ArrayReleaseClasses(*file);
        delete file;
        file = nullptr;
    }
    if (pakFileEntryList) {
        ArrayReleaseClasses(*pakFileEntryList);
        delete pakFileEntryList;
        pakFileEntryList = nullptr;
    }
    // Its owner deletes the interface; nothing may reach it from here on.
    fileInterface = nullptr;
}

SVLowLevelFile* SVFile::Slot(unsigned int handle) {
    // Returns null for a missing interface or table, an out-of-range handle, or a closed slot.
    if (!fileInterface || !file || handle >= file->length) return nullptr;
    return file->elements[handle];
}

bool SVFile::Open(String& name, FileOpenType type, unsigned int* handle) {
    if (!fileInterface || !file) return false;
    int const length = static_cast<int>(name.length);
    SVLowLevelFile* opened = nullptr;
    if (type == OpenTypeRead) {
        if (FileInterface* platform = fileInterface->OpenRead(name, length, false, 0, 0, 0)) {
            opened = new SVNormalFile(platform);
        } else {
            // A read the platform cannot open is looked up in the pak list with a leading slash,
            // so "data/x.lang" becomes "/data/x.lang". name is the caller's String, which keeps
            // the added slash.
            if (name.length == 0 || name[0] != '/') name = String("/", false) + name;
            opened = findPakFile(name);
        }
    } else if (type == OpenTypeWrite || type == OpenTypeAppend) {
        FileInterface* platform = type == OpenTypeWrite ? fileInterface->OpenWrite(name, length, false, 0)
                                                        : fileInterface->OpenAppend(name, length, false, 0);
        if (platform) opened = new SVNormalFile(platform);
    }
    if (!opened) return false;

    // Slot 0 is created on the first open so that the handles given to callers start at 1.
    if (file->length == 0) ArrayAdd(static_cast<SVLowLevelFile*>(nullptr), *file);
    if (!handle) {
        // An open without a handle replaces the file in slot 0; the old one is deleted without
        // Release.
        delete file->elements[0];
        file->elements[0] = opened;
        return true;
    }
    // Takes the first free slot from 1 up, or else appends one. With slots {0, A, empty, B} the
    // new file gets handle 2; with no slot free, it gets handle 4.
    unsigned int slot = 1;
    while (slot < file->length && file->elements[slot]) ++slot;
    if (slot < file->length) {
        file->elements[slot] = opened;
    } else {
        ArrayAdd(opened, *file);
    }
    *handle = slot;
    return true;
}

bool SVFile::OpenRead(String& name, unsigned int* handle) { return Open(name, OpenTypeRead, handle); }

// Opening a copy keeps any added slash out of the caller's text.
bool SVFile::OpenRead(char const* name, unsigned int* handle) {
    String text(name, false);
    return Open(text, OpenTypeRead, handle);
}

bool SVFile::OpenWrite(String& name, unsigned int* handle) { return Open(name, OpenTypeWrite, handle); }

bool SVFile::OpenWrite(char const* name, unsigned int* handle) {
    String text(name, false);
    return Open(text, OpenTypeWrite, handle);
}

// Returns Release's result, and the slot is emptied for reuse either way. Handle 0 is closed like
// any other.
bool SVFile::Close(unsigned int handle) {
    SVLowLevelFile* open = Slot(handle);
    if (!open) return false;
    bool const closed = open->Release();
    delete open;
    file->elements[handle] = nullptr;
    return closed;
}

// Deletes the file without Release and frees the slot; an empty or invalid handle does nothing.
void SVFile::Abandon(unsigned int handle) {
    if (SVLowLevelFile* open = Slot(handle)) {
        delete open;
        file->elements[handle] = nullptr;
    }
}

bool SVFile::Read(unsigned int size, void* data, unsigned int handle) {
    SVLowLevelFile* open = Slot(handle);
    return open && open->Read(size, data);
}

bool SVFile::Write(unsigned int size, void const* data, unsigned int handle) {
    SVLowLevelFile* open = Slot(handle);
    return open && open->Write(size, data);
}

bool SVFile::Skip(unsigned int size, unsigned int handle) {
    SVLowLevelFile* open = Slot(handle);
    return open && open->Skip(size);
}

// Returns 0 for an invalid handle.
int SVFile::GetFileSize(unsigned int handle) {
    SVLowLevelFile* open = Slot(handle);
    return open ? open->GetFileSize() : 0;
}

// The platform is asked first. Only then is the pak list searched, by the CRC of a slash-prefixed
// copy, so the caller's name stays unchanged.
bool SVFile::FileExist(String const& name) {
    if (!fileInterface) return false;
    if (fileInterface->FileExist(name)) return true;
    String copy(name);
    if (copy.length == 0 || copy[0] != '/') copy = String("/", false) + copy;
    return FindPakEntry(crc32_ccitt(copy)) != nullptr;
}

bool SVFile::FileDelete(String const& name) { return fileInterface && fileInterface->FileDelete(name); }

bool SVFile::FileRename(String const& from, String const& to) {
    return fileInterface && fileInterface->FileRename(from, to);
}

// Table-driven CRC using the reflected CRC-32 polynomial; the table is built on the first call.
// The register starts at 0 and is not inverted at the end, and only the low 8 bits of each unit
// reach it, so an empty name hashes to 0. The crc values in the pak entries are compared directly
// with this result.
unsigned int SVFile::crc32_ccitt(String const& name) {
    static unsigned int const* const table = [] {
        static unsigned int t[256];
        for (unsigned int i = 0; i < 256; ++i) {
            unsigned int c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    unsigned int c = 0;
    for (unsigned int i = 0; i < name.length; ++i) c = table[(c ^ name.buffer[i]) & 0xFF] ^ (c >> 8);
    return c;
}

// Binary search that needs the list sorted ascending by crc. Among equal crcs any one may be
// returned, and an empty or missing list gives null.
SVPakFileEntry* SVFile::FindPakEntry(unsigned int crc) {
    if (!pakFileEntryList) return nullptr;
    unsigned int lo = 0;
    unsigned int hi = pakFileEntryList->length;
    while (lo < hi) {
        unsigned int const mid = lo + (hi - lo) / 2;
        SVPakFileEntry* entry = pakFileEntryList->elements[mid];
        if (entry->crc == crc) return entry;
        if (crc < entry->crc) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

SVLowLevelFile* SVFile::findPakFile(String const& name) {
    SVPakFileEntry const* entry = FindPakEntry(crc32_ccitt(name));
    if (!entry || !fileInterface) return nullptr;
    String const pak(entry->pakFileName);
    int const length = static_cast<int>(pak.length);
    unsigned int const offset = static_cast<unsigned int>(entry->offset);
    // A packedSize of -1 marks an entry that is opened plainly at its offset. Otherwise OpenRead
    // also gets the true flag and both sizes.
    FileInterface* platform = entry->packedSize == -1
                                  ? fileInterface->OpenRead(pak, length, false, 0, 0, offset)
                                  : fileInterface->OpenRead(pak, length, true, entry->size, entry->packedSize, offset);
    return new SVPakFile(platform, entry->size, entry->packedSize);
}

bool SVFile::Read(char& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(unsigned char& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(signed char& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(short& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(int& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(unsigned int& value, unsigned int handle) { return ReadValue(value, handle); }
bool SVFile::Read(float& value, unsigned int handle) { return ReadValue(value, handle); }

bool SVFile::Read(bool& value, unsigned int handle) {
    // Writers store 0 or 1; any other byte reads as true rather than as an invalid bool.
    unsigned char byte = 0;
    if (!ReadValue(byte, handle)) return false;
    value = byte != 0;
    return true;
}

bool SVFile::Write(signed char value, unsigned int handle) { return WriteValue(value, handle); }
// Stored as a single byte, 0 or 1, which the bool reader accepts.
bool SVFile::Write(bool value, unsigned int handle) { return WriteValue(static_cast<unsigned char>(value ? 1 : 0), handle); }
bool SVFile::Write(int value, unsigned int handle) { return WriteValue(value, handle); }
bool SVFile::Write(unsigned int value, unsigned int handle) { return WriteValue(value, handle); }
bool SVFile::Write(long long value, unsigned int handle) { return WriteValue(value, handle); }
bool SVFile::Write(float value, unsigned int handle) { return WriteValue(value, handle); }

// Reads a 4-byte unit count, then either count bytes or, when wide, count little-endian byte
// pairs; a count of 3 in wide mode reads 6 bytes. On any failure text is left unchanged.
bool SVFile::Read(String& text, unsigned int handle, bool wide) {
    unsigned int count = 0;
    if (!Read(count, handle)) return false;
    unsigned long long const bytes = static_cast<unsigned long long>(count) * (wide ? 2u : 1u);
    // A length the file cannot hold is refused before anything is allocated.
    int const fileSize = GetFileSize(handle);
    // The check is against the whole file size, not the part left after the current position.
    if (fileSize < 0 || bytes > static_cast<unsigned long long>(fileSize)) return false;
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes) + 1);
    if (!Read(static_cast<unsigned int>(bytes), raw.data(), handle)) return false;
    std::vector<unsigned short> units(static_cast<std::size_t>(count) + 1);
    for (unsigned int i = 0; i < count; ++i) {
        units[i] = wide ? static_cast<unsigned short>(raw[2 * i] | (raw[2 * i + 1] << 8)) : raw[i];
    }
    units[count] = 0;
    text.Set(units.data());
    return true;
}

// Writes the unit count, then one byte per unit or, when wide, two bytes with the low byte first.
// Narrow output keeps only the low byte, so 0x0141 is written as 0x41. A null buffer writes a
// count of 0.
bool SVFile::Write(String const& text, unsigned int handle, bool wide) {
    unsigned int const count = text.buffer ? text.length : 0;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(count) * (wide ? 2 : 1) + 1);
    for (unsigned int i = 0; i < count; ++i) {
        unsigned short const unit = text.buffer[i];
        raw.push_back(static_cast<unsigned char>(unit & 0xFF));
        if (wide) raw.push_back(static_cast<unsigned char>(unit >> 8));
    }
    raw.push_back(0);  // never written; keeps the data pointer valid for an empty text
    return Write(count, handle) && Write(static_cast<unsigned int>(raw.size() - 1), raw.data(), handle);
}
