/*
 * Builds the GLSL sources of four cube-mapped programs from shared string pieces and drives all of
 * them through one base class that differs only by its Setup. Each constructor passes its sources,
 * optional replacement files and the normal-mapped flag. Init compiles the program, looks up every
 * attribute and uniform, and binds the samplers to texture units. UpdateMeshData then sends the
 * matrices, light and eye on every call, while colour and material values go out only while
 * uniformsDirty is set. SetInActive turns the attribute arrays off again.
 */
#include "CubeShaders.h"

#include <string>

#include "Engine.h"
#include "Mesh.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Each stays -1 until an instance of its class has been constructed, which copies
// shaderIndexIntern into it.
int CubeMapping::ShaderIndex = -1;
int SpecCubeMapping::ShaderIndex = -1;
int SpecCubeAlphaMapping::ShaderIndex = -1;
int CubeNormalMapping::ShaderIndex = -1;

namespace {

// Vertex declarations shared by the three programs without a normal map; here the light is a vec4,
// which is why the non-normal-mapped path sends four components.
char const* const kCubeSetUniforms =
    "uniform mat4 u_WorldMatrix;\n"
    "uniform mat3 u_ModelMatrix;\n"
    "uniform vec4 u_lightposmodel;\n"
    "uniform vec3 u_eyeposmodel;\n"
    "uniform vec3 u_AmbientColor;\n"
    "uniform vec3 u_DiffuseColor;\n"
    "uniform vec3 u_SpecularColor;\n"
    "uniform float u_SpecularPower;\n"
    "attribute vec4 a_position;\n"
    "attribute vec3 a_normal;\n"
    "attribute vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_reflect;\n"
    "varying mediump vec3 v_diffuse;\n";

// Reflection of the eye ray turned into world space, and the diffuse light.
char const* const kCubeSetMain =
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 P = a_position.xyz;\n"
    "    vec3 n = a_normal;\n"
    "    v_reflect = u_ModelMatrix * reflect(normalize(P - u_eyeposmodel), n);\n"
    "    vec3 L = u_lightposmodel.xyz;\n"
    "    v_diffuse = max(dot(n, L), 0.0) * u_DiffuseColor + u_AmbientColor;\n";

// Fragment declarations shared by the same three programs; they declare no u_normalTexture, so
// only the base texture and the cube map take units in them.
char const* const kCubeSetFragmentHead =
    "precision mediump float;\n"
    "uniform vec4 u_glColor;\n"
    "uniform float u_envValue;\n"
    "uniform sampler2D u_texture_base;\n"
    "uniform samplerCube u_texture_cubemap;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_reflect;\n"
    "varying mediump vec3 v_diffuse;\n";

namespace cube_mapping {
// Specular comes from the light reflected about the normal, R = 2(n·L)n − L, compared with the
// normalised eye position itself rather than with the direction from the vertex to the eye.
std::string const vertexShaderStr =
    std::string(kCubeSetUniforms) + "varying mediump vec3 v_specular;\n" + kPowerFunction + "void main() {\n" +
    kCubeSetMain +
    "    vec3 R = normalize(2.0 * dot(n, L) * n - L);\n"
    "    v_specular = u_SpecularColor * Power(max(0.0, dot(R, normalize(u_eyeposmodel))), u_SpecularPower);\n"
    "}\n";
// u_envValue blends the two sources: 0 gives the pure reflection, 1 the pure colour texture, and
// 0.25 takes 75% cube and 25% base; alpha is the colour's alpha times the blend's alpha.
std::string const fragmentShaderStr = std::string(kCubeSetFragmentHead) +
    "varying mediump vec3 v_specular;\n"
    "void main() {\n"
    "    vec4 K = mix(textureCube(u_texture_cubemap, v_reflect), texture2D(u_texture_base, v_texCoord), u_envValue);\n"
    "    gl_FragColor = vec4(u_glColor.rgb * (v_diffuse * K.rgb + v_specular), u_glColor.a * K.a);\n"
    "}\n";
}  // namespace cube_mapping

namespace spec_cube {
// The colour texture's alpha is the reflection mask.
std::string const fragmentShaderStr = std::string(kCubeSetFragmentHead) +
    "varying mediump vec3 v_specular;\n"
    "void main() {\n"
    "    vec4 base = texture2D(u_texture_base, v_texCoord);\n"
    "    vec3 c = textureCube(u_texture_cubemap, v_reflect).rgb;\n"
    "    gl_FragColor = vec4(u_glColor.rgb * (v_diffuse * base.rgb + 0.5 * base.a * c), u_glColor.a);\n"
    "}\n";
}  // namespace spec_cube

namespace spec_cube_alpha {
// The rim factor grows where the surface turns away from the eye.
std::string const vertexShaderStr = std::string(kCubeSetUniforms) + "varying mediump float v_rim;\n" +
                                    "void main() {\n" + kCubeSetMain +
                                    "    v_rim = clamp(1.0 - dot(normalize(u_eyeposmodel - P), n), 0.0, 1.0);\n"
                                    "}\n";
// Cubing the reflection keeps its bright parts and darkens the rest (0.5 becomes 0.125, 1.0 stays
// 1.0), and its red channel raises the alpha, so bright reflections make the glass more opaque;
// here u_envValue scales the reflection instead of blending it with the texture, and the rim adds
// the plain reflection where v_rim nears 1.
std::string const fragmentShaderStr = std::string(kCubeSetFragmentHead) +
    "varying mediump float v_rim;\n"
    "void main() {\n"
    "    vec4 base = texture2D(u_texture_base, v_texCoord);\n"
    "    vec4 c = textureCube(u_texture_cubemap, v_reflect);\n"
    "    vec4 c3 = c * c * c;\n"
    "    vec3 rgb = u_glColor.rgb * (v_diffuse * base.rgb + 0.3 * u_envValue * c3.rgb + c.rgb * v_rim);\n"
    "    gl_FragColor = vec4(rgb, base.a + c3.r);\n"
    "}\n";
}  // namespace spec_cube_alpha

namespace cube_normal {
// The light uniform is a vec3 here, so the normal-mapped path sends three components. S is the
// half vector between eye direction and light, projected onto tangent, bitangent and normal to
// bring it into the normal map's space; diffuse is computed per vertex from the mesh normal and
// carries alpha 1.
std::string const vertexShaderStr =
    "uniform mat4 u_WorldMatrix;\n"
    "uniform mat3 u_ModelMatrix;\n"
    "uniform vec3 u_lightposmodel;\n"
    "uniform vec3 u_eyeposmodel;\n"
    "attribute vec4 a_position;\n"
    "attribute vec3 a_normal;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_tangent;\n"
    "attribute vec3 a_bitangent;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_reflect;\n"
    "varying mediump vec4 v_diffuse;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 P = a_position.xyz;\n"
    "    vec3 S = normalize(normalize(u_eyeposmodel - P) + u_lightposmodel);\n"
    "    v_specDir = vec3(dot(a_tangent, S), dot(a_bitangent, S), dot(a_normal, S));\n"
    "    v_reflect = u_ModelMatrix * reflect(normalize(P - u_eyeposmodel), a_normal);\n"
    "    float d = max(dot(normalize(a_normal), normalize(u_lightposmodel)), 0.0);\n"
    "    v_diffuse = vec4(d, d, d, 1.0);\n"
    "}\n";
// The normal map is unpacked from [0,1] to [-1,1] (0.5 becomes 0, 1.0 stays 1) and read with a
// bias of -1, which favours a finer mip level; the highlight uses the tangent-space half vector,
// and the colour blend is the same envValue mix as in the plain cube program.
std::string const fragmentShaderStr = std::string(
    "precision mediump float;\n"
    "uniform vec4 u_glColor;\n"
    "uniform vec4 u_AmbientColor;\n"
    "uniform vec4 u_DiffuseColor;\n"
    "uniform vec4 u_SpecularColor;\n"
    "uniform float u_SpecularPower;\n"
    "uniform float u_envValue;\n"
    "uniform sampler2D u_texture_base;\n"
    "uniform sampler2D u_normalTexture;\n"
    "uniform samplerCube u_texture_cubemap;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_reflect;\n"
    "varying mediump vec4 v_diffuse;\n") + kPowerFunction +
    "void main() {\n"
    "    vec3 N = 2.0 * texture2D(u_normalTexture, v_texCoord, -1.0).rgb - 1.0;\n"
    "    float s = Power(clamp(dot(v_specDir, N), 0.0, 1.0), u_SpecularPower);\n"
    "    vec4 K = mix(textureCube(u_texture_cubemap, v_reflect), texture2D(u_texture_base, v_texCoord), u_envValue);\n"
    "    gl_FragColor = u_glColor * (u_AmbientColor + v_diffuse * u_DiffuseColor) * K + s * u_SpecularColor;\n"
    "}\n";
}  // namespace cube_normal

}  // namespace

// Attributes are registered in a fixed order, and the tangent frame only for the normal-mapped
// program, whose vertex shader alone declares it.
CubeSetShader::CubeSetShader(Setup const& s)
    : setup(s),
      envValueLocation(-1),
      worldMatrixLocation(-1),
      modelMatrixLocation(-1),
      lightPositionLocation(-1),
      eyePositionLocation(-1),
      colorLocation(-1),
      ambientLocation(-1),
      diffuseLocation(-1),
      specularLocation(-1),
      specularPowerLocation(-1) {
    attributes.Add("a_position", kPositions);
    attributes.Add("a_normal", kNormals);
    attributes.Add("a_texCoord", kTexCoords);
    if (setup.normalMapped) {
        attributes.Add("a_tangent", kTangents);
        attributes.Add("a_bitangent", kBinormals);
    }
}

void CubeSetShader::Init(Engine*) {
    // Replacement sources win when both files can be read; a pair that does
    // not build leaves the program unusable rather than falling back.
    if (setup.vertexFile) LoadBindShader(setup.vertexFile, setup.fragmentFile);
    // The built-in sources are compiled when no replacement files are named or when loading them
    // left programObject at -1.
    if (programObject == -1) {
        programObject = static_cast<int>(ES2LoadProgram(setup.vertexSource, setup.fragmentSource));
    }
    attributes.Locate(programObject);
    envValueLocation = UniformLocation(programObject, "u_envValue");
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    modelMatrixLocation = UniformLocation(programObject, "u_ModelMatrix");
    lightPositionLocation = UniformLocation(programObject, "u_lightposmodel");
    eyePositionLocation = UniformLocation(programObject, "u_eyeposmodel");
    colorLocation = UniformLocation(programObject, "u_glColor");
    ambientLocation = UniformLocation(programObject, "u_AmbientColor");
    diffuseLocation = UniformLocation(programObject, "u_DiffuseColor");
    specularLocation = UniformLocation(programObject, "u_SpecularColor");
    specularPowerLocation = UniformLocation(programObject, "u_SpecularPower");
    // The program is made current before the sampler assignments; a failed build skips the bind.
    if (programObject > 0) UseShader();
    AssignSampler(programObject, "u_texture_base", 0);
    AssignSampler(programObject, "u_normalTexture", 1);
    // Without a normal map the cube map takes unit 1, the unit u_normalTexture would otherwise
    // use; with one, units 0, 1 and 2 hold the base texture, the normal map and the cube map.
    AssignSampler(programObject, "u_texture_cubemap", setup.normalMapped ? 2 : 1);
}

void CubeSetShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    // Environment blend, matrices, light and eye are sent on every call; only the material block
    // below waits for uniformsDirty.
    Send1f(envValueLocation, engine->environmentValue);
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    SendMatrix3(modelMatrixLocation, engine->normalMatrix);
    SVMath::Vector const& light = engine->modelLightDirection[0];
    // The component count follows the uniform's declared type: vec3 in the normal-mapped program,
    // and vec4 carrying the light's w in the others.
    if (setup.normalMapped) {
        Send3f(lightPositionLocation, light.x, light.y, light.z);
    } else {
        Send4f(lightPositionLocation, light.x, light.y, light.z, engine->lightPositionW[0]);
    }
    SVMath::Vector const& eye = engine->modelEyePosition;
    Send3f(eyePositionLocation, eye.x, eye.y, eye.z);
    if (uniformsDirty) {
        Send4f(colorLocation, engine->color);
        float const* a = engine->ambientProduct[0];
        float const* d = engine->diffuseProduct[0];
        float const* s = engine->specularProduct[0];
        if (setup.normalMapped) {
            // This program takes four components; the fourth keeps the texture's
            // alpha times the colour's: ambient and specular add none, diffuse passes it.
            Send4f(ambientLocation, a[0], a[1], a[2], 0.0f);
            Send4f(diffuseLocation, d[0], d[1], d[2], 1.0f);
            Send4f(specularLocation, s[0], s[1], s[2], 0.0f);
        } else {
            Send3f(ambientLocation, a);
            Send3f(diffuseLocation, d);
            Send3f(specularLocation, s);
        }
        Send1f(specularPowerLocation, engine->materialShininess);
        uniformsDirty = false;
    }
    // A null mesh still gets its uniforms updated but has no attributes pointed.
    if (mesh) attributes.Point(*mesh, true);
}

void CubeSetShader::SetInActive() { attributes.Disable(); }

CubeMapping::CubeMapping()
    : CubeSetShader(
          {cube_mapping::vertexShaderStr.c_str(), cube_mapping::fragmentShaderStr.c_str(), nullptr, nullptr, false}) {
    // The sources are namespace-scope strings, so the c_str pointers kept in setup stay valid for
    // as long as the program runs.
    ShaderIndex = shaderIndexIntern;
    shaderName = String("CubeMapping", false);
}

// Uses the same vertex shader as CubeMapping, whose specular output this fragment shader ignores;
// replacement sources may come from the two data files.
SpecCubeMapping::SpecCubeMapping()
    : CubeSetShader({cube_mapping::vertexShaderStr.c_str(), spec_cube::fragmentShaderStr.c_str(),
                     "data/shader/SpecCubeMapping.vs", "data/shader/SpecCubeMapping.fs", false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("SpecCubeMapping", false);
}

SpecCubeAlphaMapping::SpecCubeAlphaMapping()
    : CubeSetShader({spec_cube_alpha::vertexShaderStr.c_str(), spec_cube_alpha::fragmentShaderStr.c_str(),
                     "data/shader/SpecCubeAlphaMapping.vs", "data/shader/SpecCubeAlphaMapping.fs", false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("SpecCubeAlphaMapping", false);
}

// The only program built with the tangent frame, so it alone gets five attributes and the cube map
// on unit 2.
CubeNormalMapping::CubeNormalMapping()
    : CubeSetShader({cube_normal::vertexShaderStr.c_str(), cube_normal::fragmentShaderStr.c_str(), nullptr, nullptr,
                     true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("CubeNormalMapping", false);
}

}  // namespace SelvaEngine
