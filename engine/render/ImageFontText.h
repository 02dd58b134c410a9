/*
 * Declares the bitmap-font text calls: the pixel width of a whole string or of count codes from
 * first, the line height, setters for the vertical offset and glyph spacing, and drawing at (x, y)
 * on a canvas.
 */
#pragma once
// Measuring and drawing text with a bitmap font.

namespace SelvaEngine {

class Engine;
class ImageFont;
class PaintCanvas;

void ImageFontDrawString(ImageFont* font, unsigned short const* text, unsigned int length, int x, int y,
                         PaintCanvas* canvas, Engine* engine, bool leftToRight);
int ImageFontGetWidth(ImageFont* font, unsigned short const* text, unsigned int length);
int ImageFontGetWidth(ImageFont* font, unsigned short const* text, unsigned int first, unsigned int count);
int ImageFontGetHeight(ImageFont* font);
int ImageFontGetYOffset(ImageFont* font);
void ImageFontSetSpacing(ImageFont* font, short spacing);
void ImageFontSetYOffset(ImageFont* font, short offset);

}  // namespace SelvaEngine
