/*
 * Draws the sun and its lens flare in screen space. The constructor creates the three flare images
 * and, if asked, the sun image; render2D skips positions off screen, derives an intensity from the
 * distance to the screen centre, places the sprites from Layout along the line from the centre
 * through the sun, then washes the screen white by that intensity and restores the canvas colour.
 */
#include "LenseFlare.h"

#include <algorithm>
#include <cmath>

#include "PaintCanvas.h"

namespace {

constexpr unsigned kNone = 0xFFFFFFFFu;
constexpr unsigned short kSunImage = 452;
// Sprite images 0, 1 and 2 index the handles created from these, in this order.
constexpr unsigned short kFlareImages[3] = {455, 454, 453};
// Screen anchor: x from the left, y from the top; image anchor: centred.
constexpr unsigned char kScreenTopLeft = 17;
constexpr unsigned char kImageCentre = 68;

int Clamp255(int v) { return std::min(std::max(v, 0), 255); }

}  // namespace

LenseFlare::LenseFlare(SelvaEngine::PaintCanvas* c, bool withSun)
    : canvas(c), width(0), height(0), images(new Images{{kNone, kNone, kNone}}), sun(kNone) {
    if (!canvas) return;
    width = canvas->GetWidth();
    height = canvas->GetHeight();
    for (int i = 0; i < 3; ++i) canvas->Image2DCreate(kFlareImages[i], images->handle[i]);
    if (withSun) canvas->Image2DCreate(kSunImage, sun);
}

LenseFlare::~LenseFlare() { delete images; }

// Only points in front, with z below zero, and within one screen beyond each edge count, e.g. x
// strictly between -w and 2w.
bool LenseFlare::OnScreen(float x, float y, float z, int w, int h) {
    return z < 0.0f && x > -w && x < 2.0f * w && y > -h && y < 2.0f * h;
}

int LenseFlare::Intensity(float x, float y, int w, int h) {
    float const dx = x - w / 2.0f, dy = y - h / 2.0f;
    float const d = std::sqrt(dx * dx + dy * dy);
    // 250 at the centre, 0 at half the screen height away and negative beyond: h = 480 and d = 120
    // give 125.
    return static_cast<int>((1.0f - d / (h / 2.0f)) * 250.0f);
}

int LenseFlare::Layout(int i, Sprite* out) {
    // Alpha is the intensity plus 70, clamped to 0 to 255; the optional sprite uses plus 40 and is
    // added only from -39 up, so its alpha is at least 1. At most seven sprites are written.
    int const bright = Clamp255(i + 70);
    int n = 0;
    out[n++] = {0, 0.5f, 0.0f, bright};
    out[n++] = {0, 0.25f, 0.75f, bright};
    out[n++] = {1, 0.75f, 0.5f, bright};
    if (i >= -39) out[n++] = {0, 0.125f, 1.33f, Clamp255(i + 40)};
    out[n++] = {1, 0.09091f, 0.5f, bright};
    out[n++] = {2, -0.75f, 2.0f, bright};
    out[n++] = {2, -0.2f, 0.5f, bright};
    return n;
}

void LenseFlare::renderSun2D(float x, float y, float z) {
    if (!canvas || sun == kNone || !OnScreen(x, y, z, width, height)) return;
    canvas->SetColor(255, 255, 255, 255);
    canvas->DrawImage2D(sun, static_cast<int>(x), static_cast<int>(y), kScreenTopLeft, kImageCentre);
}

void LenseFlare::render2D(float x, float y, float z, int) {
    if (!canvas || !OnScreen(x, y, z, width, height)) return;
    int const i = Intensity(x, y, width, height);
    float const cx = width / 2.0f, cy = height / 2.0f;
    float const vx = x - cx, vy = y - cy;
    int const kept = canvas->GetColor();
    Sprite sprites[kMaxSprites];
    int const n = Layout(i, sprites);
    for (int s = 0; s < n; ++s) {
        Sprite const& f = sprites[s];
        unsigned const image = images->handle[f.image];
        // Each sprite sits at k times the centre-to-sun vector, measured from the centre; a
        // negative k lands it on the far side.
        int const px = static_cast<int>(cx + f.k * vx), py = static_cast<int>(cy + f.k * vy);
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(f.alpha));
        // Scale 0 keeps the image size; otherwise both sides become scale times the image width.
        if (f.scale == 0.0f) {
            canvas->DrawImage2D(image, px, py, kScreenTopLeft, kImageCentre);
        } else {
            int const side = static_cast<int>(f.scale * canvas->GetImage2DWidth(image));
            canvas->DrawImage2D(image, px, py, side, side, kScreenTopLeft, kImageCentre, 0);
        }
    }
    // The white wash appears only for positive intensity, that is when the sun is within half the
    // screen height of the centre.
    if (i >= 1) {
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(std::min(i, 255)));
        canvas->FillRectangle(0, 0, width, height);
    }
    canvas->SetColor(kept);
}
