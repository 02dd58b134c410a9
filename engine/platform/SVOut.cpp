#include "SVOut.h"

#include <cstdarg>
#include <cstdio>

int SVOut(char const* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::printf("%s", buffer);
}
