// The engine's GL state cache: texture units, feature switches, client arrays,
// matrices, colour, lights and material, on both pipelines.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdarg>
#include <cstring>

#include "ApplicationManager.h"
#include "Engine.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "SVLoadedTexture.h"
#include "SVOut.h"
#include "ShaderBaseStruct.h"

namespace SelvaEngine {

namespace {
constexpr unsigned int kAlphaTestFeature = 0x1000000;
// Capabilities from this value up exist only for the shader path; GlEnable ignores them on the
// fixed pipeline.
constexpr unsigned int kFirstShaderFeature = 0x1100000;
// Terminator for the variadic id list of SetTexturesExt.
constexpr unsigned int kEndOfTextureList = 0xFFFF;
constexpr GLenum kTextureCubeMap = 0x8513;
constexpr GLenum kFilterControl = 0x8500;  // GL_TEXTURE_FILTER_CONTROL_EXT
constexpr GLenum kLodBias = 0x8501;        // GL_TEXTURE_LOD_BIAS_EXT
// Only GL_LIGHT0 and GL_LIGHT1 have state slots; LightSlot maps every other light to -1.
constexpr int kLightSlots = 2;

void Set4(float* dst, float r, float g, float b, float a) {
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

// The feature bit of a shader-path constant, 0 for anything else.
int FeatureBit(unsigned int c) {
    if (c == GL_TEXTURE_2D) return 0x1;
    if (c == kAlphaTestFeature) return 0x2;
    static int const bits[] = {0x4,    0x8,    0x10,   0x20,   0x80,   0x40,    0x100,   0x200,
                               0x400,  0x1000, 0,      0,      0,      0,       0,       0,
                               0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
    // Example: kFirstShaderFeature + 3 returns bits[3]. Values outside the table, and table
    // entries of 0, give 0, so GlEnable then leaves featureBits as they are.
    if (c < kFirstShaderFeature || c >= kFirstShaderFeature + sizeof bits / sizeof bits[0]) return 0;
    return bits[c - kFirstShaderFeature];
}

// The light slot of a GL light number, or -1 for numbers without a slot.
int LightSlot(unsigned int light) {
    // GL_LIGHT2 to GL_LIGHT7 are valid GL lights but have no slot here and are rejected by the
    // check below.
    if (light < GL_LIGHT0 || light > GL_LIGHT7) return -1;
    int const slot = static_cast<int>(light - GL_LIGHT0);
    return slot < kLightSlots ? slot : -1;
}

unsigned int PackByte(float v) {
    // Truncates, then clamps: 0.5 gives 127 (127.5 truncated), 1.2 gives 306 and is clamped to
    // 255, and -0.1 gives -25 and is clamped to 0.
    int const b = static_cast<int>(v * 255.0f);
    return static_cast<unsigned int>(b < 0 ? 0 : (b > 255 ? 255 : b));
}
}  // namespace

// ---- Texture units ----

void Engine::ActivateTextureUnit(unsigned int unit) {
    // Does not check the unit against textureUnitCount; callers do that check.
    glActiveTexture(GL_TEXTURE0 + unit);
    activeTextureUnit = unit;
}

void Engine::BindTexture(unsigned int target, unsigned int name) {
    glBindTexture(target, name);
    // The name bound here may be of any target, so the unit's cache entry is marked unknown and
    // the next cached bind on that unit reaches GL. The bound of 20 keeps the index inside
    // boundTextures.
    if (activeTextureUnit < 20) boundTextures[activeTextureUnit] = kNoTexture;
}

void Engine::ForgetTextureBindings() {
    for (unsigned int& t : boundTextures) t = kNoTexture;
    // The fixed pipeline must not go on texturing through a unit the cache no
    // longer knows: the next draw would sample whatever now has that name.
    if (!enableShader && textureUnitCount > 1) {
        // Unit 0 is made active last, so later binds without an explicit unit go to unit 0.
        ActivateTextureUnit(1);
        glDisable(GL_TEXTURE_2D);
        ActivateTextureUnit(0);
    }
}

void Engine::ApplyTexture(unsigned int unit, unsigned int target, SVLoadedTexture const& record) {
    ActivateTextureUnit(unit);
    // The LOD bias goes to GL only when it changes. On the shader path it is still recorded, so
    // the message is printed at most once, on the first change.
    if (currentLODBias != record.lodBias) {
        currentLODBias = record.lodBias;
        if (!enableShader) {
            // glTexEnvf acts on the active unit, which is why the unit is activated first.
            glTexEnvf(kFilterControl, kLodBias, currentLODBias);
        } else if (biasErrorOutputFlag) {
            SVOut("GL_TEXTURE_FILTER_CONTROL_EXT not supported currently under GLES 2.0\n");
            biasErrorOutputFlag = false;
        }
    }
    unsigned int const name = record.BindName();
    glBindTexture(target, name);
    boundTextures[unit] = name;
}

void Engine::SetTextures(unsigned int unit0, unsigned int unit1) {
    Array<SVLoadedTexture*> const& records = manager->canvas->textures;
    // unit0 and unit1 are indices into the canvas texture list, not GL units. When the list is
    // empty or the first index is out of range, nothing happens and unit 1 stays as it was.
    if (records.length == 0 || unit0 >= records.length) return;
    SVLoadedTexture const& first = *records[unit0];
    // Skips the bind when the cache already holds this name; after ApplyTexture, unit 0 is left
    // active.
    if (first.BindName() != boundTextures[0]) ApplyTexture(0, GL_TEXTURE_2D, first);
    // An out-of-range second index means there is no second texture: on the fixed pipeline unit 1
    // is switched off, and the cache is cleared. If the cache already holds kNoTexture, nothing is
    // done.
    if (unit1 >= records.length) {
        if (boundTextures[1] != kNoTexture) {
            if (!enableShader) {
                ActivateTextureUnit(1);
                glDisable(GL_TEXTURE_2D);
                ActivateTextureUnit(0);
            }
            boundTextures[1] = kNoTexture;
        }
        return;
    }
    SVLoadedTexture const& second = *records[unit1];
    if (second.BindName() == boundTextures[1]) return;
    // From here on unit 1 stays active when the function returns.
    ActivateTextureUnit(1);
    // On the shader path this only sets feature bit 0x1; on the fixed path it enables texturing on
    // unit 1.
    GlEnable(GL_TEXTURE_2D, true);
    // The cube-map target is chosen from featureBits, and only on the shader path. This bind goes
    // past ApplyTexture, so the second texture's LOD bias is not applied.
    bool const cube = enableShader && (featureBits & (0x8 | 0x80000));
    unsigned int const name = second.BindName();
    glBindTexture(cube ? kTextureCubeMap : GL_TEXTURE_2D, name);
    boundTextures[1] = name;
}

void Engine::SetTexturesExt(unsigned int first, ...) {
    Array<SVLoadedTexture*> const& records = manager->canvas->textures;
    if (records.length == 0) return;
    va_list args;
    va_start(args, first);
    unsigned int id = first;
    unsigned int unit = 0;
    // Each argument position is one unit. Ids out of range, and units at or above
    // textureUnitCount, are skipped but still use up their argument. Example SetTexturesExt(3,
    // 0xFFFF): unit 0 gets texture 3, the loop ends with unit 1, and units 1 to 19 are marked
    // unknown.
    for (; unit < 20 && id != kEndOfTextureList; ++unit) {
        if (id < records.length && unit < textureUnitCount) {
            SVLoadedTexture const& record = *records[id];
            if (record.BindName() != boundTextures[unit]) {
                ApplyTexture(unit, record.isCubeMap ? kTextureCubeMap : GL_TEXTURE_2D, record);
            }
        }
        // Every argument must be an unsigned int, and the list must end with kEndOfTextureList
        // unless all 20 units are given.
        id = va_arg(args, unsigned int);
    }
    va_end(args);
    // Units after the list are only marked unknown; GL keeps whatever they hold until a later call
    // binds them again.
    for (; unit < 20; ++unit) boundTextures[unit] = kNoTexture;
}

void Engine::SetTextureSlot(unsigned int texture, unsigned int unit) {
    Array<SVLoadedTexture*> const& records = manager->canvas->textures;
    // Units are capped at 8 here, below the 20 entries of the cache.
    if (records.length == 0 || texture >= records.length || unit >= 8 || unit >= textureUnitCount) return;
    SVLoadedTexture const& record = *records[texture];
    if (record.BindName() == boundTextures[unit]) return;
    ApplyTexture(unit, record.isCubeMap ? kTextureCubeMap : GL_TEXTURE_2D, record);
}

// ---- Switches and client arrays ----

void Engine::GlEnable(unsigned int capability, bool on) {
    // On the shader path a capability only becomes a bit in featureBits, and constants without a
    // bit are dropped. No GL call is made.
    if (enableShader) {
        int const bit = FeatureBit(capability);
        if (bit) featureBits = on ? (featureBits | bit) : (featureBits & ~bit);
        return;
    }
    // On the fixed pipeline, constants meant only for the shader path are ignored.
    if (capability >= kFirstShaderFeature) return;
    GLenum const cap = capability == kAlphaTestFeature ? GL_ALPHA_TEST : capability;
    on ? glEnable(cap) : glDisable(cap);
}

void Engine::SVClientState(unsigned int array, bool on) {
    int bit = 0;
    // The bits are the engine's own mask in clientArrays; any other array is ignored.
    switch (array) {
        case GL_VERTEX_ARRAY: bit = 2; break;
        case GL_NORMAL_ARRAY: bit = 1; break;
        case GL_TEXTURE_COORD_ARRAY: bit = 4; break;
        case GL_COLOR_ARRAY: bit = 8; break;
        default: return;
    }
    // GL is called only on a change against clientArrays, so client state changed elsewhere leaves
    // the mask wrong.
    if (on && !(clientArrays & bit)) {
        glEnableClientState(array);
        clientArrays |= bit;
    } else if (!on && (clientArrays & bit)) {
        glDisableClientState(array);
        clientArrays &= ~bit;
    }
}

// ---- Matrices ----

void Engine::SetModelMatrix(SVMath::Matrix const& m) {
    // The fixed pipeline ignores the model matrix here; SetWorldViewMatrix loads its matrix
    // instead.
    if (!enableShader) return;
    float const* e = m.m;
    // The 3x3 normal matrix is built from elements 0,4,8 / 1,5,9 / 2,6,10 of m.
    float const normal[9] = {e[0], e[4], e[8], e[1], e[5], e[9], e[2], e[6], e[10]};
    std::memcpy(normalMatrix, normal, sizeof normal);
    SVMath::MatrixGetGL(m, modelMatrix);
    for (int slot = 0; slot < kLightSlots; ++slot) {
        if (slot > 0 && lightCount <= 1) break;
        // Directional lights (w 0) are turned into model space by the inverse rotation and
        // normalised; other lights are copied as they are. Slot 1 is done only while lightCount is
        // above 1.
        modelLightDirection[slot] = lightPositionW[slot] == 0.0f
                                        ? SVMath::VectorNormalize(SVMath::MatrixInverseRotateVector(m, lightDirection[slot]))
                                        : lightDirection[slot];
    }
    ShaderUpdate();
    modelEyePosition = SVMath::MatrixInverseTransformVector(m, eyePosition);
}

void Engine::SetWorldViewMatrix(SVMath::Matrix const& m) {
    float gl[16];
    SVMath::MatrixGetGL(m, gl);
    if (enableShader) {
        // The shader path keeps view and projection combined, so SetPerspMatrix or SetOrthoMatrix
        // must run before this for the product to use the new projection.
        esMatrixMultiply(&viewProjection, &gl, &projection);
    } else {
        std::memcpy(viewMatrixGL, gl, sizeof gl);
        // On the fixed pipeline the matrix goes into whichever GL matrix mode is current.
        glLoadMatrixf(viewMatrixGL);
    }
}

void Engine::SetPerspMatrix(float* m) {
    // On the fixed pipeline this does nothing.
    if (enableShader) ProjectionForView(m, projection);
}

void Engine::SetOrthoMatrix(float* p, float* r) {
    if (!enableShader) return;
    // Both p and r must hold 16 floats. The product is then passed through ProjectionForView in
    // place.
    std::memcpy(projection, p, sizeof projection);
    float rotation[16];
    std::memcpy(rotation, r, sizeof rotation);
    esMatrixMultiply(&projection, &rotation, &projection);
    ProjectionForView(projection, projection);
}

void Engine::SetEyePosition(float x, float y, float z) { eyePosition = SVMath::Vector(x, y, z); }

// ---- Colour ----

void Engine::ClearBuffer(unsigned int rgba) {
    if (!HasGLContext()) return;
    // The colour is packed as 0xRRGGBBAA; example 0xFF000080 gives red 1 and alpha 128/255, about
    // 0.502. Nothing happens without a context.
    glClearColor(((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                 (rgba & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Engine::SetColor(float r, float g, float b, float a) {
    // Exact float comparison against the cache; the -1 set in the constructor makes the first call
    // pass.
    if (color[0] == r && color[1] == g && color[2] == b && color[3] == a) return;
    Set4(color, r, g, b, a);
    // Unsigned, and each byte kept in its place: components outside 0..1 never spill over.
    packedColor = static_cast<int>((PackByte(r) << 24) | (PackByte(g) << 16) | (PackByte(b) << 8) | PackByte(a));
    if (enableShader) {
        ShaderUpdate();
    } else {
        // Material alpha follows the colour only while lighting is on; LightSetMaterialColorAlpha
        // returns early otherwise.
        LightSetMaterialColorAlpha(a);
        glColor4f(r, g, b, a);
    }
}

// ---- Lights and material ----

void Engine::RecomputeProducts(int slot) {
    // Only RGB is combined. Scene and light ambient are added before the material multiply: 0.1 +
    // 0.2 with material 0.2 gives 0.06.
    for (int c = 0; c < 3; ++c) {
        diffuseProduct[slot][c] = lightDiffuse[slot][c] * materialDiffuse[c];
        ambientProduct[slot][c] = (sceneAmbient[c] + lightAmbient[slot][c]) * materialAmbient[c];
        specularProduct[slot][c] = lightSpecular[slot][c] * materialSpecular[c];
    }
}

void Engine::UploadLightAndMaterial() {
    // Only light 0 is uploaded; light 1 gets to GL only through the per-light setters.
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient[0]);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse[0]);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, materialShininess);
}

void Engine::ResetLightParam() {
    // The defaults equal the GL fixed-function ones: material ambient 0.2, diffuse 0.8, specular
    // 0, and light 0 white diffuse and specular.
    lightCount = 1;
    materialAlpha = 1.0f;
    Set4(materialAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
    Set4(materialDiffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    Set4(materialSpecular, 0.0f, 0.0f, 0.0f, 1.0f);
    materialShininess = 0.0f;
    Set4(lightDiffuse[0], 1.0f, 1.0f, 1.0f, 1.0f);
    Set4(lightSpecular[0], 1.0f, 1.0f, 1.0f, 1.0f);
    Set4(lightAmbient[0], 0.0f, 0.0f, 0.0f, 1.0f);
    Set4(lightDiffuse[1], 0.0f, 0.0f, 0.0f, 1.0f);
    Set4(lightSpecular[1], 0.0f, 0.0f, 0.0f, 1.0f);
    Set4(lightAmbient[1], 0.0f, 0.0f, 0.0f, 1.0f);
    Set4(sceneAmbient, 0.0f, 0.0f, 0.0f, 1.0f);
    RecomputeProducts(0);
    RecomputeProducts(1);
    // The directions set below are not uploaded here; LightSetLight sends them.
    if (!enableShader) UploadLightAndMaterial();
    for (int i = 0; i < kLightSlots; ++i) {
        // Direction (0, 1, 0) with w 0 makes each slot a directional light.
        lightDirection[i] = SVMath::Vector(0.0f, 1.0f, 0.0f);
        lightPositionW[i] = 0.0f;
    }
}

void Engine::LightEnable(bool on) {
    if (lighting == on) return;
    if (!on) {
        // Alpha goes back to 1 before the flag falls, because LightSetMaterialColorAlpha ignores
        // calls while lighting is off.
        materialAlpha = 1.0f;
        materialAmbient[3] = materialDiffuse[3] = materialSpecular[3] = 1.0f;
        if (!enableShader) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
        }
    }
    lighting = on;
    // The shader path only records the flag.
    if (enableShader) return;
    if (on) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    } else {
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
    }
}

void Engine::LightSetLight(unsigned int light) {
    int const slot = LightSlot(light);
    if (slot < 0) return;
    // lightCount grows to the highest slot used plus one; only ResetLightParam lowers it.
    if (lightCount < slot + 1) lightCount = slot + 1;
    if (enableShader) return;
    SVMath::Vector const& d = lightDirection[slot];
    // The fixed path sends the direction with w as a GL position; the shader path reads
    // lightDirection in SetModelMatrix instead.
    float const position[4] = {d.x, d.y, d.z, lightPositionW[slot]};
    glLightfv(light, GL_POSITION, position);
}

void Engine::LightSetLightDirection(float x, float y, float z, unsigned int light) {
    int const slot = LightSlot(light);
    if (slot < 0) return;
    if (lightCount < slot + 1) lightCount = slot + 1;
    lightDirection[slot] = SVMath::VectorNormalize(SVMath::Vector(x, y, z));
    // w 0 makes the light directional, so SetModelMatrix turns it into model space.
    lightPositionW[slot] = 0.0f;
}

// Generates the three per-light colour setters. Alpha is forced to 1; the shader path recomputes
// that slot's products, and the fixed path uploads to GL.
#define SELVA_LIGHT_COLOUR(Function, field, glName)                                   \
    void Engine::Function(float r, float g, float b, unsigned int light) {           \
        int const slot = LightSlot(light);                                            \
        if (slot < 0) return;                                                         \
        if (lightCount < slot + 1) lightCount = slot + 1;                             \
        Set4(field[slot], r, g, b, 1.0f);                                             \
        if (enableShader) {                                                           \
            RecomputeProducts(slot);                                                  \
            ShaderUpdate();                                                           \
        } else {                                                                      \
            glLightfv(light, glName, field[slot]);                                    \
        }                                                                             \
    }
SELVA_LIGHT_COLOUR(LightSetLightColorDiffuse, lightDiffuse, GL_DIFFUSE)
SELVA_LIGHT_COLOUR(LightSetLightColorAmbient, lightAmbient, GL_AMBIENT)
SELVA_LIGHT_COLOUR(LightSetLightColorSpecular, lightSpecular, GL_SPECULAR)
#undef SELVA_LIGHT_COLOUR

void Engine::LightSetGlobalSceneColorAmbient(float r, float g, float b) {
    // On the fixed pipeline the colour goes straight to the light model; on the shader path the
    // products of every used slot are recomputed.
    Set4(sceneAmbient, r, g, b, 1.0f);
    if (!enableShader) {
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
        return;
    }
    for (int slot = 0; slot < lightCount && slot < kLightSlots; ++slot) RecomputeProducts(slot);
    ShaderUpdate();
}

// Generates the material colour setters, which keep the current materialAlpha as the fourth
// component so a set alpha is not lost.
#define SELVA_MATERIAL_COLOUR(Function, field, glName)                         \
    void Engine::Function(float r, float g, float b) {                         \
        Set4(field, r, g, b, materialAlpha);                                   \
        if (enableShader) {                                                    \
            for (int slot = 0; slot < lightCount && slot < kLightSlots; ++slot) \
                RecomputeProducts(slot);                                       \
            ShaderUpdate();                                                    \
        } else {                                                               \
            glMaterialfv(GL_FRONT_AND_BACK, glName, field);                    \
        }                                                                      \
    }
SELVA_MATERIAL_COLOUR(LightSetMaterialColorDiffuse, materialDiffuse, GL_DIFFUSE)
SELVA_MATERIAL_COLOUR(LightSetMaterialColorAmbient, materialAmbient, GL_AMBIENT)
SELVA_MATERIAL_COLOUR(LightSetMaterialColorSpecular, materialSpecular, GL_SPECULAR)
#undef SELVA_MATERIAL_COLOUR

void Engine::LightSetMaterialColorShininess(float s) {
    materialShininess = s;
    // Shininess is not part of the products, so the shader path needs no recompute.
    if (!enableShader) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s);
}

void Engine::LightSetMaterialColorAlpha(float a) {
    // While lighting is off the value is dropped, not kept for later.
    if (!lighting) return;
    materialAlpha = a;
    materialAmbient[3] = a;
    materialSpecular[3] = a;
    materialDiffuse[3] = a;
    if (!enableShader) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    }
}

// ---- Switches ----

void Engine::SetCullFace(bool on) {
    // Applied at once; SetCullFaceForNextDraw only records the wish until ApplyPendingCullFace
    // runs.
    cullFaceWanted = on;
    ApplyPendingCullFace();
}

void Engine::SetCullFaceForNextDraw(bool on) { cullFaceWanted = on; }

void Engine::ApplyPendingCullFace() {
    // A state of -1 never equals 0 or 1, so the first call and the first call after ForgetSwitches
    // reach GL.
    if (cullFaceState == static_cast<int>(cullFaceWanted)) return;
    cullFaceWanted ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    cullFaceState = cullFaceWanted;
}

void Engine::SetBlend(bool on) {
    if (blendState == static_cast<int>(on)) return;
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    blendState = on;
}

void Engine::SetBlendFunc(unsigned int source, unsigned int destination) {
    // A flag is used in place of a sentinel, because any pair of enum values is possible.
    if (blendFuncKnown && blendSource == source && blendDestination == destination) return;
    glBlendFunc(source, destination);
    blendFuncKnown = true;
    blendSource = source;
    blendDestination = destination;
}

void Engine::SetDepthMask(bool on) {
    if (depthMaskState == static_cast<int>(on)) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    depthMaskState = on;
}

void Engine::ForgetSwitches() {
    // cullFaceWanted is kept, so a deferred wish survives.
    cullFaceState = -1;
    blendState = -1;
    depthMaskState = -1;
    blendFuncKnown = false;
}

// ---- Screen quad ----

void Engine::DrawQuad(int x, int y, int w, int h) {
    // Without a quad mesh (a failed MeshCreate) nothing is drawn.
    if (!quadMesh) return;
    float* p = quadMesh->positions;
    // Corners are written in the order (x,y), (x+w,y), (x+w,y+h), (x,y+h); example 10,20,100,50
    // gives (10,20), (110,20), (110,70), (10,70). Only x and y of each 3-float position are
    // written.
    float const xs[4] = {static_cast<float>(x), static_cast<float>(x + w), static_cast<float>(x + w),
                         static_cast<float>(x)};
    float const ys[4] = {static_cast<float>(y), static_cast<float>(y), static_cast<float>(y + h),
                         static_cast<float>(y + h)};
    // Corner 0 takes v 1 and corners 2 and 3 take v 0, so the texture runs from v 1 at y down to v
    // 0 at y+h.
    static float const uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        p[i * 3] = xs[i];
        p[i * 3 + 1] = ys[i];
    }
    std::memcpy(quadMesh->texCoords, uv, sizeof uv);
    // The shader path switches off arrays the current program does not use.
    if (enableShader) ShaderSupport::SwitchOffUnwantedArrays();
    ApplyPendingCullFace();
    // Draws from the mesh's index memory; the caller must have the arrays, program and textures
    // set up.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, quadMesh->indices);
}

}  // namespace SelvaEngine
