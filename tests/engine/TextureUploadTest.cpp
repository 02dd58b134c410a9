// ".svi" files uploaded as textures on Mesa, read back by drawing them.
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine.h"
#include "EngineSwitches.h"
#include "FileRoots.h"
#include "GLEngine.h"
#include "Image.h"
#include "SVLoadedTexture.h"
#include "ShaderBaseStruct.h"
#include "SviWriter.h"
#include "Texture.h"

namespace {

using SelvaEngine::Engine;
using SelvaEngine::SVLoadedTexture;
using testing_support::FileRoots;
using testing_support::GLEngine;
using testing_support::Pipeline;
using tools::SviFile;

// This enum is passed to glTexParameteri to pick which stored level is sampled; the tests use it
// only on the ES2 pipeline.
constexpr GLenum kTextureBaseLevel = 0x813C;
// Sample scales u and v by these sizes, so u = 0.125 lands on column 80.
constexpr unsigned int kWidth = 640, kHeight = 960;  // the view framebuffer

// The channels are packed R, G, B, A from the high byte down, the order the colour constants and
// sampled pixels use; for example Pack(255, 0, 0, 255) equals kRed.
unsigned int Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | a;
}

// A 4 x 4 RGBA picture with a different colour in every texel, first row first.
std::vector<std::uint8_t> Texels() {
    // Texel (x, y) is (80x, 80y, 255 - 40x, 255), so (3, 2) is (240, 160, 135, 255). The 16 texels
    // take 64 bytes.
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            p.insert(p.end(), {std::uint8_t(x * 80), std::uint8_t(y * 80), std::uint8_t(255 - x * 40), 255});
        }
    }
    return p;
}

// Solid S3TC blocks: DXT1 is a 565 colour pair and indices 0; DXT3 and DXT5 put an opaque alpha block first.
std::vector<std::uint8_t> SolidBlock(int type, std::uint16_t rgb565) {
    // A type 8 block is 8 bytes with its colour pair at offset 0, and the other types are 16 bytes
    // with the colour pair at offset 8. The first colour is stored low byte first, and zero
    // indices make every texel take it.
    std::vector<std::uint8_t> block(type == 8 ? 8 : 16, 0);
    std::size_t const colour = type == 8 ? 0 : 8;
    block[colour] = static_cast<std::uint8_t>(rgb565);
    block[colour + 1] = static_cast<std::uint8_t>(rgb565 >> 8);
    if (type == 9) std::fill(block.begin(), block.begin() + 8, 0xFF);  // explicit alpha 15 everywhere
    // Alpha indices of zero pick the first end point, 255.
    if (type == 10) block[0] = block[1] = 0xFF;                         // alpha end points 255, indices 0
    return block;
}

// A level chain of solid colours, one colour per level.
std::vector<std::uint8_t> SolidChain(int type, unsigned int w, unsigned int h, std::vector<std::uint16_t> const& colours) {
    std::vector<std::uint8_t> out;
    for (std::uint16_t c : colours) {
        // At 64 x 64 a level has 16 * 16 = 256 blocks, which is 2048 bytes for type 8; 32 x 32
        // takes 512 bytes and 16 x 16 takes 128. Below 4 pixels a level still takes one block.
        unsigned int const blocks = std::max((w + 3) / 4, 1u) * std::max((h + 3) / 4, 1u);
        std::vector<std::uint8_t> const block = SolidBlock(type, c);
        for (unsigned int i = 0; i < blocks; ++i) out.insert(out.end(), block.begin(), block.end());
        // Each dimension is halved and never drops below 1.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return out;
}

// kChainPixels[i] is the colour expected from level i of a chain built from kChainColours[i]. The
// seven entries match the seven levels of a 64 x 64 chain: 64, 32, 16, 8, 4, 2 and 1.
unsigned int const kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;
std::vector<std::uint16_t> const kChainColours = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF800, 0x07E0, 0x001F};
unsigned int const kChainPixels[] = {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue};

class TextureUpload : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override {
        // Quads drawn in clip coordinates of the portrait view framebuffer.
        SelvaEngine::Engine::drawToWindow = false;
        gl = std::make_unique<GLEngine>(GetParam());
        ASSERT_TRUE(gl->ready);
        // The GL error queue is drained so that later glGetError checks and the engine's printed
        // GLError lines see only errors raised by the test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // Every GL name and record the tests registered is released, and the program is deleted,
        // while the GLEngine still holds the context. The reset comes last because GL calls need
        // that context.
        Array<SVLoadedTexture*>& records = textures();
        for (unsigned int i = 0; i < records.length; ++i) {
            if (records[i]->glName != SVLoadedTexture::kNoName) glDeleteTextures(1, &records[i]->glName);
            delete records[i];
        }
        ArrayRemoveAll(records);
        if (program) glDeleteProgram(program);
        gl.reset();
    }
    Engine& engine() { return *gl->engine; }
    bool es2() const { return GetParam() == Pipeline::ES2; }
    // Mesa offers S3TC on the ES 2/3 context only; elsewhere the upload takes the GL-error path.
    static bool HasS3TC() {
        // glGetString can return null, which counts as no S3TC.
        char const* extensions = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
        return extensions && std::string(extensions).find("GL_EXT_texture_compression_s3tc") != std::string::npos;
    }
    // Registered uploads are appended here, and the handle a registration returns is an index into
    // this array.
    Array<SVLoadedTexture*>& textures() { return engine().manager->canvas->textures; }
    void Put(std::string const& name, SviFile const& file) {
        // The encoded file is stored under the bundle path, so the engine can find it by its bare
        // name.
        FileRoots::Put(roots.BundlePath(name), tools::EncodeSvi(file));
    }
    // Registers the file and returns its record.
    SVLoadedTexture* Register(std::string const& name, unsigned int* handle = nullptr) {
        unsigned int out = 0xDEAD;
        int const result =
            SelvaEngine::TextureCreateFromFileIntern(&engine(), name.c_str(), nullptr, nullptr, &out, 0.0f, nullptr, true);
        EXPECT_EQ(result, 1) << name;
        // On any result other than 1 the test fails and nullptr comes back, so out is only used as
        // an index after a success.
        if (result != 1) return nullptr;
        if (handle) *handle = out;
        return textures()[static_cast<int>(out)];
    }

    // Draws the 2D texture over the whole view and reads the pixel at (u, v) of it.
    // Texel centres fall between pixels: nearest sampling gives exact texels;
    // `keepFilters` samples with the filters of the upload instead.
    unsigned int Sample(unsigned int name, float u, float v, bool keepFilters = false) {
        // Binding goes through the engine so its bound-texture cache stays in step. The nearest
        // filters stay on the texture afterwards, so the filter checks read the parameters before
        // sampling.
        engine().ActivateTextureUnit(0);
        engine().BindTexture(GL_TEXTURE_2D, name);
        if (!keepFilters) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        DrawFullView(false, 0, 0, 0);
        return gl->ViewPixel(static_cast<int>(u * kWidth), static_cast<int>(v * kHeight));
    }
    // The colour of the cube map in one direction (shader pipeline only).
    unsigned int SampleCube(unsigned int name, float x, float y, float z) {
        engine().ActivateTextureUnit(0);
        engine().BindTexture(GL_TEXTURE_CUBE_MAP, name);
        DrawFullView(true, x, y, z);
        // The direction comes from a uniform rather than from the position, so every pixel shows
        // the same colour and the centre is as good as any.
        return gl->ViewPixel(kWidth / 2, kHeight / 2);
    }
    void DrawFullView(bool cube, float x, float y, float z) {
        // Blending, depth and culling are turned off so each pixel holds the sampled colour
        // unchanged.
        engine().PreUpdate();
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        static float const corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // Texture coordinate (0, 0) sits at corner (-1, -1), so u and v grow with x and y across
        // the view.
        static float const uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        // The fixed-function path uses identity matrices and a white colour, so the texel colour
        // reaches the pixel unchanged.
        if (!es2()) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_TEXTURE_2D);
            glColor4f(1, 1, 1, 1);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, corners);
            glTexCoordPointer(2, GL_FLOAT, 0, uv);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            return;
        }
        // The program is built once per test and deleted in TearDown.
        if (!program) program = BuildProgram();
        glUseProgram(program);
        // Samplers of two types may not share a unit: the unused one looks at unit 1.
        glUniform1i(glGetUniformLocation(program, "s_flat"), cube ? 1 : 0);
        glUniform1i(glGetUniformLocation(program, "s_cube"), cube ? 0 : 1);
        glUniform1f(glGetUniformLocation(program, "u_cube"), cube ? 1.0f : 0.0f);
        glUniform3f(glGetUniformLocation(program, "u_dir"), x, y, z);
        GLint const pos = glGetAttribLocation(program, "a_position");
        glVertexAttribPointer(static_cast<GLuint>(pos), 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(static_cast<GLuint>(pos));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(static_cast<GLuint>(pos));
        glUseProgram(0);
        // The program is unbound behind the engine's back, so its record of the current program is
        // reset to -1.
        engine().currentProgram = -1;
    }
    static unsigned int BuildProgram() {
        // The vertex shader derives v_uv as a_position * 0.5 + 0.5, which maps corner -1 to 0 and
        // corner 1 to 1, the same layout as the fixed-function uv array.
        return SelvaEngine::ES2LoadProgram(
            "attribute vec2 a_position;\n"
            "varying vec2 v_uv;\n"
            "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n",
            "precision mediump float;\n"
            "uniform sampler2D s_flat;\n"
            "uniform samplerCube s_cube;\n"
            "uniform float u_cube;\n"
            "uniform vec3 u_dir;\n"
            "varying vec2 v_uv;\n"
            "void main() {\n"
            "  gl_FragColor = u_cube > 0.5 ? textureCube(s_cube, u_dir) : texture2D(s_flat, v_uv);\n"
            "}\n");
    }

    testing_support::EngineSwitches switches;
    FileRoots roots;
    std::unique_ptr<GLEngine> gl;
    unsigned int program = 0;
};

TEST_P(TextureUpload, RawTexelsReadBackAndRegisterAsHandles) {
    SviFile file;
    file.format = 1;
    file.width = file.height = 4;
    file.payload = Texels();
    Put("raw.svi", file);
    // The count starts from zero so both registrations can be counted.
    Engine::ImageCount = 0;
    int const bytesBefore = engine().textureBytes;

    unsigned int first = 0, second = 0;
    SVLoadedTexture* record = Register("raw.svi", &first);
    ASSERT_NE(record, nullptr);
    Register("raw.svi", &second);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(Engine::ImageCount, 2);
    // Each registration uploads its own texture and adds 4 * 4 * 4 = 64 bytes, even though both
    // come from the same file.
    EXPECT_EQ(engine().textureBytes - bytesBefore, 2 * 64);
    EXPECT_EQ(record->byteSize, 64);
    EXPECT_EQ(record->loaded, 1);
    EXPECT_EQ(record->isCubeMap, 0);
    EXPECT_EQ(record->fileName, SelvaEngine::String("raw.svi", false));
    EXPECT_TRUE(glIsTexture(record->glName));
    EXPECT_EQ(engine().boundTextures[0], Engine::kNoTexture);  // the cache knows the upload bound something

    GLint filter = 0;
    // These queries read the texture the last upload left bound, before Sample replaces its
    // filters with nearest.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &filter);
    EXPECT_EQ(filter, GL_REPEAT);
    std::vector<std::uint8_t> const t = Texels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t const* p = &t[(y * 4 + x) * 4];
            // The centre of texel (1, 0) is u = 0.375, v = 0.125, pixel (240, 120), and should
            // show Pack(80, 0, 215, 255).
            EXPECT_EQ(Sample(record->glName, (x + 0.5f) / 4, (y + 0.5f) / 4), Pack(p[0], p[1], p[2], p[3]))
                << x << "," << y;
        }
    }

    // Without registration the GL name comes back and no record is made.
    unsigned int name = 0;
    EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), "raw.svi", nullptr, nullptr, &name, 0, nullptr,
                                                        false),
              1);
    EXPECT_TRUE(glIsTexture(name));
    // The unregistered upload added no record, so the two earlier records are all there is, and
    // the test deletes the GL name itself.
    EXPECT_EQ(textures().length, 2u);
    glDeleteTextures(1, &name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureUpload, FiltersFollowTheMipmapFlagAndTheEngineSettings) {
    SviFile file;
    file.width = file.height = 4;
    file.payload = Texels();
    struct Case {
        std::uint8_t format;
        bool linear, clamp;
        GLint min, mag, wrap;
    } const cases[] = {
        {1, true, false, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {1, false, false, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {3, true, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
        {3, true, true, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
    };
    // Format 3 gets a mipmap min filter when linear filtering is on. With clampTextures on, the
    // same format falls back to GL_LINEAR and clamps to the edge, while format 1 never gets a
    // mipmap filter. Each case registers another record, and all of them are released in TearDown.
    for (Case const& c : cases) {
        file.format = c.format;
        Put("f.svi", file);
        engine().linearFiltering = c.linear;
        Engine::clampTextures = c.clamp;
        SVLoadedTexture* record = Register("f.svi");
        ASSERT_NE(record, nullptr);
        engine().BindTexture(GL_TEXTURE_2D, record->glName);
        GLint min = 0, mag = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(min, c.min) << int(c.format) << c.linear << c.clamp;
        EXPECT_EQ(mag, c.mag);
        EXPECT_EQ(wrap, c.wrap);
    }
    engine().linearFiltering = true;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureUpload, GeneratedMipmapsHoldThePicture) {
    SviFile file;
    file.format = 3;
    file.width = file.height = 4;
    file.payload.clear();
    // Every texel is green, so the generated levels must be green too if they were built from the
    // picture.
    for (int i = 0; i < 16; ++i) file.payload.insert(file.payload.end(), {0, 255, 0, 255});
    Put("mip.svi", file);
    SVLoadedTexture* record = Register("mip.svi");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->byteSize, 64);  // generated levels are not counted
    // Only a complete chain samples under GL_LINEAR_MIPMAP_LINEAR (else black, or white on ES 1.1).
    EXPECT_EQ(Sample(record->glName, 0.5f, 0.5f, true), kGreen);
    if (!es2()) return;  // levels are chosen through the base level of the ES 3 context
    for (int level : {1, 2}) {
        engine().BindTexture(GL_TEXTURE_2D, record->glName);
        // Base levels 1 and 2 are the generated 2 x 2 and 1 x 1 levels, which only exist if
        // generation ran.
        glTexParameteri(GL_TEXTURE_2D, kTextureBaseLevel, level);
        EXPECT_EQ(Sample(record->glName, 0.5f, 0.5f), kGreen) << level;
    }
}

TEST_P(TextureUpload, CompressedChainsUploadEveryStoredLevel) {
    struct Case {
        std::uint8_t format;
        int type;
        unsigned int levels;
    } const cases[] = {{34, 8, 7}, {32, 8, 1}, {35, 9, 7}, {33, 9, 1}, {38, 10, 7}, {36, 10, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.format));
        SviFile file;
        file.format = c.format;
        file.width = file.height = 64;
        // The colour list is cut to the level count, so level i has colour kChainColours[i].
        std::vector<std::uint16_t> const colours(kChainColours.begin(), kChainColours.begin() + c.levels);
        file.payload = SolidChain(c.type, 64, 64, colours);
        Put("dxt.svi", file);
        SVLoadedTexture* record = Register("dxt.svi");
        ASSERT_NE(record, nullptr);
        // Without S3TC a record is still made, but it has no GL name and counts no bytes.
        if (!HasS3TC()) {
            EXPECT_EQ(record->glName, SVLoadedTexture::kNoName);
            EXPECT_EQ(record->byteSize, 0);
            continue;
        }
        EXPECT_NE(record->glName, SVLoadedTexture::kNoName);
        // All stored bytes are counted. A full type 8 chain is 2048 + 512 + 128 + 32 + 8 + 8 + 8 =
        // 2744 bytes.
        EXPECT_EQ(record->byteSize, static_cast<int>(file.payload.size()));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(Sample(record->glName, 0.5f, 0.5f), kRed);
        if (!es2()) continue;
        // Each base level must show its own colour, which proves every stored level was uploaded.
        for (unsigned int level = 1; level < c.levels; ++level) {
            engine().BindTexture(GL_TEXTURE_2D, record->glName);
            glTexParameteri(GL_TEXTURE_2D, kTextureBaseLevel, static_cast<GLint>(level));
            EXPECT_EQ(Sample(record->glName, 0.5f, 0.5f), kChainPixels[level]) << "level " << level;
        }
    }
}

TEST_P(TextureUpload, ChainsStopAtTheEndOfTheirBytesAndAfterOneByOne) {
    // Two whole levels and part of a third; then a full chain with bytes left over.
    std::vector<std::uint8_t> partial = SolidChain(8, 64, 64, {0xF800, 0x07E0, 0x001F});
    // 2048 + 512 bytes hold two whole levels, and the last 100 bytes fall short of the 128 a third
    // level needs. The upload must stop there without a GL error and still show level 0 in red.
    partial.resize(2048 + 512 + 100);
    std::vector<std::uint8_t> trailing = SolidChain(8, 64, 64, kChainColours);
    // The full chain already reaches 1 x 1, so the 24 extra bytes must be left unused.
    trailing.resize(trailing.size() + 24, 0);
    for (auto const& payload : {partial, trailing}) {
        SviFile file;
        file.format = 34;
        file.width = file.height = 64;
        file.payload = payload;
        Put("chain.svi", file);
        SVLoadedTexture* record = Register("chain.svi");
        ASSERT_NE(record, nullptr);
        if (!HasS3TC()) {
            EXPECT_EQ(record->glName, SVLoadedTexture::kNoName);
            continue;
        }
        EXPECT_NE(record->glName, SVLoadedTexture::kNoName);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(Sample(record->glName, 0.5f, 0.5f), kRed);
    }
}

TEST_P(TextureUpload, FormatsTheGLRefusesTakeTheErrorPath) {
    // PVRTC and ATC payloads: this GL knows neither.
    for (std::uint8_t format : {13, 16, 17}) {
        SviFile file;
        file.format = format;
        file.width = file.height = 8;
        // Each payload is one repeated byte; format 17 gets 64 bytes and the others get 32.
        file.payload.assign(format == 17 ? 64 : 32, 0x55);
        Put("gpu.svi", file);
        testing::internal::CaptureStdout();
        unsigned int handle = 0;
        SVLoadedTexture* record = Register("gpu.svi", &handle);
        std::string const printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->glName, SVLoadedTexture::kNoName);
        EXPECT_EQ(record->byteSize, 0);
        EXPECT_EQ(record->loaded, 1);
        // The failed upload still takes the next slot in the records, and loaded is set even
        // though no GL name is kept.
        EXPECT_EQ(handle, textures().length - 1);
        // rfind with position 0 tests that the output starts with this prefix; the rest of the
        // line is not checked.
        EXPECT_EQ(printed.rfind("GLError: 2) TextureCreateFromFile:gpu.svi   ", 0), 0u) << printed;

        testing::internal::CaptureStdout();
        unsigned int name = 0;
        // Without registration the same failure returns -4 and the file name is kept as
        // failedTextureName.
        EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), "gpu.svi", nullptr, nullptr, &name, 0, nullptr,
                                                            false),
                  -4);
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GLError: 4) TextureCreateFromFile:gpu.svi   ", 0), 0u);
        EXPECT_NE(name, 0u);  // the deleted name stays in the out value
        EXPECT_FALSE(glIsTexture(name));
        EXPECT_EQ(engine().failedTextureName, SelvaEngine::String("gpu.svi", false));
        // The wrapper reports success whatever happened.
        EXPECT_EQ(SelvaEngine::TextureCreateFromFile(&engine(), "gpu.svi", nullptr, nullptr, &name, false, 0), 1);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextureUpload, CubeMapsOnTheShaderPipelineOnly) {
    std::uint8_t const faces[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    SviFile file;
    file.format = 129;
    file.width = 64;
    // 64 wide and 384 high is six 64 x 64 faces stacked one above another, 16384 bytes each and
    // 98304 in all.
    file.height = 384;
    for (auto const& face : faces) {
        for (int i = 0; i < 64 * 64; ++i) file.payload.insert(file.payload.end(), face, face + 4);
    }
    Put("cube.svi", file);
    SVLoadedTexture* record = Register("cube.svi");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->isCubeMap, 1);
    EXPECT_EQ(record->byteSize, 64 * 384 * 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (!es2()) {
        EXPECT_FALSE(glIsTexture(record->glName));  // a name without a texture behind it
        return;
    }
    // Faces in file order: +Y, -X, +Z, +X, -Z, -Y.
    float const directions[6][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    // Each direction points at the centre of one face, so the sample is that face's solid colour.
    for (int k = 0; k < 6; ++k) {
        unsigned int const expected = Pack(faces[k][0], faces[k][1], faces[k][2], faces[k][3]);
        EXPECT_EQ(SampleCube(record->glName, directions[k][0], directions[k][1], directions[k][2]), expected) << k;
    }
}

TEST_P(TextureUpload, DecodingFailuresMakeNoTexture) {
    unsigned int out = 77;
    EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), "missing.svi", nullptr, nullptr, &out, 0, nullptr,
                                                        true),
              -1);
    // A missing file returns -1 and still writes 0 over the 77 in out, and no record is made.
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(textures().length, 0u);
    EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), nullptr, nullptr, nullptr, &out, 0, nullptr, true),
              -4);

    // A GL error left over from before is reported and the upload goes on.
    SviFile file;
    file.format = 1;
    file.width = file.height = 4;
    file.payload = Texels();
    Put("raw.svi", file);
    // This leaves an error pending before the upload, which then reports it as error 1 and still
    // returns 1.
    glBindTexture(0x1234, 0);  // GL_INVALID_ENUM
    testing::internal::CaptureStdout();
    unsigned int name = 0;
    EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), "raw.svi", nullptr, nullptr, &name, 0, nullptr,
                                                        false),
              1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GLError: 1) TextureCreateFromFile:raw.svi   500\n");
    glDeleteTextures(1, &name);

    // The pixel callback sees the decoded picture before the upload.
    struct Seen {
        int type = 0;
        unsigned int bytes = 0;
    } seen;
    // The lambda has no captures, so it converts to a plain function pointer; the engine passes
    // &seen back as data.
    auto callback = [](SelvaEngine::Image* image, void* data) {
        static_cast<Seen*>(data)->type = image->type;
        static_cast<Seen*>(data)->bytes = image->dataSize;
        image->data[0] = 0;  // red of the first texel
    };
    SVLoadedTexture* record = nullptr;
    EXPECT_EQ(SelvaEngine::TextureCreateFromFileIntern(&engine(), "raw.svi", callback, &seen, &name, 0, nullptr, true),
              1);
    record = textures()[static_cast<int>(name)];
    // The 4 x 4 file decodes to image type 3 with 4 * 4 * 4 = 64 bytes of data.
    EXPECT_EQ(seen.type, 3);
    EXPECT_EQ(seen.bytes, 64u);
    // u = v = 0.125 is the centre of texel (0, 0), and the top byte of the packed pixel is red, so
    // 0 shows the callback's change reached the upload.
    EXPECT_EQ(Sample(record->glName, 0.125f, 0.125f) >> 24, 0u);
}

// Every test runs on both pipelines; on ES1 the cube and base-level checks stop early.
INSTANTIATE_TEST_SUITE_P(Pipelines, TextureUpload, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
