/*
 * Reads back images the program produced. A PNG file is decoded through libpng's simplified API
 * into top-down RGBA bytes along with its size. For JPEG bytes only the header is read, to get the
 * width and height. Both return false on failure.
 */
#pragma once
// Decoders for what the program writes: PNG files and JPEG bytes.

#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace testing_support {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // rows from the top
    // Packs the pixel as 0xRRGGBBAA; x and y must lie inside width and height.
    unsigned int At(int x, int y) const {
        unsigned char const* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
    }
};

inline bool DecodePngFile(std::string const& path, DecodedImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Uses the RGBA format set above, so the size is four bytes per pixel: a 3 x 2 image needs 24
    // bytes.
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    bool const ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

inline bool DecodeJpeg(std::vector<unsigned char> const& bytes, int& width, int& height) {
    if (bytes.empty()) return false;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // The pixels are never decoded. The width and height are written even when this check fails.
    bool const ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

}  // namespace testing_support
