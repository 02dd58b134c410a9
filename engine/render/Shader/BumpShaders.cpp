/*
 * Builds and drives the normal-mapped mesh shaders for the GLES2 renderer. Each constructor stores
 * its class's ShaderIndex and name and declares the vertex attributes. Init compiles the GLSL
 * program, locates attributes and uniforms, makes the program current and binds sampler units.
 * UpdateMeshData sends the matrices on every call, sends light, eye and colour uniforms only while
 * uniformsDirty is set, then points the attributes at the mesh. BumpShaderV3, BumpRimCubeShader
 * and BumpShaderCloak share BumpTwoLightShader and differ only in fragment source and in the flags
 * for texture-bias and animation uniforms.
 */
#include "BumpShaders.h"

#include <string>

#include "Engine.h"
#include "Mesh.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Each stays -1 until an object of its class is built; the constructor then copies
// shaderIndexIntern into it.
int BumpMapping::ShaderIndex = -1;
int SandboxShader::ShaderIndex = -1;
int GenericShader::ShaderIndex = -1;
int BumpShaderV3::ShaderIndex = -1;
int BumpRimCubeShader::ShaderIndex = -1;
int BumpShaderCloak::ShaderIndex = -1;

namespace {

// Prepended to every vertex shader here. It declares v_texCoord, so each fragment shader must
// declare it with the same mediump precision. ToTangent takes a dot product with each basis
// vector; with T=(1,0,0), B=(0,1,0) and N=(0,0,1), a vector comes out unchanged.
char const* const kTangentAttributes =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "attribute vec3 a_tangent;\n"
    "attribute vec3 a_bitangent;\n"
    "varying mediump vec2 v_texCoord;\n"
    // A model-space vector in the tangent frame (rows tangent, bitangent, normal).
    "vec3 ToTangent(vec3 v) { return vec3(dot(a_tangent, v), dot(a_bitangent, v), dot(a_normal, v)); }\n";

namespace bump_mapping {
// The light position is converted into the tangent frame as it stands, with no vertex position
// subtracted, so it acts as a direction. UpdateMeshData fills u_WorldMatrix from the
// view-projection matrix.
std::string const vertexShaderStr = std::string(
    "uniform mat4 u_WorldMatrix;\n"
    "uniform vec3 u_lightposmodel;\n") + kTangentAttributes +
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_light = ToTangent(u_lightposmodel);\n"
    "}\n";
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture_base;\n"
    "uniform sampler2D s_texture_normal;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    vec3 N = normalize(2.0 * texture2D(s_texture_normal, v_texCoord).rgb - 1.0);\n"
    "    float I = max(dot(normalize(v_light), N), 0.0);\n"
    "    vec4 base = texture2D(s_texture_base, v_texCoord);\n"
    "    vec4 colour = vec4(0.3, 0.3, 0.3, 1.0) * base;\n"
    "    if (I > 0.0) colour += vec4(0.7, 0.7, 0.7, 1.0) * I * base;\n"
    "    gl_FragColor = colour;\n"
    "}\n";
}  // namespace bump_mapping

namespace sandbox {
// The half vector goes through the frame's columns, not its rows.
std::string const vertexShaderStr = std::string(
    "uniform mat4 u_WorldMatrix;\n"
    "uniform vec3 u_light_dir;\n"
    "uniform vec3 u_eye_pos;\n") + kTangentAttributes +
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 H = normalize(normalize(u_eye_pos - a_position.xyz) + u_light_dir);\n"
    "    v_light = a_tangent * H.x + a_bitangent * H.y + a_normal * H.z;\n"
    "}\n";
// The abs() lights both sides equally: a dot product of −0.8 shades the same as 0.8. The result is
// then tinted by glColor.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture_base;\n"
    "uniform sampler2D s_texture_norm;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    vec3 N = normalize(2.0 * texture2D(s_texture_norm, v_texCoord).rgb - 1.0);\n"
    "    float s = abs(dot(normalize(v_light), N));\n"
    "    gl_FragColor = s * texture2D(s_texture_base, v_texCoord) * glColor;\n"
    "}\n";
}  // namespace sandbox

namespace generic {
// The specular direction is the normalised halfway vector between the direction to the eye and
// u_lightdirmodel, taken in model space before the move into the tangent frame.
std::string const vertexShaderStr = std::string(
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "uniform vec3 u_lightdirmodel;\n"
    "uniform vec3 u_eyeposmodel;\n") + kTangentAttributes +
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_light;\n"
    "varying mediump vec3 v_eyeDir;\n"
    "void main() {\n"
    "    gl_Position = u_ModelViewProjectionMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 toEye = u_eyeposmodel - a_position.xyz;\n"
    "    v_specDir = ToTangent(normalize(normalize(toEye) + u_lightdirmodel));\n"
    "    v_light = ToTangent(u_lightdirmodel);\n"
    "    v_eyeDir = normalize(ToTangent(toEye));\n"
    "}\n";
// The alpha, which the lighting leaves open, is the colour texture's.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec3 u_AmbientColor;\n"
    "uniform vec3 u_DiffuseColor;\n"
    "uniform vec3 u_SpecularColor;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_light;\n"
    "varying mediump vec3 v_eyeDir;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord, -1.0);\n"
    "    vec4 map = texture2D(s_texture[1], v_texCoord, -1.0);\n"
    "    vec3 N = 2.0 * map.rgb - 1.0;\n"
    "    float s = pow(clamp(dot(v_specDir, N), 0.0, 1.0), 10.0);\n"
    "    float d = clamp(dot(N, v_light), 0.0, 1.0);\n"
    "    float rim = smoothstep(0.6, 1.0, 1.0 - dot(v_eyeDir, N));\n"
    "    vec3 rgb = (u_AmbientColor + d * u_DiffuseColor) * base.rgb + s * map.a * u_SpecularColor\n"
    "               + vec3(rim * map.a * 2.0);\n"
    "    gl_FragColor = vec4(rgb, base.a);\n"
    "}\n";
}  // namespace generic

namespace two_lights {
// The direction to the eye is normalised once and reused for both lights' halfway vectors.
std::string const vertexShaderStr = std::string(
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "uniform vec3 u_lightdirmodel[2];\n"
    "uniform vec3 u_eyeposmodel;\n") + kTangentAttributes +
    "varying mediump vec3 v_eyeDir;\n"
    "varying mediump vec3 v_specDir0;\n"
    "varying mediump vec3 v_specDir1;\n"
    "varying mediump vec3 v_light0;\n"
    "varying mediump vec3 v_light1;\n"
    "void main() {\n"
    "    gl_Position = u_ModelViewProjectionMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 toEye = u_eyeposmodel - a_position.xyz;\n"
    "    v_eyeDir = normalize(ToTangent(toEye));\n"
    "    vec3 e = normalize(toEye);\n"
    "    v_specDir0 = ToTangent(normalize(e + u_lightdirmodel[0]));\n"
    "    v_specDir1 = ToTangent(normalize(e + u_lightdirmodel[1]));\n"
    "    v_light0 = ToTangent(u_lightdirmodel[0]);\n"
    "    v_light1 = ToTangent(u_lightdirmodel[1]);\n"
    "}\n";

// Lit(base, map, N): both lights' ambient, diffuse and masked specular terms.
std::string const kFragmentCommon = std::string(
    "precision lowp float;\n"
    "uniform vec3 u_AmbientColor[2];\n"
    "uniform vec3 u_DiffuseColor[2];\n"
    "uniform vec3 u_SpecularColor[2];\n"
    "uniform float u_SpecularPower;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_eyeDir;\n"
    "varying mediump vec3 v_specDir0;\n"
    "varying mediump vec3 v_specDir1;\n"
    "varying mediump vec3 v_light0;\n"
    "varying mediump vec3 v_light1;\n") + kPowerFunction +
    "vec3 Lit(vec4 base, vec4 map, vec3 N) {\n"
    "    float s0 = Power(clamp(dot(v_specDir0, N), 0.0, 1.0), u_SpecularPower);\n"
    "    float s1 = Power(clamp(dot(v_specDir1, N), 0.0, 1.0), u_SpecularPower);\n"
    "    float d0 = clamp(dot(N, v_light0), 0.0, 1.0);\n"
    "    float d1 = clamp(dot(N, v_light1), 0.0, 1.0);\n"
    "    return (u_AmbientColor[0] + u_AmbientColor[1] + d0 * u_DiffuseColor[0] + d1 * u_DiffuseColor[1]) * base.rgb\n"
    "           + (s0 * u_SpecularColor[0] + s1 * u_SpecularColor[1]) * map.a;\n"
    "}\n";

// Texture LOD bias comes from uniforms here, not the fixed −1.0 used by the generic and cloak
// shaders.
std::string const v3FragmentShaderStr = kFragmentCommon +
    "uniform float u_TexBiasDiffuse;\n"
    "uniform float u_TexBiasNormal;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord, u_TexBiasDiffuse);\n"
    "    vec4 map = texture2D(s_texture[1], v_texCoord, u_TexBiasNormal);\n"
    "    vec3 N = 2.0 * map.rgb - 1.0;\n"
    "    gl_FragColor = vec4(Lit(base, map, N), base.a);\n"
    "}\n";

// Reflectivity is clamped between map.a² and 2·map.a + rim. For example, with map.a=0.5 and
// facing=0.7, smoothstep gives 0.156, which is raised to 0.25. The cube map is sampled on unit 7,
// which BumpRimCubeShader::Init assigns.
std::string const rimCubeFragmentShaderStr = kFragmentCommon +
    "uniform float u_TexBiasDiffuse;\n"
    "uniform float u_TexBiasNormal;\n"
    "uniform mat3 u_ModelMatrix;\n"
    "uniform vec3 u_RimColor;\n"
    "uniform samplerCube u_texture_cubemap;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord, u_TexBiasDiffuse);\n"
    "    vec4 map = texture2D(s_texture[1], v_texCoord, u_TexBiasNormal);\n"
    "    vec3 N = 2.0 * map.rgb - 1.0;\n"
    "    float r = map.a * map.a;\n"
    "    float facing = 1.0 - dot(v_eyeDir, N);\n"
    "    float rim = smoothstep(0.8, 1.0, facing);\n"
    "    float reflectivity = clamp(smoothstep(0.6, 1.0, facing), r, 2.0 * map.a + rim);\n"
    "    vec3 reflection = u_ModelMatrix * reflect(v_eyeDir, N);\n"
    "    vec3 rgb = Lit(base, map, N) + textureCube(u_texture_cubemap, reflection).rgb * reflectivity\n"
    "               + rim * r * u_RimColor;\n"
    "    gl_FragColor = vec4(rgb, base.a);\n"
    "}\n";

// Alpha is base.a·(u_AnimValue + (1 − u_AnimValue)·rim), and u_AnimValue is 1 − the mesh's
// animationValue. An animationValue of 0 keeps full alpha; an animationValue of 1 leaves only the
// rim visible.
std::string const cloakFragmentShaderStr = kFragmentCommon +
    "uniform vec3 u_RimColor;\n"
    "uniform float u_AnimValue;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord, -1.0);\n"
    "    vec4 map = texture2D(s_texture[1], v_texCoord, -1.0);\n"
    "    vec3 N = 2.0 * map.rgb - 1.0;\n"
    "    float rim = smoothstep(0.8, 1.0, 1.0 - dot(v_eyeDir, N));\n"
    "    vec3 rgb = Lit(base, map, N) + rim * map.a * u_RimColor;\n"
    "    gl_FragColor = vec4(rgb, base.a * (u_AnimValue + (1.0 - u_AnimValue) * rim));\n"
    "}\n";
}  // namespace two_lights

// These names must match the attribute declarations in kTangentAttributes.
void AddTangentAttributes(AttributeSet& attributes) {
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord", kTexCoords);
    attributes.Add("a_normal", kNormals);
    attributes.Add("a_tangent", kTangents);
    attributes.Add("a_bitangent", kBinormals);
}

void SendEye(int location, Engine const& engine) {
    SVMath::Vector const& eye = engine.modelEyePosition;
    Send3f(location, eye.x, eye.y, eye.z);
}

// slot selects light 0 or light 1 from the engine's model-space directions.
void SendLightDirection(int location, Engine const& engine, int slot) {
    SVMath::Vector const& d = engine.modelLightDirection[slot];
    Send3f(location, d.x, d.y, d.z);
}

}  // namespace

// ---- BumpMapping ----

BumpMapping::BumpMapping() : worldMatrixLocation(-1), lightPositionLocation(-1) {
    // Declares the same five attributes as AddTangentAttributes, in a different order.
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpMapping", false);
    attributes.Add("a_position", kPositions);
    attributes.Add("a_normal", kNormals);
    attributes.Add("a_tangent", kTangents);
    attributes.Add("a_bitangent", kBinormals);
    attributes.Add("a_texCoord", kTexCoords);
}

void BumpMapping::Init(Engine*) {
    programObject =
        static_cast<int>(ES2LoadProgram(bump_mapping::vertexShaderStr.c_str(), bump_mapping::fragmentShaderStr));
    attributes.Locate(programObject);
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    lightPositionLocation = UniformLocation(programObject, "u_lightposmodel");
    // The program is made current only if it was built, before the two textures are given units 0
    // and 1.
    if (programObject > 0) UseShader();
    AssignSampler(programObject, "s_texture_base", 0);
    AssignSampler(programObject, "s_texture_normal", 1);
}

void BumpMapping::UpdateMeshData(Mesh* mesh, Engine* engine) {
    // The matrix and the light are sent on every call, and the flag is cleared. This shader has no
    // colour or eye uniforms.
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    SendLightDirection(lightPositionLocation, *engine, 0);
    uniformsDirty = false;
    if (mesh) attributes.Point(*mesh, false);
}

void BumpMapping::SetInActive() { attributes.Disable(); }

// ---- SandboxShader ----

SandboxShader::SandboxShader()
    : worldMatrixLocation(-1), colorLocation(-1), lightDirectionLocation(-1), eyePositionLocation(-1) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("SandboxShader", false);
    AddTangentAttributes(attributes);
}

void SandboxShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(sandbox::vertexShaderStr.c_str(), sandbox::fragmentShaderStr));
    attributes.Locate(programObject);
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    colorLocation = UniformLocation(programObject, "glColor");
    lightDirectionLocation = UniformLocation(programObject, "u_light_dir");
    eyePositionLocation = UniformLocation(programObject, "u_eye_pos");
    if (programObject > 0) UseShader();
    AssignSampler(programObject, "s_texture_base", 0);
    AssignSampler(programObject, "s_texture_norm", 1);
}

void SandboxShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    // The colour, light and eye are sent only while uniformsDirty is set; between those times the
    // program keeps the last values sent.
    if (uniformsDirty) {
        Send4f(colorLocation, engine->color);
        SendLightDirection(lightDirectionLocation, *engine, 0);
        SendEye(eyePositionLocation, *engine);
        uniformsDirty = false;
    }
    if (mesh) attributes.Point(*mesh, true);
}

void SandboxShader::SetInActive() { attributes.Disable(); }

// ---- GenericShader ----

GenericShader::GenericShader() {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("GenericShader", false);
    AddTangentAttributes(attributes);
}

void GenericShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(generic::vertexShaderStr.c_str(), generic::fragmentShaderStr));
    attributes.Locate(programObject);
    // Passes an empty name suffix, where the two-light shaders pass "[0]" because their light
    // uniforms are arrays.
    uniforms.Locate(programObject, "");
    if (programObject > 0) UseShader();
    AssignSamplerArray(programObject);
}

// Matrices go out every draw; the light, eye and colour products go out only when the flag is set.
void GenericShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    uniforms.SendMatrices(*engine);
    if (uniformsDirty) {
        uniforms.SendLightEyeColour(*engine);
        Send3f(uniforms.ambient, engine->ambientProduct[0]);
        Send3f(uniforms.diffuse, engine->diffuseProduct[0]);
        Send3f(uniforms.specular, engine->specularProduct[0]);
        Send1f(uniforms.specularPower, engine->materialShininess);
        uniformsDirty = false;
    }
    if (mesh) attributes.Point(*mesh, true);
}

void GenericShader::SetInActive() { attributes.Disable(); }

// ---- Two-light family ----

BumpTwoLightShader::BumpTwoLightShader(char const* source, bool bias, bool anim)
    : fragmentSource(source),
      texBias(bias),
      animValue(anim),
      lightDirection1Location(-1),
      ambient1Location(-1),
      diffuse1Location(-1),
      specular1Location(-1),
      texBiasDiffuseLocation(-1),
      texBiasNormalLocation(-1),
      rimColorLocation(-1),
      animValueLocation(-1) {
    // The fragment source is kept as a pointer and compiled later, in Init.
    AddTangentAttributes(attributes);
}

// The bias locations stay -1 when texBias is false, and the animation location stays -1 when
// animValue is false. The rim colour is always looked up.
void BumpTwoLightShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(two_lights::vertexShaderStr.c_str(), fragmentSource));
    attributes.Locate(programObject);
    uniforms.Locate(programObject, "[0]");
    lightDirection1Location = UniformLocation(programObject, "u_lightdirmodel[1]");
    ambient1Location = UniformLocation(programObject, "u_AmbientColor[1]");
    diffuse1Location = UniformLocation(programObject, "u_DiffuseColor[1]");
    specular1Location = UniformLocation(programObject, "u_SpecularColor[1]");
    if (texBias) {
        texBiasDiffuseLocation = UniformLocation(programObject, "u_TexBiasDiffuse");
        texBiasNormalLocation = UniformLocation(programObject, "u_TexBiasNormal");
    }
    rimColorLocation = UniformLocation(programObject, "u_RimColor");
    if (animValue) animValueLocation = UniformLocation(programObject, "u_AnimValue");
    if (programObject > 0) UseShader();
    AssignSamplerArray(programObject);
}

void BumpTwoLightShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    uniforms.SendMatrices(*engine);
    // Both biases come from engine-wide static values and are sent on every draw. For the cloak
    // shader their locations stay -1.
    Send1f(texBiasDiffuseLocation, Engine::lodBiasDiffuse);
    Send1f(texBiasNormalLocation, Engine::lodBiasNormal);
    if (uniformsDirty) {
        uniforms.SendLightEyeColour(*engine);
        Send3f(uniforms.ambient, engine->ambientProduct[0]);
        Send3f(uniforms.diffuse, engine->diffuseProduct[0]);
        Send3f(uniforms.specular, engine->specularProduct[0]);
        Send1f(uniforms.specularPower, engine->materialShininess);
        Send3f(rimColorLocation, engine->rimColor);
        // Below two lights the second light adds nothing; its direction is still sent.
        static float const kNone[3] = {0.0f, 0.0f, 0.0f};
        // For example, with lightCount 1 the second light's ambient, diffuse and specular are
        // zero, so Lit adds only the first light's terms.
        bool const second = engine->lightCount >= 2;
        Send3f(ambient1Location, second ? engine->ambientProduct[1] : kNone);
        Send3f(diffuse1Location, second ? engine->diffuseProduct[1] : kNone);
        Send3f(specular1Location, second ? engine->specularProduct[1] : kNone);
        SendLightDirection(lightDirection1Location, *engine, 1);
        // The animation value needs a mesh, so a call with a null mesh leaves the uniform as it
        // was.
        if (animValue && mesh) Send1f(animValueLocation, 1.0f - mesh->animationValue);
        uniformsDirty = false;
        // Parameter items are applied last, so they override the colour products just sent.
        if (engine->addData) ApplyParameterItems(*engine);
    }
    if (mesh) attributes.Point(*mesh, true);
}

// Applies addDataValue items in order. Kind 0 scales scene plus light-0 ambient, 1 scales light-0
// diffuse, 2 scales light-0 specular only when a specular power uniform exists, 3 sets the power
// and 4 sets the rim colour. Null values and other kinds are skipped. For example, kind 1 with
// v=(0.5,0.5,0.5) halves the diffuse.
void BumpTwoLightShader::ApplyParameterItems(Engine const& engine) const {
    ShaderParameterItem const* items = static_cast<ShaderParameterItem const*>(engine.addData);
    for (int i = 0; i < engine.addDataValue; ++i) {
        float const* v = items[i].v;
        if (!v) continue;
        switch (items[i].kind) {
            case 0:
                Send3f(uniforms.ambient, (engine.sceneAmbient[0] + engine.lightAmbient[0][0]) * v[0],
                       (engine.sceneAmbient[1] + engine.lightAmbient[0][1]) * v[1],
                       (engine.sceneAmbient[2] + engine.lightAmbient[0][2]) * v[2]);
                break;
            case 1:
                Send3f(uniforms.diffuse, engine.lightDiffuse[0][0] * v[0], engine.lightDiffuse[0][1] * v[1],
                       engine.lightDiffuse[0][2] * v[2]);
                break;
            case 2:
                if (uniforms.specularPower != -1) {
                    Send3f(uniforms.specular, engine.lightSpecular[0][0] * v[0], engine.lightSpecular[0][1] * v[1],
                           engine.lightSpecular[0][2] * v[2]);
                }
                break;
            case 3: Send1f(uniforms.specularPower, v[0]); break;
            case 4: Send3f(rimColorLocation, v); break;
            default: break;
        }
    }
}

void BumpTwoLightShader::SetInActive() { attributes.Disable(); }

// V3 takes its LOD bias from uniforms and has no animation value.
BumpShaderV3::BumpShaderV3() : BumpTwoLightShader(two_lights::v3FragmentShaderStr.c_str(), true, false) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpShaderV3", false);
}

BumpRimCubeShader::BumpRimCubeShader()
    : BumpTwoLightShader(two_lights::rimCubeFragmentShaderStr.c_str(), true, false) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpRimCubeShader", false);
}

void BumpRimCubeShader::Init(Engine* engine) {
    BumpTwoLightShader::Init(engine);
    // The cube-map sampler is added on unit 7 after the shared setup, which has already made the
    // program current.
    AssignSampler(programObject, "u_texture_cubemap", 7);
}

// The cloak source uses a fixed bias, so it needs no bias uniforms but does read the animation
// value.
BumpShaderCloak::BumpShaderCloak() : BumpTwoLightShader(two_lights::cloakFragmentShaderStr.c_str(), false, true) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpShaderCloak", false);
}

}  // namespace SelvaEngine
