/*
 * Writes the start-up fixture: three RGBA atlases with two files each, an English text file and
 * the sound data. WriteStartUpData creates the textures and sound folders, then writes atlases,
 * texts and sound in that order, stopping at the first failure. Atlas builds each picture in
 * memory from RegionColour and a shared 16-column grid of 16-pixel cells. A test can therefore
 * read back one pixel and tell which region of which atlas it came from.
 */
#include "StartUpData.h"

#include <filesystem>
#include <vector>

#include "GameSoundData.h"
#include "LangFileWriter.h"
#include "SviWriter.h"

namespace tools {

// Every region of the fixture differs, so a picture read back tells which
// region was drawn where.
void RegionColour(int atlas, int i, unsigned char* rgba) {
    // Red rises and blue falls with i, and green steps with the atlas, so regions differ within an
    // atlas and across atlases. For example, atlas 1, region 3 is (46, 80, 241, 255).
    rgba[0] = static_cast<unsigned char>(40 + 2 * i);
    rgba[1] = static_cast<unsigned char>(60 * atlas + 20);
    rgba[2] = static_cast<unsigned char>(250 - 3 * i);
    rgba[3] = 255;
}

namespace {

// An RGBA atlas cut into `regions` square cells of their own colours, and one
// font (twice) of white printable ASCII characters when asked.
SviFile Atlas(int atlas, int regions, bool withFont) {
    int const cell = 16;
    int const columns = 16;
    // The font adds 95 cells, one for each code from 32 to 126, placed after the regions.
    int const cells = regions + (withFont ? 95 : 0);
    SviFile file;
    file.format = 1;
    file.width = static_cast<std::uint16_t>(cell * columns);
    // Rounds the cell count up to whole rows of 16. With 72 regions plus 95 glyphs there are 167
    // cells, giving 11 rows and a 256 by 176 picture.
    file.height = static_cast<std::uint16_t>(cell * ((cells + columns - 1) / columns));
    file.payload.resize(static_cast<std::size_t>(file.width) * file.height * 4);
    for (int y = 0; y < file.height; ++y) {
        for (int x = 0; x < file.width; ++x) {
            // n is the cell this pixel falls in, counted row by row. Cells past the regions,
            // meaning the glyph cells and any unused tail of the last row, are painted opaque
            // white.
            int const n = y / cell * columns + x / cell;
            unsigned char* p = &file.payload[(static_cast<std::size_t>(y) * file.width + x) * 4];
            if (n < regions) {
                RegionColour(atlas, n, p);
            } else {
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    auto rect = [&](int n) {
        // Cell n sits at column n mod 16 and row n / 16, so cell 20 is at pixel (64, 16).
        return SviRect{static_cast<std::uint16_t>(n % columns * cell), static_cast<std::uint16_t>(n / columns * cell),
                       static_cast<std::uint16_t>(cell), static_cast<std::uint16_t>(cell)};
    };
    for (int i = 0; i < regions; ++i) file.regions.push_back(rect(i));
    if (withFont) {
        SviFont font;
        for (int c = 32; c < 127; ++c) {
            font.codes.push_back(static_cast<std::uint16_t>(c));
            // The glyph for code c takes cell regions + c - 32, one of the white cells painted
            // above.
            font.glyphs.push_back(rect(regions + c - 32));
        }
        // Both fonts are identical copies.
        file.fonts = {font, font};
    }
    return file;
}

bool WriteAtlases(std::string const& textures) {
    struct Entry {
        char const* name;
        SviFile file;
    };
    // font_en has no regions, so its glyph cells start at cell 0 and its colour index 2 is never
    // used by RegionColour.
    Entry const atlases[] = {
        {"ingame", Atlas(0, 72, true)},
        {"mainmenu", Atlas(1, 40, false)},
        {"font_en", Atlas(2, 0, true)},
    };
    for (Entry const& a : atlases) {
        // The same picture is written under both names, one for each screen size.
        for (char const* suffix : {".svi", "_x2.svi"}) {
            if (!WriteSvi(textures + "/tex_2d_" + a.name + suffix, a.file)) return false;
        }
    }
    return true;
}

}  // namespace

bool WriteStartUpData(std::string const& folder) {
    std::error_code error;
    std::string const textures = folder + "/data/textures";
    std::string const sound = folder + "/sound";
    // These error_code overloads report failure through error instead of throwing.
    std::filesystem::create_directories(textures, error);
    std::filesystem::create_directories(sound, error);
    if (error) return false;
    // Each of the 219 texts is "Text" followed by its index, except index 69, which becomes
    // "Loading".
    std::vector<std::string> texts(219);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "Text " + std::to_string(i);
    texts[69] = "Loading";
    // The && chain stops at the first writer that fails, so the files after it are not written.
    return WriteAtlases(textures) && WriteLangFile(folder + "/gb.lang", texts) && WriteGameSoundData(sound);
}

}  // namespace tools
