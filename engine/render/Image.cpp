// The ".svi" readers: the whole picture, one region, one font.
#include "Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Image2D.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "SVFile.h"
#include "SVOut.h"

namespace SelvaEngine {

namespace {

char const kMagic[8] = {'S', 'V', 'i', 'm', 'a', 'g', 'e', '\0'};

// Closes the file on every way out of a reader.
class OpenFile {
public:
    // open_ records whether OpenRead succeeded, and the destructor closes the handle only then.
    explicit OpenFile(char const* name) { open_ = SVFile::OpenRead(name, &handle_); }
    ~OpenFile() {
        if (open_) SVFile::Close(handle_);
    }
    OpenFile(OpenFile const&) = delete;
    OpenFile& operator=(OpenFile const&) = delete;

    bool IsOpen() const { return open_; }
    bool Read(void* data, unsigned int size) {
        if (!SVFile::Read(size, data, handle_)) return false;
        // consumed_ counts the bytes read and skipped; Remaining subtracts it from the file size.
        consumed_ += size;
        return true;
    }
    bool ReadU16(unsigned short& v) { return Read(&v, 2); }
    // Like the file layer, a skip stops at the end of the file; the next read fails.
    bool Skip(unsigned long long size) {
        // Example: with 100 bytes left, Skip(300) moves 100 and still returns true, so only the
        // read after it fails.
        unsigned long long const move = std::min(size, Remaining());
        if (move && !SVFile::Skip(static_cast<unsigned int>(move), handle_)) return false;
        consumed_ += move;
        return true;
    }
    unsigned long long Remaining() const {
        // The subtraction is signed, so a count past the file size gives 0 rather than a huge
        // unsigned value.
        long long const left = static_cast<long long>(SVFile::GetFileSize(handle_)) - static_cast<long long>(consumed_);
        return left > 0 ? static_cast<unsigned long long>(left) : 0;
    }

private:
    unsigned int handle_ = 0;
    bool open_ = false;
    unsigned long long consumed_ = 0;
};

// The fields follow the 8-byte magic in this order: one format byte, then width, height and region
// count as 16-bit values in host byte order.
struct Header {
    unsigned char format = 0;
    unsigned short width = 0;
    unsigned short height = 0;
    unsigned short regions = 0;
};

bool ReadMagic(OpenFile& file) {
    char magic[8];
    return file.Read(magic, 8) && std::memcmp(magic, kMagic, 8) == 0;
}

bool ReadHeaderAfterMagic(OpenFile& file, Header& h) {
    return file.Read(&h.format, 1) && file.ReadU16(h.width) && file.ReadU16(h.height) && file.ReadU16(h.regions);
}

// A raw payload is width x height x 4 bytes with no length field in front of it.
bool RawFormat(unsigned char format) { return format == 1 || format == 3 || format == 129; }

// Image type of a format code with a byte count, 0 for codes without one.
int SizedFormatType(unsigned char format) {
    // Each pair of codes maps to one image type, and a payload of these types begins with a 4-byte
    // length.
    switch (format) {
        case 13: case 15: return 4;
        case 16: case 18: return 5;
        case 17: case 19: return 7;
        case 32: case 34: return 8;
        case 33: case 35: return 9;
        case 36: case 38: return 10;
        default: return 0;
    }
}

unsigned long long RawPayloadSize(Header const& h) {
    // Example: 256 x 128 gives 131072 bytes. The product is 64-bit, so even 65535 x 65535 x 4 does
    // not overflow.
    return static_cast<unsigned long long>(h.width) * h.height * 4u;
}

// Steps over the pixel payload exactly as ImageCreateFromFile reads it.
bool SkipPayload(OpenFile& file, Header const& h) {
    if (RawFormat(h.format)) return file.Skip(RawPayloadSize(h));
    // Unknown codes carry no payload here, which matches ReadWholeImage reading none for them.
    if (SizedFormatType(h.format) == 0) return true;
    unsigned int size = 0;
    return file.Read(&size, 4) && file.Skip(size);
}

// A quad of the rectangle (x, y, w, h) of a W x H atlas; no v flip on any pipeline.
void FillQuad(Mesh& quad, unsigned short x, unsigned short y, unsigned short w, unsigned short h, unsigned short atlasW,
              unsigned short atlasH) {
    // Example: x = 64 and w = 32 in a 256-wide atlas give u0 = 0.25 and u1 = 0.375.
    float const sx = static_cast<float>(1.0 / atlasW);
    float const sy = static_cast<float>(1.0 / atlasH);
    float const fw = w, fh = h;
    // The corners are in pixels from the origin: (0,0), (w,0), (w,h), (0,h), with z = 0.
    // ImageFontText reads the width from positions[3] and the height from positions[7].
    float const positions[12] = {0, 0, 0, fw, 0, 0, fw, fh, 0, 0, fh, 0};
    float const u0 = x * sx, u1 = (x + w) * sx, v0 = y * sy, v1 = (y + h) * sy;
    float const uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    // The two triangles 0-2-1 and 0-3-2 cover the quad.
    unsigned short const indices[6] = {0, 2, 1, 0, 3, 2};
    // The mesh needs room for 4 vertices, 6 indices and texture coordinates. The callers pass 4
    // vertices, 2 triangles and flags 0x13, which sets the 0x01, 0x02 and 0x10 bits so positions,
    // texture coordinates and indices are all allocated.
    std::memcpy(quad.positions, positions, sizeof positions);
    std::memcpy(quad.texCoords, uv, sizeof uv);
    std::memcpy(quad.indices, indices, sizeof indices);
}

int ReadWholeImage(OpenFile& file, Image& image) {
    Header h;
    if (!ReadMagic(file) || !ReadHeaderAfterMagic(file, h)) return -1;
    image.width = h.width;
    image.height = h.height;
    // The region table holds 8 bytes per region and is not needed for the whole picture.
    if (!file.Skip(8ull * h.regions)) return -1;
    if (h.format & 0x02) image.mipmaps = 1;
    unsigned long long size = 0;
    if (RawFormat(h.format)) {
        size = RawPayloadSize(h);
        // Format 129 has bit 0x80 set and gives type 6; formats 1 and 3 give type 3.
        image.type = (h.format & 0x80) ? 6 : 3;
    } else if (SizedFormatType(h.format) != 0) {
        unsigned int stored = 0;
        if (!file.Read(&stored, 4)) return -1;
        size = stored;
        image.type = SizedFormatType(h.format);
    } else {
        // An unknown code counts as success, leaving type 0 and no data.
        return 1;
    }
    // A payload larger than what the file still holds is refused before any allocation.
    if (size > file.Remaining()) return -1;
    // Allocating at least 1 byte keeps a zero-size payload apart from a failed allocation.
    image.data = new (std::nothrow) unsigned char[size ? size : 1];
    if (!image.data) return -1;
    image.dataSize = static_cast<unsigned int>(size);
    return (size == 0 || file.Read(image.data, image.dataSize)) ? 1 : -1;
}

}  // namespace

// Example: type 5 at 64 x 32 gives 16 x 8 blocks x 8 = 1024 bytes. The floor of 2 blocks makes a 4
// x 4 level 2 x 2 x 8 = 32. Type 8 at 64 x 64 gives 2048.
unsigned int CompressedLevelSize(int type, unsigned int w, unsigned int h) {
    unsigned long long const area = static_cast<unsigned long long>(w) * h;
    switch (type) {
        case 4: return std::max(w / 8, 2u) * std::max(h / 4, 2u) * 8;
        case 5: return std::max(w / 4, 2u) * std::max(h / 4, 2u) * 8;
        case 7: case 9: case 10: return static_cast<unsigned int>(std::max(area, 16ull));
        case 8: return static_cast<unsigned int>(std::max(area / 2, 8ull));
        default: return 0;
    }
}

int ImageCreateFromFile(Engine* engine, char const* fileName, Image** image) {
    if (!engine || !fileName || !image) return -4;
    Image* decoded = new (std::nothrow) Image();
    if (!decoded) return -2;
    *image = decoded;
    OpenFile file(fileName);
    if (!file.IsOpen()) {
        // A missing file is freed here without a message, unlike an unreadable one.
        delete decoded;
        *image = nullptr;
        return -1;
    }
    if (ReadWholeImage(file, *decoded) != 1) {
        SVOut("Error: Reading Image %s\n", fileName);
        ImageRelease(image);
        return -1;
    }
    return 1;
}

void ImageRelease(Image** image) {
    if (!image || !*image) return;
    delete *image;
    *image = nullptr;
}

int ImageCreateRegionFromFile(Engine* engine, char const* fileName, unsigned short index, Image2D* image) {
    if (!engine || !fileName || !image) return -4;
    OpenFile file(fileName);
    if (!file.IsOpen()) return -1;
    Header h;
    if (!ReadMagic(file) || !ReadHeaderAfterMagic(file, h)) return -1;
    image->atlasWidth = h.width;
    image->atlasHeight = h.height;
    // The atlas size is filled in even when the index then proves out of range.
    if (index >= h.regions) return -1;
    // The quad is made only after the index checks out, and it is released again if its rectangle
    // cannot be read.
    if (MeshCreate(engine, 4, 2, 0x13, &image->quad) != 1) return -2;
    unsigned short rect[4];
    // Rectangles are 8 bytes each: x, y, width and height as 16-bit values. Skipping index of them
    // reaches the one wanted.
    if (!file.Skip(8ull * index) || !file.Read(rect, sizeof rect)) {
        MeshRelease(engine, &image->quad);
        return -1;
    }
    image->regionX = rect[0];
    image->regionY = rect[1];
    image->regionWidth = rect[2];
    image->regionHeight = rect[3];
    FillQuad(*image->quad, rect[0], rect[1], rect[2], rect[3], h.width, h.height);
    return 1;
}

namespace {

// Fills `font` with the glyphs of the font that starts at the file's position.
bool ReadFont(Engine* engine, OpenFile& file, Header const& h, ImageFont& font) {
    unsigned short count = 0;
    if (!file.ReadU16(count)) return false;
    // Codes and rectangles: ten bytes a glyph.
    if (10ull * count > file.Remaining()) return false;
    // Each array has at least one element, even for an empty font. The glyph pointers start as
    // null, so ImageFontRelease can handle a partly filled array.
    font.glyphCodes = new (std::nothrow) unsigned short[count ? count : 1];
    font.glyphs = new (std::nothrow) Mesh*[count ? count : 1]();
    if (!font.glyphCodes || !font.glyphs) return false;
    // glyphCount is set before any glyph mesh exists, so a failure midway leaves null entries, and
    // MeshRelease returns on those.
    font.glyphCount = count;
    // All the codes come first as one block of 16-bit values; the rectangles follow, one per
    // glyph.
    if (count && !file.Read(font.glyphCodes, count * 2u)) return false;
    for (unsigned int g = 0; g < count; ++g) {
        if (MeshCreate(engine, 4, 2, 0x13, &font.glyphs[g]) != 1) return false;
        unsigned short rect[4];
        if (!file.Read(rect, sizeof rect)) return false;
        FillQuad(*font.glyphs[g], rect[0], rect[1], rect[2], rect[3], h.width, h.height);
    }
    return true;
}

}  // namespace

int ImageCreateFontFromFile(Engine* engine, char const* fileName, unsigned short index, ImageFont** font) {
    if (!engine || !fileName || !font) return -4;
    // Only what this call makes is ever released.
    *font = nullptr;
    OpenFile file(fileName);
    if (!file.IsOpen() || !ReadMagic(file)) return -1;
    Header h;
    unsigned short fonts = 0;
    // The walk goes in this order: magic, header, region table, pixel payload, font count, then
    // each font as a count followed by ten bytes per glyph.
    bool ok = ReadHeaderAfterMagic(file, h) && file.Skip(8ull * h.regions) && SkipPayload(file, h) &&
              file.ReadU16(fonts) && index < fonts;
    if (ok) {
        *font = new (std::nothrow) ImageFont();
        if (!*font) return -2;
    }
    for (unsigned int i = 0; ok && i < fonts; ++i) {
        if (i == index) {
            ok = ReadFont(engine, file, h, **font);
            continue;
        }
        unsigned short count = 0;
        // Each font that is not wanted is stepped over: 2 bytes per code plus 8 per rectangle.
        ok = file.ReadU16(count) && file.Skip(10ull * count);
    }
    if (!ok) {
        SVOut("Error: Reading Image %s\n", fileName);
        // When the header fails, *font is still null and the release does nothing.
        ImageFontRelease(engine, font);
        return -1;
    }
    return 1;
}

}  // namespace SelvaEngine
