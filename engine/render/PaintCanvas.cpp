/*
 * Sets up the canvas's two shared index meshes, a single quad and a batch of 100 quads, and builds
 * the 2D orthographic and orientation matrices for each landscape mode. Orientation changes go
 * through SetGameOrientation, which keeps the screen, the 3D projection's signs and the 2D
 * matrices in step. Frame-buffer, colour and text calls are passed on to the engine and the bitmap
 * fonts, with font handles checked against the font table.
 */
#include "PaintCanvas.h"

#include <cstring>

#include "Camera.h"
#include "Engine.h"
#include "ImageFont.h"
#include "ImageFontText.h"
#include "String.h"
#include "Mesh.h"
#include "Resource.h"

namespace SelvaEngine {

PaintCanvas::PaintCanvas(Engine* owner)
    : tiltView(0),
      culledCount(0),
      batchMesh(nullptr),
      batchQuads(0),
      textForward(1),
      mask(nullptr),
      gameOrientation(LandscapeLeft),
      engine(owner),
      projection3d{},
      ortho2d{},
      orientation2d{},
      currentCamera(0xFFFFFFFFu),
      rectMesh(nullptr),
      savedVfc(0),
      fogEnabled(0),
      fogMode(1),
      color{1.0f, 1.0f, 1.0f, 1.0f} {
    // Indices are written only when MeshCreate returns 1; the quad is two triangles, 0-2-1 and
    // 0-3-2, sharing the 0-2 diagonal.
    if (SelvaEngine::MeshCreate(engine, 4, 2, 0x11, &rectMesh) == 1) {
        static unsigned short const quad[] = {0, 2, 1, 0, 3, 2};
        std::memcpy(rectMesh->indices, quad, sizeof quad);
    }
    // 400 vertices and 200 triangles are 100 quads of 4 vertices and 2 triangles, wound like
    // rectMesh; for q = 3, b = 12 gives 12, 14, 13, 12, 15, 14, and the largest index, 399, fits
    // an unsigned short.
    if (SelvaEngine::MeshCreate(engine, 400, 200, 0x1B, &batchMesh) == 1) {
        for (unsigned short q = 0; q < 100; ++q) {
            unsigned short* i = batchMesh->indices + q * 6;
            unsigned short const b = static_cast<unsigned short>(q * 4);
            i[0] = b;
            i[1] = b + 2;
            i[2] = b + 1;
            i[3] = b;
            i[4] = b + 3;
            i[5] = b + 2;
        }
    }
    if (engine) engine->textLayout = true;
}

PaintCanvas::~PaintCanvas() {
    ReleaseAllResources();
    ArrayReleaseClasses(resources);  // each payload is freed by its resource's type
    delete[] resourceIndex;
    MeshRelease(engine, &batchMesh);
    MeshRelease(engine, &rectMesh);
}

// Sets the mode directly instead of calling SetGameOrientation, so projection3d's signs are not
// flipped here.
void PaintCanvas::Initialize() {
    gameOrientation = LandscapeLeft;
    engine->SetScreenOrientation(LandscapeLeft);
    BuildOrientationMatrices(LandscapeLeft);
    SetProjectionMatrix3d(16384.0f, 512.0f, 65536.0f);
}


void PaintCanvas::SetGameOrientation(LandscapeMode mode) {
    // Each change negates projection elements 1 and 4, so repeating the current mode must return
    // early or it would undo the previous flip.
    if (mode == gameOrientation) return;
    gameOrientation = mode;
    engine->SetScreenOrientation(mode);
    projection3d[1] = -projection3d[1];
    projection3d[4] = -projection3d[4];
    BuildOrientationMatrices(mode);
    if (Camera const* c = CurrentCameraObject()) SetProjectionMatrix3d(c->fov, c->zNear, c->zFar);
}

// In both landscape modes the x scale uses the height and the y scale the width, because the
// screen is turned. Elements 12 and 13 of ortho2d put the origin at (-1, 1), and the negative y
// scale makes y grow downwards. With elements 12 and 13 as translation, LandscapeLeft maps (x, y)
// to (y, w - x).
void PaintCanvas::BuildOrientationMatrices(LandscapeMode mode) {
    float const w = static_cast<float>(GetWidth());
    float const h = static_cast<float>(GetHeight());
    std::memset(ortho2d, 0, sizeof ortho2d);
    ortho2d[10] = -0.05f;
    ortho2d[15] = 1.0f;
    ortho2d[12] = -1.0f;
    ortho2d[13] = 1.0f;
    std::memset(orientation2d, 0, sizeof orientation2d);
    orientation2d[10] = 1.0f;
    orientation2d[15] = 1.0f;
    switch (mode) {
        case LandscapeLeft:
            ortho2d[0] = 2.0f / h;
            ortho2d[5] = -2.0f / w;
            orientation2d[1] = -1.0f;
            orientation2d[4] = 1.0f;
            orientation2d[13] = w;
            break;
        case LandscapeRight:
            ortho2d[0] = 2.0f / h;
            ortho2d[5] = -2.0f / w;
            orientation2d[1] = 1.0f;
            orientation2d[4] = -1.0f;
            orientation2d[12] = h;
            break;
        default:
            ortho2d[0] = 2.0f / w;
            ortho2d[5] = -2.0f / h;
            orientation2d[0] = 1.0f;
            orientation2d[5] = 1.0f;
            break;
    }
}

int PaintCanvas::GetWidth() const { return engine->GetDisplayWidth(); }
int PaintCanvas::GetHeight() const { return engine->GetDisplayHeight(); }

void PaintCanvas::StartDraw2FBO() { engine->ActivateRender2TextureFBO(); }

void PaintCanvas::StopDraw2FBO() {
    engine->DeactivateRender2TextureFBO();
    // The blend mode is reset before the post effect draws and before the view buffer is made
    // active again.
    SetBlendMode(0);
    engine->DoPostEffect();
    engine->ActivateViewBuffer();
}

void PaintCanvas::SetColor(int rgba) {
    // The colour is packed as 0xRRGGBBAA, so 0xFF000080 gives r = 255, g = 0, b = 0 and a = 128.
    unsigned int const v = static_cast<unsigned int>(rgba);
    SetColor(static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
             static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v));
}

void PaintCanvas::DrawString(unsigned int font, String const& text, int x, int y, bool leftToRight) {
    // A font handle outside the table draws nothing, and the same check makes the width and height
    // queries return 0.
    if (font >= fonts.length) return;
    ImageFont* f = fonts[static_cast<int>(font)];
    SetTexture(static_cast<unsigned short>(f->texture), 0xFFFF);
    ImageFontDrawString(f, text.GetSVWChar(), text.length, x, y, this, engine, leftToRight);
}

int PaintCanvas::GetTextWidth(unsigned int font, String const& text) {
    return font < fonts.length ? ImageFontGetWidth(fonts[static_cast<int>(font)], text.GetSVWChar(), text.length) : 0;
}

int PaintCanvas::GetTextWidth(unsigned int font, String const& text, unsigned int start, unsigned int end) {
    // A range outside the text is cut to it; an empty one measures 0.
    if (font >= fonts.length || !text.GetSVWChar()) return 0;
    if (end > text.length) end = text.length;
    if (start >= end) return 0;
    return ImageFontGetWidth(fonts[static_cast<int>(font)], text.GetSVWChar(), start, end - start);
}

int PaintCanvas::GetTextHeight(unsigned int font) {
    return font < fonts.length ? ImageFontGetHeight(fonts[static_cast<int>(font)]) : 0;
}

void PaintCanvas::FontSetSpacing(unsigned int font, short spacing) {
    if (font < fonts.length) ImageFontSetSpacing(fonts[static_cast<int>(font)], spacing);
}

void PaintCanvas::FontSetYOffset(unsigned int font, short offset) {
    if (font < fonts.length) ImageFontSetYOffset(fonts[static_cast<int>(font)], offset);
}

int PaintCanvas::GetColor() const {
    unsigned int packed = 0;
    // Channels are packed in the same red-first order that SetColor(int) reads, each truncated
    // after scaling to 0..255.
    for (float c : color) packed = (packed << 8) | (static_cast<unsigned int>(c * 255.0f) & 0xFF);
    return static_cast<int>(packed);
}

void PaintCanvas::SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    color[0] = r / 255.0f;
    color[1] = g / 255.0f;
    color[2] = b / 255.0f;
    color[3] = a / 255.0f;
    engine->SetColor(color[0], color[1], color[2], color[3]);
}


}  // namespace SelvaEngine
