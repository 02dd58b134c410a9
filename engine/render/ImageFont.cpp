/*
 * Frees a bitmap font: its code array, each glyph quad through MeshRelease, the quad array and the
 * font itself, then nulls the caller's pointer.
 */
#include "ImageFont.h"

#include "Mesh.h"

namespace SelvaEngine {

void ImageFontRelease(Engine* engine, ImageFont** font) {
    if (!font || !*font) return;
    ImageFont* f = *font;
    delete[] f->glyphCodes;
    if (f->glyphs) {
        for (unsigned int i = 0; i < f->glyphCount; ++i) MeshRelease(engine, &f->glyphs[i]);
    }
    delete[] f->glyphs;
    delete f;
    *font = nullptr;
}

}  // namespace SelvaEngine
