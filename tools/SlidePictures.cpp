/*
 * Produces slide pictures as JPEGs. EncodeFlat drives libjpeg directly to build a single-colour
 * image in memory, and FlatJpeg returns those bytes as a vector. WriteSlidePictures draws numbered
 * car outlines, encodes them through kits::EncodeJPEG and saves them under names from
 * SlidePictureName.
 */
#include "SlidePictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "FontFace.h"
#include "Raster.h"
#include "photos/Photos.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace tools {

namespace {
// mgr must stay the first member: libjpeg hands back mgr's address as cinfo->err, and JpegFail
// casts it to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// Replaces libjpeg's default error exit, which ends the process, with a jump back to EncodeFlat's
// setjmp.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// C-style, so the error jump skips no destructor.
bool EncodeFlat(int width, int height, Rgba colour, unsigned char** bytes, unsigned long* size) {
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return false;
    // One row serves every row.
    JSAMPLE* const row = static_cast<JSAMPLE*>(std::malloc(static_cast<std::size_t>(width) * 3));
    if (!row) return false;
    for (int x = 0; x < width; ++x) {
        row[x * 3 + 0] = colour.r;
        row[x * 3 + 1] = colour.g;
        row[x * 3 + 2] = colour.b;
    }
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    // A libjpeg error lands here: the encoder and the row are released and false is returned.
    // Anything jpeg_mem_dest already allocated in *bytes is left for the caller to free.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates and grows the output buffer itself, and stores its address and size
    // through bytes and size.
    jpeg_mem_dest(&cinfo, bytes, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 50, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[1] = {row};
    while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    return true;
}
}  // namespace

std::vector<unsigned char> FlatJpeg(int width, int height, Rgba colour) {
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    bool const encoded = EncodeFlat(width, height, colour, &bytes, &size);
    std::vector<unsigned char> out;
    // Any failure yields an empty vector. bytes is freed either way, and freeing a null pointer
    // does nothing.
    if (encoded) out.assign(bytes, bytes + size);
    std::free(bytes);
    return out;
}

std::string SlidePictureName(int index) {
    char name[32];
    // One-based with two digits: index 0 gives a name ending in _01.jpg.
    std::snprintf(name, sizeof name, "Arvo_FULL_%02d.jpg", index + 1);
    return name;
}

bool WriteSlidePictures(std::string const& folder) {
    Rgba const tops[kSlidePictureCount] = {{40, 70, 140, 255}, {130, 40, 40, 255}, {40, 110, 60, 255}};
    // A font that fails to open leaves the pictures without their number label instead of failing.
    std::unique_ptr<FontFace> font = FontFace::Open(kLatinBoldFontPath);
    for (int i = 0; i < kSlidePictureCount; ++i) {
        Raster picture(960, 640);
        picture.VerticalGradient(0, 0, 960, 640, tops[i], {10, 10, 14, 255});
        // A car's side: body, cabin and two wheels.
        picture.RoundRect(230, 330, 500, 110, 30, {220, 220, 228, 255});
        picture.RoundRect(360, 260, 240, 90, 30, {190, 196, 210, 255});
        for (float cx : {340.0f, 620.0f}) picture.Ring(cx, 440, 0, 55, {24, 24, 28, 255});
        if (font) font->DrawFitted(picture, 0, 60, 960, 120, std::to_string(i + 1) + " / 3", {255, 255, 255, 255}, 96);
        kits::RgbaImage image;
        image.width = picture.width();
        image.height = picture.height();
        image.pixels = picture.pixels();
        std::vector<unsigned char> jpeg;
        // The first failed encode or write returns false, and files already written stay in place.
        if (!kits::EncodeJPEG(image, 85, jpeg)) return false;
        std::ofstream out(folder + "/" + SlidePictureName(i), std::ios::binary);
        out.write(reinterpret_cast<char const*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace tools
