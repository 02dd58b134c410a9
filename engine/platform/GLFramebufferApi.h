#pragma once

#include <GLES2/gl2.h>

namespace SelvaEngine {

// Framebuffer-object entry points of the current pipeline: the core names on
// ES 2.0, the OES extension on ES 1.1 (which the GL library does not export).
struct GLFramebufferApi {
    void (*genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteFramebuffers)(GLsizei, GLuint const*) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*genRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteRenderbuffers)(GLsizei, GLuint const*) = nullptr;
    void (*bindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    void (*framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;

    // Loads from the current context; false when an entry point is missing.
    bool Load(bool es2);
};

}  // namespace SelvaEngine
