/*
 * Wraps the FreeType library to render one font face's glyphs into alpha bitmaps and to measure
 * and draw UTF-8 text onto a Raster. Open creates the library and face handles kept in Impl and
 * sets a 16-pixel default size. Render loads one glyph at the current size, and both TextWidth and
 * DrawText decode the text and walk its glyphs through Render, so any SetPixelSize call changes
 * all later measurements. DrawFitted shrinks the size until the text fits a box, then centres it
 * there.
 */
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace tools {

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face is released before the library that made it; if Open fails partway, whichever
    // handle was already set is still freed here.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// No validation: the lead byte picks 0 to 3 continuation bytes, each adding its low 6 bits, e.g.
// 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9; a sequence cut short at the end yields its partial
// code.
std::u32string DecodeUtf8(std::string const& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char const c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) code = (code << 6) | (utf8[i] & 0x3F);
        out += code;
    }
    return out;
}

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::string const& path, int index) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
    if (FT_New_Face(impl->library, path.c_str(), index, &impl->face) != 0) return nullptr;
    std::unique_ptr<FontFace> face(new FontFace(std::move(impl)));
    face->SetPixelSize(16);
    return face;
}

void FontFace::SetPixelSize(int pixels) { FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(pixels)); }

bool FontFace::HasGlyph(char32_t code) const { return FT_Get_Char_Index(impl_->face, FT_ULong(code)) != 0; }

bool FontFace::Render(char32_t code, GlyphImage& out) const {
    out = GlyphImage();
    FT_UInt const index = FT_Get_Char_Index(impl_->face, FT_ULong(code));
    if (index == 0) return false;
    if (FT_Load_Glyph(impl_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot const slot = impl_->face->glyph;
    out.width = int(slot->bitmap.width);
    out.height = int(slot->bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // e.g. 650 gives 682 >> 6 = 10.
    out.advance = int((slot->advance.x + 32) >> 6);
    out.alpha.resize(std::size_t(out.width) * out.height);
    // Rows are read at the bitmap's pitch but stored packed at width bytes each.
    for (int j = 0; j < out.height; ++j)
        std::copy_n(slot->bitmap.buffer + j * slot->bitmap.pitch, out.width, out.alpha.begin() + j * out.width);
    return true;
}

int FontFace::Ascender() const { return int((impl_->face->size->metrics.ascender + 32) >> 6); }
int FontFace::Descender() const { return int((impl_->face->size->metrics.descender - 32) >> 6); }

int FontFace::TextWidth(std::string const& utf8) const {
    int width = 0;
    GlyphImage g;
    // Characters without a glyph add no width, as DrawText skips them too.
    for (char32_t c : DecodeUtf8(utf8))
        if (Render(c, g)) width += g.advance;
    return width;
}

int FontFace::DrawText(Raster& target, int x, int baseline, std::string const& utf8, Rgba colour) const {
    GlyphImage g;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (!Render(c, g)) continue;
        target.Coverage(x + g.left, baseline - g.top, g.width, g.height, g.alpha.data(), g.width, colour);
        x += g.advance;
    }
    return x;
}

void FontFace::DrawFitted(Raster& target, int x, int y, int w, int h, std::string const& utf8, Rgba colour,
                          int maxPixels) {
    int size = maxPixels;
    // Stops at 6 pixels even when the text still does not fit, so the result can overflow the box.
    for (; size > 6; --size) {
        SetPixelSize(size);
        if (TextWidth(utf8) <= w && Ascender() - Descender() <= h) break;
    }
    // When the loop runs down to 6, that size was never set inside it, so it is set here.
    SetPixelSize(size);
    int const width = TextWidth(utf8);
    int const lineHeight = Ascender() - Descender();
    // The baseline is the box's top, plus half the spare height, plus the ascender; the face keeps
    // the fitted size afterwards.
    DrawText(target, x + (w - width) / 2, y + (h - lineHeight) / 2 + Ascender(), utf8, colour);
}

}  // namespace tools
