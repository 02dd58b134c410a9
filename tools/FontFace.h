#pragma once
// A FreeType face at one pixel size: renders glyphs as coverage maps and
// draws and measures UTF-8 labels on a Raster.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raster.h"

namespace tools {

struct GlyphImage {
    int width = 0, height = 0;  // bitmap size
    int left = 0, top = 0;      // bitmap offset from the pen and the baseline
    int advance = 0;            // pen advance in pixels
    std::vector<std::uint8_t> alpha;
};

class FontFace {
public:
    // Null when the file cannot be read. `index` picks a face of a collection.
    static std::unique_ptr<FontFace> Open(std::string const& path, int index = 0);
    ~FontFace();
    FontFace(FontFace const&) = delete;
    FontFace& operator=(FontFace const&) = delete;

    void SetPixelSize(int pixels);
    bool HasGlyph(char32_t code) const;
    // False when the face has no glyph for the code.
    bool Render(char32_t code, GlyphImage& out) const;
    int Ascender() const;
    int Descender() const;  // negative below the baseline

    int TextWidth(std::string const& utf8) const;
    // Draws a label with its baseline at y; returns the pen position after it.
    int DrawText(Raster& target, int x, int baseline, std::string const& utf8, Rgba colour) const;
    // The largest pixel size (not above `maxPixels`) at which the label fits w x h, drawn centred there.
    void DrawFitted(Raster& target, int x, int y, int w, int h, std::string const& utf8, Rgba colour,
                    int maxPixels);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Code points of a UTF-8 text.
std::u32string DecodeUtf8(std::string const& utf8);

// The system fonts the sample data is drawn with.
constexpr const char* kLatinFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kChineseFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace tools
