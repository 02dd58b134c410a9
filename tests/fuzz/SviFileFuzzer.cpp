// The ".svi" readers on arbitrary files. The first byte chooses: bit 0 the
// rest is the file as it is, else it changes a file of one of the format
// codes (bits 1-4) made by the writer; the second byte picks the region and
// font asked for. Every reader runs on each file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine.h"
#include "FuzzFiles.h"
#include "Image.h"
#include "Image2D.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "SviWriter.h"

namespace {

SelvaEngine::Engine* gEngine = nullptr;

std::string Template(int pick) {
    static std::uint8_t const kFormats[16] = {1, 3, 129, 13, 15, 16, 18, 17, 19, 32, 34, 33, 35, 36, 38, 0};
    tools::SviFile file;
    file.format = kFormats[pick & 15];
    file.width = 4;
    file.height = file.format == 129 ? 24 : 4;
    file.regions = {{0, 0, 2, 2}, {2, 2, 2, 2}};
    if (tools::SviRawFormat(file.format)) file.payload.assign(std::size_t(file.width) * file.height * 4, 0x7F);
    if (tools::SviSizedFormat(file.format)) file.payload.assign(24, 0x33);
    file.fonts.resize(2);
    file.fonts[0].codes = {'a', 'b'};
    file.fonts[0].glyphs = {{0, 0, 1, 2}, {1, 0, 2, 2}};
    file.fonts[1].codes = {' '};
    file.fonts[1].glyphs = {{0, 2, 3, 2}};
    return tools::EncodeSvi(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::InstallFileRoots();
    gEngine = new SelvaEngine::Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    std::string const file = fuzz_support::FileFromInput(data[0] & 1, Template(data[0] >> 1), data + 2, size - 2);
    fuzz_support::PutBundleFile("f.svi", file.data(), file.size());
    unsigned short const index = data[1] & 3;

    SelvaEngine::Image* image = nullptr;
    if (SelvaEngine::ImageCreateFromFile(gEngine, "f.svi", &image) == 1) SelvaEngine::ImageRelease(&image);
    SelvaEngine::Image2D region;
    if (SelvaEngine::ImageCreateRegionFromFile(gEngine, "f.svi", index, &region) == 1) {
        SelvaEngine::MeshRelease(gEngine, &region.quad);
    }
    SelvaEngine::ImageFont* font = nullptr;
    if (SelvaEngine::ImageCreateFontFromFile(gEngine, "f.svi", index, &font) == 1) {
        SelvaEngine::ImageFontRelease(gEngine, &font);
    }
    return 0;
}
