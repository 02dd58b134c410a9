/*
 * Builds and drives a render-to-texture target. Create makes a framebuffer with an RGBA texture
 * and a depth renderbuffer at the given size, then binds the engine's main framebuffer again.
 * BeginCapture and EndCapture switch drawing between the target and the main framebuffer. Activate
 * binds the texture for sampling. Create and the destructor both go through Release, so a second
 * Create first frees the GL objects of the first.
 */
#include "FBOContainer.h"

#include <GLES2/gl2.h>

#include "Engine.h"
#include "SVOut.h"

namespace SelvaEngine {

namespace {
constexpr GLenum kDepth24 = 0x81A6;  // GL_DEPTH_COMPONENT24_OES
}

FBOContainer::FBOContainer(Engine* owner)
    : frameBuffer(0), colorTexture(0), depthBuffer(0), width(0), height(0), engine(owner), created(false) {}

FBOContainer::~FBOContainer() { Release(); }

void FBOContainer::Release() {
    if (frameBuffer) glDeleteFramebuffers(1, &frameBuffer);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    if (colorTexture) {
        glDeleteTextures(1, &colorTexture);
        // Texture binds go through the engine, so it is told to drop what it recorded once this
        // texture id is deleted.
        engine->ForgetTextureBindings();
    }
    frameBuffer = colorTexture = depthBuffer = 0;
    created = false;
}

void FBOContainer::Create(int w, int h, bool linear, bool) {
    // Every Create starts from a fresh set of GL objects, so resizing is simply another Create.
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);

    glGenTextures(1, &colorTexture);
    SVOut("glGenTextures 1: %d\n", colorTexture);
    engine->BindTexture(GL_TEXTURE_2D, colorTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint const filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    // Null data allocates width x height RGBA storage without uploading anything; the contents
    // stay undefined until something is drawn into them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);

    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, kDepth24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);

    GLenum const status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Drawing into an incomplete framebuffer only raises errors: such a target is never bound again.
    if (status != GL_FRAMEBUFFER_COMPLETE) SVOut("failed to make complete framebuffer object %x", status);
    created = status == GL_FRAMEBUFFER_COMPLETE;
    // The main framebuffer is bound again whether or not the target came out complete.
    glBindFramebuffer(GL_FRAMEBUFFER, engine->GetMainFrameBufferIndex());
}

void FBOContainer::BeginCapture() {
    // A target that failed or was never created is skipped, and drawing keeps going to whatever
    // framebuffer is bound.
    if (!created) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glViewport(0, 0, width, height);
}

void FBOContainer::EndCapture() { glBindFramebuffer(GL_FRAMEBUFFER, engine->GetMainFrameBufferIndex()); }

void FBOContainer::Activate() { engine->BindTexture(GL_TEXTURE_2D, colorTexture); }

}  // namespace SelvaEngine
