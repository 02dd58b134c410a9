#pragma once

#include "LandscapeMode.h"
#include "photos/Photos.h"

namespace SelvaEngine {

// The quarter turn between the landscape game picture and the portrait
// framebuffer, as the canvas matrices apply it: game pixel (gx, gy) of a
// W x H game screen lies at portrait pixel (px, py), rows from the top.
//   mode 0: (gy, W-1-gx)   mode 1: (H-1-gy, gx)   other: (gx, gy)
void GameToPortrait(LandscapeMode mode, int gameWidth, int gameHeight, int gx, int gy, int& px, int& py);

// Texture coordinates (u, v; v from the bottom as GL reads) of the portrait
// framebuffer for a point (s, t) of the game screen, both 0..1 from the top-left.
void GameToPortraitTexCoord(LandscapeMode mode, float s, float t, float& u, float& v);

// Drawing a portrait frame straight into a window in game orientation: the
// quarter turn of clip space, applied to the first two rows of a GL
// (column-major) matrix in place; a portrait framebuffer rectangle (GL
// coordinates) as the window's rectangle. Mode 2 (portrait) turns nothing.
void TurnClipToWindow(LandscapeMode mode, float* matrix);
void PortraitRectToWindow(LandscapeMode mode, int backingWidth, int backingHeight, int const portrait[4],
                          int window[4]);

// The landscape picture as the player sees it, from GL rows (bottom row
// first) of a portrait framebuffer. Mode 2 gives the portrait picture upright.
kits::RgbaImage TurnToGameOrientation(unsigned char const* glRows, int backingWidth, int backingHeight,
                                      LandscapeMode mode);

}  // namespace SelvaEngine
