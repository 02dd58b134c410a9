// The canvas's frame state: 2D and 3D begin, clearing, clipping, blend modes,
// cameras, the 3D projection and the projection of points to the screen.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>

#include "Camera.h"
#include "Engine.h"
#include "PaintCanvas.h"

namespace SelvaEngine {

namespace {
constexpr unsigned int kAlphaTestFeature = 0x1000000;
}

// ---- 2D ----

void PaintCanvas::Begin2d() {
    // Begin2d must run before 2D drawing: depth test and writes off, straight alpha blending,
    // white, and texturing on.
    engine->drawing2D = true;
    glDisable(GL_DEPTH_TEST);
    engine->SetDepthMask(false);
    engine->SetBlend(true);
    engine->SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    engine->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // A 3D pass may end on the second texture unit; the texture matrix and
    // environment set below are those of the first, which 2D draws use.
    if (!Engine::enableShader && engine->GetActiveTextureUnit() != 0) engine->ActivateTextureUnit(0);
    engine->GlEnable(GL_TEXTURE_2D, true);
    if (Engine::enableShader) {
        engine->SetOrthoMatrix(ortho2d, orientation2d);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        float turned[16];
        engine->ProjectionForView(ortho2d, turned);
        glLoadMatrixf(turned);
        // On the fixed-function path the orientation matrix is applied only for the two landscape
        // orientations; the shader path always hands it to SetOrthoMatrix.
        if (gameOrientation == LandscapeLeft || gameOrientation == LandscapeRight) glMultMatrixf(orientation2d);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Any quads left in the batch from before are dropped rather than drawn.
    batchQuads = 0;
}

void PaintCanvas::ClearBuffer(unsigned int rgba) {
    // Depth writes must be on for a clear to reach the depth buffer, so they are enabled before
    // clearing.
    glEnable(GL_DEPTH_TEST);
    engine->SetDepthMask(true);
    engine->ClearBuffer(rgba);
}

void PaintCanvas::ClearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }

// Converts a top-left-origin rectangle into a bottom-left-origin scissor box, swapping axes in
// landscape. Example, portrait with height 320: y 20 and h 50 give a scissor y of 250.
void PaintCanvas::EnableClip(int x, int y, int w, int h) {
    int const width = GetWidth();
    int const height = GetHeight();
    glEnable(GL_SCISSOR_TEST);
    switch (gameOrientation) {
        case LandscapeLeft:
            engine->SetViewScissor(y, x, h, w);
            break;
        case LandscapeRight:
            engine->SetViewScissor(height - y - h, width - x - w, h, w);
            break;
        default:
            engine->SetViewScissor(x, height - y - h, w, h);
            break;
    }
}

void PaintCanvas::DisableClip() { glDisable(GL_SCISSOR_TEST); }

void PaintCanvas::SetBlendMode(int mode) {
    // Every mode starts unlit with modulate texturing, so 22 and 23 below must reconfigure the
    // combiner each time they are chosen.
    engine->LightEnable(false);
    if (!Engine::enableShader) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    struct Mode {
        int mode;
        bool cull;
        bool blend;
        GLenum source, destination;
        bool depthWrites;
        bool lit;
    };
    static Mode const modes[] = {
        {0, true, false, GL_ONE, GL_ZERO, true, false},
        {1, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {2, true, true, GL_ONE, GL_ONE, false, false},
        {3, false, true, GL_ONE, GL_ONE, false, false},
        {5, true, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, false},
        {6, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {7, true, false, GL_ONE, GL_ZERO, true, true},
        {8, true, true, GL_ONE, GL_ONE, false, true},
        {9, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true},
        {10, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true, true},
        {11, true, false, GL_ONE, GL_ZERO, true, false},
        {22, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
        {23, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false},
    };
    Mode const* m = nullptr;
    // A linear search over the table; each mode appears once.
    for (Mode const& candidate : modes) {
        if (candidate.mode == mode) m = &candidate;
    }
    // Other values change nothing but lighting and texture mode.
    if (!m) return;  // other values only switch lighting off

    engine->SetCullFace(m->cull);
    engine->SetBlend(m->blend);
    if (m->blend) engine->SetBlendFunc(m->source, m->destination);
    engine->SetDepthMask(m->depthWrites);
    if (m->lit) {
        engine->LightEnable(true);
        engine->LightSetLight(GL_LIGHT0);
    }
    // Mode 11 keeps only fragments with alpha at least 0.5.
    if (mode == 11) {
        engine->GlEnable(kAlphaTestFeature, true);
        if (!Engine::enableShader) glAlphaFunc(GL_GEQUAL, 0.5f);
    }
    if (Engine::enableShader || (mode != 22 && mode != 23)) return;
    // Fixed function: the texture combiner adds or blends in the primary colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Mode 22 adds texture and primary colour. Mode 23 interpolates between them: texture times
    // primary alpha plus colour times one minus that alpha. Alpha comes from the texture in both.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, mode == 22 ? GL_ADD : GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    if (mode == 23) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

// ---- 3D ----

void PaintCanvas::Begin3dState(bool depth) {
    // With depth false, the 3D state has no depth test and no depth writes, as BeginBG uses it for
    // backgrounds.
    engine->drawing2D = false;
    depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    engine->SetDepthMask(depth);
    engine->SetBlend(false);
    engine->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (Engine::enableShader) {
        engine->SetPerspMatrix(projection3d);
        return;
    }
    // Texture coordinates flipped in v on the fixed-function path.
    glMatrixMode(GL_TEXTURE);
    // The v flip here matches the one MeshSetUv applies itself on the shader path.
    glLoadIdentity();
    glScalef(1.0f, -1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    float turned[16];
    engine->ProjectionForView(projection3d, turned);
    glLoadMatrixf(turned);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void PaintCanvas::Begin3d() { Begin3dState(true); }

void PaintCanvas::BeginBG() {
    Begin3dState(false);
    // The culling flag is saved and culling is turned off, so each BeginBG must be followed by
    // EndBG before the next BeginBG. A second BeginBG would save false.
    savedVfc = Engine::vfc ? 1 : 0;
    Engine::vfc = false;
}

void PaintCanvas::EndBG() { Engine::vfc = savedVfc != 0; }

void PaintCanvas::SetWorldViewMatrix(SVMath::Matrix const& m) { engine->SetWorldViewMatrix(m); }

void PaintCanvas::SetProjectionMatrix3d(float fov, float zNear, float zFar) {
    // f is cos over sin of half the field of view. A quarter turn gives f 1, and a 480x320 view
    // then gives aspect 1.5 and c about 0.667. Landscape moves the terms to [1] and [4], turning
    // the projection a quarter turn, with opposite signs for left and right.
    float const f = SVMath::Cosf(fov / 2.0f) / SVMath::Sinf(fov / 2.0f);
    float const aspect = static_cast<float>(GetWidth()) / static_cast<float>(GetHeight());
    float const c = f / aspect;
    std::memset(projection3d, 0, sizeof projection3d);
    switch (gameOrientation) {
        case LandscapeLeft:
            projection3d[1] = c;
            projection3d[4] = -f;
            break;
        case LandscapeRight:
            projection3d[1] = -c;
            projection3d[4] = f;
            break;
        default:
            projection3d[0] = c;
            projection3d[5] = f;
            break;
    }
    // Example: near 1, far 100 give [10] = 101 / -99, about -1.02, and [14] = 200 / -99, about
    // -2.02.
    projection3d[10] = (zFar + zNear) / (zNear - zFar);
    projection3d[11] = -1.0f;
    projection3d[14] = 2.0f * zFar * zNear / (zNear - zFar);
}

Camera* PaintCanvas::CurrentCameraObject() const {
    // An out-of-range current camera gives null, which turns off frustum tests here and in the
    // draw walk.
    return currentCamera < cameras.length ? cameras[static_cast<int>(currentCamera)] : nullptr;
}

void PaintCanvas::CameraSetLocal(unsigned int camera, SVMath::Matrix const& m) {
    if (camera < cameras.length) cameras[static_cast<int>(camera)]->matrix = m;
}

SVMath::Matrix& PaintCanvas::CameraGetLocal(unsigned int camera) {
    if (camera < cameras.length) return cameras[static_cast<int>(camera)]->matrix;
    scratchMatrix = SVMath::Matrix();
    return scratchMatrix;
}

void PaintCanvas::CameraSetCurrent(unsigned int camera) {
    // Any index is accepted; the projection only changes when it names a camera.
    currentCamera = camera;
    if (Camera const* c = CurrentCameraObject()) SetProjectionMatrix3d(c->fov, c->zNear, c->zFar);
}

// All ones means there is no valid current camera.
unsigned int PaintCanvas::CameraGetCurrent() const { return CurrentCameraObject() ? currentCamera : 0xFFFFFFFFu; }

void PaintCanvas::CameraSetPerspective(unsigned int camera, float fov, float zNear, float zFar) {
    if (camera >= cameras.length) return;
    SelvaEngine::CameraSetPerspective(fov, zNear, zFar, static_cast<float>(GetWidth()),
                                      static_cast<float>(GetHeight()), cameras[static_cast<int>(camera)]);
    // Editing the current camera also rebuilds the 3D projection from its new values.
    if (camera == currentCamera) CameraSetCurrent(camera);
}

float PaintCanvas::CameraGetCurrentFactor1() const {
    Camera const* c = CurrentCameraObject();
    return c ? c->tanHalfFov : 1.0f;
}

SVMath::Matrix PaintCanvas::TiltMatrix() const {
    double const* gravity = engine->gravity;
    // Gravity's z becomes an angle: 1 gives minus a quarter turn and 0.5 minus an eighth. The
    // angle is mirrored for LandscapeRight, and the result rotates in the x-y plane.
    float a = -static_cast<float>(gravity[2]) * 1.5707964f;
    if (gameOrientation == LandscapeRight) a = -a;
    float const c = SVMath::Cosf(a);
    float const s = SVMath::Sinf(a);
    return SVMath::Matrix(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0);
}

bool PaintCanvas::CameraIsSphereinViewFrustum(SVMath::Vector const& centre, float radius) {
    Camera* const c = CurrentCameraObject();
    // A zero radius or no camera counts as visible.
    if (radius == 0.0f || !c) return true;
    if (!tiltView) return SelvaEngine::CameraIsSphereinViewFrustum(centre, radius, nullptr, c);
    SVMath::Matrix tilt = TiltMatrix();
    return SelvaEngine::CameraIsSphereinViewFrustum(centre, radius, &tilt, c);
}

bool PaintCanvas::GetScreenPosition(SVMath::Vector const& world, SVMath::Vector& screen) {
    SVMath::Matrix identity;
    return GetScreenPosition(identity, world, screen);
}

// The point goes through model to world, then into camera space by the inverse of the tilted
// camera placement. That camera-space point is left in screen even when false is returned.
bool PaintCanvas::GetScreenPosition(SVMath::Matrix& model, SVMath::Vector const& point, SVMath::Vector& screen) {
    SVMath::Vector const q = SVMath::MatrixTransformVector(model, point);
    Camera const* c = CurrentCameraObject();
    if (!c) return false;
    SVMath::Matrix const view = tiltView ? c->matrix * TiltMatrix() : c->matrix;
    SVMath::Vector const e = SVMath::MatrixInverseTransformVector(view, q);
    screen = e;
    // Points with z above zNear are rejected.
    if (c->zNear < e.z) return false;
    float const a = c->tanHalfFovX * e.z;
    float const b = c->tanHalfFov * e.z;
    if (a == 0.0f || b == 0.0f) return false;
    int const width = GetWidth();
    int const height = GetHeight();
    // Example: width 480, tanHalfFovX 1 and e (5, 5, -10) give a = -10 and x = 0.25 × 480 + 240 =
    // 360. With height 320 and tanHalfFov 1, y = -0.25 × 320 + 160 = 80. True is returned only
    // when the result lies on screen.
    screen.x = -(e.x / 2.0f / a) * static_cast<float>(width) + static_cast<float>(width / 2);
    screen.y = (e.y / 2.0f / b) * static_cast<float>(height) + static_cast<float>(height / 2);
    return screen.x >= 0.0f && screen.x < static_cast<float>(width) && screen.y >= 0.0f &&
           screen.y < static_cast<float>(height);
}

}  // namespace SelvaEngine
