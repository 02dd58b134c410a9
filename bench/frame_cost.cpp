// What a frame costs on both pipelines: a raw glClear and swap against the
// engine's bare ClearBuffer and SwapBuffer, and a frame of 50 lit meshes with
// 2D images and text, whose GL calls are counted per mesh. The GL entry points
// the engine calls are defined here and forward to the GL library, so every
// call is seen; a shadow of the state they set finds calls that change nothing.
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ApplicationManager.h"
#include "BenchGl.h"
#include "BenchAtlas.h"
#include "Engine.h"
#include "IApplicationModule.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "String.h"
#include "SvmWriter.h"
#include "ViewLayer.h"
#include "window/Window.h"

namespace {

// ---- Counting and the shadow state ----

struct Counter {
    // on is switched only around the mesh pass, so calls outside it pass through without being
    // counted. The maps split calls and redundant calls by entry point name for the per-mesh
    // report.
    bool on = false;
    long calls = 0;
    long redundant = 0;
    std::map<std::string, long> byName;
    std::map<std::string, long> redundantByName;
};
Counter counter;

// Holds the last value each forwarded setter passed, keyed by what GL keeps it per: capability,
// attribute index, (program, location), (unit, target) or buffer target. A key not yet seen is
// never treated as already set.
struct Shadow {
    std::map<GLenum, bool> caps;
    std::map<GLuint, bool> attribs;
    std::map<GLenum, bool> clientStates;
    std::map<std::pair<GLuint, GLint>, std::vector<unsigned char>> uniforms;
    std::map<std::pair<GLenum, GLenum>, GLuint> textures;  // (unit, target)
    std::map<GLenum, GLuint> buffers;
    std::map<std::string, std::vector<unsigned char>> values;  // single-valued state by setter
    // program and unit start unknown, so the first glUseProgram and glActiveTexture calls are
    // never redundant, whatever value they pass.
    GLuint program = 0;
    bool programKnown = false;
    GLenum unit = GL_TEXTURE0;
    bool unitKnown = false;
};
// Reset for each pipeline, since a new context starts from its own state.
Shadow shadow;

// The caller's check expression has already updated the shadow, so state stays tracked while
// counting is off; only the tallies depend on on.
void Count(char const* name, bool redundant) {
    if (!counter.on) return;
    ++counter.calls;
    ++counter.byName[name];
    if (redundant) {
        ++counter.redundant;
        ++counter.redundantByName[name];
    }
}

template <typename T>
std::vector<unsigned char> Bytes(T const* p, size_t n) {
    // Values are compared by raw bytes, so 0.0f and -0.0f count as different values; three floats
    // give twelve bytes.
    auto const* b = reinterpret_cast<unsigned char const*>(p);
    return std::vector<unsigned char>(b, b + n * sizeof(T));
}

// True when `key` already holds `bytes`; stores them either way.
bool SameValue(std::string const& key, std::vector<unsigned char> bytes) {
    // bytes is taken by value and moved into the map, so the stored copy is the new value whether
    // or not it matched.
    auto it = shadow.values.find(key);
    bool const same = it != shadow.values.end() && it->second == bytes;
    shadow.values[key] = std::move(bytes);
    return same;
}

template <typename K, typename V>
bool SameIn(std::map<K, V>& map, K const& key, V const& value) {
    // Follows the same pattern as SameValue for typed maps: a missing key is a change, and the new
    // value is stored either way.
    auto it = map.find(key);
    bool const same = it != map.end() && it->second == value;
    map[key] = value;
    return same;
}

bool SameUniform(GLint location, std::vector<unsigned char> bytes) {
    // An unknown program or a location of -1 never counts as redundant. Keying by (program,
    // location) keeps each program's uniforms apart, so after switching programs and back, a
    // repeated value is still seen as a repeat.
    if (!shadow.programKnown || location < 0) return false;
    return SameIn(shadow.uniforms, std::make_pair(shadow.program, location), bytes);
}


}  // namespace

// Forwards one entry point; `check` says whether the call sets a value already set.
#define FORWARD(ret, name, params, args, check)            \
    extern "C" ret name params {                           \
        static auto const real = bench_gl::Real<ret(*) params>(#name); \
        Count(#name, (check));                             \
        return real args;                                  \
    }

extern "C" {
// Each entry point resolves the GL library's function once, on its first call, and evaluates its
// check before Count even while counting is off. Draws, pointer setups, matrix calls and queries
// pass false, so they are counted but never redundant. glUseProgram and glActiveTexture update
// their known flags inside the check, and glBindTexture is only judged once the active unit is
// known.
FORWARD(void, glEnable, (GLenum cap), (cap), SameIn(shadow.caps, cap, true))
FORWARD(void, glDisable, (GLenum cap), (cap), SameIn(shadow.caps, cap, false))
FORWARD(GLboolean, glIsEnabled, (GLenum cap), (cap), false)
FORWARD(void, glEnableVertexAttribArray, (GLuint i), (i), SameIn(shadow.attribs, i, true))
FORWARD(void, glDisableVertexAttribArray, (GLuint i), (i), SameIn(shadow.attribs, i, false))
FORWARD(void, glEnableClientState, (GLenum a), (a), SameIn(shadow.clientStates, a, true))
FORWARD(void, glDisableClientState, (GLenum a), (a), SameIn(shadow.clientStates, a, false))
FORWARD(void, glVertexAttribPointer, (GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, void const* p),
        (i, s, t, n, st, p), false)
FORWARD(void, glVertexPointer, (GLint s, GLenum t, GLsizei st, void const* p), (s, t, st, p), false)
FORWARD(void, glTexCoordPointer, (GLint s, GLenum t, GLsizei st, void const* p), (s, t, st, p), false)
FORWARD(void, glNormalPointer, (GLenum t, GLsizei st, void const* p), (t, st, p), false)
FORWARD(void, glColorPointer, (GLint s, GLenum t, GLsizei st, void const* p), (s, t, st, p), false)
FORWARD(void, glDrawElements, (GLenum m, GLsizei c, GLenum t, void const* p), (m, c, t, p), false)
FORWARD(void, glDrawArrays, (GLenum m, GLint f, GLsizei c), (m, f, c), false)
FORWARD(void, glUseProgram, (GLuint p), (p),
        (shadow.programKnown && shadow.program == p) || ((shadow.program = p), (shadow.programKnown = true), false))
FORWARD(void, glUniform1i, (GLint l, GLint v), (l, v), SameUniform(l, Bytes(&v, 1)))
FORWARD(void, glUniform1f, (GLint l, GLfloat v), (l, v), SameUniform(l, Bytes(&v, 1)))
FORWARD(void, glUniform3f, (GLint l, GLfloat x, GLfloat y, GLfloat z), (l, x, y, z),
        SameUniform(l, [&] { GLfloat const v[3] = {x, y, z}; return Bytes(v, 3); }()))
FORWARD(void, glUniform4f, (GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (l, x, y, z, w),
        SameUniform(l, [&] { GLfloat const v[4] = {x, y, z, w}; return Bytes(v, 4); }()))
FORWARD(void, glUniform3fv, (GLint l, GLsizei c, GLfloat const* v), (l, c, v), SameUniform(l, Bytes(v, 3 * c)))
FORWARD(void, glUniform4fv, (GLint l, GLsizei c, GLfloat const* v), (l, c, v), SameUniform(l, Bytes(v, 4 * c)))
FORWARD(void, glUniformMatrix3fv, (GLint l, GLsizei c, GLboolean t, GLfloat const* v), (l, c, t, v),
        SameUniform(l, Bytes(v, 9 * c)))
FORWARD(void, glUniformMatrix4fv, (GLint l, GLsizei c, GLboolean t, GLfloat const* v), (l, c, t, v),
        SameUniform(l, Bytes(v, 16 * c)))
FORWARD(void, glActiveTexture, (GLenum u), (u),
        (shadow.unitKnown && shadow.unit == u) || ((shadow.unit = u), (shadow.unitKnown = true), false))
FORWARD(void, glBindTexture, (GLenum t, GLuint n), (t, n),
        shadow.unitKnown && SameIn(shadow.textures, std::make_pair(shadow.unit, t), n))
FORWARD(void, glBindBuffer, (GLenum t, GLuint b), (t, b), SameIn(shadow.buffers, t, b))
FORWARD(void, glBindFramebuffer, (GLenum t, GLuint f), (t, f), false)
FORWARD(void, glClientActiveTexture, (GLenum u), (u), SameValue("clientUnit", Bytes(&u, 1)))
FORWARD(void, glMatrixMode, (GLenum m), (m), SameValue("matrixMode", Bytes(&m, 1)))
FORWARD(void, glLoadMatrixf, (GLfloat const* m), (m), false)
FORWARD(void, glLoadIdentity, (), (), false)
FORWARD(void, glPushMatrix, (), (), false)
FORWARD(void, glPopMatrix, (), (), false)
FORWARD(void, glMultMatrixf, (GLfloat const* m), (m), false)
FORWARD(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), false)
FORWARD(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a),
        SameValue("color", [&] { GLfloat const v[4] = {r, g, b, a}; return Bytes(v, 4); }()))
FORWARD(void, glMaterialfv, (GLenum f, GLenum p, GLfloat const* v), (f, p, v),
        SameValue("material" + std::to_string(p), Bytes(v, p == GL_SHININESS ? 1 : 4)))
FORWARD(void, glMaterialf, (GLenum f, GLenum p, GLfloat v), (f, p, v),
        SameValue("material" + std::to_string(p), Bytes(&v, 1)))
FORWARD(void, glLightfv, (GLenum l, GLenum p, GLfloat const* v), (l, p, v),
        SameValue("light" + std::to_string(l) + "." + std::to_string(p), Bytes(v, p == GL_SPOT_EXPONENT ? 1 : 4)))
FORWARD(void, glLightModelfv, (GLenum p, GLfloat const* v), (p, v), false)
FORWARD(void, glTexEnvi, (GLenum t, GLenum p, GLint v), (t, p, v), SameValue("texEnv", Bytes(&v, 1)))
FORWARD(void, glTexEnvf, (GLenum t, GLenum p, GLfloat v), (t, p, v), false)
FORWARD(void, glBlendFunc, (GLenum s, GLenum d), (s, d),
        SameValue("blend", [&] { GLenum const v[2] = {s, d}; return Bytes(v, 2); }()))
FORWARD(void, glDepthMask, (GLboolean f), (f), SameValue("depthMask", Bytes(&f, 1)))
FORWARD(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a),
        SameValue("colorMask", [&] { GLboolean const v[4] = {r, g, b, a}; return Bytes(v, 4); }()))
FORWARD(void, glCullFace, (GLenum m), (m), SameValue("cullFace", Bytes(&m, 1)))
FORWARD(void, glAlphaFunc, (GLenum f, GLclampf r), (f, r), false)
FORWARD(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h),
        SameValue("viewport", [&] { GLint const v[4] = {x, y, w, h}; return Bytes(v, 4); }()))
FORWARD(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), false)
FORWARD(void, glClear, (GLbitfield m), (m), false)
FORWARD(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a),
        SameValue("clearColor", [&] { GLfloat const v[4] = {r, g, b, a}; return Bytes(v, 4); }()))
FORWARD(void, glCopyTexSubImage2D, (GLenum t, GLint l, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h),
        (t, l, xo, yo, x, y, w, h), false)
FORWARD(void, glGetIntegerv, (GLenum p, GLint* v), (p, v), false)
FORWARD(void, glGetBooleanv, (GLenum p, GLboolean* v), (p, v), false)
FORWARD(void, glGetFloatv, (GLenum p, GLfloat* v), (p, v), false)
FORWARD(void, glGetPointerv, (GLenum p, void** v), (p, v), false)
FORWARD(void, glGetVertexAttribiv, (GLuint i, GLenum p, GLint* v), (i, p, v), false)
FORWARD(void, glGetVertexAttribPointerv, (GLuint i, GLenum p, void** v), (i, p, v), false)
FORWARD(void, glGetTexEnviv, (GLenum t, GLenum p, GLint* v), (t, p, v), false)
FORWARD(GLenum, glGetError, (), (), false)
FORWARD(void, glTexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v), false)
FORWARD(void, glPixelStorei, (GLenum p, GLint v), (p, v), false)
}

#undef FORWARD

namespace {

using SelvaEngine::Resource;
using Clock = std::chrono::steady_clock;

// Serves as the divisor for the per-mesh figures and as the number of nodes OnInitialize builds.
constexpr int kMeshes = 50;
constexpr int kGrid = 32;  // 32 x 32 quads: 2,048 triangles

// A 100 x 100 square in the z = 0 plane, split into 33 x 33 = 1,089 vertices so every index fits
// in 16 bits; texture coordinates run from 0 to 1 across it.
tools::SvmFile Grid() {
    tools::SvmFile file;
    file.version = 4;
    file.flags = 0x17;
    tools::SvmBlock block;
    for (int y = 0; y <= kGrid; ++y) {
        for (int x = 0; x <= kGrid; ++x) {
            block.positions.insert(block.positions.end(), {x * 100.0f / kGrid - 50, y * 100.0f / kGrid - 50, 0});
            block.texCoords.insert(block.texCoords.end(), {static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid});
            block.normals.insert(block.normals.end(), {0, 0, 1});
        }
    }
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // v is the quad's lower-left vertex and up is the one a row above; at x = 0, y = 0
            // that gives the triangles 0-1-33 and 1-34-33.
            auto const v = static_cast<std::uint16_t>(y * (kGrid + 1) + x);
            auto const up = static_cast<std::uint16_t>(v + kGrid + 1);
            block.indices.insert(block.indices.end(), {v, static_cast<std::uint16_t>(v + 1), up,
                                                       static_cast<std::uint16_t>(v + 1),
                                                       static_cast<std::uint16_t>(up + 1), up});
        }
    }
    block.sphere[3] = 75;
    file.blocks = {block};
    return file;
}

// 50 lit meshes in a 10 x 5 grid, 20 images and a line of text; the mesh
// pass is where the calls are counted.
class Scene : public SelvaEngine::IApplicationModule {
public:
    Counter* meshCounter = nullptr;

    // All 50 nodes use mesh 6. Column i % 10 sets x from -495 to 495 and row i / 10 sets y from
    // -220 to 220, all at z = -1400.
    int OnInitialize() override {
        canvas->TextureCreate(1, texture, false);
        canvas->Image2DCreate(2, image);
        canvas->FontCreate(3, font, false);
        canvas->CameraCreate(camera);
        canvas->CameraSetPerspective(camera, 1.0f, 10.0f, 10000.0f);
        canvas->CameraSetCurrent(camera);
        canvas->TransformCreate(root);
        for (int i = 0; i < kMeshes; ++i) {
            unsigned int node = 0xFFFFFFFFu;
            canvas->TransformCreate(node);
            canvas->TransformAddMesh(node, 6, true);
            SelvaEngine::SVMath::Matrix m;
            SelvaEngine::SVMath::MatrixSetTranslation(m, (i % 10 - 4.5f) * 110.0f, (i / 10 - 2) * 110.0f, -1400.0f);
            canvas->TransformSetLocal(node, m);
            canvas->TransformAddChild(root, node);
        }
        return 0;
    }
    void OnRelease() override { canvas->ReleaseAllResources(); }
    void OnKeyPress(long long, long long) override {}
    void OnKeyRelease(long long, long long) override {}
    void OnTouchBegin(int, int) override {}
    void OnTouchMove(int, int) override {}
    void OnTouchEnd(int, int) override {}
    void OnUpdate() override {}
    void OnRender3D() override {
        canvas->ClearBuffer(0x102030FF);
        canvas->Begin3d();
        canvas->DrawTransform(root, nullptr);
        // Counting covers only End3d. The clear and DrawTransform above, and the 2D pass, fall
        // outside it, and counter.on is switched off again before anything else runs.
        counter.on = counting;
        canvas->End3d();
        counter.on = false;
    }
    void OnRender2D() override {
        canvas->Begin2d();
        // Twenty images and two lines of text give the frame its 2D work; none of it is counted.
        for (int i = 0; i < 20; ++i) canvas->DrawImage2D(image, 20 + i * 30, 40);
        canvas->DrawString(font, text, 20, 100, false);
        canvas->DrawString(font, text, 20, 140, false);
        canvas->End2d();
    }

    // Set by RunPipeline around the counted frames; OnRender3D copies it into counter.on.
    bool counting = false;

private:
    SelvaEngine::String const text{"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", false};
    // All-ones handles until the Create calls in OnInitialize set them.
    unsigned int texture = 0xFFFFFFFFu, image = 0xFFFFFFFFu, font = 0xFFFFFFFFu;
    unsigned int camera = 0xFFFFFFFFu, root = 0xFFFFFFFFu;
};

using bench_gl::MillisPerFrame;


// Times are in milliseconds per frame. ok stays false when the window, context or pipeline could
// not be had, and main then skips the figures.
struct Result {
    double raw = 0, bare = 0, full = 0, callsPerMesh = 0, redundantPerMesh = 0;
    bool ok = false;
};

Result RunPipeline(bool es2) {
    Result r;
    kits::Window* const window = kits::Window::Create("frame_cost", 960, 640, false);
    if (!window) return r;
    SelvaEngine::ViewLayer layer;
    layer.window = window;
    auto* engine = new SelvaEngine::Engine();
    // The shadow is reset before the new context exists, so no value from the previous pipeline's
    // context can make a call look redundant.
    shadow = Shadow();
    // InitGL also decides the pipeline: if enableShader does not come out equal to es2, the run is
    // abandoned rather than measured on the wrong pipeline.
    if (!engine->InitGL(&layer, es2) || SelvaEngine::Engine::enableShader != es2) {
        delete engine;
        delete window;
        return r;
    }
    engine->PreUpdate();
    std::printf("%s: %s\n", es2 ? "ES 2.0" : "ES 1.1",
                engine->DrawsToWindow()       ? "frames go straight into the window"
                : engine->colorRenderbuffer ? "frames go through the view framebuffer, copied at each present"
                                            : "frames go through the view framebuffer, whose texture the present draws");
    SelvaEngine::PaintCanvas* const canvas = engine->manager->canvas;
    // Registered straight on the canvas before the module is set current, so OnInitialize finds
    // them. Image 2 and font 3 point into texture 1, and mesh 6 loads the grid with material 4.
    canvas->AddResource(new Resource(1, Resource::Texture, new SelvaEngine::ResourceTexture("data/atlas.svi", 0)));
    canvas->AddResource(new Resource(2, Resource::Image2DRegion, new SelvaEngine::ResourceAtlasRef{1, 0}));
    canvas->AddResource(new Resource(3, Resource::Font, new SelvaEngine::ResourceAtlasRef{1, 0}));
    auto* lit = new SelvaEngine::ResourceMaterialDesc;
    lit->textureIds[0] = 1;
    lit->kind = 7;
    canvas->AddResource(new Resource(4, Resource::MaterialDesc, lit));
    canvas->AddResource(new Resource(6, Resource::MeshFile, new SelvaEngine::ResourceMesh("data/grid.svm", 4)));
    auto* scene = new Scene();
    engine->manager->RegisterApplicationModule(0, scene);
    engine->manager->SetCurrentApplicationModule(0);
    long long t = 0;
    // Twenty unmeasured frames run first, so work done once on the first frames stays out of the
    // timings.
    for (int i = 0; i < 20; ++i) engine->manager->OnUpdate(t += 16);

    // A raw frame: the window's own framebuffer cleared and shown. Every frame
    // waits for GL to finish, or a clear nobody reads might never be done.
    auto raw = [&] {
        // Framebuffer 0 is bound explicitly, since the engine may draw through a view framebuffer
        // of its own.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        glFinish();
    };
    auto bare = [&] { bench_gl::BareFrame(engine); };
    // Blocks of each in turn, the median block of each: the machine's load changes during a run.
    std::vector<double> raws;
    std::vector<double> bares;
    // Seven blocks of 60 frames each, with raw and bare alternating. After sorting, index 3 is the
    // median, so one block slowed by other load does not move the result.
    for (int block = 0; block < 7; ++block) {
        raws.push_back(MillisPerFrame(60, raw));
        bares.push_back(MillisPerFrame(60, bare));
    }
    std::sort(raws.begin(), raws.end());
    std::sort(bares.begin(), bares.end());
    r.raw = raws[raws.size() / 2];
    r.bare = bares[bares.size() / 2];
    // One block of 60 full frames; glFinish makes each frame include the GPU's work.
    r.full = MillisPerFrame(60, [&] {
        engine->manager->OnUpdate(t += 16);
        glFinish();
    });

    // The counter is reset so only the 10 counted frames feed the figures. Each tally is divided
    // by 10 x 50 = 500 mesh draws, so 12,500 calls read as 25 per mesh.
    counter = Counter();
    scene->counting = true;
    int const frames = 10;
    for (int i = 0; i < frames; ++i) engine->manager->OnUpdate(t += 16);
    scene->counting = false;
    r.callsPerMesh = static_cast<double>(counter.calls) / (frames * kMeshes);
    r.redundantPerMesh = static_cast<double>(counter.redundant) / (frames * kMeshes);
    std::printf("%s mesh pass, calls per mesh by entry point:", es2 ? "ES 2.0" : "ES 1.1");
    for (auto const& [name, n] : counter.byName) {
        std::printf(" %s %.2f", name.c_str(), static_cast<double>(n) / (frames * kMeshes));
    }
    std::printf("\n");
    // The redundant breakdown is printed only when at least one call repeated a value.
    if (counter.redundant) {
        std::printf("%s mesh pass, calls setting a value already set, per mesh:", es2 ? "ES 2.0" : "ES 1.1");
        for (auto const& [name, n] : counter.redundantByName) {
            std::printf(" %s %.2f", name.c_str(), static_cast<double>(n) / (frames * kMeshes));
        }
        std::printf("\n");
    }
    r.ok = true;
    // The engine is deleted before the window it was given through the layer.
    delete engine;
    delete window;
    return r;
}

}  // namespace

int main() {
    // Overwrite flag 0 keeps a video driver the caller already chose. The data variable is always
    // overwritten, so it points at the bundle written here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string const bundle = (std::filesystem::temp_directory_path() / "velmira-frame-cost").string();
    std::filesystem::create_directories(bundle + "/data");
    setenv("VELMIRA_DATA", bundle.c_str(), 1);
    tools::WriteSvi(bundle + "/data/atlas.svi", BenchAtlas());
    tools::WriteSvm(bundle + "/data/grid.svm", Grid());
    // Saved and restored around the runs, since after InitGL enableShader reflects the pipeline
    // that was last set up.
    bool const shader = SelvaEngine::Engine::enableShader;

    double worst = 0;
    bool ok = true;
    for (bool es2 : {true, false}) {
        Result const r = RunPipeline(es2);
        char const* const name = es2 ? "ES 2.0" : "ES 1.1";
        if (!r.ok) {
            std::printf("%s: no GL context\n", name);
            ok = false;
            continue;
        }
        std::printf("%s: raw frame %.3f ms, bare frame %.3f ms, frame of %d meshes with images and text %.3f ms\n",
                    name, r.raw, r.bare, kMeshes, r.full);
        std::printf("%s: GL calls per mesh %.2f, of them setting a value already set %.2f\n", name, r.callsPerMesh,
                    r.redundantPerMesh);
        // Keeps the larger bare/raw ratio of the two pipelines; for example, raw 2.0 ms and bare
        // 2.5 ms give 1.25.
        worst = std::max(worst, r.bare / r.raw);
    }
    SelvaEngine::Engine::enableShader = shader;
    std::filesystem::remove_all(bundle);
    // A missing context on either pipeline fails the run before the ratio is printed, after the
    // bundle has been removed.
    if (!ok) return 1;
    std::printf("bare frame / raw frame: %.2f\n", worst);
    return 0;
}
