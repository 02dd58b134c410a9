#pragma once
// The view framebuffer read back in game orientation, as the player sees it;
// saved as "<name>.png" in the folder VELMIRA_TEST_FRAMES names, for looking at it.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Engine.h"
#include "FrameTurn.h"
#include "PaintCanvas.h"
#include "photos/Photos.h"

namespace testing_support {

// A frame in game orientation, rows from the top.
struct Frame {
    kits::RgbaImage image;
    unsigned int At(int x, int y) const {
        unsigned char const* p = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
        return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
    }
};

inline Frame GrabFrame(SelvaEngine::Engine& e, SelvaEngine::PaintCanvas& canvas, std::string const& name) {
    std::vector<unsigned char> rows(std::size_t(e.backingWidth) * std::size_t(e.backingHeight) * 4);
    e.ReadViewPixels(0, 0, e.backingWidth, e.backingHeight, rows.data());
    Frame f{SelvaEngine::TurnToGameOrientation(rows.data(), e.backingWidth, e.backingHeight,
                                               canvas.GetGameOrientation())};
    if (char const* folder = std::getenv("VELMIRA_TEST_FRAMES")) {
        std::vector<unsigned char> png;
        if (kits::EncodePNG(f.image, png)) {
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<char const*>(png.data()), std::streamsize(png.size()));
        }
    }
    return f;
}

}  // namespace testing_support
