// Writes the start-up fixture into the folder given.
#include <cstdio>

#include "StartUpData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    if (!tools::WriteStartUpData(argv[1])) {
        std::fprintf(stderr, "The start-up data could not be written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
