/*
 * Index and coordinate arithmetic for the quarter turn between the landscape game picture and the
 * portrait framebuffer: pixel mapping, texture coordinates, clip-space matrix rows, rectangles and
 * a whole-frame read-back. Each function turns only for LandscapeLeft and LandscapeRight; any
 * other mode maps without a turn.
 */
#include "FrameTurn.h"

#include <cstring>

namespace SelvaEngine {

// Left example: with W 480, game pixel (0, 0) lands at portrait (0, 479), the bottom-left of a 320
// x 480 frame whose rows count from the top.
void GameToPortrait(LandscapeMode mode, int gameWidth, int gameHeight, int gx, int gy, int& px, int& py) {
    switch (mode) {
        case LandscapeLeft:
            px = gy;
            py = gameWidth - 1 - gx;
            break;
        case LandscapeRight:
            px = gameHeight - 1 - gy;
            py = gx;
            break;
        default:
            px = gx;
            py = gy;
            break;
    }
}

// Right: the top-left (0, 0) gives (1, 1). The default flips only t, because GL's v counts from
// the bottom.
void GameToPortraitTexCoord(LandscapeMode mode, float s, float t, float& u, float& v) {
    switch (mode) {
        case LandscapeLeft:
            u = t;
            v = s;
            break;
        case LandscapeRight:
            u = 1.0f - t;
            v = 1.0f - s;
            break;
        default:
            u = s;
            v = 1.0f - t;
            break;
    }
}

void TurnClipToWindow(LandscapeMode mode, float* m) {
    if (mode != LandscapeLeft && mode != LandscapeRight) return;
    // Left: window x = portrait y, window y = -portrait x; right: the opposite.
    float const sx = mode == LandscapeLeft ? 1.0f : -1.0f;
    // The matrix is column-major, so m[column*4] and m[column*4+1] are rows 0 and 1, and the
    // translation column turns too. Left: a matrix that sent a point to clip (1, 0) now sends it
    // to (0, -1).
    for (int column = 0; column < 4; ++column) {
        float const x = m[column * 4];
        float const y = m[column * 4 + 1];
        m[column * 4] = sx * y;
        m[column * 4 + 1] = -sx * x;
    }
}

// Rectangles are x, y, width, height, and width and height swap. Left with a 320 x 480 backing:
// portrait (0, 0, 100, 50) becomes window (0, 220, 50, 100).
void PortraitRectToWindow(LandscapeMode mode, int backingWidth, int backingHeight, int const p[4], int w[4]) {
    switch (mode) {
        case LandscapeLeft:
            w[0] = p[1];
            w[1] = backingWidth - p[0] - p[2];
            break;
        case LandscapeRight:
            w[0] = backingHeight - p[1] - p[3];
            w[1] = p[0];
            break;
        default:
            for (int i = 0; i < 4; ++i) w[i] = p[i];
            // Unturned modes return here, so the swap below is skipped.
            return;
    }
    w[2] = p[3];
    w[3] = p[2];
}

kits::RgbaImage TurnToGameOrientation(unsigned char const* glRows, int backingWidth, int backingHeight,
                                      LandscapeMode mode) {
    bool const landscape = mode == LandscapeLeft || mode == LandscapeRight;
    kits::RgbaImage image;
    image.width = landscape ? backingHeight : backingWidth;
    image.height = landscape ? backingWidth : backingHeight;
    // glRows must hold backingWidth x backingHeight tightly packed 4-byte pixels.
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int gy = 0; gy < image.height; ++gy) {
        for (int gx = 0; gx < image.width; ++gx) {
            int px = 0;
            int py = 0;
            GameToPortrait(mode, image.width, image.height, gx, gy, px, py);
            // py counts from the top and GL rows from the bottom, hence the flip. Left with 320 x
            // 480: game (0, 0) maps to portrait (0, 479), which is GL row 0.
            size_t const from = (static_cast<size_t>(backingHeight - 1 - py) * backingWidth + px) * 4;
            size_t const to = (static_cast<size_t>(gy) * image.width + gx) * 4;
            std::memcpy(&image.pixels[to], glRows + from, 4);
        }
    }
    return image;
}

}  // namespace SelvaEngine
