/*
 * Renders each font's glyphs into cells of their own, then shelf-packs those cells and the given
 * pictures into a power-of-two atlas. Each piece is pasted and extruded, and the rectangles are
 * written out regions first, then each font's glyphs. That output order depends on the pieces
 * vector keeping its input order, since Shelve sorts only an index list.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace tools {

namespace {

// Two pixels leave room for both neighbours' one-pixel extrusion without the borders overlapping.
constexpr int kGap = 2;  // pixels between pieces, so filtering never reaches a neighbour

// Repeats a piece's outer pixels one pixel outward: a picture stretched over the
// screen then samples its own edge there, not the blank gap (no seam where
// stretched pieces meet).
void Extrude(Raster& atlas, Raster const& p, int x0, int y0) {
    int const w = p.width(), h = p.height();
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            // Only the one-pixel ring around the picture is written; the inside came from Paste.
            if (x >= 0 && x < w && y >= 0 && y < h) continue;
            int const ax = x0 + x, ay = y0 + y;
            // Ring pixels outside the atlas, as for a piece at x 0 or y 0, are dropped.
            if (ax < 0 || ay < 0 || ax >= atlas.width() || ay >= atlas.height()) continue;
            // Clamping takes the nearest edge pixel, e.g. ring pixel (-1, -1) copies the picture's
            // corner (0, 0).
            atlas.Set(ax, ay, p.At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
        }
}

struct Piece {
    Raster const* picture;
    int x = 0, y = 0;
};

// Shelf packing, tallest first; false when the pieces need more than maxHeight.
bool Shelve(std::vector<Piece>& pieces, int width, int& usedHeight) {
    std::vector<std::size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices leaves the pieces in input order; stable_sort keeps equal heights in that
    // order too.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pieces[a].picture->height() > pieces[b].picture->height();
    });
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        Raster const& p = *pieces[i].picture;
        if (p.width() > width) return false;
        // A piece that overflows starts a new shelf below the current one's tallest piece plus the
        // gap. With width 256 and pieces 200 and 100 wide, the second goes to x 0, y first height
        // + 2.
        if (x + p.width() > width) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        pieces[i].x = x;
        pieces[i].y = y;
        x += p.width() + kGap;
        shelf = std::max(shelf, p.height());
    }
    // The gap after the last shelf is not counted.
    usedHeight = y + shelf;
    return true;
}

int PowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

bool PackAtlas(std::vector<Raster> const& regions, std::vector<GlyphFontSpec> const& fonts, SviFile& out) {
    // Glyph cells first become pictures of their own.
    std::vector<std::vector<Raster>> glyphCells(fonts.size());
    std::vector<std::u32string> glyphCodes(fonts.size());
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        GlyphFontSpec const& spec = fonts[f];
        std::unique_ptr<FontFace> face = FontFace::Open(spec.fontPath, spec.faceIndex);
        if (!face) return false;
        face->SetPixelSize(spec.pixelSize);
        // Centres the ascender-to-descender span in the cell: cellHeight 20, ascender 13,
        // descender -4 gives (20 - 17) / 2 + 13 = 14.
        int const baseline = (spec.cellHeight - (face->Ascender() - face->Descender())) / 2 + face->Ascender();
        GlyphImage g;
        for (char32_t code : spec.codes) {
            // A space is kept even without a glyph, so it still gets a blank cell of its advance.
            if (code != U' ' && !face->HasGlyph(code)) continue;
            if (!face->Render(code, g)) continue;
            // The width is at least one pixel, so a zero advance still yields a cell.
            Raster cell(spec.padLeft + std::max(1, g.advance) + spec.padRight, spec.cellHeight,
                        Rgba{255, 255, 255, 0});
            cell.Coverage(spec.padLeft + g.left, baseline - g.top, g.width, g.height, g.alpha.data(), g.width,
                          Rgba{255, 255, 255, 255});
            glyphCells[f].push_back(std::move(cell));
            glyphCodes[f] += code;
        }
    }

    std::vector<Piece> pieces;
    for (Raster const& r : regions) pieces.push_back({&r});
    for (auto const& cells : glyphCells)
        for (Raster const& c : cells) pieces.push_back({&c});

    long area = 0;
    // Each piece's area counts its gap, so the first width guess is never too small by area.
    for (Piece const& p : pieces) area += long(p.picture->width() + kGap) * (p.picture->height() + kGap);
    int width = 256;
    while (long(width) * width < area) width *= 2;
    int height = 0;
    // Widths double from the first guess until the shelves fit within a square. Past 4096 the
    // packing fails.
    for (;; width *= 2) {
        if (width > 4096) return false;
        if (Shelve(pieces, width, height) && height <= width) break;
    }
    // The height is rounded up to a power of two, never above the width.
    height = PowerOfTwo(std::max(height, 1));

    Raster atlas(width, height, Rgba{255, 255, 255, 0});
    for (Piece const& p : pieces) {
        atlas.Paste(*p.picture, p.x, p.y);
        Extrude(atlas, *p.picture, p.x, p.y);
    }

    out = SviFile();
    out.format = 1;
    out.width = std::uint16_t(width);
    out.height = std::uint16_t(height);
    auto rect = [](Piece const& p) {
        return SviRect{std::uint16_t(p.x), std::uint16_t(p.y), std::uint16_t(p.picture->width()),
                       std::uint16_t(p.picture->height())};
    };
    std::size_t next = 0;
    // The first regions.size() pieces are the regions, and glyph cells follow font by font.
    for (; next < regions.size(); ++next) out.regions.push_back(rect(pieces[next]));
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        SviFont font;
        for (std::size_t g = 0; g < glyphCells[f].size(); ++g, ++next) {
            // glyphCodes[f][g] pairs with the g-th cell because both were appended together.
            font.codes.push_back(std::uint16_t(glyphCodes[f][g]));
            font.glyphs.push_back(rect(pieces[next]));
        }
        out.fonts.push_back(std::move(font));
    }
    out.payload = atlas.pixels();
    return true;
}

}  // namespace tools
