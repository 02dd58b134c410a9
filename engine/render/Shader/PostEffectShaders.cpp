/*
 * Runs two full-screen post effects on a captured frame. Each effect holds EffectProgram records
 * that Build makes from one shared vertex stage. RenderEffect sets a pixel-space projection with
 * depth and blending off, runs DrawPass for each stage, and then EffectDone restores alpha
 * blending and texture unit 0. The bloom extracts bright channels into a 256-square target, blurs
 * them six times through a horizontal and a vertical target, and combines the result with the
 * frame on the main framebuffer; the blue filter is a single pass. As mesh programs, the bloom
 * uses its copy program and the filter uses its filter program.
 */
#include "PostEffectShaders.h"

#include <GLES2/gl2.h>

#include "ApplicationManager.h"
#include "Engine.h"
#include "FBOContainer.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Global rather than per instance: once any BloomShader has cleared its black target, later
// instances skip that clear.
bool firstRender = true;
int BloomShader::ShaderIndex = -1;
int PostBWShader::ShaderIndex = -1;

namespace {

// Side length of each bloom target in texels; the blur step sizes are read from the targets' own
// width and height.
constexpr int kTargetSize = 256;
// Each round is one horizontal and one vertical pass, so six rounds make twelve blur draws after
// the bright pass.
constexpr int kBlurRounds = 6;

// All five bloom programs and the blue filter share one vertex stage.
char const* const vertexShaderStr = kWorldTexturedVertex;

// The copy program samples the frame unchanged; the bloom also uses it as its program for ordinary
// meshes.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture_base;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(s_texture_base, v_texCoord); }\n";

// Per channel: nothing up to about 0.5056, then a soft rise (1.0 gives about 0.592).
char const* const lumaShaderStr =
    "precision mediump float;\n"
    "uniform sampler2D s_texture_base;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec3 x = texture2D(s_texture_base, v_texCoord).rgb;\n"
    "    vec3 x1 = x * 0.005 / (0.08 + 0.001);\n"
    "    vec3 x2 = x1 * (1.0 + x1 / (0.014 * 0.014));\n"
    "    vec3 x3 = max(x2 - 5.0, 0.0);\n"
    "    gl_FragColor = vec4(x3 / (10.0 + x3), 1.0);\n"
    "}\n";

// Five taps of a nine-texel Gaussian read through linear filtering; the
// first blur steps along the diagonal.
char const* const blur_h =
    "precision mediump float;\n"
    "uniform sampler2D s_texture_base;\n"
    "uniform float texSize;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec2 near = vec2(1.3846153846 / texSize);\n"
    "    vec2 far = vec2(3.2307692308 / texSize);\n"
    "    vec4 sum = texture2D(s_texture_base, v_texCoord) * 0.2270270270;\n"
    "    sum += texture2D(s_texture_base, v_texCoord + near, 0.0) * 0.3162162162;\n"
    "    sum += texture2D(s_texture_base, v_texCoord - near, 0.0) * 0.3162162162;\n"
    "    sum += texture2D(s_texture_base, v_texCoord + far, 0.0) * 0.0702702703;\n"
    "    sum += texture2D(s_texture_base, v_texCoord - far, 0.0) * 0.0702702703;\n"
    "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}\n";

// Same weights as the first blur, with offsets only along y. For example, texSize 256 puts the
// near taps 1.3846 / 256 ≈ 0.0054 above and below.
char const* const blur_v =
    "precision mediump float;\n"
    "uniform sampler2D s_texture_base;\n"
    "uniform float texSize;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec2 near = vec2(0.0, 1.3846153846 / texSize);\n"
    "    vec2 far = vec2(0.0, 3.2307692308 / texSize);\n"
    "    vec4 sum = texture2D(s_texture_base, v_texCoord) * 0.2270270270;\n"
    "    sum += texture2D(s_texture_base, v_texCoord + near) * 0.3162162162;\n"
    "    sum += texture2D(s_texture_base, v_texCoord - near) * 0.3162162162;\n"
    "    sum += texture2D(s_texture_base, v_texCoord + far) * 0.0702702703;\n"
    "    sum += texture2D(s_texture_base, v_texCoord - far) * 0.0702702703;\n"
    "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}\n";

// The frame's own alpha passes through unchanged.
char const* const bloom =
    "precision mediump float;\n"
    "uniform sampler2D s_texture_base;\n"
    "uniform sampler2D s_texture_bloom;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture_base, v_texCoord);\n"
    "    vec3 glow = texture2D(s_texture_bloom, v_texCoord).rgb;\n"
    "    gl_FragColor = vec4(clamp(base.rgb + glow, 0.0, 1.0), base.a);\n"
    "}\n";

// Red and green are forced to zero; blue and alpha are copied from the frame.
char const* const blueFragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture_base;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 c = texture2D(s_texture_base, v_texCoord);\n"
    "    gl_FragColor = vec4(0.0, 0.0, c.b, c.a);\n"
    "}\n";

// Pixel coordinates of the display onto the whole target, no depth, no blending.
void FullScreenSetUp(Engine& engine) {
    // Orthographic projection in column-major order that maps x from 0..width to -1..1 and y from
    // 0..height to 1..-1, so pixel (0, 0) lands at the top left. For example, with width 800, x =
    // 400 gives 400·2/800 − 1 = 0.
    float projection[16] = {};
    projection[0] = 2.0f / static_cast<float>(engine.displayWidth);
    projection[5] = -2.0f / static_cast<float>(engine.displayHeight);
    projection[10] = -0.05f;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    projection[15] = 1.0f;
    engine.SetPerspMatrix(projection);
    // Identity world-view, so the quad's pixel coordinates pass only through the projection above.
    engine.SetWorldViewMatrix(SVMath::Matrix());
    // The depth test is switched off directly, while depth writes and blending go through the
    // engine's setters.
    glDisable(GL_DEPTH_TEST);
    engine.SetDepthMask(false);
    engine.SetBlend(false);
}

// The effect's composite covers the portrait framebuffer unless the game
// coordinates are the framebuffer's own.
void BindMainFramebuffer(Engine& engine) {
    // Width and height swap for every orientation other than LandscapeUnrotated: a 1280 × 720
    // display gets a 720 × 1280 viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, engine.GetMainFrameBufferIndex());
    bool const unrotated = engine.manager->canvas->GetGameOrientation() == LandscapeUnrotated;
    int const w = engine.displayWidth;
    int const h = engine.displayHeight;
    unrotated ? glViewport(0, 0, w, h) : glViewport(0, 0, h, w);
}

// Makes the program current and keeps the engine's record of it true.
void UseEffectProgram(Engine& engine, EffectProgram const& p) {
    glUseProgram(static_cast<GLuint>(p.program));
    // The effect programs keep no record of their uniforms: every value is sent.
    UseUniformCache(nullptr);
    // Recorded so that the engine's current program matches what GL has after the effect.
    engine.currentProgram = p.program;
}

// Inputs of one DrawPass: the source target for each texture unit, the optional capture target,
// what to clear, and the texel count for the blurs.
struct Pass {
    FBOContainer* base;    // read on unit 0
    FBOContainer* glow;    // read on unit 1, or null
    FBOContainer* target;  // null: the main framebuffer, already bound
    GLbitfield clearBits;
    float texSize;         // for the blurs
};

// One full-screen quad drawn with `p`.
void DrawPass(Engine& engine, EffectProgram const& p, Pass const& pass) {
    UseEffectProgram(engine, p);
    FBOContainer* const glow = pass.glow;
    // Unit 1 is set first so that unit 0 is left active for the base texture.
    if (glow) {
        engine.ActivateTextureUnit(1);
        glow->Activate();
    }
    engine.ActivateTextureUnit(0);
    pass.base->Activate();
    // Capture starts after the textures are bound, so the clear hits the target; with no target,
    // the clear hits the main framebuffer that is already bound.
    if (pass.target) pass.target->BeginCapture();
    glClear(pass.clearBits);
    // A failed program still clears its target, so that target ends up blank rather than holding
    // an older image.
    if (p.program <= 0) return;
    // Only the blurs pass a positive texSize, so no other program has extraLocation written here;
    // the combine's second sampler unit is set once in Init.
    if (pass.texSize > 0.0f) Send1f(p.extraLocation, pass.texSize);
    // Unbinds any array buffer so the quad's client-side arrays are read.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    PointArray(p.positionLocation, 3, engine.quadMesh->positions, 0);
    PointArray(p.texCoordLocation, 2, engine.quadMesh->texCoords, 0);
    SendMatrix4(p.worldMatrixLocation, engine.viewProjection);
    // Covers the whole display in pixel units, matching FullScreenSetUp's projection.
    engine.DrawQuad(0, 0, engine.displayWidth, engine.displayHeight);
    DisableArray(p.positionLocation);
    DisableArray(p.texCoordLocation);
}

// What the frame looks like after an effect: blending for the 2D pass, unit 0 active.
void EffectDone(Engine& engine) {
    // Restores standard alpha blending for the drawing that follows the effect.
    engine.SetBlend(true);
    engine.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    engine.ActivateTextureUnit(0);
}

// Compiles a fragment stage against the shared vertex stage, locates its inputs and ties
// s_texture_base to unit 0. The program is left current only if it built.
EffectProgram Build(char const* fragment, char const* extraName) {
    EffectProgram p;
    p.program = static_cast<int>(ES2LoadProgram(vertexShaderStr, fragment));
    p.Locate(extraName);
    if (p.program > 0) glUseProgram(static_cast<GLuint>(p.program));
    UseUniformCache(nullptr);
    Send1i(p.baseLocation, 0);
    return p;
}

// A target counts only when it exists and its created flag is set.
bool Usable(FBOContainer const* target) { return target && target->created; }

}  // namespace

void EffectProgram::Locate(char const* extraName) {
    positionLocation = AttributeLocation(program, "a_position");
    texCoordLocation = AttributeLocation(program, "a_texCoord");
    worldMatrixLocation = UniformLocation(program, "u_WorldMatrix");
    baseLocation = UniformLocation(program, "s_texture_base");
    // A null extraName leaves extraLocation at -1.
    extraLocation = extraName ? UniformLocation(program, extraName) : -1;
}

// ---- Bloom ----

BloomShader::BloomShader()
    : lumaTarget(nullptr), blurHTarget(nullptr), blurVTarget(nullptr), blackTarget(nullptr) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BloomShader", false);
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord", kTexCoords);
}

BloomShader::~BloomShader() {
    delete lumaTarget;
    delete blurHTarget;
    delete blurVTarget;
    delete blackTarget;
}

void BloomShader::Init(Engine* engine) {
    copy = Build(fragmentShaderStr, nullptr);
    lumaProgram = Build(lumaShaderStr, nullptr);
    blurHProgram = Build(blur_h, "texSize");
    blurVProgram = Build(blur_v, "texSize");
    bloomProgram = Build(bloom, "s_texture_bloom");
    // bloomProgram is the last program Build made current, so its glow sampler is tied to unit 1
    // here, the unit DrawPass uses for the glow.
    Send1i(bloomProgram.extraLocation, 1);
    // programObject and the mesh attributes come from the copy program, so ordinary drawing with
    // this shader is a textured copy.
    programObject = copy.program;
    attributes.Locate(copy.program);
    FBOContainer** targets[] = {&lumaTarget, &blurHTarget, &blurVTarget, &blackTarget};
    for (FBOContainer** target : targets) {
        // Any earlier target is deleted before it is replaced, so running Init again does not keep
        // the old targets; the destructor frees the last four.
        delete *target;
        *target = new FBOContainer(engine);
        (*target)->Create(kTargetSize, kTargetSize, true, false);
    }
}

void BloomShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(copy.worldMatrixLocation, engine->viewProjection);
    uniformsDirty = false;
    if (mesh) attributes.Point(*mesh, true);
}

// Disables the copy and bright-pass arrays by location; the blur and combine programs disable
// their own arrays inside DrawPass.
void BloomShader::SetInActive() {
    DisableArray(copy.positionLocation);
    DisableArray(copy.texCoordLocation);
    DisableArray(lumaProgram.positionLocation);
    DisableArray(lumaProgram.texCoordLocation);
}

void BloomShader::RenderEffect(FBOContainer* source, Engine* engine) {
    // Any missing piece skips the effect for this call: no engine, no quad, or a source or target
    // that was never created.
    if (!engine || !engine->quadMesh || !Usable(source)) return;
    if (!Usable(lumaTarget) || !Usable(blurHTarget) || !Usable(blurVTarget) || !Usable(blackTarget)) return;
    // The black target is cleared only once. It acts as a zero glow, so the default combine
    // returns the frame unchanged.
    if (firstRender) {
        firstRender = false;
        blackTarget->BeginCapture();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        blackTarget->EndCapture();
    }
    FullScreenSetUp(*engine);
    DrawPass(*engine, lumaProgram, {source, nullptr, lumaTarget, GL_COLOR_BUFFER_BIT, 0.0f});
    FBOContainer* blurSource = lumaTarget;
    // The first round blurs the bright-pass image, and each later round blurs the previous round's
    // vertical result.
    for (int round = 0; round < kBlurRounds; ++round) {
        float const across = static_cast<float>(blurHTarget->GetWidth());
        DrawPass(*engine, blurHProgram, {blurSource, nullptr, blurHTarget, GL_COLOR_BUFFER_BIT, across});
        float const down = static_cast<float>(blurVTarget->GetHeight());
        DrawPass(*engine, blurVProgram, {blurHTarget, nullptr, blurVTarget, GL_COLOR_BUFFER_BIT, down});
        blurSource = blurVTarget;
    }
    FBOContainer* base = source;
    FBOContainer* glow = blackTarget;
    // Engine::switchBloom picks what the combine shows: 1 the bright pass, 2 the blurred result, 3
    // the frame with the blur added, and any other value the frame plus black, which is the frame
    // alone.
    switch (Engine::switchBloom) {
        case 1: base = lumaTarget; break;
        case 2: base = blurVTarget; break;
        case 3: glow = blurVTarget; break;
        default: break;
    }
    // The main framebuffer is bound after the passes because each capture switched to its own
    // target.
    BindMainFramebuffer(*engine);
    DrawPass(*engine, bloomProgram, {base, glow, nullptr, GL_COLOR_BUFFER_BIT, 0.0f});
    EffectDone(*engine);
}

// ---- Blue channel ----

PostBWShader::PostBWShader() {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("PostBWShader", false);
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord", kTexCoords);
}

void PostBWShader::Init(Engine*) {
    filter = Build(blueFragmentShaderStr, nullptr);
    // The filter is also the mesh program, so meshes drawn with this shader lose their red and
    // green too.
    programObject = filter.program;
    attributes.Locate(filter.program);
}

void PostBWShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(filter.worldMatrixLocation, engine->viewProjection);
    uniformsDirty = false;
    if (mesh) attributes.Point(*mesh, true);
}

void PostBWShader::SetInActive() { attributes.Disable(); }

void PostBWShader::RenderEffect(FBOContainer* source, Engine* engine) {
    if (!engine || !engine->quadMesh || !Usable(source)) return;
    FullScreenSetUp(*engine);
    BindMainFramebuffer(*engine);
    // Clears both colour and depth of the main framebuffer before the filtered frame is drawn over
    // it.
    DrawPass(*engine, filter, {source, nullptr, nullptr, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, 0.0f});
    EffectDone(*engine);
}

}  // namespace SelvaEngine
