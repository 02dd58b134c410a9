// The slideshow's picture decoder on arbitrary bytes. The first byte chooses:
// bit 0 the rest is the picture as it is, else it edits a small JPEG our
// encoder made. A decoded picture is whole and opaque, of the size its header
// gives and within the bound; saved as PNG it reads back pixel for pixel, and
// encoded as JPEG again it decodes to its size.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "photos/Photos.h"

namespace {

using fuzz_support::Check;

std::string Template() {
    kits::RgbaImage image;
    image.width = 24;
    image.height = 16;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.insert(image.pixels.end(), {static_cast<unsigned char>(x * 10),
                                                     static_cast<unsigned char>(y * 15), 128, 255});
    std::vector<unsigned char> jpeg;
    Check(kits::EncodeJPEG(image, 75, jpeg));
    return std::string(jpeg.begin(), jpeg.end());
}

// The picture as libpng reads the PNG back, RGBA.
bool ReadPng(std::vector<unsigned char> const& bytes, kits::RgbaImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    bool const ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Round trips are kept to small pictures, so each input stays quick.
constexpr std::size_t kMaxRoundTripPixels = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    static std::string const valid = Template();
    std::string const bytes = fuzz_support::FileFromInput(data[0] & 1, valid, data + 1, size - 1);
    auto const* const jpegBytes = reinterpret_cast<unsigned char const*>(bytes.data());
    int width = 0;
    int height = 0;
    bool const sized = kits::ReadJPEGSize(jpegBytes, bytes.size(), width, height);
    kits::RgbaImage picture;
    picture.width = -1;
    if (!kits::DecodeJPEG(jpegBytes, bytes.size(), picture)) {
        Check(picture.width == -1 && picture.pixels.empty());
        return 0;
    }
    // What is decoded has the size its header gave, within the bound.
    Check(sized && picture.width == width && picture.height == height);
    Check(picture.width > 0 && picture.height > 0);
    Check(picture.width <= kits::kMaxDecodedSide && picture.height <= kits::kMaxDecodedSide);
    std::size_t const pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    Check(picture.pixels.size() == pixels * 4);
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) Check(picture.pixels[i] == 255);
    if (pixels > kMaxRoundTripPixels) return 0;

    std::vector<unsigned char> png;
    Check(kits::EncodePNG(picture, png));
    kits::RgbaImage back;
    Check(ReadPng(png, back));
    Check(back.width == picture.width && back.height == picture.height && back.pixels == picture.pixels);

    std::vector<unsigned char> jpeg;
    Check(kits::EncodeJPEG(picture, 90, jpeg));
    kits::RgbaImage again;
    Check(kits::DecodeJPEG(jpeg.data(), jpeg.size(), again));
    Check(again.width == picture.width && again.height == picture.height);
    return 0;
}
