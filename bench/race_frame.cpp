// What a steady race frame costs against what the GL driver itself needs for
// it, on both pipelines at 960 x 640: (a) a bare clear-and-swap frame, (b) a
// race frame on the sample track (the player's car, the HUD, skid marks and the
// flare; in a time trial with a ghost, and in a race with a computer car), and
// (c) the driver's floor of that frame: its draws, seen once as they reach GL,
// replayed by a minimal loop of our own (one program per kind of draw, one
// matrix upload and one draw per mesh) on the same vertex data and texture names. Every timed frame waits for GL to finish.
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ApplicationManager.h"
#include "BenchGl.h"
#include "BenchEngine.h"
#include "BenchRace.h"
#include "Engine.h"
#include "PaintCanvas.h"
#include "Race/Car.h"
#include "Race/MRace.h"
#include "Race/SkidSystem.h"

namespace {

// One vertex array as a draw used it: a buffer object and offset, or our own copy.
struct Attribute {
    // on marks an enabled array. A non-zero buffer makes pointer an offset into that buffer
    // object; otherwise copy holds the bytes read at draw time.
    bool on = false;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;
    GLuint buffer = 0;
    void const* pointer = nullptr;
    std::vector<unsigned char> copy;
};

// Slot numbers also serve as the attribute locations that Programs binds, and as indexes into the
// per-slot tables.
enum Slot { kPosition, kUv, kNormal, kSlots };

// One intercepted draw call with the state needed to repeat it: arrays, indices, texture, matrix,
// blend, depth, target and viewport.
struct Draw {
    GLenum mode = GL_TRIANGLES;
    GLint first = 0;
    GLsizei count = 0;
    bool indexed = false;
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLuint indexBuffer = 0;
    void const* indices = nullptr;
    // Filled only when the indices came from client memory.
    std::vector<unsigned char> indexCopy;
    Attribute attributes[kSlots];
    GLuint texture = 0;
    // On ES 2.0 this is the program's matrix uniform. On ES 1.1 it is projection * modelview. It
    // stays all zeros if neither is found.
    GLfloat matrix[16] = {};
    bool blend = false;
    bool depth = false;
    GLint framebuffer = 0;
    GLint viewport[4] = {};
};

// capturing is on for exactly one race frame. es2Run picks which state ReadState queries. skipped
// counts draws that were seen but not kept.
bool capturing = false;
bool es2Run = true;
std::vector<Draw> captured;
int skipped = 0;

// Any type other than byte or short counts as 4 bytes, as for GL_FLOAT.
size_t TypeSize(GLenum type) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE: return 1;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT: return 2;
        default: return 4;
    }
}

// a[k * 4 + r] is row r, column k of a, so out(r, c) = sum over k of a(r, k) * b(k, c).
void Multiply(GLfloat const* a, GLfloat const* b, GLfloat* out) {  // column-major a * b
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            GLfloat s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
}

// Client-side arrays are copied: they may live only for the call.
bool Keep(Attribute& a, GLsizei vertices) {
    // Nothing to copy when the array is off, backed by a buffer, or has a null pointer.
    if (!a.on || a.buffer || !a.pointer) return true;
    // A vertex count of -1 (indices in a buffer object) or 0 leaves the copy size unknown, so the
    // draw is skipped.
    if (vertices <= 0) return false;
    size_t const element = a.size * TypeSize(a.type);
    size_t const step = a.stride ? static_cast<size_t>(a.stride) : element;
    auto const* p = static_cast<unsigned char const*>(a.pointer);
    // The last vertex needs only one element, not a full stride. For 10 vertices of 3 floats: with
    // stride 0 that is 12 * 9 + 12 = 120 bytes; with stride 32 it is 32 * 9 + 12 = 300.
    a.copy.assign(p, p + step * (vertices - 1) + element);
    return true;
}

// Reads the state a draw depends on through GL queries at the moment of the draw, so no engine
// code is needed to know it.
void ReadState(Draw& d) {
    GLint v = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);  // unit 0 in both pipelines' 3D and 2D passes
    d.texture = static_cast<GLuint>(v);
    d.blend = glIsEnabled(GL_BLEND);
    d.depth = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &d.framebuffer);
    glGetIntegerv(GL_VIEWPORT, d.viewport);
    // Attributes are found only by these three names. Arrays under other names are not captured.
    if (es2Run) {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        char const* const names[kSlots] = {"a_position", "a_texCoord", "a_normal"};
        for (int s = 0; s < kSlots; ++s) {
            GLint const at = glGetAttribLocation(program, names[s]);
            Attribute& a = d.attributes[s];
            // A name the program lacks, or an array that is disabled, leaves the slot off.
            if (at < 0) continue;
            GLint on = 0, buffer = 0, type = 0, normalized = 0, stride = 0;
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            if (!on) continue;
            a.on = true;
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            glGetVertexAttribiv(at, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(at, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            a.type = static_cast<GLenum>(type);
            a.normalized = static_cast<GLboolean>(normalized);
            a.stride = stride;
            a.buffer = static_cast<GLuint>(buffer);
            a.pointer = pointer;
        }
        // Prefers the combined matrix. Falls back to the world matrix uniform.
        GLint at = glGetUniformLocation(program, "u_ModelViewProjectionMatrix");
        if (at < 0) at = glGetUniformLocation(program, "u_WorldMatrix");
        if (at >= 0) glGetUniformfv(program, at, d.matrix);
    } else {
        GLenum const arrays[kSlots] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY};
        // The normal array has no size query, so its size stays at the 3 set below.
        GLenum const sizes[kSlots] = {GL_VERTEX_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_SIZE, 0};
        GLenum const types[kSlots] = {GL_VERTEX_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_NORMAL_ARRAY_TYPE};
        GLenum const strides[kSlots] = {GL_VERTEX_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_STRIDE, GL_NORMAL_ARRAY_STRIDE};
        GLenum const buffers[kSlots] = {GL_VERTEX_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING,
                                        GL_NORMAL_ARRAY_BUFFER_BINDING};
        GLenum const pointers[kSlots] = {GL_VERTEX_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_POINTER,
                                         GL_NORMAL_ARRAY_POINTER};
        for (int s = 0; s < kSlots; ++s) {
            Attribute& a = d.attributes[s];
            if (!glIsEnabled(arrays[s])) continue;
            a.on = true;
            GLint type = 0, buffer = 0;
            a.size = 3;
            if (sizes[s]) glGetIntegerv(sizes[s], &a.size);
            glGetIntegerv(types[s], &type);
            // On this pipeline normalized keeps its default, GL_FALSE.
            glGetIntegerv(strides[s], &a.stride);
            glGetIntegerv(buffers[s], &buffer);
            void* pointer = nullptr;
            glGetPointerv(pointers[s], &pointer);
            a.type = static_cast<GLenum>(type);
            a.buffer = static_cast<GLuint>(buffer);
            a.pointer = pointer;
        }
        GLfloat projection[16], modelView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        // Same order as the fixed pipeline applies them: projection first, then modelview.
        Multiply(projection, modelView, d.matrix);
    }
}


}  // namespace

// The engine's draws pass through here; while capturing, each one is noted.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    // The driver's own function is looked up once, on the first call, and kept in a function-local
    // static.
    static auto const real = bench_gl::Real<void (*)(GLenum, GLsizei, GLenum, void const*)>("glDrawElements");
    // Every call, captured or not, reaches the driver at the end, so the frame still renders.
    if (capturing) {
        Draw d;
        d.mode = mode;
        d.count = count;
        d.indexed = true;
        d.indexType = type;
        d.indices = indices;
        GLint buffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        d.indexBuffer = static_cast<GLuint>(buffer);
        ReadState(d);
        GLsizei vertices = -1;  // unknown when the indices sit in a buffer object
        if (!d.indexBuffer) {
            auto const* p = static_cast<unsigned char const*>(indices);
            // count * TypeSize bytes. For example, 36 short indices take 72 bytes.
            d.indexCopy.assign(p, p + count * TypeSize(type));
            vertices = 0;
            for (GLsizei i = 0; i < count; ++i) {
                GLsizei const v = type == GL_UNSIGNED_BYTE ? p[i] : reinterpret_cast<GLushort const*>(p)[i];
                // The vertex count is the highest index plus one: indices 0, 5, 2 give 6.
                vertices = std::max(vertices, v + 1);
            }
        }
        bool kept = true;
        // && stops at the first array that cannot be kept.
        for (Attribute& a : d.attributes) kept = kept && Keep(a, vertices);
        // A draw without a position array cannot be replayed, so it only adds to skipped.
        if (kept && d.attributes[kPosition].on) captured.push_back(std::move(d));
        else ++skipped;
    }
    real(mode, count, type, indices);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto const real = bench_gl::Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (capturing) {
        Draw d;
        d.mode = mode;
        d.first = first;
        d.count = count;
        ReadState(d);
        bool kept = true;
        // Vertices first to first + count - 1 are read. For example, first 4 and count 6 need 10.
        for (Attribute& a : d.attributes) kept = kept && Keep(a, first + count);
        if (kept && d.attributes[kPosition].on) captured.push_back(std::move(d));
        else ++skipped;
    }
    real(mode, first, count);
}

namespace {


// ---- The minimal loop ----

char const* const kVertex[3] = {
    "attribute vec4 p; uniform mat4 m; void main() { gl_Position = m * p; }",
    "attribute vec4 p; attribute vec2 t; varying vec2 v; uniform mat4 m;"
    "void main() { v = t; gl_Position = m * p; }",
    "attribute vec4 p; attribute vec2 t; attribute vec3 n; varying vec2 v; varying float l; uniform mat4 m;"
    "void main() { v = t; l = 0.4 + 0.6 * max(dot(normalize(n), vec3(0.0, 0.7, 0.7)), 0.0);"
    " gl_Position = m * p; }"};
// Indexed by Kind: 0 draws flat white, 1 samples the texture, 2 samples it and scales by a light
// from direction (0, 0.7, 0.7), between 0.4 and 1.0.
char const* const kFragment[3] = {
    "precision mediump float; void main() { gl_FragColor = vec4(1.0); }",
    "precision mediump float; varying vec2 v; uniform sampler2D s;"
    "void main() { gl_FragColor = texture2D(s, v); }",
    "precision mediump float; varying vec2 v; varying float l; uniform sampler2D s;"
    "void main() { vec4 c = texture2D(s, v); gl_FragColor = vec4(c.rgb * l, c.a); }"};

GLuint Compile(GLenum kind, char const* text) {
    GLuint const s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// A program per kind of draw: flat, textured, lit and textured.
struct Programs {
    // One program and its matrix uniform location per kind.
    GLuint program[3] = {};
    GLint matrix[3] = {};
    Programs() {
        for (int k = 0; k < 3; ++k) {
            GLuint const p = glCreateProgram();
            glAttachShader(p, Compile(GL_VERTEX_SHADER, kVertex[k]));
            glAttachShader(p, Compile(GL_FRAGMENT_SHADER, kFragment[k]));
            // Bound before linking, so Replay can use the slot number as the attribute location.
            glBindAttribLocation(p, kPosition, "p");
            glBindAttribLocation(p, kUv, "t");
            glBindAttribLocation(p, kNormal, "n");
            glLinkProgram(p);
            program[k] = p;
            matrix[k] = glGetUniformLocation(p, "m");
        }
    }
};

// Without both a UV array and a bound texture, the draw is flat. It is lit only when normals are
// on as well.
int Kind(Draw const& d) {
    if (!d.attributes[kUv].on || !d.texture) return 0;
    return d.attributes[kNormal].on ? 2 : 1;
}

// For buffer-backed arrays the pointer is an offset. Replay binds a.buffer, which is 0 for copies,
// so that either form is read correctly.
void const* Source(Attribute const& a) { return a.buffer ? a.pointer : a.copy.data(); }

// known starts at -1 in Replay, which matches neither 0 nor 1, so the first call always sets the
// capability.
void Toggle(GLenum cap, bool on, int& known) {
    if (known == on) return;
    known = on;
    if (on) glEnable(cap);
    else glDisable(cap);
}

// The cache starts at zeros, so a wanted viewport of four zeros matches it and is never sent.
void SetViewport(GLint const* wanted, GLint* known) {
    if (std::equal(wanted, wanted + 4, known)) return;
    std::copy(wanted, wanted + 4, known);
    glViewport(wanted[0], wanted[1], wanted[2], wanted[3]);
}

// The draws with the state each needs set only when it changes; `programs` is
// null on the fixed pipeline.
void Replay(std::vector<Draw const*> const& draws, Programs const* programs) {
    // -1 means not yet set, which forces the first draw to set each piece of state.
    int program = -1, blend = -1, depth = -1, textured = -1, lit = -1;
    GLint viewport[4] = {};
    GLuint texture = ~0u;
    bool enabled[kSlots] = {};
    GLenum const arrays[kSlots] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY};
    // The captured matrix already includes the projection, so projection is reset to identity.
    // Each draw then loads its matrix into modelview.
    if (!programs) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_LIGHT0);
    }
    for (Draw const* d : draws) {
        int const kind = Kind(*d);
        if (programs && kind != program) {
            program = kind;
            glUseProgram(programs->program[kind]);
        }
        SetViewport(d->viewport, viewport);
        Toggle(GL_BLEND, d->blend, blend);
        Toggle(GL_DEPTH_TEST, d->depth, depth);
        if (!programs) {
            Toggle(GL_TEXTURE_2D, kind > 0, textured);
            Toggle(GL_LIGHTING, kind == 2, lit);
        }
        // A texture is bound only for textured kinds, and only when the name changes.
        if (kind && d->texture != texture) {
            texture = d->texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        // Kind 0 uses position only, kind 1 adds UVs, and kind 2 also adds normals.
        int const used = kind == 0 ? 1 : kind + 1;
        for (int s = 0; s < kSlots; ++s) {
            bool const on = s < used;
            if (on != enabled[s]) {
                enabled[s] = on;
                if (programs) on ? glEnableVertexAttribArray(s) : glDisableVertexAttribArray(s);
                else on ? glEnableClientState(arrays[s]) : glDisableClientState(arrays[s]);
            }
            if (!on) continue;
            Attribute const& a = d->attributes[s];
            // Bound on every draw: it is what makes Source's offset or client pointer mean the
            // right thing.
            glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
            if (programs) glVertexAttribPointer(s, a.size, a.type, a.normalized, a.stride, Source(a));
            else if (s == kPosition) glVertexPointer(a.size, a.type, a.stride, Source(a));
            else if (s == kUv) glTexCoordPointer(a.size, a.type, a.stride, Source(a));
            else glNormalPointer(a.type, a.stride, Source(a));
        }
        if (programs) glUniformMatrix4fv(programs->matrix[kind], 1, GL_FALSE, d->matrix);
        else glLoadMatrixf(d->matrix);
        if (d->indexed) {
            // These calls go through the wrappers above. capturing is off during replay, so they
            // only forward to the driver.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->indexBuffer);
            glDrawElements(d->mode, d->count, d->indexType, d->indexBuffer ? d->indices : d->indexCopy.data());
        } else {
            glDrawArrays(d->mode, d->first, d->count);
        }
    }
    // Every slot is switched off at the end, so the engine's next frame starts without our arrays
    // enabled.
    for (int s = 0; s < kSlots; ++s) {
        if (programs) glDisableVertexAttribArray(s);
        else glDisableClientState(arrays[s]);
    }
    if (!programs) {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }
}

// The state the engine keeps track of itself, put back after our own loop.
struct SavedState {
    // Holds the bindings and switches that floorFrame and Replay change. Save reads them and
    // Restore writes the same set back. The ES 2.0 and ES 1.1 parts are used only on their own
    // pipeline.
    GLint program = 0, texture = 0, arrayBuffer = 0, elementBuffer = 0, framebuffer = 0, viewport[4] = {};
    GLboolean blend = 0, depth = 0, depthMask = 0, cull = 0, textured = 0, lit = 0, light0 = 0;
    GLint attributes[8] = {};
    GLboolean arrays[3] = {};
    GLint matrixMode = 0;
    GLfloat projection[16] = {}, modelView[16] = {};

    void Save(bool es2) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        if (es2) {
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            // Only attribute arrays 0 to 7 are recorded and put back.
            for (GLuint i = 0; i < 8; ++i) glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attributes[i]);
        } else {
            textured = glIsEnabled(GL_TEXTURE_2D);
            lit = glIsEnabled(GL_LIGHTING);
            light0 = glIsEnabled(GL_LIGHT0);
            GLenum const a[3] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY};
            for (int i = 0; i < 3; ++i) arrays[i] = glIsEnabled(a[i]);
            glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
            glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        }
    }
    void Restore(bool es2) const {
        auto set = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
        // Needed because floorFrame binds the window framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        glDepthMask(depthMask);
        if (es2) {
            glUseProgram(static_cast<GLuint>(program));
            for (GLuint i = 0; i < 8; ++i) {
                if (attributes[i]) glEnableVertexAttribArray(i);
                else glDisableVertexAttribArray(i);
            }
        } else {
            set(GL_TEXTURE_2D, textured);
            set(GL_LIGHTING, lit);
            set(GL_LIGHT0, light0);
            GLenum const a[3] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY};
            for (int i = 0; i < 3; ++i) arrays[i] ? glEnableClientState(a[i]) : glDisableClientState(a[i]);
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(projection);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(modelView);
            // Both matrices are loaded first, then the engine's matrix mode is put back last.
            glMatrixMode(static_cast<GLenum>(matrixMode));
        }
    }
};

using bench_gl::MillisPerFrame;


// The vector is taken by copy, so sorting does not reorder the caller's samples. With 7 blocks
// this returns index 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    // ok is set only when the race is still running after timing and some draws could be replayed.
    bool ok = false;
    double bare = 0, race = 0, floor = 0;
};

// The kinds of race measured: a time trial against a ghost, a race against a computer car.
struct RaceKind {
    int type;
    char const* name;
};
// The type value is passed to BenchRace. Type 4 also shortens the warm-up in RunPipeline.
RaceKind const kRaces[] = {{0, "time trial with a ghost"}, {4, "race with a computer car"}};

std::string Label(bool es2, RaceKind const& kind) { return std::string(es2 ? "ES 2.0, " : "ES 1.1, ") + kind.name; }

Result RunPipeline(bool es2, RaceKind const& kind) {
    Result r;
    std::string const label = Label(es2, kind);
    char const* const name = label.c_str();
    BenchEngine bench(es2 ? "race-frame-es2" : "race-frame-es1");
    if (!BenchRace::WriteData(bench)) return r;
    // Fails when the engine did not end up on the pipeline that was asked for.
    if (!bench.Open("race_frame", es2) || SelvaEngine::Engine::enableShader != es2) {
        std::printf("%s: no GL context\n", name);
        return r;
    }
    // Set before capture, so ReadState queries the state of the pipeline in use.
    es2Run = es2;
    SelvaEngine::Engine* const engine = bench.engine;
    auto* game = new BenchRace(bench, kind.type);
    MRace* const race = game->race;
    bool const started = game->Start();
    // Skid marks laid on every frame, as while the car slides.
    auto raceFrame = [&] {
        game->Step();
        for (SkidSystem* s : race->PlayerCar()->skid_systems) {
            if (s) s->emit();
        }
        // glFinish makes each timed frame include the GPU's work.
        glFinish();
    };
    // The computer car stays on the grid (nothing drives it): its race is
    // measured while the player's car is still beside it, both in view.
    for (int i = 0; started && i < (kind.type == 4 ? 20 : 600); ++i) raceFrame();
    if (started) {
        // Captures exactly one frame, starting from an empty list.
        captured.clear();
        skipped = 0;
        capturing = true;
        raceFrame();
        capturing = false;
    }
    // Our loop draws straight into the window: the frame's own target is the one most draws went to.
    std::map<GLint, int> targets;
    // Ties keep the lower framebuffer name, since the map runs in ascending order and only a
    // larger count replaces it. For example, {0: 5, 3: 40} picks 3.
    for (Draw const& d : captured) ++targets[d.framebuffer];
    GLint target = 0;
    int most = 0;
    for (auto const& [fb, n] : targets) {
        if (n > most) most = n, target = fb;
    }
    std::vector<Draw const*> draws;
    for (Draw const& d : captured) {
        if (d.framebuffer == target) draws.push_back(&d);
    }
    int kinds[3] = {};
    for (Draw const* d : draws) ++kinds[Kind(*d)];
    // Total draws are the captured ones plus the skipped ones.
    std::printf("%s: %s; draws in the frame %zu, replayed %zu (flat %d, textured %d, lit %d), not replayable %d\n",
                name, started ? "racing" : "the race did not start", captured.size() + skipped, draws.size(),
                kinds[0], kinds[1], kinds[2], skipped);

    Programs* programs = nullptr;
    SavedState saved;
    auto floorFrame = [&] {
        // Replays into the window with culling off and depth writes on, whatever the engine left
        // set.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Replay(draws, programs);
        bench.window->SwapBuffers();
        glFinish();
    };
    auto bare = [&] { bench_gl::BareFrame(engine); };
    if (started) {
        // Save and restore around creating the programs, so the engine's state is back in place
        // before the first timed race frame.
        saved.Save(es2);
        if (es2) programs = new Programs();
        saved.Restore(es2);
        // Blocks of each in turn, the median block of each: the machine's load changes during a run.
        std::vector<double> bares, races, floors;
        // Seven rounds, each timing 30 frames of every kind, interleaved so that load changes
        // affect all three alike.
        for (int block = 0; block < 7; ++block) {
            bares.push_back(MillisPerFrame(30, bare));
            races.push_back(MillisPerFrame(30, raceFrame));
            // Saved before our loop and restored after it, so the next race frame sees the
            // engine's own bindings.
            saved.Save(es2);
            floors.push_back(MillisPerFrame(30, floorFrame));
            saved.Restore(es2);
        }
        r.bare = Median(bares);
        r.race = Median(races);
        r.floor = Median(floors);
        r.ok = race->Has(MRace::kRacing) && !draws.empty();
        if (!race->Has(MRace::kRacing)) std::printf("%s: the race ended during the run\n", name);
        if (programs) {
            for (GLuint p : programs->program) glDeleteProgram(p);
            delete programs;
        }
    }
    // draws points into captured, and both are finished with here. The game is deleted before the
    // engine it runs on.
    captured.clear();
    delete game;
    delete bench.engine;
    bench.engine = nullptr;
    return r;
}

}  // namespace

int main() {
    // Restored after the runs, each of which checks it against the pipeline it asked for.
    bool const shader = SelvaEngine::Engine::enableShader;
    double worst = 0;
    bool ok = true;
    // Four runs: ES 2.0 then ES 1.1, each with both race kinds.
    for (bool es2 : {true, false}) {
        for (RaceKind const& kind : kRaces) {
            Result const r = RunPipeline(es2, kind);
            if (!r.ok) {
                ok = false;
                continue;
            }
            std::string const label = Label(es2, kind);
            char const* const name = label.c_str();
            std::printf("%s: bare frame %.3f ms, race frame %.3f ms, driver floor %.3f ms\n", name, r.bare, r.race,
                        r.floor);
            std::printf("%s: race frame / bare frame: %.2f, race frame / driver floor: %.2f\n", name,
                        r.race / r.bare, r.race / r.floor);
            // The worst race-to-floor ratio over all runs. It is printed only if every run
            // succeeded.
            worst = std::max(worst, r.race / r.floor);
        }
    }
    SelvaEngine::Engine::enableShader = shader;
    if (!ok) return 1;
    std::printf("race frame / driver floor: %.2f\n", worst);
    return 0;
}
