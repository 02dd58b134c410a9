// The ".svi" readers on arbitrary files. The first byte chooses: bit 0 the
// rest is the file as it is, else it edits a file of one of the format codes
// (bits 1-4) made by the writer; the second byte picks the region and font
// asked for (bits 0-1), the file spliced from (bits 2-5) and the pipeline
// (bit 6). Every reader runs on each file, and the picture goes on through
// the GL upload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GLES2/gl2.h>

#include "Engine.h"
#include "FuzzFiles.h"
#include "FuzzGL.h"
#include "Image.h"
#include "Image2D.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "SviWriter.h"
#include "Texture.h"

namespace {

SelvaEngine::Engine* gEngine = nullptr;

// Files of each format code that got through decoding to the GL upload, for the corpus report.
int gUploaded[256] = {};

void PrintUploads() {
    for (int code = 0; code < 256; ++code) {
        if (gUploaded[code]) std::printf("format %d: %d files uploaded\n", code, gUploaded[code]);
    }
}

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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::LeakCheckAtExitOnly(argc, argv);
    fuzz_support::InstallFileRoots();
    gEngine = new SelvaEngine::Engine();
    if (fuzz_support::Reporting()) std::atexit(PrintUploads);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    std::string const file =
        fuzz_support::FileFromInput(data[0] & 1, Template(data[0] >> 1), Template(data[1] >> 2), data + 2, size - 2);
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

    if (SelvaEngine::Engine* gl = fuzz_support::GLEngine(data[1] & 0x40)) {
        unsigned int name = 0;
        int const result =
            SelvaEngine::TextureCreateFromFileIntern(gl, "f.svi", nullptr, nullptr, &name, 0.0f, nullptr, false);
        // 1 uploaded, -4 uploaded with a GL error (the texture is gone then); else it never decoded.
        if ((result == 1 || result == -4) && file.size() > 8) ++gUploaded[static_cast<unsigned char>(file[8])];
        if (result == 1 && name != 0) {
            glDeleteTextures(1, &name);
            gl->ForgetTextureBindings();
        }
    }
    return 0;
}
