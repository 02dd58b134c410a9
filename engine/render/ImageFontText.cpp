/*
 * Measures and draws UTF-16 text with a bitmap font. Each code is found by a linear search of the
 * font's glyph codes; a code with no glyph adds no width and draws nothing. Without the engine's
 * textLayout, each glyph is drawn by its own MeshDraw under a translation matrix. With textLayout,
 * glyph quads are copied into the canvas batch mesh and flushed through End2d every 100 quads and
 * at the end. Units are drawn last-first unless the canvas or the caller asks for forward order.
 */
#include "ImageFontText.h"

#include <cstring>

#include "Engine.h"
#include "GameText.h"
#include "ImageFont.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "String.h"

namespace SelvaEngine {

namespace {

// End2d is called when the batch reaches this many quads, before another one is written.
constexpr int kBatchQuads = 100;

// The first glyph with the code, or -1.
int FindGlyph(ImageFont const& font, unsigned short code) {
    for (int i = 0; i < font.glyphCount; ++i) {
        if (font.glyphCodes[i] == code) return i;
    }
    return -1;
}

// positions[3] is the x of the quad's second corner, which is the glyph width in pixels.
int GlyphWidth(ImageFont const& font, int glyph) { return static_cast<int>(font.glyphs[glyph]->positions[3]); }

// Digits and Latin letters, which read left to right inside an Arabic line.
bool IsLeftToRightUnit(unsigned short c) {
    // This covers ASCII digits and letters, plus U+00C0 to U+024F without the multiplication and
    // division signs.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

// A code counts as an Arabic letter whenever GameText does not call it non-Arabic.
bool IsArabicLetter(unsigned short c) { return !GameText::isNonArabicString(&c, 1); }

int Advance(ImageFont const& font, unsigned short code, int width) {
    // A space 11 pixels wide advances as if it were 9.
    return (code == 32 && width == 11) ? width + font.spacing - 2 : width + font.spacing;
}

}  // namespace

int ImageFontGetWidth(ImageFont* font, unsigned short const* text, unsigned int first, unsigned int count) {
    if (!font || !text) return 0;
    int width = 0;
    // Example: "ab" with glyphs 8 and 6 wide and spacing 1 gives 9 + 7 = 16.
    for (unsigned int i = first; i < first + count; ++i) {
        int const glyph = FindGlyph(*font, text[i]);
        if (glyph >= 0) width += Advance(*font, text[i], GlyphWidth(*font, glyph));
    }
    return width;
}

int ImageFontGetWidth(ImageFont* font, unsigned short const* text, unsigned int length) {
    return ImageFontGetWidth(font, text, 0u, length);
}

int ImageFontGetHeight(ImageFont* font) {
    if (!font || font->glyphCount == 0) return 0;
    // positions[7] is the y of the third corner, the glyph height; the height of the first glyph
    // stands for the whole font.
    int const height = static_cast<int>(font->glyphs[0]->positions[7]);
    // A font whose first glyph is 24 pixels high reports 19.
    return height == 24 ? 19 : height;
}

int ImageFontGetYOffset(ImageFont* font) { return font ? font->yOffset : 0; }

void ImageFontSetSpacing(ImageFont* font, short spacing) {
    if (font) font->spacing = spacing;
}

void ImageFontSetYOffset(ImageFont* font, short offset) {
    if (font) font->yOffset = offset;
}

void ImageFontDrawString(ImageFont* font, unsigned short const* text, unsigned int length, int x, int y,
                         PaintCanvas* canvas, Engine* engine, bool leftToRight) {
    if (!font || !text || !canvas || !engine) return;
    int const width = ImageFontGetWidth(font, text, length);
    int const height = ImageFontGetHeight(font);
    int const top = y + font->yOffset;
    int const screenWidth = engine->GetDisplayWidth();
    int const screenHeight = engine->GetDisplayHeight();
    // The whole string is culled as one box against the display, and nothing is drawn when it lies
    // wholly off screen.
    if (x + width < 0 || x > screenWidth || top + height < 0 || top > screenHeight) return;

    bool forward = canvas->textForward || leftToRight;
    // With layout on, reversal enabled and language 9, a string GameText calls non-Arabic is drawn
    // forward.
    if (engine->textLayout && Engine::enableReverseFlag && GameText::getLanguage() == 9 &&
        GameText::isNonArabicString(text, length)) {
        forward = true;
    }
    int pen = x;
    // Glyphs are placed two pixels above the offset top.
    float const glyphTop = static_cast<float>(top - 2);
    auto drawUnit = [&](unsigned short code) {
        int const glyph = FindGlyph(*font, code);
        if (glyph < 0) return;
        Mesh const* quad = font->glyphs[glyph];
        int const w = GlyphWidth(*font, glyph);
        // A glyph off the screen is not drawn, but the pen still advances past it.
        if (pen + w >= 0 && pen <= screenWidth) {
            float const left = static_cast<float>(pen);
            if (!engine->textLayout) {
                canvas->SetWorldViewMatrix(SVMath::Matrix(1, 0, 0, left, 0, 1, 0, glyphTop, 0, 0, 1, 0));
                MeshDraw(engine, font->glyphs[glyph]);
            } else {
                Mesh& batch = *canvas->batchMesh;
                // Glyph n of the batch takes vertices 4n to 4n+3, each with 3 position floats, 2
                // texture-coordinate floats and the engine's 4 colour floats.
                int const first = canvas->batchQuads * 4;
                for (int v = 0; v < 4; ++v) {
                    float* p = batch.positions + (first + v) * 3;
                    p[0] = quad->positions[v * 3] + left;
                    p[1] = quad->positions[v * 3 + 1] + glyphTop;
                    p[2] = quad->positions[v * 3 + 2];
                    if (quad->texCoords) std::memcpy(batch.texCoords + (first + v) * 2, quad->texCoords + v * 2, 8);
                    std::memcpy(batch.colors + (first + v) * 4, engine->color, sizeof engine->color);
                }
                if (++canvas->batchQuads == kBatchQuads) canvas->End2d();
            }
        }
        pen += Advance(*font, code, w);
    };
    if (forward) {
        for (unsigned int n = 0; n < length; ++n) drawUnit(text[n]);
    } else {
        // Last unit first, but a stretch from a digit or Latin letter to another
        // with no Arabic letter between keeps its own order: "911" stays "911".
        long i = static_cast<long>(length) - 1;
        while (i >= 0) {
            // Example: two Arabic letters A1 A2 followed by "12". At '2' the scan finds '1', then
            // stops at A2, so "12" is drawn, then A2, then A1.
            if (!IsLeftToRightUnit(text[i])) {
                drawUnit(text[i--]);
                continue;
            }
            long start = i;
            // Non-Arabic characters between Latin units join the run. Those before the run's first
            // Latin unit do not, because start moves only onto Latin units.
            for (long j = i - 1; j >= 0 && !IsArabicLetter(text[j]); --j) {
                if (IsLeftToRightUnit(text[j])) start = j;
            }
            for (long k = start; k <= i; ++k) drawUnit(text[k]);
            i = start - 1;
        }
    }
    // Whatever is left in the batch is flushed, so every call ends with nothing pending.
    if (engine->textLayout && canvas->batchQuads > 0) canvas->End2d();
}

}  // namespace SelvaEngine
