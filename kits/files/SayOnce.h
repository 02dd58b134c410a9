#pragma once
// A file that stays as it is through a run (a folder where a file belongs, a
// lock that can't be taken) is named once per run, not at every use.

#include <cstdio>
#include <string>

namespace kits {

// Prints the line (printf form) unless a line about `path` was printed
// before in this process.
void SayOnceAbout(std::FILE* stream, std::string const& path, char const* format, ...)
    __attribute__((format(printf, 3, 4)));

// Forgets the paths told about, so each is told once more (tests).
void ForgetToldPaths();

}  // namespace kits
