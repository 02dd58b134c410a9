// The engine's device half: GL context and view framebuffer over SDL2,
// present into the window, frame grab, photo album and JPEG data.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "ApplicationManager.h"
#include "Engine.h"
#include "EngineDevice.h"
#include "FBOContainer.h"
#include "FileInterfaceIPhone.h"
#include "FrameTurn.h"
#include "PaintCanvas.h"
#include "SVFile.h"
#include "SVOut.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace SelvaEngine {

namespace {
// GL_DEPTH_COMPONENT24 and GL_RGBA8 share their values with the OES names.
constexpr GLenum kDepth24 = 0x81A6;
// The depth and colour formats are passed to renderbufferStorage below, for the depth renderbuffer
// and for the fallback colour renderbuffer.
constexpr GLenum kRgba8 = 0x8058;

}  // namespace

bool Engine::HasGLContext() const { return device->context != nullptr; }

int Engine::GetStatusBarOrientation() const { return device->statusBarOrientation; }

// Builds the GL side in a fixed order. It sets up the file interface, then a context, then the
// view framebuffer with a depth renderbuffer and a colour target, then fixed-function or shader
// state, and last the view target. It returns false at the first failing step. A presenter that
// could not be created still lets the rest be set up, but the result is false at the end.
bool Engine::InitGL(void* layer, bool useES2) {
    // Files work even when the GL view cannot be set up.
    if (!fileInterface) fileInterface = new FileInterfaceIPhone();
    SVFile::SetInterface(fileInterface);
    vibration = false;
    ViewLayer* const view = static_cast<ViewLayer*>(layer);
    if (!view || !view->window) return false;
    // Any earlier context and its buffers are freed before the new context replaces them, so
    // calling InitGL twice on one engine does not leave the old objects alive.
    ReleaseGL();
    device->window = view->window;

    enableShader = false;
    // An ES2 context is tried only when the caller asks for it and the view offers it.
    // enableShader follows whether that context was made, and ES 1.1 is the fallback.
    if (useES2 && view->es2Available) {
        device->context = kits::GLContext::Create(*view->window, 2, 0);
        if (device->context) enableShader = true;
    }
    if (!device->context) device->context = kits::GLContext::Create(*view->window, 1, 1);
    // On this failure path no framebuffer objects exist yet. Deleting the context leaves
    // HasGLContext false.
    if (!device->context || !device->context->MakeCurrent() || !device->framebuffers.Load(enableShader)) {
        delete device->context;
        device->context = nullptr;
        enableShader = false;
        return false;
    }
    GLFramebufferApi const& fb = device->framebuffers;
    // A new context has every attribute array off.
    device->attributeArrays = ShaderSupport::AttributeArrays();
    // Points ShaderSupport at this engine's record. PreUpdate repeats this each frame, since
    // several engines can exist side by side.
    ShaderSupport::UseAttributeArrays(&device->attributeArrays);
    GLint units = 0;
    glGetIntegerv(enableShader ? GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS : GL_MAX_TEXTURE_UNITS, &units);
    // The unit count is clamped to 1..20. A driver reporting 32 units gives 20, and one reporting
    // 0 gives 1.
    textureUnitCount = units < 1 ? 1u : (units > 20 ? 20u : static_cast<unsigned int>(units));
    activeTextureUnit = 0;
    ForgetTextureBindings();

    // The backing size is the view's point size times its scale. For example, 320×480 points at
    // scale 2 give a 640×960 backing.
    backingWidth = view->pointWidth * view->scale;
    backingHeight = view->pointHeight * view->scale;
    fb.genFramebuffers(1, &viewFramebuffer);
    SVOut("viewFramebuffer : %d\n", viewFramebuffer);
    fb.bindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    fb.genRenderbuffers(1, &device->depthRenderbuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, device->depthRenderbuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, kDepth24, backingWidth, backingHeight);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, device->depthRenderbuffer);
    // The frame is drawn straight into the texture the present shows; a colour
    // renderbuffer, copied at each present, only where GL refuses that.
    bool const presenterReady = device->presenter.Create(enableShader, backingWidth, backingHeight);
    if (!device->presenter.AttachTo(fb)) {
        fb.genRenderbuffers(1, &colorRenderbuffer);
        fb.bindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
        fb.renderbufferStorage(GL_RENDERBUFFER, kRgba8, backingWidth, backingHeight);
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer);
    }
    glClear(GL_COLOR_BUFFER_BIT);

    // The status is checked only after both attachments. On failure the context and buffers made
    // so far stay in place for ReleaseGL to free.
    GLenum const status = fb.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        SVOut("failed to make complete framebuffer object %x", status);
        return false;
    }

    // Without TV output, the display size is the backing size with its sides swapped. For example,
    // a 640×960 backing gives a 960×640 display.
    if (TVEnable) {
        backingWidth = displayWidth = static_cast<int>(tv_w);
        backingHeight = displayHeight = static_cast<int>(tv_h);
    } else {
        displayWidth = backingHeight;
        displayHeight = backingWidth;
    }
    glViewport(0, 0, backingWidth, backingHeight);

    if (enableShader) {
        ShaderInit();
    } else {
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glShadeModel(GL_SMOOTH);
        UploadLightAndMaterial();
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
        glEnable(GL_RESCALE_NORMAL);
        glDisable(GL_LIGHTING);
        glLineWidth(1.0f);
    }
    // Both lights start pointing along +Y, with a w of zero.
    for (int i = 0; i < 2; ++i) {
        lightDirection[i] = SVMath::Vector(0.0f, 1.0f, 0.0f);
        lightPositionW[i] = 0.0f;
    }
    glEnable(GL_DEPTH_TEST);
    GlEnable(GL_TEXTURE_2D, true);
    ForgetSwitches();
    SetBlend(false);
    glCullFace(GL_BACK);
    SetCullFace(true);

    manager->canvas->Initialize();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // Only the shader pipeline captures frames for post effects.
    if (EnablePostEffect && enableShader) {
        // While a capture target exists, ChooseViewTarget keeps drawing in the view framebuffer.
        captureTarget = new FBOContainer(this);
        captureTarget->Create(displayWidth, displayHeight, true, false);
    }

    if (!presenterReady) return false;
    // Starting from false means ChooseViewTarget sees a change, and rebinds, only when drawing
    // into the window fits.
    device->toWindow = false;
    ChooseViewTarget();
    fb.bindFramebuffer(GL_FRAMEBUFFER, GetMainFrameBufferIndex());
    return true;
}

// Picks, for the current drawable and game orientation, either the window's own framebuffer or the
// view framebuffer, and sets the viewport to match. Example: a 640×960 backing with a landscape
// game fits a 960×640 drawable, so the frame can go straight to the window.
void Engine::ChooseViewTarget() {
    if (!device->context) return;
    int width = 0;
    int height = 0;
    device->window->DrawableSize(width, height);
    LandscapeMode const mode = manager->canvas->GetGameOrientation();
    bool const landscape = mode == LandscapeLeft || mode == LandscapeRight;
    // Pixel for pixel the window can take the frame itself, turned by the
    // projection, and no present pass is needed. Post effects read the view
    // framebuffer, and other window sizes are scaled by the present.
    bool const fits = width == (landscape ? backingHeight : backingWidth) &&
                      height == (landscape ? backingWidth : backingHeight);
    bool const toWindow = drawToWindow && fits && !captureTarget && !TVEnable;
    // Nothing changes when the target stays the same and, when drawing to the window, the
    // orientation does too. In the view framebuffer the orientation is left to the present.
    if (toWindow == device->toWindow && (!toWindow || mode == device->windowMode)) return;
    bool const moved = toWindow != device->toWindow;
    device->toWindow = toWindow;
    device->windowMode = mode;
    toWindow ? glViewport(0, 0, width, height) : glViewport(0, 0, backingWidth, backingHeight);
    // Only a change of target rebinds. A new orientation alone keeps the window bound, and only
    // the viewport and the later projection turn change.
    if (moved) device->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, GetMainFrameBufferIndex());
}

// Framebuffer 0 is the window's default framebuffer.
unsigned int Engine::GetMainFrameBufferIndex() const { return device->toWindow ? 0u : viewFramebuffer; }

bool Engine::DrawsToWindow() const { return device->toWindow; }

// Copies the matrix unless it is turned in place. When drawing into the window, it then turns clip
// space by windowMode, so scissor, readback and projection all agree on one turn.
void Engine::ProjectionForView(float const* matrix, float* out) {
    if (out != matrix) std::memcpy(out, matrix, 16 * sizeof(float));
    // The game orientation may have turned since the frame began.
    ChooseViewTarget();
    if (device->toWindow) TurnClipToWindow(device->windowMode, out);
}

// Scissor rectangles arrive in portrait view coordinates. When drawing to the window, they go
// through the same turn as the projection.
void Engine::SetViewScissor(int x, int y, int width, int height) {
    if (!device->toWindow) {
        glScissor(x, y, width, height);
        return;
    }
    int const portrait[4] = {x, y, width, height};
    int window[4];
    PortraitRectToWindow(device->windowMode, backingWidth, backingHeight, portrait, window);
    glScissor(window[0], window[1], window[2], window[3]);
}

// Fills rgba with width×height pixels laid out as in the view framebuffer, whichever target is
// drawn. From the window it reads the turned rectangle and puts each pixel back at its portrait
// position.
void Engine::ReadViewPixels(int x, int y, int width, int height, unsigned char* rgba) {
    if (!device->context || width <= 0 || height <= 0) return;
    device->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, GetMainFrameBufferIndex());
    if (!device->toWindow) {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    LandscapeMode const mode = device->windowMode;
    int const portrait[4] = {x, y, width, height};
    int window[4];
    PortraitRectToWindow(mode, backingWidth, backingHeight, portrait, window);
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    glReadPixels(window[0], window[1], window[2], window[3], GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Each window pixel is a game pixel, found in the portrait view as the canvas turns it.
    bool const landscape = mode == LandscapeLeft || mode == LandscapeRight;
    int const gameWidth = landscape ? backingHeight : backingWidth;
    int const gameHeight = landscape ? backingWidth : backingHeight;
    for (int wy = 0; wy < window[3]; ++wy) {
        for (int wx = 0; wx < window[2]; ++wx) {
            int px = 0;
            int py = 0;
            // The GL row, counted from the bottom, is flipped to a top-down game row with
            // gameHeight - 1 - row. The portrait row py is then flipped back and offset by y to
            // give the output row.
            GameToPortrait(mode, gameWidth, gameHeight, window[0] + wx, gameHeight - 1 - (window[1] + wy), px, py);
            size_t const to = (static_cast<size_t>(backingHeight - 1 - py - y) * width + (px - x)) * 4;
            std::memcpy(rgba + to, &rows[(static_cast<size_t>(wy) * window[2] + wx) * 4], 4);
        }
    }
}

// Undoes InitGL. It detaches this engine's attribute-array record if ShaderSupport still points at
// it, even when there is no context. With a context, it makes the context current, frees programs,
// the capture target, the presenter and the framebuffers, and deletes the context. Without a
// context, only the detach happens.
void Engine::ReleaseGL() {
    if (ShaderSupport::CurrentAttributeArrays() == &device->attributeArrays) ShaderSupport::UseAttributeArrays(nullptr);
    if (!device->context) return;
    device->context->MakeCurrent();
    // Programs and render targets belong to this context: release them while it is current.
    ReleaseShaders();
    delete captureTarget;
    captureTarget = nullptr;
    device->presenter.Release();
    GLFramebufferApi const& fb = device->framebuffers;
    if (viewFramebuffer) fb.deleteFramebuffers(1, &viewFramebuffer);
    if (colorRenderbuffer) fb.deleteRenderbuffers(1, &colorRenderbuffer);
    if (device->depthRenderbuffer) fb.deleteRenderbuffers(1, &device->depthRenderbuffer);
    viewFramebuffer = 0;
    colorRenderbuffer = 0;
    device->depthRenderbuffer = 0;
    // The context stops being current before it is deleted, and only if it still is.
    if (device->context->IsCurrent()) kits::GLContext::ClearCurrent();
    delete device->context;
    device->context = nullptr;
}

// Each frame makes this engine's context and attribute record current again, so several engines
// can take turns. It then picks the target and binds it.
void Engine::PreUpdate() {
    if (!device->context) return;
    device->context->MakeCurrent();
    ShaderSupport::UseAttributeArrays(&device->attributeArrays);
    ChooseViewTarget();
    device->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, GetMainFrameBufferIndex());
}

// When drawing to the window, the grab must come before the swap. When drawing to the view
// framebuffer, the frame stays in viewFramebuffer, so a grab after the swap still reads it.
void Engine::SwapBuffer() {
    if (device->context && device->toWindow) {
        // The window's frame is gone once swapped: grabbed before.
        if (screenshotRequest) GrabFrameBuffer();
        device->window->SwapBuffers();
        ++device->framesPresented;
    } else if (device->context) {
        int width = 0;
        int height = 0;
        device->window->DrawableSize(width, height);
        device->presenter.Present(manager->canvas->GetGameOrientation(), width, height, viewFramebuffer,
                                  device->framebuffers);
        device->window->SwapBuffers();
        ++device->framesPresented;
        if (screenshotRequest) GrabFrameBuffer();
    }
    // The per-frame triangle counters are zeroed after every call, even without a context.
    for (unsigned int i = 0; i < shaderTriangles.length; ++i) shaderTriangles[i] = 0;
}

// Shows a ready image instead of a rendered frame, scaled by the presenter to the current drawable
// size. It is not counted in framesPresented.
void Engine::PresentPicture(kits::RgbaImage const& picture) {
    if (!device->context) return;
    int width = 0;
    int height = 0;
    device->window->DrawableSize(width, height);
    device->presenter.PresentPicture(picture, width, height, GetMainFrameBufferIndex(), device->framebuffers);
    device->window->SwapBuffers();
}

// The request flag is cleared first, so a grab asked for without a context is dropped, not
// retried. The backing is read in portrait layout, turned into the game orientation, and replaces
// any earlier grab.
void Engine::GrabFrameBuffer() {
    screenshotRequest = false;
    if (!device->context) return;
    std::vector<unsigned char> rows(static_cast<size_t>(backingWidth) * backingHeight * 4);
    ReadViewPixels(0, 0, backingWidth, backingHeight, rows.data());
    device->grabbedImage =
        TurnToGameOrientation(rows.data(), backingWidth, backingHeight, manager->canvas->GetGameOrientation());
    device->hasGrabbedImage = true;
}

void Engine::SaveImageToPhotosAlbum() {
    if (!device->hasGrabbedImage) return;
    // The status passes through 0 and ends as 1 on success or 2 on failure. Without a grabbed
    // image it stays as it was.
    photoSaveStatus = 0;
    photoSaveStatus = kits::SaveToAlbum(device->grabbedImage) ? 1 : 2;
}

std::vector<unsigned char> Engine::GetJPEGImageData(float quality) {
    std::vector<unsigned char> bytes;
    // A quality in 0..1 becomes a percentage; for example, 0.5 gives 50. Without a grab, the
    // result is empty.
    if (device->hasGrabbedImage) kits::EncodeJPEG(device->grabbedImage, static_cast<int>(quality * 100.0f), bytes);
    return bytes;
}

// Any other mode leaves the stored orientation unchanged.
void Engine::SetScreenOrientation(LandscapeMode mode) {
    if (mode == LandscapeRight) device->statusBarOrientation = 3;
    if (mode == LandscapeLeft) device->statusBarOrientation = 4;
}

void Engine::ActivateRender2TextureFBO() {
    if (captureTarget) captureTarget->BeginCapture();
}

void Engine::DeactivateRender2TextureFBO() {
    if (captureTarget) captureTarget->EndCapture();
}

// Rebinds the main target, for example after a capture pass. Without TV output, the view
// framebuffer's viewport of displayHeight by displayWidth equals the backing width by height.
void Engine::ActivateViewBuffer() {
    if (!device->context) return;
    device->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, GetMainFrameBufferIndex());
    if (device->toWindow) {
        int width = 0;
        int height = 0;
        device->window->DrawableSize(width, height);
        glViewport(0, 0, width, height);
    } else {
        glViewport(0, 0, displayHeight, displayWidth);
    }
}

}  // namespace SelvaEngine
