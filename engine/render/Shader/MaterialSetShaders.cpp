/*
 * Builds eight textured programs on one base. Each subclass picks a vertex source, a fragment
 * source and two flags. MaterialSetShader registers position, texture coordinate, normal, tangent
 * and bitangent attributes, plus vertex colour when asked, and Init compiles the program, locates
 * its inputs and assigns the sampler array. On each draw the matrices are always sent, while
 * light, eye, colour, the three material colours and any subclass extras go only when
 * uniformsDirty is set. PulseShader is the one subclass that adds a uniform, through an Init
 * override and UpdateExtra.
 */
#include "MaterialSetShaders.h"

#include <cmath>
#include <string>

#include "ApplicationManager.h"
#include "Engine.h"
#include "Mesh.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Each index stays -1 until an instance of its class is constructed.
int GenericShader1::ShaderIndex = -1;
int GenericShader2::ShaderIndex = -1;
int BumpShaderV2::ShaderIndex = -1;
int VertexColorShader::ShaderIndex = -1;
int VertexColorAlphaTextureShader::ShaderIndex = -1;
int PulseShader::ShaderIndex = -1;
int BumpShader::ShaderIndex = -1;
int BumpShaderV4::ShaderIndex = -1;

namespace {

// Declares only position and one texture coordinate, though the base class registers normal,
// tangent and bitangent attributes for every program.
char const* const kPlainVertex =
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_ModelViewProjectionMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

char const* const kColourVertex =
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_vertexColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    gl_Position = u_ModelViewProjectionMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_color = a_vertexColor;\n"
    "}\n";

// Specular direction and light vector in the tangent frame.
char const* const kTangentVertex =
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "uniform vec3 u_lightdirmodel;\n"
    "uniform vec3 u_eyeposmodel;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "attribute vec3 a_tangent;\n"
    "attribute vec3 a_bitangent;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_light;\n"
    "vec3 ToTangent(vec3 v) { return vec3(dot(a_tangent, v), dot(a_bitangent, v), dot(a_normal, v)); }\n"
    "void main() {\n"
    "    gl_Position = u_ModelViewProjectionMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    vec3 S = normalize(normalize(u_eyeposmodel - a_position.xyz) + u_lightdirmodel);\n"
    "    v_specDir = ToTangent(S);\n"
    "    v_light = ToTangent(u_lightdirmodel);\n"
    "}\n";

// Used by both generic programs: the sampler array has eight entries, but only the first is read.
char const* const kFirstTextureFragment =
    "precision lowp float;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(s_texture[0], v_texCoord); }\n";

namespace bump_v2 {
// x^10 of the possibly negative dot product, as an even power.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 u_AmbientColor;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord, -1.0);\n"
    "    vec4 map = texture2D(s_texture[1], v_texCoord, -1.0);\n"
    "    vec3 N = 2.0 * map.rgb - 1.0;\n"
    "    float s = pow(abs(dot(v_specDir, N)), 10.0);\n"
    "    float d = max(dot(N, v_light), 0.5);\n"
    "    gl_FragColor = d * base * u_AmbientColor + s * vec4(map.a, map.a, map.a, 0.0);\n"
    "}\n";
}  // namespace bump_v2

namespace vertex_color {
// Texture multiplied per channel by the interpolated vertex colour. For example, a texel of (1,
// 0.5, 0, 1) with a colour of (0.5, 1, 1, 0.5) gives (0.5, 0.5, 0, 0.5).
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec4 v_color;\n"
    "void main() { gl_FragColor = texture2D(s_texture[0], v_texCoord) * v_color; }\n";
}  // namespace vertex_color

namespace vertex_color_alpha {
// Texels with alpha below 0.5 are discarded: alpha 0.49 draws nothing, while 0.5 is kept and
// multiplied by the vertex colour.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    vec4 t = texture2D(s_texture[0], v_texCoord);\n"
    "    if (t.a < 0.5) discard;\n"
    "    gl_FragColor = t * v_color;\n"
    "}\n";
}  // namespace vertex_color_alpha

namespace pulse {
// u_timevalue scales only RGB; alpha stays as the texture gives it.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform mediump float u_timevalue;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(s_texture[0], v_texCoord) * vec4(u_timevalue, u_timevalue, u_timevalue, 1.0);\n"
    "}\n";
}  // namespace pulse

namespace bump {
// The lighting of this program cancels out: only the constant share remains.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 u_AmbientColor;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = 0.26 * texture2D(s_texture[0], v_texCoord) * u_AmbientColor; }\n";
}  // namespace bump

namespace bump_v4 {
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture[8];\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec3 v_specDir;\n"
    "varying mediump vec3 v_light;\n"
    "void main() {\n"
    "    vec3 N = 2.0 * texture2D(s_texture[1], v_texCoord).rgb - 1.0;\n"
    "    float s = dot(v_specDir, N);\n"
    "    vec4 band = vec4(0.1, 0.1, 0.2, 1.0);\n"
    "    if (s > 0.99) band = vec4(0.9, 0.9, 1.0, 1.0);\n"
    "    else if (s > 0.95) band = vec4(0.7, 0.7, 1.0, 1.0);\n"
    "    else if (s > 0.5) band = vec4(0.3, 0.3, 0.6, 1.0);\n"
    "    else if (s > 0.25) band = vec4(0.2, 0.2, 0.4, 1.0);\n"
    "    gl_FragColor = 0.5 * texture2D(s_texture[0], v_texCoord) + band;\n"
    "}\n";
}  // namespace bump_v4

}  // namespace

// a_vertexColor is added only when setup.vertexColors is set, which holds for the two programs
// built on kColourVertex.
MaterialSetShader::MaterialSetShader(Setup const& s) : setup(s) {
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord", kTexCoords);
    attributes.Add("a_normal", kNormals);
    attributes.Add("a_tangent", kTangents);
    attributes.Add("a_bitangent", kBinormals);
    if (setup.vertexColors) attributes.Add("a_vertexColor", kColors);
}

void MaterialSetShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(setup.vertexSource, setup.fragmentSource));
    attributes.Locate(programObject);
    uniforms.Locate(programObject, "");
    // A failed build gives a name of zero or less, which is never made current; AssignSamplerArray
    // still runs.
    if (programObject > 0) UseShader();
    AssignSamplerArray(programObject);
}

void MaterialSetShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    // Matrices are sent on every call, whether or not uniformsDirty is set.
    uniforms.SendMatrices(*engine);
    if (uniformsDirty) {
        uniforms.SendLightEyeColour(*engine);
        Send4f(uniforms.ambient, engine->materialAmbient);
        Send4f(uniforms.diffuse, engine->materialDiffuse);
        Send4f(uniforms.specular, engine->materialSpecular);
        // UpdateExtra runs inside the dirty block, so a subclass value such as PulseShader's time
        // changes only when something marks the uniforms dirty.
        UpdateExtra(engine);
        uniformsDirty = false;
    }
    // setup.buffers decides whether Point may read the mesh's vertex buffers; only the two generic
    // programs pass false.
    if (mesh) attributes.Point(*mesh, setup.buffers);
}

void MaterialSetShader::SetInActive() { attributes.Disable(); }

// Setup fields in order: vertex source, fragment source, vertexColors, buffers.
GenericShader1::GenericShader1() : MaterialSetShader({kPlainVertex, kFirstTextureFragment, false, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("GenericShader1", false);
}

GenericShader2::GenericShader2() : MaterialSetShader({kPlainVertex, kFirstTextureFragment, false, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("GenericShader2", false);
}

BumpShaderV2::BumpShaderV2() : MaterialSetShader({kTangentVertex, bump_v2::fragmentShaderStr, false, true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpShaderV2", false);
}

VertexColorShader::VertexColorShader()
    : MaterialSetShader({kColourVertex, vertex_color::fragmentShaderStr, true, true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("VertexColorShader", false);
}

VertexColorAlphaTextureShader::VertexColorAlphaTextureShader()
    : MaterialSetShader({kColourVertex, vertex_color_alpha::fragmentShaderStr, true, true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("VertexColorAlphaTextureShader", false);
}

// timeValueLocation starts at -1 and is filled only after the base Init has built the program.
PulseShader::PulseShader()
    : MaterialSetShader({kPlainVertex, pulse::fragmentShaderStr, false, true}), timeValueLocation(-1) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("PulseShader", false);
}

void PulseShader::Init(Engine* engine) {
    // The base Init must run first, because it creates the programObject that the lookup below
    // reads.
    MaterialSetShader::Init(engine);
    timeValueLocation = UniformLocation(programObject, "u_timevalue");
}

void PulseShader::UpdateExtra(Engine* engine) {
    // Milliseconds become seconds before the sine, so one full swing takes about 6.28 s, and
    // adding 2 keeps the sent value between 1 and 3. For example, at 1571 ms, sin(1.571) is about
    // 1, so 3 is sent.
    float const t = static_cast<float>(engine->manager->GetCurrentTimeMillis());
    Send1f(timeValueLocation, static_cast<float>(std::sin(static_cast<double>(t / 1000.0f))) + 2.0f);
}

// Uses the plain vertex stage; the fragment stage writes only 0.26 × texture × ambient colour.
BumpShader::BumpShader() : MaterialSetShader({kPlainVertex, bump::fragmentShaderStr, false, true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpShader", false);
}

// Shares the tangent vertex stage with BumpShaderV2; its banded fragment stage reads the normal
// map from unit 1.
BumpShaderV4::BumpShaderV4() : MaterialSetShader({kTangentVertex, bump_v4::fragmentShaderStr, false, true}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("BumpShaderV4", false);
}

}  // namespace SelvaEngine
