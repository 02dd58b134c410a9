#pragma once
// A 16 x 16 atlas for the frame benchmarks: two image regions and a font of
// the capital letters.
#include "SviWriter.h"

inline tools::SviFile BenchAtlas() {
    tools::SviFile file;
    file.format = 1;
    file.width = 16;
    file.height = 16;
    file.payload.assign(16 * 16 * 4, 200);
    file.regions = {{0, 0, 8, 8}, {8, 8, 8, 8}};
    tools::SviFont font;
    for (unsigned short c = 'A'; c <= 'Z'; ++c) {
        font.codes.push_back(c);
        font.glyphs.push_back({0, 0, 6, 8});
    }
    file.fonts = {font};
    return file;
}
