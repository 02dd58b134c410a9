#pragma once
// Packs pictures and bitmap-font glyphs into one ".svi" atlas: regions in
// id order, fonts after them, glyphs as white shapes whose alpha is the
// coverage so that the drawing colour tints them.

#include <string>
#include <vector>

#include "FontFace.h"
#include "Raster.h"
#include "SviWriter.h"

namespace tools {

struct GlyphFontSpec {
    std::string fontPath;
    int faceIndex = 0;
    int pixelSize = 16;
    int cellHeight = 20;
    int padLeft = 2, padRight = 3;  // blank columns the game's negative spacing takes back
    std::u32string codes;           // glyphs in file order; codes the face lacks are left out
};

// False when a font cannot be opened or the pictures do not fit a 4096-pixel square.
bool PackAtlas(std::vector<Raster> const& regions, std::vector<GlyphFontSpec> const& fonts, SviFile& out);

}  // namespace tools
