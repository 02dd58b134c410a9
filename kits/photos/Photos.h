#pragma once
// The photo album: PNG files under the user's pictures folder, and JPEG
// bytes for sharing. Pictures are opaque (alpha is dropped).

#include <cstddef>
#include <string>
#include <vector>

namespace kits {

// RGBA, 8 bits a channel, rows from top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// $XDG_PICTURES_DIR (or the user-dirs entry, or ~/Pictures) + "/Velmira".
std::string AlbumFolder();

// Writes the picture as a new PNG file in the album under a name no other photo
// has; a half-written file never appears there. False when nothing was saved.
bool SaveToAlbum(RgbaImage const& image, std::string* savedPath = nullptr);

bool EncodePNG(RgbaImage const& image, std::vector<unsigned char>& out);
// quality 0 to 100
bool EncodeJPEG(RgbaImage const& image, int quality, std::vector<unsigned char>& out);
// The largest picture decoded, a side: 4096 x 4096 already takes 64 MB as RGBA.
constexpr int kMaxDecodedSide = 4096;
// The picture's size from its JPEG header alone, nothing decoded; false when
// the bytes start no JPEG picture.
bool ReadJPEGSize(unsigned char const* bytes, std::size_t size, int& width, int& height);
// False for bytes that are not a whole JPEG picture, or one larger than
// kMaxDecodedSide a side, which is refused before any pixel is decoded (out
// is left alone).
bool DecodeJPEG(unsigned char const* bytes, std::size_t size, RgbaImage& out);

}  // namespace kits
