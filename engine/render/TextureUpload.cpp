// Upload of decoded ".svi" pictures as GL textures and their records.
#include <GLES/gl.h>
#include <GLES2/gl2.h>

#include <algorithm>

#include "ApplicationManager.h"
#include "Engine.h"
#include "Image.h"
#include "PaintCanvas.h"
#include "SVLoadedTexture.h"
#include "SVOut.h"
#include "Texture.h"
#include "window/Window.h"

namespace SelvaEngine {

namespace {

constexpr GLenum kCompressedPVRTC2 = 0x8C03;
constexpr GLenum kCompressedPVRTC4 = 0x8C02;
constexpr GLenum kCompressedATCExplicitAlpha = 0x8C93;
constexpr GLenum kCompressedDXT1 = 0x83F0;
constexpr GLenum kCompressedDXT3 = 0x83F2;
constexpr GLenum kCompressedDXT5 = 0x83F3;
constexpr GLenum kMaxAnisotropy = 0x84FE;

// Maps the image type to one of the compressed formats above, and gives 0 for every other type,
// which Upload2D never passes here.
GLenum CompressedFormat(int type) {
    switch (type) {
        case 4: return kCompressedPVRTC2;
        case 5: return kCompressedPVRTC4;
        case 7: return kCompressedATCExplicitAlpha;
        case 8: return kCompressedDXT1;
        case 9: return kCompressedDXT3;
        case 10: return kCompressedDXT5;
        default: return 0;
    }
}

void GenerateMipmaps() {
    // With shaders the ES 2 core call is used. Otherwise the OES extension entry point is fetched,
    // and if it is absent no mipmaps are made.
    if (Engine::enableShader) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    using Generate = void (*)(GLenum);
    auto const generate = reinterpret_cast<Generate>(kits::GLContext::GetProcAddress("glGenerateMipmapOES"));
    if (generate) generate(GL_TEXTURE_2D);
}

// Faces follow one another in the file in this order.
void UploadCubeMap(Engine& engine, Image const& image, unsigned int name) {
    static GLenum const kFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                     GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                                     GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    engine.BindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The image stacks six RGBA faces vertically. For example, a 256 x 1536 image gives 256 x 256
    // faces of 262,144 bytes each, with face k starting at k times that size.
    unsigned int const faceHeight = image.height / 6u;
    // This is computed in 64 bits so width × height × 4 cannot overflow before it is used as an
    // offset.
    unsigned long long const faceBytes = static_cast<unsigned long long>(image.width) * faceHeight * 4u;
    for (unsigned int k = 0; k < 6; ++k) {
        glTexImage2D(kFaces[k], 0, GL_RGBA, image.width, static_cast<GLsizei>(faceHeight), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.data + k * faceBytes);
    }
}

void UploadCompressedChain(Image const& image, GLenum format) {
    // Without mipmaps, all dataSize bytes go up as a single level-0 upload.
    if (!image.mipmaps) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0,
                               static_cast<GLsizei>(image.dataSize), image.data);
        return;
    }
    // Level after level while whole levels remain, down to 1 x 1 at most.
    unsigned int w = image.width, h = image.height;
    unsigned long long offset = 0;
    for (int level = 0; offset < image.dataSize; ++level) {
        unsigned int const size = CompressedLevelSize(image.type, w, h);
        // A trailing partial level is not uploaded, and the loop ends there.
        if (offset + size > image.dataSize) break;
        glCompressedTexImage2D(GL_TEXTURE_2D, level, format, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                               static_cast<GLsizei>(size), image.data + offset);
        offset += size;
        if (w <= 1 && h <= 1) break;
        // Halving clamps at 1, so 8 x 2 steps to 4 x 1, then 2 x 1, then 1 x 1, where the loop
        // stops.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
}

void Upload2D(Engine& engine, Image const& image, unsigned int name) {
    engine.BindTexture(GL_TEXTURE_2D, name);
    // Rows are read with no padding, so a 3-pixel RGB row of 9 bytes is taken as it is.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture environment belongs to the fixed-function path, so it is set only without
    // shaders.
    if (!Engine::enableShader) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GLint const wrap = Engine::clampTextures ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (!image.mipmaps) {
        GLint const filter = engine.linearFiltering ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        if (Engine::AnisotropyValue > 0.0f) {
            // With anisotropy, the magnification filter is not set here and keeps its current
            // value.
            glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, Engine::AnisotropyValue);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
    }
    // This is applied last, so clamped textures always filter linearly and a mipmap minification
    // filter is overridden as well.
    if (Engine::clampTextures) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    switch (image.type) {
        case 1: case 2: case 3: {
            GLenum const format = image.type == 1 ? GL_LUMINANCE : (image.type == 2 ? GL_RGB : GL_RGBA);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                         GL_UNSIGNED_BYTE, image.data);
            // Mipmaps are derived from the level-0 pixels just uploaded, so this call must follow
            // glTexImage2D.
            if (image.mipmaps) GenerateMipmaps();
            break;
        }
        case 4: case 5: case 7: case 8: case 9: case 10:
            UploadCompressedChain(image, CompressedFormat(image.type));
            break;
        default:
            break;  // unknown format: an empty texture
    }
}

void DeleteTexture(Engine& engine, unsigned int name) {
    // Every texture deletion here is followed by the engine call, on both failure paths below.
    glDeleteTextures(1, &name);
    engine.ForgetTextureBindings();
}

}  // namespace

int TextureCreateFromFileIntern(Engine* engine, char const* fileName, ImageCallback callback, void* data,
                                unsigned int* out, float lodBias, SVLoadedTexture* record, bool registerTexture) {
    unsigned int scratch = 0;
    // Callers may pass null for out, and results then go to a local.
    if (!out) out = &scratch;
    *out = 0;
    // A null engine returns -4, the same code as a GL failure.
    if (!engine) return -4;
    // Any pending GL error is taken and logged before work starts here, so the later check does
    // not report it as this upload's.
    engine->lastGLError = static_cast<int>(glGetError());
    if (engine->lastGLError != GL_NO_ERROR) {
        SVOut("GLError: 1) TextureCreateFromFile:%s   %x\n", fileName ? fileName : "", engine->lastGLError);
    }
    Image* image = nullptr;
    int const decoded = ImageCreateFromFile(engine, fileName, &image);
    // A decoding failure returns the decoder's result, with *out left at 0 and no GL name made.
    if (decoded != 1) return decoded;
    // The callback sees the decoded image before it is uploaded.
    if (callback) callback(image, data);

    unsigned int name = 0;
    glGenTextures(1, &name);
    *out = name;
    if (image->type == 6) {
        // Without shaders, a cube map image gets a name but no pixels.
        if (Engine::enableShader) UploadCubeMap(*engine, *image, name);
    } else {
        Upload2D(*engine, *image, name);
    }

    // The type and size are copied out before ImageRelease frees the image.
    bool const isCubeMap = image->type == 6;
    int const byteSize = static_cast<int>(image->dataSize);
    ImageRelease(&image);
    engine->lastGLError = static_cast<int>(glGetError());
    bool const failed = engine->lastGLError != GL_NO_ERROR;

    if (!registerTexture) {
        // Without registration, out holds the GL name on success. On failure the name is deleted
        // and -4 is returned.
        if (!failed) return 1;
        SVOut("GLError: 4) TextureCreateFromFile:%s   %x\n", fileName, engine->lastGLError);
        engine->failedTextureName = String(fileName, false);
        DeleteTexture(*engine, name);
        return -4;
    }

    // A given record is filled in place; otherwise a new one is created and appended to the canvas
    // list further down.
    SVLoadedTexture* target = record ? record : new SVLoadedTexture();
    target->isCubeMap = isCubeMap ? 1 : 0;
    target->loaded = 1;
    // A failed upload still marks the record loaded, with no GL name and 0 bytes, so textureBytes
    // gains nothing.
    if (failed) {
        SVOut("GLError: %d) TextureCreateFromFile:%s   %x\n", record ? 3 : 2, fileName, engine->lastGLError);
        DeleteTexture(*engine, name);
        target->glName = SVLoadedTexture::kNoName;
        target->byteSize = 0;
    } else {
        target->glName = name;
        target->byteSize = byteSize;
        // Only new records add to the image count.
        if (!record) ++Engine::ImageCount;
    }
    engine->textureBytes += target->byteSize;
    if (record) return 1;  // the out value stays the GL name
    // Only new records get the bias and the file name.
    target->lodBias = lodBias;
    target->fileName = String(fileName, false);
    Array<SVLoadedTexture*>& textures = engine->manager->canvas->textures;
    ArrayAdd(target, textures);
    *out = textures.length - 1;
    return 1;
}

int TextureCreateFromFile(Engine* engine, char const* fileName, ImageCallback callback, void* data,
                          unsigned int* out, bool registerTexture, float lodBias) {
    // The result is discarded, so failures show only through the engine's fields and the texture
    // record.
    TextureCreateFromFileIntern(engine, fileName, callback, data, out, lodBias, nullptr, registerTexture);
    return 1;
}

}  // namespace SelvaEngine
