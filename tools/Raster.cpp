/*
 * Keeps an RGBA image as bytes, four per pixel, row by row, and draws antialiased shapes into it.
 * Each shape computes a per-pixel coverage from the distance of the pixel centre to its edge and
 * passes it to Blend, which clips to the image and composites source-over. Gradients and Paste use
 * Set instead, so they overwrite pixels. Half downsamples by two with alpha weighting.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    // Linear interpolation from a to b, rounded to nearest; t is expected in 0..1.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}
}  // namespace

Raster::Raster(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Rgba Raster::At(int x, int y) const {
    // Reads outside the image return transparent black, and Set and Blend ignore such pixels, so
    // callers may draw partly off the image.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    std::uint8_t const* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Raster::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Raster::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float const sa = Clamp01(coverage) * c.a / 255.0f;
    if (sa <= 0.0f) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    float const da = p[3] / 255.0f;
    // Straight-alpha source-over, for example red at coverage 0.5 over opaque white: sa 0.5, da 1,
    // oa 1, red 255 and green (0 + 255 x 0.5) = 127.5, which rounds to 128. oa is above 0 because
    // sa is.
    float const oa = sa + da * (1.0f - sa);
    auto channel = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1.0f - sa)) / oa));
    };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

void Raster::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Blend(i, j, c);
}

void Raster::RoundRect(int x, int y, int w, int h, float radius, Rgba c) {
    // The radius is clamped to half the shorter side. Inside the inner rectangle d is 0 and the
    // coverage exceeds 1, which Blend clamps; at the rounded border it fades over about one pixel.
    radius = std::min(radius, std::min(w, h) * 0.5f);
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j) {
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) {
            // Distance outside the inner rectangle, measured at the pixel centre.
            float const px = i + 0.5f, py = j + 0.5f;
            float const dx = std::max({x + radius - px, 0.0f, px - (x + w - radius)});
            float const dy = std::max({y + radius - py, 0.0f, py - (y + h - radius)});
            float const d = std::sqrt(dx * dx + dy * dy);
            Blend(i, j, c, radius + 0.5f - d);
        }
    }
}

void Raster::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
        // With h of 1 only the top colour is used; otherwise row 0 is exactly top and row h-1
        // exactly bottom.
        float const t = h > 1 ? float(j) / float(h - 1) : 0.0f;
        Rgba const c{Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t), Mix(top.a, bottom.a, t)};
        for (int i = 0; i < w; ++i) Set(x + i, y + j, c);
    }
}

void Raster::HorizontalGradient(int x, int y, int w, int h, Rgba left, Rgba right) {
    for (int i = 0; i < w; ++i) {
        float const t = w > 1 ? float(i) / float(w - 1) : 0.0f;
        Rgba const c{Mix(left.r, right.r, t), Mix(left.g, right.g, t), Mix(left.b, right.b, t), Mix(left.a, right.a, t)};
        for (int j = 0; j < h; ++j) Set(x + i, y + j, c);
    }
}

void Raster::Ring(float cx, float cy, float r0, float r1, Rgba c) {
    int const x0 = int(std::floor(cx - r1 - 1)), x1 = int(std::ceil(cx + r1 + 1));
    int const y0 = int(std::floor(cy - r1 - 1)), y1 = int(std::ceil(cy + r1 + 1));
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            float const d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
            // Coverage is the smaller of being inside the outer circle and outside the inner one;
            // r0 of 0 or less fills a whole disc. The box is widened by a pixel so the fade is not
            // cut off.
            float const cover = std::min(r1 + 0.5f - d, r0 > 0.0f ? d - r0 + 0.5f : 1.0f);
            Blend(i, j, c, cover);
        }
    }
}

void Raster::Line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    float const half = thickness * 0.5f;
    int const ax = int(std::floor(std::min(x0, x1) - half - 1)), bx = int(std::ceil(std::max(x0, x1) + half + 1));
    int const ay = int(std::floor(std::min(y0, y1) - half - 1)), by = int(std::ceil(std::max(y0, y1) + half + 1));
    float const dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int j = ay; j <= by; ++j) {
        for (int i = ax; i <= bx; ++i) {
            float const px = i + 0.5f - x0, py = j + 0.5f - y0;
            // Projects the pixel onto the segment and clamps it to the ends, so the caps are
            // round; a zero-length line draws a dot at the start.
            float const t = len2 > 0.0f ? Clamp01((px * dx + py * dy) / len2) : 0.0f;
            float const d = std::hypot(px - t * dx, py - t * dy);
            Blend(i, j, c, half + 0.5f - d);
        }
    }
}

void Raster::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    int const ax = int(std::floor(std::min({x0, x1, x2}))), bx = int(std::ceil(std::max({x0, x1, x2})));
    int const ay = int(std::floor(std::min({y0, y1, y2}))), by = int(std::ceil(std::max({y0, y1, y2})));
    auto edge = [](float ax_, float ay_, float bx_, float by_, float px, float py) {
        float const ex = bx_ - ax_, ey = by_ - ay_;
        return ((px - ax_) * ey - (py - ay_) * ex) / std::max(1e-6f, std::hypot(ex, ey));
    };
    // The side the third vertex lies on orients every edge distance, so the inside is positive for
    // either winding.
    float const sign = edge(x0, y0, x1, y1, x2, y2) > 0.0f ? 1.0f : -1.0f;
    for (int j = ay; j <= by; ++j) {
        for (int i = ax; i <= bx; ++i) {
            float const px = i + 0.5f, py = j + 0.5f;
            float const d = std::min({sign * edge(x0, y0, x1, y1, px, py), sign * edge(x1, y1, x2, y2, px, py),
                                      sign * edge(x2, y2, x0, y0, px, py)});
            // d is the distance to the nearest edge, so coverage fades over one pixel across each
            // edge.
            Blend(i, j, c, d + 0.5f);
        }
    }
}

void Raster::Coverage(int x, int y, int w, int h, std::uint8_t const* alpha, int pitch, Rgba c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Blend(x + i, y + j, c, alpha[j * pitch + i] / 255.0f);
}

void Raster::Paste(Raster const& src, int x, int y) {
    for (int j = 0; j < src.height_; ++j)
        for (int i = 0; i < src.width_; ++i) Set(x + i, y + j, src.At(i, j));
}

Raster Raster::Half() const {
    Raster out(std::max(1, width_ / 2), std::max(1, height_ / 2));
    for (int j = 0; j < out.height_; ++j) {
        for (int i = 0; i < out.width_; ++i) {
            int sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // On odd sizes the missing column or row repeats the last one, and a side of 1
                // pixel still gives 1.
                Rgba const p = At(std::min(width_ - 1, 2 * i + (k & 1)), std::min(height_ - 1, 2 * j + (k >> 1)));
                sum[0] += p.r * p.a;
                sum[1] += p.g * p.a;
                sum[2] += p.b * p.a;
                sum[3] += p.a;
            }
            Rgba o;
            // Alpha is the rounded mean; colour is the alpha-weighted mean, truncated, so
            // transparent pixels do not tint the result.
            o.a = static_cast<std::uint8_t>((sum[3] + 2) / 4);
            if (sum[3] > 0) {
                o.r = static_cast<std::uint8_t>(sum[0] / sum[3]);
                o.g = static_cast<std::uint8_t>(sum[1] / sum[3]);
                o.b = static_cast<std::uint8_t>(sum[2] / sum[3]);
            }
            out.Set(i, j, o);
        }
    }
    return out;
}

}  // namespace tools
