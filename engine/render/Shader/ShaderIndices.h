/*
 * Gives each shader program a fixed integer position, 0 through 30 with no gaps, and puts the
 * count 31 after the last.
 */
#pragma once

namespace SelvaEngine {

// Registry positions of the shader programs, in registration order.
enum ShaderIndexValue {
    kTextureShader = 0,
    kTextureLightShader = 1,
    kTextureVtxColorShader = 2,
    kNoTexShader = 3,
    kNoTexVtxColorShader = 4,
    kTextureAlphaTestShader = 5,
    kTextureConference = 6,
    kSimpleShader = 7,
    kCubeMapping = 8,
    kCubeNormalMapping = 9,
    kBumpMapping = 10,
    kSandboxShader = 11,
    kGenericShader = 12,
    kGenericShader1 = 13,
    kGenericShader2 = 14,
    kTexOnlyShader = 15,
    kBumpShaderV2 = 16,
    kBumpShaderV3 = 17,
    kVertexColorShader = 18,
    kVertexColorAlphaTextureShader = 19,
    kPulseShader = 20,
    kBumpShader = 21,
    kBumpShaderV4 = 22,
    kGreenShader = 23,
    kBloomShader = 24,
    kPostBWShader = 25,
    kBumpRimCubeShader = 26,
    kBumpShaderCloak = 27,
    kSpecCubeMapping = 28,
    kMaskShader = 29,
    kSpecCubeAlphaMapping = 30,
    // This must stay one above the last index whenever a program is added or removed.
    kShaderProgramCount = 31,
};

}  // namespace SelvaEngine
