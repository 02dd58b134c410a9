// The canvas's 2D drawing: atlas images in every placement, rectangles and
// the end of a 2D pass.
#include <GLES2/gl2.h>

#include <cstring>

#include "Engine.h"
#include "Image2D.h"
#include "Mesh.h"
#include "PaintCanvas.h"

namespace SelvaEngine {

namespace {

// Scale then translate, as one affine matrix.
SVMath::Matrix ScaleTranslate(float sx, float sy, float tx, float ty) {
    return SVMath::Matrix(sx, 0, 0, tx, 0, sy, 0, ty, 0, 0, 1, 0);
}

// The low three bits of the anchor pick the horizontal reference. 4 measures x from the centre and
// 2 measures it leftwards from the right edge. Any other value, including 0 or 6, measures it from
// the left edge. Example: width 480 and x 10 give 250 with anchor 4, 470 with anchor 2 and 10
// otherwise.
int ScreenX(unsigned char anchor, int x, int width) {
    switch (anchor & 0x07) {
        case 4: return width / 2 + x;
        case 2: return width - x;
        default: return x;
    }
}

// Same scheme on bits 0x70: 64 measures y from the centre, 32 upwards from the bottom edge,
// anything else from the top. Example: height 320 and y 20 give 180 with 64, 300 with 32 and 20
// otherwise.
int ScreenY(unsigned char anchor, int y, int height) {
    switch (anchor & 0x70) {
        case 64: return height / 2 + y;
        case 32: return height - y;
        default: return y;
    }
}

// The quad's current size is read from its vertices. positions[3] is the x of corner 1 and
// positions[7] the y of corner 2, both written by RestoreImage2D as the region's width and height.
float QuadWidth(Image2D const& image) { return image.quad->positions[3]; }
float QuadHeight(Image2D const& image) { return image.quad->positions[7]; }

// Culling off for one draw and on again for the next draw that is not an
// image: a run of images switches it in GL once.
class NoCulling {
public:
    // Each image draw declares this before calling DrawImageQuad, so the destructor's request only
    // takes effect after the quad has been submitted.
    explicit NoCulling(Engine* engine) : engine_(engine) { engine_->SetCullFace(false); }
    ~NoCulling() { engine_->SetCullFaceForNextDraw(true); }
    NoCulling(NoCulling const&) = delete;
    NoCulling& operator=(NoCulling const&) = delete;

private:
    Engine* engine_;
};

}  // namespace

// Batched text quads are drawn only when at least one is pending, so an empty batch issues no
// draw.
void PaintCanvas::End2d() {
    if (batchQuads <= 0) return;
    FlushTextBatch();
}

void PaintCanvas::FlushTextBatch() {
    // Six indices per quad, two triangles each: 5 quads draw 30 indices. The count is held in 16
    // bits, so 10922 quads is the most it can express.
    batchMesh->indexCount = static_cast<unsigned short>(6 * batchQuads);
    // Identity world-view: the batch's stored positions are used as they are.
    SetWorldViewMatrix(SVMath::Matrix());
    MeshDraw(engine, batchMesh);
    // Reset so a later End2d does not draw the same quads again.
    batchQuads = 0;
}

void PaintCanvas::DrawImageQuad(Image2D* image, SVMath::Matrix const& worldView) {
    // Binds the image's atlas texture, then places the image's own quad with the given matrix, so
    // every image placement differs only in the matrix it builds.
    SetTexture(static_cast<unsigned short>(image->texture), 0xFFFF);
    SetWorldViewMatrix(worldView);
    MeshDraw(engine, image->quad);
}

// Rebuilds the quad in pixel units of its atlas region. A 32x16 region gives corners (0,0),
// (32,0), (32,16), (0,16), all at z 0.
void PaintCanvas::RestoreImage2D(Image2D* image) {
    if (!image || !image->quad) return;
    // Clearing the whole field, not just bit 0, stops Ready from rebuilding again until the image
    // is marked anew.
    image->dirty = 0;
    Mesh& quad = *image->quad;
    float const w = image->regionWidth;
    float const h = image->regionHeight;
    float const positions[12] = {0, 0, 0, w, 0, 0, w, h, 0, 0, h, 0};
    std::memcpy(quad.positions, positions, sizeof positions);
    // With a zero atlas size the texture coordinates are left as they were instead of dividing by
    // zero.
    if (quad.texCoords && image->atlasWidth && image->atlasHeight) {
        // Example: a 32x16 region at (64,32) in a 256x128 atlas gives u0 0.25, v0 0.25, u1 0.375,
        // v1 0.375.
        float const u0 = static_cast<float>(image->regionX) / image->atlasWidth;
        float const v0 = static_cast<float>(image->regionY) / image->atlasHeight;
        float const u1 = static_cast<float>(image->regionX + image->regionWidth) / image->atlasWidth;
        float const v1 = static_cast<float>(image->regionY + image->regionHeight) / image->atlasHeight;
        float const uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        std::memcpy(quad.texCoords, uv, sizeof uv);
    }
    // The two triangles share the diagonal from corner 0 to corner 2. A mesh with fewer than six
    // index slots keeps its indices.
    if (quad.indices && quad.indexCount >= 6) {
        static unsigned short const order[6] = {0, 2, 1, 0, 3, 2};
        std::memcpy(quad.indices, order, sizeof order);
    }
}

namespace {
// The image of a handle with its quad rebuilt when marked, or null.
Image2D* Ready(Array<Image2D*>& images, unsigned int handle, PaintCanvas& canvas) {
    // Out-of-range handles, empty slots and images without a quad all give null, so every
    // DrawImage2D variant quietly draws nothing for them. Only bit 0 of dirty triggers a rebuild.
    if (handle >= images.length) return nullptr;
    Image2D* image = images[static_cast<int>(handle)];
    if (!image || !image->quad) return nullptr;
    if (image->dirty & 1) canvas.RestoreImage2D(image);
    return image;
}
}  // namespace

void PaintCanvas::DrawImage2D(unsigned int handle, int x, int y) {
    Image2D* image = Ready(images2D, handle, *this);
    if (!image) return;
    NoCulling noCulling(engine);
    DrawImageQuad(image, ScaleTranslate(1, 1, static_cast<float>(x), static_cast<float>(y)));
}

void PaintCanvas::DrawImage2D(unsigned int handle, int x, int y, unsigned char flip) {
    Image2D* image = Ready(images2D, handle, *this);
    if (!image) return;
    float sx = 1;
    float sy = 1;
    float tx = static_cast<float>(x);
    float ty = static_cast<float>(y);
    // A scale of -1 maps the quad's x range 0..w onto -w..0, so adding w keeps it on x..x+w.
    // Example: x 100 and w 32 send corner 0 to 132 and corner w to 100.
    if (flip & 1) {
        sx = -1;
        tx += QuadWidth(*image);
    }
    // Vertical mirroring works the same way on y with the quad's height.
    if (flip & 2) {
        sy = -1;
        ty += QuadHeight(*image);
    }
    NoCulling noCulling(engine);
    DrawImageQuad(image, ScaleTranslate(sx, sy, tx, ty));
}

void PaintCanvas::DrawImage2D(unsigned int handle, int x, int y, unsigned char screenAnchor,
                              unsigned char imageAnchor) {
    Image2D* image = Ready(images2D, handle, *this);
    if (!image) return;
    // Sizes are truncated to int, so halving an odd width rounds down: 33 gives 16.
    int const w = static_cast<int>(QuadWidth(*image));
    int const h = static_cast<int>(QuadHeight(*image));
    int left = ScreenX(screenAnchor, x, GetWidth());
    int top = ScreenY(screenAnchor, y, GetHeight());
    // Only the exact values 4 and 2 in the low bits, and 64 and 32 in the high bits, move the
    // image. Any other imageAnchor leaves its top-left on the screen point. Example: screenAnchor
    // 4, x 0 on a 480 screen gives 240; imageAnchor 4 with w 32 then gives 224, centring it.
    if ((imageAnchor & 0x07) == 4) left -= w / 2;
    if ((imageAnchor & 0x07) == 2) left -= w;
    if ((imageAnchor & 0x70) == 64) top -= h / 2;
    if ((imageAnchor & 0x70) == 32) top -= h;
    DrawImageQuad(image, ScaleTranslate(1, 1, static_cast<float>(left), static_cast<float>(top)));
}

void PaintCanvas::DrawImage2D(unsigned int handle, int x, int y, int width, int height, unsigned char screenAnchor,
                              unsigned char imageAnchor, unsigned char flip) {
    Image2D* image = Ready(images2D, handle, *this);
    if (!image) return;
    float const quadWidth = QuadWidth(*image);
    float const quadHeight = QuadHeight(*image);
    // A quad without area cannot be stretched.
    if (quadWidth == 0.0f || quadHeight == 0.0f) return;
    int const screenWidth = GetWidth();
    int const screenHeight = GetHeight();
    // Bit 8 and bit 128 make width and height a margin from the far screen edge instead of a size.
    // Example: screen 480, x 10, width 20 draws 450 pixels wide.
    bool const toRightEdge = screenAnchor & 8;
    bool const toBottomEdge = screenAnchor & 128;
    int const drawnWidth = toRightEdge ? screenWidth - x - width : width;
    int const drawnHeight = toBottomEdge ? screenHeight - y - height : height;
    int left = ScreenX(screenAnchor, x, screenWidth);
    int top = ScreenY(screenAnchor, y, screenHeight);
    // When stretched to the edge, (x + width - screenWidth) >> 1 is minus half the drawn width.
    // Example: x 10, width 20, screen 480 gives (30 - 480) >> 1 = -225, half of 450.
    if ((imageAnchor & 0x07) == 4) left += toRightEdge ? (x + width - screenWidth) >> 1 : -(width >> 1);
    if ((imageAnchor & 0x07) == 2) left -= drawnWidth;
    if ((imageAnchor & 0x70) == 64) top += toBottomEdge ? (y + height - screenHeight) >> 1 : -(height >> 1);
    if ((imageAnchor & 0x70) == 32) top -= drawnHeight;
    // The scale turns the quad's current size into the drawn size. A 32-wide quad drawn 64 wide
    // gives sx 2, and a negative drawn size gives a negative scale.
    float sx = static_cast<float>(drawnWidth) / quadWidth;
    float sy = static_cast<float>(drawnHeight) / quadHeight;
    float tx = static_cast<float>(left);
    float ty = static_cast<float>(top);
    // A mirrored image stays on the pixels it covers unmirrored: shift by the drawn size.
    if (flip & 1) {
        sx = -sx;
        tx += static_cast<float>(drawnWidth);
    }
    if (flip & 2) {
        sy = -sy;
        ty += static_cast<float>(drawnHeight);
    }
    NoCulling noCulling(engine);
    DrawImageQuad(image, ScaleTranslate(sx, sy, tx, ty));
}

// Points go through scale, then the pivot move, rotation and final move. Example: pivot (16,8) at
// scale 2 gives px 32, py 16. Image pixel (16,8) scales to (32,16), moves to (0,0), is unchanged
// by rotation, and lands at (x+32, y+16).
void PaintCanvas::DrawRegion2D(unsigned int handle, float angle, int pivotX, int pivotY, int x, int y, float scaleX,
                               float scaleY) {
    Image2D* image = Ready(images2D, handle, *this);
    if (!image) return;
    float const c = SVMath::Cosf(angle);
    float const s = SVMath::Sinf(angle);
    float const px = static_cast<float>(pivotX) * scaleX;
    float const py = static_cast<float>(pivotY) * scaleY;
    // T2 x R x T1 x S: the pivot pixel stays at (x + px, y + py).
    SVMath::Matrix const scale = ScaleTranslate(scaleX, scaleY, 0, 0);
    SVMath::Matrix const toPivot = ScaleTranslate(1, 1, -px, -py);
    // Rotation in the x-y plane only; z passes through unchanged.
    SVMath::Matrix const rotation(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0);
    SVMath::Matrix const back = ScaleTranslate(1, 1, static_cast<float>(x) + px, static_cast<float>(y) + py);
    NoCulling noCulling(engine);
    DrawImageQuad(image, back * rotation * toPivot * scale);
}

int PaintCanvas::GetImage2DWidth(unsigned int handle) const {
    // The size comes from the atlas region, not the quad, and an out-of-range handle gives 0.
    return handle < images2D.length ? images2D[static_cast<int>(handle)]->regionWidth : 0;
}

int PaintCanvas::GetImage2DHeight(unsigned int handle) const {
    return handle < images2D.length ? images2D[static_cast<int>(handle)]->regionHeight : 0;
}

void PaintCanvas::FillRectangle(int x, int y, int width, int height) {
    // The one shared rectMesh is rewritten on every call, so it always holds the last rectangle
    // drawn. Example: x 10, width 20 gives left 10 and right 30.
    if (!rectMesh) return;
    float const left = static_cast<float>(x);
    float const top = static_cast<float>(y);
    float const right = static_cast<float>(x + width);
    float const bottom = static_cast<float>(y + height);
    float const corners[12] = {left, top, 0, right, top, 0, right, bottom, 0, left, bottom, 0};
    std::memcpy(rectMesh->positions, corners, sizeof corners);
    SetWorldViewMatrix(SVMath::Matrix());
    // Texturing is off so the current colour fills the rectangle. It is switched back on because
    // the other 2D draws expect it, as Begin2d sets it.
    engine->GlEnable(GL_TEXTURE_2D, false);
    MeshDraw(engine, rectMesh);
    engine->GlEnable(GL_TEXTURE_2D, true);
}

}  // namespace SelvaEngine
