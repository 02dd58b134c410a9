#pragma once
// The ".svi" image file and its readers: the whole decoded picture, one
// region of its region table as a 2D quad, and one font of its font section.

namespace SelvaEngine {

class Engine;
class Image2D;
class ImageFont;

// A decoded picture; lives only while it is uploaded.
class Image {
public:
    Image() = default;
    ~Image() { delete[] data; }
    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;

    unsigned short width = 0;
    unsigned short height = 0;  // a cube map: six times the face height
    // 1 luminance, 2 RGB, 3 RGBA, 4 PVRTC 2 bpp, 5 PVRTC 4 bpp, 6 RGBA cube map,
    // 7 ATC explicit alpha, 8 DXT1, 9 DXT3, 10 DXT5; 0 unknown format code.
    int type = 0;
    unsigned char mipmaps = 0;
    unsigned char* data = nullptr;
    unsigned int dataSize = 0;
};

// 1; -4 null engine or name; -2 no image object; -1 missing (no message) or
// unreadable ("Error: Reading Image %s"). Unknown format codes give type 0 and no data.
int ImageCreateFromFile(Engine* engine, char const* fileName, Image** image);
void ImageRelease(Image** image);
// Fills `image` with region `index`: 1; -4 null engine or name; -1 unreadable or
// no such region; -2 the quad could not be made. Silent.
int ImageCreateRegionFromFile(Engine* engine, char const* fileName, unsigned short index, Image2D* image);
// Reads font `index`: 1; -4 null engine or name; -1 missing, unreadable or no such font; -2 no font object.
int ImageCreateFontFromFile(Engine* engine, char const* fileName, unsigned short index, ImageFont** font);

// Bytes of one compressed level of an image type (4, 5, 7, 8, 9, 10); 0 for other types.
unsigned int CompressedLevelSize(int type, unsigned int width, unsigned int height);

}  // namespace SelvaEngine
