// Writes the sample data folder: sampledata <bundle folder>.
#include <chrono>
#include <cstdio>
#include <string>

#include "ResourceFiles.h"

// Exit code 2 means wrong arguments, 1 means the write failed (with its message on stderr), and 0
// means success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    auto const start = std::chrono::steady_clock::now();
    std::string error;
    if (!WriteGameSampleData(argv[1], error)) {
        std::fprintf(stderr, "sampledata: %s\n", error.c_str());
        return 1;
    }
    // The steady clock keeps the reported duration unaffected by wall-clock changes during the
    // run.
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sampledata: wrote %s in %.1f s\n", argv[1], seconds);
    return 0;
}
