/*
 * Draws the engine's portrait frame, or a separate picture, as one textured quad into window
 * framebuffer 0, on either the ES 1.1 or the ES 2.0 pipeline. Create makes a power-of-two frame
 * texture for copying and, on ES 2.0, the shader program. AttachTo may then replace that texture
 * with a backing-sized one used as the view framebuffer's colour attachment, so Present skips the
 * copy. Present and PresentPicture fill the shared positions_/texCoords_ quad and hand it to
 * DrawES2 or DrawES1. Scoped helper structs read the GL state they change when built and put it
 * back when destroyed.
 */
#include "FramePresenter.h"

#include <GLES/gl.h>
#include <GLES2/gl2.h>

#include <algorithm>

#include "FrameTurn.h"
#include "SVOut.h"

namespace SelvaEngine {

namespace {

// Positions arrive already in clip space and pass through unchanged; Create binds the two
// attribute names to locations 0 and 1, which DrawES2 points.
char const* const kVertexSource =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  v_texCoord = a_texCoord;\n"
    "  gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "}\n";
// Alpha is forced to 1, so the window gets opaque pixels whatever the frame's alpha channel holds.
char const* const kFragmentSource =
    "precision mediump float;\n"
    "uniform sampler2D s_frame;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(texture2D(s_frame, v_texCoord).rgb, 1.0);\n"
    "}\n";

// Smallest power of two not below n: 480 gives 512, 512 stays 512, and n of 1 or less gives 1.
int PowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Returns 0 and deletes the shader when compilation fails, so Create can test both results with
// one check.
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

// Remembers one capability and sets it for the present pass; only a real
// change reaches GL, both ways.
struct Capability {
    GLenum cap;
    bool was;
    bool on;
    Capability(GLenum c, bool wanted) : cap(c), was(glIsEnabled(c)), on(wanted) {
        if (was != on) on ? glEnable(c) : glDisable(c);
    }
    ~Capability() {
        if (was != on) was ? glEnable(cap) : glDisable(cap);
    }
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
    bool fullMask;
    // Members are built before this body runs, so the five capabilities are already off here. In
    // the destructor the body runs first, and the capabilities are restored after it in reverse
    // order.
    CommonState() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        fullMask = colorMask[0] && colorMask[1] && colorMask[2] && colorMask[3];
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Unit 0 is made active before its binding is read, so texture0 is the unit-0 binding that
        // the pass overwrites.
        if (activeTexture != GL_TEXTURE0) glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
        // A masked channel would leave that channel of the window unwritten, so all four are
        // opened for the pass.
        if (!fullMask) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~CommonState() {
        // The unit-0 binding is put back while unit 0 is still active, and only then is the saved
        // active unit restored.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0));
        if (activeTexture != GL_TEXTURE0) glActiveTexture(static_cast<GLenum>(activeTexture));
        if (!fullMask) glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

// Whether one ES 2.0 vertex attribute array is on, restored after the pass.
// Its pointer is not: every draw of the engine points the arrays it reads.
struct Attribute {
    GLuint index;
    GLint enabled = 0;
    explicit Attribute(GLuint i) : index(i) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled) glEnableVertexAttribArray(i);
    }
    ~Attribute() {
        // Only an array this object turned on is turned off again; one that was already on stays
        // on.
        if (!enabled) glDisableVertexAttribArray(index);
    }
};

// One ES 1.1 client array, restored after the pass (its pointer is pointed
// again by every draw that reads it).
struct ClientArray {
    GLenum array;
    GLboolean was;
    bool on;
    ClientArray(GLenum a, bool wanted) : array(a), was(glIsEnabled(a)), on(wanted) {
        if (was != on) on ? glEnableClientState(a) : glDisableClientState(a);
    }
    ~ClientArray() {
        if (was != on) was ? glEnableClientState(array) : glDisableClientState(array);
    }
};

}  // namespace

// Deletes any earlier frame texture, then allocates uninitialised RGBA storage of width x height.
// The caller's 2D binding is saved and rebound, and filter_ is reset to match the new texture's
// linear filters. Returns false when GL gave no name.
bool FramePresenter::CreateTexture(int width, int height) {
    if (texture_) glDeleteTextures(1, &texture_);
    textureWidth_ = width;
    textureHeight_ = height;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    filter_ = GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture_ != 0;
}

bool FramePresenter::AttachTo(GLFramebufferApi const& framebuffers) {
    // attached_ is cleared first, so every early return leaves Present on the copy path.
    attached_ = false;
    if (!texture_ || !framebuffers.framebufferTexture2D) return false;
    // A power-of-two copy texture, such as 512 x 512 for a 320 x 480 backing, is remade at backing
    // size first, because ES 2.0 reports a framebuffer with differently sized attachments as
    // incomplete.
    if (textureWidth_ != backingWidth_ || textureHeight_ != backingHeight_) CreateTexture(backingWidth_, backingHeight_);
    framebuffers.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    attached_ = framebuffers.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (attached_) return true;
    // The colour slot is emptied before CreateTexture deletes the texture behind it.
    framebuffers.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // The frame is copied instead: a power-of-two texture takes it on both pipelines.
    CreateTexture(PowerOfTwo(backingWidth_), PowerOfTwo(backingHeight_));
    return false;
}

bool FramePresenter::Create(bool es2, int backingWidth, int backingHeight) {
    // Release frees whatever an earlier Create made, so Create may run again.
    Release();
    es2_ = es2;
    backingWidth_ = backingWidth;
    backingHeight_ = backingHeight;
    // Until it is attached the frame is copied, into a power-of-two texture.
    CreateTexture(PowerOfTwo(backingWidth), PowerOfTwo(backingHeight));
    // ES 1.1 draws with fixed function and needs no program.
    if (!es2_) return true;

    GLuint const vs = Compile(GL_VERTEX_SHADER, kVertexSource);
    GLuint const fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        // Bound locations take effect at link time, so they must be set before glLinkProgram.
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
    // The shaders are deleted whether or not linking worked; a linked program keeps its attached
    // shaders until the program itself is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    // A failed shader also leaves program_ at 0 and lands here.
    if (!program_) {
        SVOut("Present: the frame program did not build\n");
        return false;
    }
    // The sampler keeps its first value, unit 0.
    return true;
}

// Clearing pictureSource_ makes the next PresentPicture upload again, even from the same address.
// Every name ends at 0, so Release can run twice.
void FramePresenter::Release() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (pictureTexture_) glDeleteTextures(1, &pictureTexture_);
    pictureTexture_ = 0;
    pictureSource_ = nullptr;
    if (program_) glDeleteProgram(program_);
    texture_ = 0;
    program_ = 0;
    attached_ = false;
}

void FramePresenter::Present(LandscapeMode mode, int windowWidth, int windowHeight, unsigned int viewFramebuffer,
                             GLFramebufferApi const& framebuffers) {
    // Before Create, or after Release, there is nothing to draw.
    if (!texture_) return;
    CommonState common;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Unattached, the bound view framebuffer's lower-left backingWidth_ x backingHeight_ pixels
    // are copied into the texture's corner. Attached, the texture already holds the frame.
    if (!attached_) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, backingWidth_, backingHeight_);
    // Pixel for pixel, the nearest texel is the one linear filtering gives, at less cost.
    bool const landscape = mode == LandscapeLeft || mode == LandscapeRight;
    // A 320 x 480 backing in a landscape 480 x 320 window is one to one and gets GL_NEAREST; a 960
    // x 640 window gets GL_LINEAR.
    bool const oneToOne = windowWidth == (landscape ? backingHeight_ : backingWidth_) &&
                          windowHeight == (landscape ? backingWidth_ : backingHeight_);
    int const filter = oneToOne ? GL_NEAREST : GL_LINEAR;
    // filter_ mirrors the texture's current filter, so the parameters are sent only on a change.
    if (filter != filter_) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filter_ = filter;
    }

    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport covers the whole window; CommonState puts the old one back.
    glViewport(0, 0, windowWidth, windowHeight);

    // Window corners top-left, top-right, bottom-left, bottom-right as a strip.
    static float const corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // su and sv scale 0..1 coordinates to the frame's share of the texture. A 320 x 480 frame in a
    // 512 x 512 copy texture gives su 0.625 and sv 0.9375; an attached texture gives 1 and 1.
    float const su = static_cast<float>(backingWidth_) / textureWidth_;
    float const sv = static_cast<float>(backingHeight_) / textureHeight_;
    for (int i = 0; i < 4; ++i) {
        float const s = corners[i][0];
        float const t = corners[i][1];
        // Corner (s, t), counted from the window's top-left, becomes clip space with y upward: (0,
        // 0) gives (-1, 1) and (1, 1) gives (1, -1).
        positions_[i * 2] = s * 2.0f - 1.0f;
        positions_[i * 2 + 1] = 1.0f - t * 2.0f;
        float u = 0;
        float v = 0;
        GameToPortraitTexCoord(mode, s, t, u, v);
        texCoords_[i * 2] = u * su;
        texCoords_[i * 2 + 1] = v * sv;
    }
    es2_ ? DrawES2() : DrawES1();
    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
}

void FramePresenter::DrawES2() {
    GLint program = 0;
    // Program and array-buffer binding are saved by hand, since the Attribute objects cover only
    // the enable flags.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    {
        Attribute a0(0);
        Attribute a1(1);
        glUseProgram(program_);
        // With a buffer bound, the pointers would be read as offsets into it, so it is unbound
        // while positions_ and texCoords_ are read from client memory.
        if (arrayBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions_);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texCoords_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    if (arrayBuffer) glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glUseProgram(static_cast<GLuint>(program));
}

// Saves each fixed-function state the draw changes and restores it afterwards.
void FramePresenter::DrawES1() {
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
    if (unit1) glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    {
        // These are built while unit 0 is active and destroyed before unit 1 is re-enabled, so
        // each one restores unit-0 state.
        Capability unit0(GL_TEXTURE_2D, true);
        Capability lighting(GL_LIGHTING, false);
        Capability alpha(GL_ALPHA_TEST, false);
        Capability fog(GL_FOG, false);
        // The texture-coordinate array belongs to the client active unit, so unit 0 is selected
        // before uvs reads and enables it.
        if (clientTexture != GL_TEXTURE0) glClientActiveTexture(GL_TEXTURE0);
        ClientArray vertices(GL_VERTEX_ARRAY, true);
        ClientArray uvs(GL_TEXTURE_COORD_ARRAY, true);
        ClientArray normals(GL_NORMAL_ARRAY, false);
        ClientArray colors(GL_COLOR_ARRAY, false);
        // Each stack is pushed and loaded with identity, so positions_ act as clip coordinates as
        // they stand. The pops below return each matrix, and the matrix mode is restored at the
        // end.
        GLenum const stacks[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
        for (GLenum m : stacks) {
            glMatrixMode(m);
            glPushMatrix();
            glLoadIdentity();
        }
        // GL_REPLACE, together with white colour, shows each texel as it is.
        if (envMode != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor4f(1, 1, 1, 1);
        if (arrayBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexPointer(2, GL_FLOAT, 0, positions_);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (GLenum m : stacks) {
            glMatrixMode(m);
            glPopMatrix();
        }
        if (arrayBuffer) glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    }
    if (unit1) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    if (envMode != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glColor4f(color[0], color[1], color[2], color[3]);
    if (clientTexture != GL_TEXTURE0) glClientActiveTexture(static_cast<GLenum>(clientTexture));
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

void FramePresenter::PresentPicture(kits::RgbaImage const& picture, int windowWidth, int windowHeight,
                                    unsigned int viewFramebuffer, GLFramebufferApi const& framebuffers) {
    // The pixel buffer needs at least width x height x 4 bytes: 480 x 320 needs 614,400. The frame
    // texture is checked only as proof that Create ran.
    if (!texture_ || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return;
    CommonState common;
    // A 480 x 320 picture gets a 512 x 512 texture.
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
        // Rows of 4-byte RGBA pixels are always 4-aligned; the caller's alignment is saved and
        // restored.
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
    // Texture row 0 holds the picture's first row, so v of 0 sits on the top corners. 480 x 320 in
    // 512 x 512 gives su 0.9375 and sv 0.625.
    float const texCoords[8] = {0, 0, su, 0, 0, sv, su, sv};
    std::copy(positions, positions + 8, positions_);
    std::copy(texCoords, texCoords + 8, texCoords_);
    // The quad goes through the same members as Present and overwrites them.
    es2_ ? DrawES2() : DrawES1();
    framebuffers.bindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
}

}  // namespace SelvaEngine
