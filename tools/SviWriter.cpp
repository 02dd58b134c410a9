/*
 * Serialises an SviFile to bytes and writes them to a path. EncodeSvi lays out the magic with its
 * NUL, then the format, width, height and region table. Next comes a payload whose framing depends
 * on the format code, and then, unless fontSection is false, the font table. Counts and sizes are
 * narrowed to 16 or 32 bits as they are written.
 */
#include "SviWriter.h"

#include "ByteWriter.h"

namespace tools {

bool SviSizedFormat(std::uint8_t format) {
    switch (format) {
        // Only these codes put a 32-bit byte count before their payload.
        case 13: case 15: case 16: case 17: case 18: case 19:
        case 32: case 33: case 34: case 35: case 36: case 38:
            return true;
        default:
            return false;
    }
}

bool SviRawFormat(std::uint8_t format) { return format == 1 || format == 3 || format == 129; }

namespace {
void WriteRect(ByteWriter& out, SviRect const& r) {
    out.U16(r.x);
    out.U16(r.y);
    out.U16(r.w);
    out.U16(r.h);
}
}  // namespace

std::string EncodeSvi(SviFile const& file) {
    ByteWriter out;
    out.Raw("SVimage", 8);  // with its NUL
    out.U8(file.format);
    out.U16(file.width);
    out.U16(file.height);
    out.U16(static_cast<std::uint16_t>(file.regions.size()));
    for (SviRect const& r : file.regions) WriteRect(out, r);
    // A code that is in neither list writes no count and no payload, so the region table is
    // followed directly by the font section.
    if (SviSizedFormat(file.format)) out.U32(static_cast<std::uint32_t>(file.payload.size()));
    if (SviSizedFormat(file.format) || SviRawFormat(file.format)) out.Raw(file.payload.data(), file.payload.size());
    if (!file.fontSection) return out.bytes();
    out.U16(static_cast<std::uint16_t>(file.fonts.size()));
    for (SviFont const& font : file.fonts) {
        out.U16(static_cast<std::uint16_t>(font.codes.size()));
        for (std::uint16_t c : font.codes) out.U16(c);
        for (std::size_t i = 0; i < font.codes.size(); ++i) {
            // A code without a matching glyph gets an all-zero rectangle, and surplus glyphs are
            // dropped. The glyph table therefore always has exactly one rectangle per code.
            WriteRect(out, i < font.glyphs.size() ? font.glyphs[i] : SviRect());
        }
    }
    return out.bytes();
}

bool WriteSvi(std::string const& path, SviFile const& file) { return WriteBytes(path, EncodeSvi(file)); }

}  // namespace tools
