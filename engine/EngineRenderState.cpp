// The engine's GL state cache: feature switches, colour, lights and material.
#include <GLES/gl.h>

#include "Engine.h"
#include "ShaderBaseStruct.h"

namespace SelvaEngine {

namespace {
constexpr unsigned int kAlphaTestFeature = 0x1000000;
constexpr unsigned int kFirstShaderFeature = 0x1100000;

void Set4(float* dst, float r, float g, float b, float a) {
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

// The feature bit of a shader-path constant, or 0 when it selects nothing.
int FeatureBit(unsigned int c) {
    if (c == GL_TEXTURE_2D) return 0x1;
    if (c == kAlphaTestFeature) return 0x2;
    switch (c) {
        case 0x1100000: return 0x4;
        case 0x1100001: return 0x8;
        case 0x1100002: return 0x10;
        case 0x1100003: return 0x20;
        case 0x1100004: return 0x80;
        case 0x1100005: return 0x40;
        case 0x1100006: return 0x100;
        case 0x1100007: return 0x200;
        case 0x1100008: return 0x400;
        case 0x1100009: return 0x1000;
        case 0x1100010: return 0x2000;
        case 0x1100011: return 0x4000;
        case 0x1100012: return 0x8000;
        case 0x1100013: return 0x10000;
        case 0x1100014: return 0x20000;
        case 0x1100015: return 0x40000;
        case 0x1100016: return 0x80000;
        default: return 0;
    }
}
}  // namespace

void Engine::ClearBuffer(unsigned int rgba) {
    if (!HasGLContext()) return;
    glClearColor(((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                 (rgba & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Engine::GlEnable(unsigned int capability, bool on) {
    if (enableShader) {
        int const bit = FeatureBit(capability);
        if (!bit) return;
        featureBits = on ? (featureBits | bit) : (featureBits & ~bit);
        return;
    }
    if (capability >= kFirstShaderFeature) return;
    GLenum const cap = capability == kAlphaTestFeature ? GL_ALPHA_TEST : capability;
    on ? glEnable(cap) : glDisable(cap);
}

void Engine::SetColor(float r, float g, float b, float a) {
    if (color[0] == r && color[1] == g && color[2] == b && color[3] == a) return;
    Set4(color, r, g, b, a);
    packedColor = static_cast<int>((static_cast<unsigned int>(static_cast<int>(r * 255.0f)) << 24) +
                                   (static_cast<unsigned int>(static_cast<int>(g * 255.0f)) << 16) +
                                   (static_cast<unsigned int>(static_cast<int>(b * 255.0f)) << 8) +
                                   static_cast<unsigned int>(static_cast<int>(a * 255.0f)));
    if (enableShader) {
        ShaderUpdate();
    } else {
        LightSetMaterialColorAlpha(a);
        glColor4f(r, g, b, a);
    }
}

void Engine::RecomputeProducts(int slot) {
    for (int c = 0; c < 3; ++c) {
        diffuseProduct[slot][c] = lightDiffuse[slot][c] * materialDiffuse[c];
        ambientProduct[slot][c] = (sceneAmbient[c] + lightAmbient[slot][c]) * materialAmbient[c];
        specularProduct[slot][c] = lightSpecular[slot][c] * materialSpecular[c];
    }
}

void Engine::ResetLightParam() {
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
    if (!enableShader) UploadLightAndMaterial();
    for (int i = 0; i < 2; ++i) {
        lightDirection[i] = SVMath::Vector(0.0f, 1.0f, 0.0f);
        lightPositionW[i] = 0.0f;
    }
}

void Engine::UploadLightAndMaterial() {
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient[0]);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse[0]);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, materialShininess);
}

void Engine::LightSetMaterialColorAlpha(float a) {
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

void Engine::ShaderUpdate() {
    for (unsigned int i = 0; i < shaders.length; ++i) shaders[i]->Update();
}

bool Engine::ShaderInit() {
    // The programs register here once they exist; the registry starts empty.
    return true;
}

}  // namespace SelvaEngine
