#include "SVOut.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

int Print(char const* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return std::printf("%s", buffer);
}

// The formats SVOutOnce printed. A fixed table: a frame that asks again
// allocates nothing; should it fill up, the lines after print every time
// rather than never.
constexpr int kOnceSlots = 64;
char const* gPrinted[kOnceSlots];
int gPrintedCount = 0;

// True when `format` was printed before; otherwise remembers it.
bool SeenBefore(char const* format) {
    for (int i = 0; i < gPrintedCount; ++i)
        if (gPrinted[i] == format || std::strcmp(gPrinted[i], format) == 0) return true;
    if (gPrintedCount < kOnceSlots) gPrinted[gPrintedCount++] = format;
    return false;
}

}  // namespace

int SVOut(char const* format, ...) {
    va_list args;
    va_start(args, format);
    int const n = Print(format, args);
    va_end(args);
    return n;
}

int SVOutOnce(char const* format, ...) {
    if (SeenBefore(format)) return 0;
    va_list args;
    va_start(args, format);
    int const n = Print(format, args);
    va_end(args);
    return n;
}

void SVOutOnceForget() { gPrintedCount = 0; }
