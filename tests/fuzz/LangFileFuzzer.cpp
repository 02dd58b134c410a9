// The ".lang" reader on arbitrary files. The first byte picks English or
// Arabic (shaping runs on every Arabic text), the second the number of
// records asked for; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "FuzzFiles.h"
#include "GameText.h"
#include "String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::InstallFileRoots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    bool const arabic = data[0] & 1;
    int const count = 1 + data[1] % 16;
    fuzz_support::PutBundleFile(arabic ? "ar.lang" : "gb.lang", data + 2, size - 2);
    GameText table;
    table.setLanguage(static_cast<short>(arabic ? 9 : 0), count);
    for (int i = 0; i < count; ++i) {
        SelvaEngine::String const* text = table.getText(i);
        if (!text) continue;
        SelvaEngine::String const shown(*text, true);
        GameText::isNonArabicString(shown.buffer, shown.length);
    }
    return 0;
}
