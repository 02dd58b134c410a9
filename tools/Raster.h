#pragma once
// An RGBA picture in memory with the few drawing operations the placeholder
// art needs: filled and rounded shapes, gradients, rings and glyph coverage.

#include <cstdint>
#include <vector>

namespace tools {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint8_t> const& pixels() const { return pixels_; }
    Rgba At(int x, int y) const;

    // Blends `c` over pixel (x, y) with the extra coverage 0..1.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);
    void Set(int x, int y, Rgba c);

    void FillRect(int x, int y, int w, int h, Rgba c);
    void RoundRect(int x, int y, int w, int h, float radius, Rgba c);
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    void HorizontalGradient(int x, int y, int w, int h, Rgba left, Rgba right);
    // Anti-aliased ring between radii r0 and r1 (r0 0 gives a disc).
    void Ring(float cx, float cy, float r0, float r1, Rgba c);
    void Line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    // Blends an 8-bit coverage map of w x h at (x, y) in colour c.
    void Coverage(int x, int y, int w, int h, std::uint8_t const* alpha, int pitch, Rgba c);
    // Copies src into this picture at (x, y), replacing what is there.
    void Paste(Raster const& src, int x, int y);
    // Box-filtered copy at half size (for the low-resolution atlas variants).
    Raster Half() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace tools
