// The ".lang" reader on arbitrary files. The first byte picks English or
// Arabic (shaping runs on every Arabic text), the second the number of
// records asked for; the rest is the file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileInterfaceIPhone.h"
#include "GameText.h"
#include "SVFile.h"
#include "String.h"

namespace {

// The bundle folder of the `.lang` files; its parent is the `mkdtemp` folder, which also holds the
// home folder.
std::string gBundle;

// Removing the parent takes out the bundle and home folders at once; errors are ignored because
// this runs at exit.
void RemoveFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(gBundle).parent_path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmira-fuzz-XXXXXX").string();
    // `mkdtemp` fills in the X's in place, so pattern becomes the created folder's path; without
    // it no file could be read.
    if (!mkdtemp(pattern.data())) abort();
    gBundle = pattern + "/bundle";
    std::filesystem::create_directories(gBundle);
    setenv("VELMIRA_DATA", gBundle.c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/home").c_str(), 1);
    static FileInterfaceIPhone* const files = new FileInterfaceIPhone();
    SVFile::SetInterface(files);
    atexit(RemoveFolders);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    bool const arabic = data[0] & 1;
    // Gives 1 to 16 records, for example a byte of 35 gives 35 % 16 = 3, plus one is 4.
    int const count = 1 + data[1] % 16;
    {
        // The inner block closes the stream, so the file is complete before `setLanguage` reads
        // it.
        std::ofstream file(gBundle + (arabic ? "/ar.lang" : "/gb.lang"), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    GameText table;
    table.setLanguage(static_cast<short>(arabic ? 9 : 0), count);
    for (int i = 0; i < count; ++i) {
        SelvaEngine::String const* text = table.getText(i);
        if (!text) continue;
        SelvaEngine::String const shown(*text, true);
        // The result is discarded; only what the sanitizers catch matters here.
        GameText::isNonArabicString(shown.buffer, shown.length);
    }
    return 0;
}
