// The ".svi" readers on files made by the image writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine.h"
#include "FileRoots.h"
#include "Image.h"
#include "Image2D.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "SVFile.h"
#include "SviWriter.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::Image;
using SelvaEngine::Image2D;
using SelvaEngine::ImageFont;
using testing_support::FileRoots;
using tools::SviFile;
using tools::SviFont;

// Fills n bytes with seed, seed + 7, seed + 14 and so on, kept to their low eight bits, so each
// format's payload is distinct; for seed 3, index 37 gives 3 + 259, which wraps to 6.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// The payload depends on the format: w * h * 4 bytes when SviRawFormat holds (64 for 4x4), 40
// bytes when SviSizedFormat holds, applied second, and none when neither holds.
SviFile Atlas(std::uint8_t format, std::uint16_t w, std::uint16_t h) {
    SviFile f;
    f.format = format;
    f.width = w;
    f.height = h;
    f.regions = {{0, 0, 4, 4}, {64, 32, 16, 8}};
    std::size_t const raw = std::size_t(w) * h * 4;
    if (tools::SviRawFormat(format)) f.payload = Bytes(raw, format);
    if (tools::SviSizedFormat(format)) f.payload = Bytes(40, format);
    SviFont first;
    first.codes = {'A', 'B'};
    first.glyphs = {{0, 0, 10, 24}, {10, 0, 12, 24}};
    SviFont second;
    second.codes = {' ', '1', '2'};
    second.glyphs = {{0, 64, 11, 16}, {16, 64, 8, 16}, {32, 64, 8, 16}};
    f.fonts = {first, second};
    return f;
}

// Put writes a.svi under the bundle root, and TearDown requires every slot of SVFile::file to be
// null, so a reader that returns without closing its handle, on success or failure, fails the
// test.
class ImageFile : public ::testing::Test {
protected:
    void TearDown() override {
        for (unsigned int i = 0; SVFile::file && i < SVFile::file->length; ++i) {
            EXPECT_EQ(SVFile::file->elements[i], nullptr) << "file handle " << i << " left open";
        }
    }
    void Put(std::string const& bytes) { FileRoots::Put(roots.BundlePath("a.svi"), bytes); }
    void Put(SviFile const& file) { Put(tools::EncodeSvi(file)); }

    FileRoots roots;
    Engine engine;
};

// Each code must decode to its type and mipmap flag, keep the atlas size and hold Atlas's payload
// byte for byte; type 0 rows expect a null data pointer, and ImageRelease must null the caller's
// pointer.
TEST_F(ImageFile, EveryFormatCodeDecodes) {
    struct Case {
        std::uint8_t format;
        int type;
        bool mipmaps;
    } const cases[] = {
        {1, 3, false},  {3, 3, true},   {129, 6, false}, {13, 4, false}, {15, 4, true},  {16, 5, false},
        {18, 5, true},  {17, 7, false}, {19, 7, true},   {32, 8, false}, {34, 8, true},  {33, 9, false},
        {35, 9, true},  {36, 10, false}, {38, 10, true}, {0, 0, false},  {7, 0, true},   {2, 0, true},
    };
    for (Case const& c : cases) {
        // Format 129 is given height 24 instead of 4; the height check reads file.height, so it
        // holds for either.
        SviFile const file = Atlas(c.format, 4, c.format == 129 ? 24 : 4);
        Put(file);
        Image* image = nullptr;
        ASSERT_EQ(SelvaEngine::ImageCreateFromFile(&engine, "a.svi", &image), 1) << int(c.format);
        EXPECT_EQ(image->type, c.type) << int(c.format);
        EXPECT_EQ(image->mipmaps, c.mipmaps ? 1 : 0) << int(c.format);
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(image->height, file.height);
        ASSERT_EQ(image->dataSize, file.payload.size()) << int(c.format);
        if (c.type) {
            EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + image->dataSize), file.payload);
        } else {
            EXPECT_EQ(image->data, nullptr);
        }
        SelvaEngine::ImageRelease(&image);
        EXPECT_EQ(image, nullptr);
    }
}

// Region 1 is {64, 32, 16, 8} in a 256x128 atlas, so its texture corners are 64/256 = 0.25, 32/128
// = 0.25, 80/256 = 0.3125 and 40/128 = 0.3125, while the positions span the region's own 16x8
// pixels from the origin.
TEST_F(ImageFile, RegionsBecomeQuadsOfTheirRectangle) {
    Put(Atlas(1, 256, 128));
    Image2D image;
    ASSERT_EQ(SelvaEngine::ImageCreateRegionFromFile(&engine, "a.svi", 1, &image), 1);
    EXPECT_EQ(image.atlasWidth, 256);
    EXPECT_EQ(image.atlasHeight, 128);
    EXPECT_EQ(image.regionX, 64);
    EXPECT_EQ(image.regionY, 32);
    EXPECT_EQ(image.regionWidth, 16);
    EXPECT_EQ(image.regionHeight, 8);
    ASSERT_NE(image.quad, nullptr);
    EXPECT_EQ(image.quad->flags, 0x13);
    float const uv[8] = {0.25f, 0.25f, 0.3125f, 0.25f, 0.3125f, 0.3125f, 0.25f, 0.3125f};
    float const positions[12] = {0, 0, 0, 16, 0, 0, 16, 8, 0, 0, 8, 0};
    unsigned short const indices[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.quad->texCoords[i], uv[i]) << i;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(image.quad->positions[i], positions[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image.quad->indices[i], indices[i]) << i;
    SelvaEngine::MeshRelease(&engine, &image.quad);

    Image2D missing;
    // Only regions 0 and 1 exist, so index 2 returns -1 and leaves quad null; a missing file also
    // gives -1, and a null engine gives -4.
    EXPECT_EQ(SelvaEngine::ImageCreateRegionFromFile(&engine, "a.svi", 2, &missing), -1);
    EXPECT_EQ(missing.quad, nullptr);
    EXPECT_EQ(SelvaEngine::ImageCreateRegionFromFile(&engine, "none.svi", 0, &missing), -1);
    EXPECT_EQ(SelvaEngine::ImageCreateRegionFromFile(nullptr, "a.svi", 0, &missing), -4);
}

// The second font sits after the payload, so finding it shows that the reader skips each format's
// payload by its true length; in a 64-wide atlas, glyph 1 at x 16 starts at u = 16/64 = 0.25.
TEST_F(ImageFile, FontsAreFoundAfterEveryKindOfPayload) {
    for (std::uint8_t format : {1, 3, 129, 34, 0}) {
        SCOPED_TRACE(int(format));
        Put(Atlas(format, 64, format == 129 ? 96 : 128));
        ImageFont* font = nullptr;
        ASSERT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 1, &font), 1);
        ASSERT_EQ(font->glyphCount, 3);
        EXPECT_EQ(font->glyphCodes[0], ' ');
        EXPECT_EQ(font->glyphCodes[2], '2');
        EXPECT_EQ(font->spacing, 0);
        EXPECT_EQ(font->texture, 0);
        SelvaEngine::Mesh const& space = *font->glyphs[0];
        EXPECT_EQ(space.positions[3], 11.0f);  // width at the second vertex
        // positions[10] is the y of the fourth vertex, the glyph height of 16.
        EXPECT_EQ(space.positions[10], 16.0f);
        EXPECT_EQ(font->glyphs[1]->texCoords[0], 0.25f);
        SelvaEngine::ImageFontRelease(&engine, &font);
        EXPECT_EQ(font, nullptr);

        ASSERT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 0, &font), 1);
        EXPECT_EQ(font->glyphCount, 2);
        EXPECT_EQ(font->glyphs[1]->positions[3], 12.0f);
        SelvaEngine::ImageFontRelease(&engine, &font);
    }
}

TEST_F(ImageFile, FontIndexBeyondTheFileIsAReadError) {
    Put(Atlas(1, 4, 4));
    // Whatever the caller held is left alone: only what the reader made is released.
    ImageFont keep;
    ImageFont* font = &keep;
    testing::internal::CaptureStdout();
    // Index 2 is past the two fonts: the reader prints the reading error and sets the out pointer
    // to null.
    EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 2, &font), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Reading Image a.svi\n");
    EXPECT_EQ(font, nullptr);

    // A seven-byte file that is no image and a missing file both return -1 but print nothing,
    // unlike the font index error; a null name returns -4.
    Put("SVimagX");
    testing::internal::CaptureStdout();
    EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 0, &font), -1);
    EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "none.svi", 0, &font), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, nullptr, 0, &font), -4);
}

// Each file claims more payload than it holds: 65535 * 65535 * 4 bytes is about 17.2 GB against
// the 64 written, and the sized case claims 0xFFFFFFFF bytes with none after them.
TEST_F(ImageFile, SizesBeyondTheFileAreRefusedBeforeAllocating) {
    struct Case {
        char const* what;
        SviFile file;
    };
    std::vector<Case> cases;
    SviFile huge = Atlas(1, 4, 4);
    huge.width = huge.height = 65535;  // with a payload for 4 x 4
    cases.push_back({"raw payload of 17 GB", huge});
    SviFile sized = Atlas(34, 64, 64);
    sized.payload.clear();
    cases.push_back({"empty sized payload", sized});
    for (Case const& c : cases) {
        std::string bytes = tools::EncodeSvi(c.file);
        if (std::string(c.what) == "empty sized payload") {
            // A byte count of 4 GB in front of nothing.
            std::size_t const at = 15 + 8 * c.file.regions.size();
            bytes.replace(at, 4, "\xFF\xFF\xFF\xFF");
        }
        Put(bytes);
        Image* image = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(SelvaEngine::ImageCreateFromFile(&engine, "a.svi", &image), -1) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Reading Image a.svi\n") << c.what;
        EXPECT_EQ(image, nullptr);
        ImageFont* font = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 0, &font), -1) << c.what;
        testing::internal::GetCapturedStdout();
    }
}

// The image reader needs the header, the regions and the whole payload: 64 raw bytes for format 3,
// or a 4-byte count plus 40 bytes for format 35. The region reader needs only the first 31 bytes.
TEST_F(ImageFile, TruncatedFilesFailInEveryReader) {
    for (std::uint8_t format : {3, 35}) {
        SviFile const file = Atlas(format, 4, 4);
        std::string const bytes = tools::EncodeSvi(file);
        std::size_t const regionEnd = 15 + 8 * file.regions.size();
        std::size_t const payloadEnd = regionEnd + (format == 3 ? 64 : 44);
        testing::internal::CaptureStdout();
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE(length);
            Put(bytes.substr(0, length));
            Image* image = nullptr;
            EXPECT_EQ(SelvaEngine::ImageCreateFromFile(&engine, "a.svi", &image), length < payloadEnd ? -1 : 1);
            SelvaEngine::ImageRelease(&image);
            Image2D region;
            EXPECT_EQ(SelvaEngine::ImageCreateRegionFromFile(&engine, "a.svi", 1, &region),
                      length < regionEnd ? -1 : 1);
            SelvaEngine::MeshRelease(&engine, &region.quad);
            // The last font needs every byte of the file.
            ImageFont* font = nullptr;
            EXPECT_EQ(SelvaEngine::ImageCreateFontFromFile(&engine, "a.svi", 1, &font), -1);
            EXPECT_EQ(font, nullptr);
        }
        testing::internal::GetCapturedStdout();
    }
}

// Each chain lists the sizes expected as w and h halve toward 1x1. Type 4 at 256x256 gives 16384,
// a quarter of the pixel count, and each halving divides by four until the size stays at 32 from
// 8x8 down; type 3 gives 0 at every level.
TEST(CompressedLevelSize, FollowsTheBlockRulesOfEachFormat) {
    struct Case {
        int type;
        unsigned int w, h;
        std::vector<unsigned int> chain;  // level sizes from w x h down to 1 x 1
    } const cases[] = {
        {4, 256, 256, {16384, 4096, 1024, 256, 64, 32, 32, 32, 32}},
        {5, 16, 16, {128, 32, 32, 32, 32}},
        {7, 8, 8, {64, 16, 16, 16}},
        {8, 64, 64, {2048, 512, 128, 32, 8, 8, 8}},
        {9, 8, 4, {32, 16, 16, 16}},
        {10, 4, 4, {16, 16, 16}},
        {3, 4, 4, {0, 0, 0}},
    };
    for (auto const& c : cases) {
        unsigned int w = c.w, h = c.h;
        for (unsigned int size : c.chain) {
            EXPECT_EQ(SelvaEngine::CompressedLevelSize(c.type, w, h), size) << c.type << " " << w << "x" << h;
            w = std::max(w / 2, 1u);
            h = std::max(h / 2, 1u);
        }
    }
}

}  // namespace
