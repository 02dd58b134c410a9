/*
 * Checks the photo helpers end to end: SaveToAlbum writes PNG files into a subfolder of the folder
 * named by XDG_PICTURES_DIR, and the encoders and JPEG reader are checked against decoders from
 * the test support code. Every picture comes from Pattern, whose pixels follow from their
 * position, so decoded values can be predicted exactly or within JPEG's loss. The failure cases
 * check that each function returns false and leaves its output image as it was, using a width of 7
 * as the marker.
 */
#include "photos/Photos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageDecode.h"
#include "TempDir.h"

namespace {

using testing_support::DecodedImage;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Fills a w by h RGBA buffer row by row, four bytes per pixel: red is x*10 and green y*20, both
// wrapping modulo 256 once x passes 25 or y passes 12, and blue is fixed at 77; pixel (6, 4) gets
// red 60 and green 80.
kits::RgbaImage Pattern(int w, int h) {
    kits::RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 10);
            p[1] = static_cast<unsigned char>(y * 20);
            p[2] = 77;
            p[3] = 10;  // alpha is dropped: pictures are opaque
        }
    }
    return image;
}

TEST(Photos, AlbumPhotosDecodeToTheSavedPixelsUnderNewNames) {
    TempDir dir;
    // Points the pictures folder at the temporary directory for this test, so the album is created
    // somewhere that is removed afterwards.
    ScopedEnv pictures("XDG_PICTURES_DIR", dir.path());
    kits::RgbaImage const image = Pattern(7, 5);
    std::string first;
    std::string second;
    ASSERT_TRUE(kits::SaveToAlbum(image, &first));
    ASSERT_TRUE(kits::SaveToAlbum(image, &second));
    // Two saves of the same image must get distinct file names, so the second does not overwrite
    // the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(dir.path()) / "Velmira");

    DecodedImage decoded;
    ASSERT_TRUE(testing_support::DecodePngFile(first, decoded));
    ASSERT_EQ(decoded.width, 7);
    ASSERT_EQ(decoded.height, 5);
    // Expected values pack red, green, blue and alpha from the high byte down: pixel (0, 0) is 0,
    // 0, 77 (0x4D) with alpha 255 instead of Pattern's 10, and pixel (6, 4) is 60 (0x3C), 80
    // (0x50), 77.
    EXPECT_EQ(decoded.At(0, 0), 0x00004DFFu);
    EXPECT_EQ(decoded.At(6, 4), 0x3C504DFFu);
    // Nothing but the two photos is left in the folder.
    int files = 0;
    // Counting every entry in the album folder also catches any temporary file a save might leave
    // behind.
    for (auto const& entry : std::filesystem::directory_iterator(std::filesystem::path(first).parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(Photos, AnAlbumThatCannotBeWrittenReportsFailure) {
    TempDir dir;
    std::string const blocker = dir.path() + "/file";
    // A regular file stands where the pictures folder should be, so no album folder can be created
    // beneath it.
    std::ofstream(blocker) << "not a folder";
    ScopedEnv pictures("XDG_PICTURES_DIR", blocker);
    EXPECT_FALSE(kits::SaveToAlbum(Pattern(2, 2)));
}

TEST(Photos, EncodersRefuseAnEmptyPicture) {
    std::vector<unsigned char> out;
    EXPECT_FALSE(kits::EncodePNG(kits::RgbaImage{}, out));
    EXPECT_FALSE(kits::EncodeJPEG(kits::RgbaImage{}, 50, out));
}

// Neither 33 nor 17 is a multiple of 8, JPEG's block size, so the encoded size must come through
// with partial blocks at the right and bottom edges.
TEST(Photos, JpegBytesDecodeToThePictureSize) {
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kits::EncodeJPEG(Pattern(33, 17), 50, bytes));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(testing_support::DecodeJpeg(bytes, w, h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);
}

TEST(Photos, JpegDecodesBackToOpaquePixelsAndRefusesBrokenBytes) {
    kits::RgbaImage const original = Pattern(24, 12);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kits::EncodeJPEG(original, 95, bytes));
    kits::RgbaImage decoded;
    ASSERT_TRUE(kits::DecodeJPEG(bytes.data(), bytes.size(), decoded));
    ASSERT_EQ(decoded.width, 24);
    ASSERT_EQ(decoded.height, 12);
    for (std::size_t i = 0; i < decoded.pixels.size(); i += 4) {
        // At quality 95 each colour channel may drift by at most 12 from the original, and alpha
        // always reads back as 255 because JPEG stores none.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(decoded.pixels[i + c], original.pixels[i + c], 12) << i;
        EXPECT_EQ(decoded.pixels[i + 3], 255);
    }
    // A larger picture cut inside its scan data.
    std::vector<unsigned char> large;
    ASSERT_TRUE(kits::EncodeJPEG(Pattern(200, 150), 90, large));
    std::vector<unsigned char> const garbage(100, 0x42);
    struct Case {
        unsigned char const* data;
        std::size_t size;
    };
    // The inputs are half the small file, four fifths of the large one, only 3 bytes, 100 bytes of
    // 0x42, and a null pointer with size 0.
    for (Case c : {Case{bytes.data(), bytes.size() / 2}, Case{large.data(), large.size() * 4 / 5}, Case{bytes.data(), 3}, Case{garbage.data(), garbage.size()},
                   Case{nullptr, 0}}) {
        kits::RgbaImage out;
        out.width = 7;
        EXPECT_FALSE(kits::DecodeJPEG(c.data, c.size, out)) << c.size;
        EXPECT_EQ(out.width, 7);  // left alone
    }
}

// Pictures are decoded up to 4096 a side. The size comes from the header
// alone, so a larger picture is refused before any of its pixels is decoded.
TEST(Photos, JpegSizeComesFromTheHeaderAndBoundsTheDecode) {
    struct Case {
        int width, height;
        bool decoded;
    } const cases[] = {{4096, 2, true}, {4097, 2, false}, {2, 4097, false}, {33, 17, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(kits::EncodeJPEG(Pattern(c.width, c.height), 50, bytes));
        int width = 0;
        int height = 0;
        ASSERT_TRUE(kits::ReadJPEGSize(bytes.data(), bytes.size(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        kits::RgbaImage out;
        out.width = 7;
        EXPECT_EQ(kits::DecodeJPEG(bytes.data(), bytes.size(), out), c.decoded);
        EXPECT_EQ(out.width, c.decoded ? c.width : 7);

        // Cut right after the scan header, no pixel data left: the size is still read.
        std::size_t scan = 2;
        // Walks JPEG segments from just after the two-byte start marker: each is a 2-byte marker
        // plus a big-endian length that counts its own two bytes, so the next marker sits 2 +
        // length further on, until the FF DA start-of-scan marker.
        while (scan + 4 <= bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
            scan += 2 + (std::size_t(bytes[scan + 2]) << 8 | bytes[scan + 3]);
        ASSERT_LT(scan + 4, bytes.size());
        // headerEnd is the first byte after the scan header, so the cut keeps every header but no
        // coded pixel data.
        std::size_t const headerEnd = scan + 2 + (std::size_t(bytes[scan + 2]) << 8 | bytes[scan + 3]);
        width = height = 0;
        EXPECT_TRUE(kits::ReadJPEGSize(bytes.data(), headerEnd, width, height));
        EXPECT_EQ(width, c.width);
        // The header-only prefix must fail to decode even though its size read succeeded.
        EXPECT_FALSE(kits::DecodeJPEG(bytes.data(), headerEnd, out));
    }
    std::vector<unsigned char> const garbage(100, 0x42);
    int width = 5;
    int height = 5;
    EXPECT_FALSE(kits::ReadJPEGSize(garbage.data(), garbage.size(), width, height));
    EXPECT_FALSE(kits::ReadJPEGSize(nullptr, 0, width, height));
    // A failed size read leaves the caller's width as it was.
    EXPECT_EQ(width, 5);
}

}  // namespace
