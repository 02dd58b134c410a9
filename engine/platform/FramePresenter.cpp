#include "FramePresenter.h"

#include <GLES/gl.h>
#include <GLES2/gl2.h>

#include "FrameTurn.h"
#include "SVOut.h"

namespace SelvaEngine {

namespace {

char const* const kVertexSource =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  v_texCoord = a_texCoord;\n"
    "  gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "}\n";
char const* const kFragmentSource =
    "precision mediump float;\n"
    "uniform sampler2D s_frame;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(texture2D(s_frame, v_texCoord).rgb, 1.0);\n"
    "}\n";

int PowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

GLuint Compile(GLenum type, char const* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Remembers one capability and sets it for the present pass.
struct Capability {
    GLenum cap;
    GLboolean was;
    Capability(GLenum c, bool on) : cap(c), was(glIsEnabled(c)) { on ? glEnable(c) : glDisable(c); }
    ~Capability() { was ? glEnable(cap) : glDisable(cap); }
};

// The state both pipelines share: viewport, colour mask, texture unit 0.
struct CommonState {
    GLint viewport[4];
    GLboolean colorMask[4];
    GLint activeTexture;
    GLint texture0;
    Capability depth{GL_DEPTH_TEST, false};
    Capability blend{GL_BLEND, false};
    Capability cull{GL_CULL_FACE, false};
    Capability scissor{GL_SCISSOR_TEST, false};
    Capability stencil{GL_STENCIL_TEST, false};
    CommonState() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~CommonState() {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

// One ES 2.0 vertex attribute array, restored after the pass.
struct Attribute {
    GLuint index;
    GLint enabled = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0, buffer = 0;
    void* pointer = nullptr;
    explicit Attribute(GLuint i) : index(i) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    }
    ~Attribute() {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        glVertexAttribPointer(index, size, static_cast<GLenum>(type), static_cast<GLboolean>(normalized), stride,
                              pointer);
        enabled ? glEnableVertexAttribArray(index) : glDisableVertexAttribArray(index);
    }
};

// One ES 1.1 client array, restored after the pass.
struct ClientArray {
    GLenum array;
    GLboolean was;
    ClientArray(GLenum a, bool on) : array(a), was(glIsEnabled(a)) {
        on ? glEnableClientState(a) : glDisableClientState(a);
    }
    ~ClientArray() { was ? glEnableClientState(array) : glDisableClientState(array); }
};

// Saves and restores one ES 1.1 array pointer with its layout.
struct ArrayPointer {
    GLenum pointerName;
    GLint size = 4, type = GL_FLOAT, stride = 0;
    void* pointer = nullptr;
    void (*restore)(GLint, GLenum, GLsizei, void const*);
    ArrayPointer(GLenum sizeName, GLenum typeName, GLenum strideName, GLenum ptrName,
                 void (*setter)(GLint, GLenum, GLsizei, void const*))
        : pointerName(ptrName), restore(setter) {
        if (sizeName) glGetIntegerv(sizeName, &size);
        glGetIntegerv(typeName, &type);
        glGetIntegerv(strideName, &stride);
        glGetPointerv(ptrName, &pointer);
    }
    ~ArrayPointer() { restore(size, static_cast<GLenum>(type), stride, pointer); }
};

void SetVertexPointer(GLint size, GLenum type, GLsizei stride, void const* p) { glVertexPointer(size, type, stride, p); }
void SetTexCoordPointer(GLint size, GLenum type, GLsizei stride, void const* p) {
    glTexCoordPointer(size, type, stride, p);
}

}  // namespace

bool FramePresenter::Create(bool es2, int backingWidth, int backingHeight) {
    Release();
    es2_ = es2;
    backingWidth_ = backingWidth;
    backingHeight_ = backingHeight;
    // A power-of-two texture works on both pipelines.
    textureWidth_ = PowerOfTwo(backingWidth);
    textureHeight_ = PowerOfTwo(backingHeight);

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth_, textureHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (!es2_) return true;

    GLuint const vs = Compile(GL_VERTEX_SHADER, kVertexSource);
    GLuint const fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glBindAttribLocation(program_, 0, "a_position");
        glBindAttribLocation(program_, 1, "a_texCoord");
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program_) {
        SVOut("Present: the frame program did not build\n");
        return false;
    }
    samplerLocation_ = glGetUniformLocation(program_, "s_frame");
    return true;
}

void FramePresenter::Release() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (pictureTexture_) glDeleteTextures(1, &pictureTexture_);
    pictureTexture_ = 0;
    pictureSource_ = nullptr;
    if (program_) glDeleteProgram(program_);
    texture_ = 0;
    program_ = 0;
}

void FramePresenter::Present(LandscapeMode mode, int windowWidth, int windowHeight, unsigned int viewFramebuffer,
                             GLFramebufferApi const& framebuffers) {
    if (!texture_) return;
    CommonState common;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, backingWidth_, backingHeight_);

    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);

    // Window corners top-left, top-right, bottom-left, bottom-right as a strip.
    static float const corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float positions[8];
    float texCoords[8];
    float const su = static_cast<float>(backingWidth_) / textureWidth_;
    float const sv = static_cast<float>(backingHeight_) / textureHeight_;
    for (int i = 0; i < 4; ++i) {
        float const s = corners[i][0];
        float const t = corners[i][1];
        positions[i * 2] = s * 2.0f - 1.0f;
        positions[i * 2 + 1] = 1.0f - t * 2.0f;
        float u = 0;
        float v = 0;
        GameToPortraitTexCoord(mode, s, t, u, v);
        texCoords[i * 2] = u * su;
        texCoords[i * 2 + 1] = v * sv;
    }
    if (es2_) {
        DrawES2(positions, texCoords);
    } else {
        DrawES1(positions, texCoords);
    }
    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
}

void FramePresenter::DrawES2(float const* positions, float const* texCoords) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint elementBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    {
        Attribute a0(0);
        Attribute a1(1);
        glUseProgram(program_);
        glUniform1i(samplerLocation_, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
    glUseProgram(static_cast<GLuint>(program));
}

void FramePresenter::DrawES1(float const* positions, float const* texCoords) {
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    GLint clientTexture = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientTexture);
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // Unit 1 must not modulate the frame.
    glActiveTexture(GL_TEXTURE1);
    GLboolean const unit1 = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    {
        Capability unit0(GL_TEXTURE_2D, true);
        Capability lighting(GL_LIGHTING, false);
        Capability alpha(GL_ALPHA_TEST, false);
        Capability fog(GL_FOG, false);
        glClientActiveTexture(GL_TEXTURE0);
        ArrayPointer vertexPointer(GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
                                   GL_VERTEX_ARRAY_POINTER, SetVertexPointer);
        ArrayPointer texPointer(GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                                GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER, SetTexCoordPointer);
        ClientArray vertices(GL_VERTEX_ARRAY, true);
        ClientArray uvs(GL_TEXTURE_COORD_ARRAY, true);
        ClientArray normals(GL_NORMAL_ARRAY, false);
        ClientArray colors(GL_COLOR_ARRAY, false);
        GLenum const stacks[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
        for (GLenum m : stacks) {
            glMatrixMode(m);
            glPushMatrix();
            glLoadIdentity();
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor4f(1, 1, 1, 1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexPointer(2, GL_FLOAT, 0, positions);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (GLenum m : stacks) {
            glMatrixMode(m);
            glPopMatrix();
        }
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    }
    if (unit1) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glColor4f(color[0], color[1], color[2], color[3]);
    glClientActiveTexture(static_cast<GLenum>(clientTexture));
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

void FramePresenter::PresentPicture(kits::RgbaImage const& picture, int windowWidth, int windowHeight,
                                    unsigned int viewFramebuffer, GLFramebufferApi const& framebuffers) {
    if (!texture_ || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return;
    CommonState common;
    int const textureWidth = PowerOfTwo(picture.width);
    int const textureHeight = PowerOfTwo(picture.height);
    if (!pictureTexture_) glGenTextures(1, &pictureTexture_);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    // A picture is uploaded once, when it first shows.
    if (pictureSource_ != &picture || pictureWidth_ != picture.width || pictureHeight_ != picture.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        picture.pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        pictureSource_ = &picture;
        pictureWidth_ = picture.width;
        pictureHeight_ = picture.height;
    }
    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // The picture's first row is at the top of the window.
    float const su = static_cast<float>(picture.width) / textureWidth;
    float const sv = static_cast<float>(picture.height) / textureHeight;
    float const positions[8] = {-1, 1, 1, 1, -1, -1, 1, -1};
    float const texCoords[8] = {0, 0, su, 0, 0, sv, su, sv};
    if (es2_) {
        DrawES2(positions, texCoords);
    } else {
        DrawES1(positions, texCoords);
    }
    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
}

}  // namespace SelvaEngine
