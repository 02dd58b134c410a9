#pragma once

namespace SelvaEngine {

class Engine;
class Mesh;

// A bitmap font: one quad per glyph, cut from one atlas texture.
class ImageFont {
public:
    unsigned short glyphCount = 0;
    unsigned short* glyphCodes = nullptr;  // UTF-16 code of each glyph, owned
    int texture = 0;                       // texture handle, set by the canvas
    Mesh** glyphs = nullptr;               // one quad per glyph, owned
    short spacing = 0;
    short yOffset = 0;
};

// Frees the codes, every glyph quad and the font; clears the caller's pointer.
void ImageFontRelease(Engine* engine, ImageFont** font);

}  // namespace SelvaEngine
