/*
 * Defines the untextured, textured and vertex-coloured flat programs, each a FlatShader configured
 * by a Setup of sources, sampler name, colour attribute and flags, plus a waving textured variant.
 * Init compiles the pair, locates the attributes and the u_WorldMatrix and glColor uniforms, and
 * binds the optional sampler to unit 0. UpdateMeshData sends the matrix on every call and the
 * colour only while uniformsDirty is set, then points the mesh's attributes. TextureConference
 * adds a time uniform that it advances before handing over to the base.
 */
#include "FlatShaders.h"

#include <GLES2/gl2.h>

#include "ApplicationManager.h"
#include "Engine.h"
#include "Mesh.h"
#include "SVOut.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Each stays -1 until its class's constructor runs.
int TextureShader::ShaderIndex = -1;
int TextureVtxColorShader::ShaderIndex = -1;
int NoTexShader::ShaderIndex = -1;
int NoTexVtxColorShader::ShaderIndex = -1;
int TextureAlphaTestShader::ShaderIndex = -1;
int TextureConference::ShaderIndex = -1;
int SimpleShader::ShaderIndex = -1;
int TexOnlyShader::ShaderIndex = -1;

namespace {

// Position-only vertex stage shared by NoTexShader and SimpleShader; paired with kColourFragment
// it draws everything in the single colour glColor.
char const* const kPositionVertex =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = u_WorldMatrix * a_position; }\n";

char const* const kColourFragment =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "void main() { gl_FragColor = glColor; }\n";

char const* const kTextureFragment =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = glColor * texture2D(s_texture, v_texCoord); }\n";

// Shared by TextureShader and TextureConference, and printed again on every draw of a mesh that
// lacks the flag bit checked below.
char const* const kUvMissing = "Texture Shader used without UV Coordinates!\n";

namespace texture_vtx_color {
char const* const vertexShaderStr =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_VertexColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_color = a_VertexColor;\n"
    "}\n";
// The colour uniform is sent but does not enter the result.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec4 v_color;\n"
    "void main() { gl_FragColor = v_color * texture2D(s_texture, v_texCoord); }\n";
}  // namespace texture_vtx_color

namespace no_tex_vtx_color {
char const* const vertexShaderStr =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec4 a_VertexColor;\n"
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_color = a_VertexColor;\n"
    "}\n";
// The vertex colour is multiplied by glColor here, unlike in the textured vertex-colour program.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "varying lowp vec4 v_color;\n"
    "void main() { gl_FragColor = glColor * v_color; }\n";
}  // namespace no_tex_vtx_color

namespace alpha_test {
// Alpha exactly 0.5 is kept.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture, v_texCoord);\n"
    "    if (base.a < 0.5) discard;\n"
    "    gl_FragColor = glColor * base;\n"
    "}\n";
}  // namespace alpha_test

namespace conference {
// z follows two sines of the position and the time, in degrees.
char const* const vertexShaderStr =
    "uniform mat4 u_WorldMatrix;\n"
    "uniform int u_time;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    float angle = 2.0 * mod(float(u_time), 360.0);\n"
    "    vec4 p = a_position;\n"
    "    p.z = (sin(radians(p.y + angle)) + sin(radians(p.x / 2.0 + angle))) * p.y * 0.09;\n"
    "    gl_Position = u_WorldMatrix * p;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";
}  // namespace conference

namespace tex_only {
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform sampler2D s_texture_base;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(s_texture_base, v_texCoord); }\n";
}  // namespace tex_only

}  // namespace

// Position is always added first, so it sits at entry 0, which is the one the missing-UV path
// points on its own.
FlatShader::FlatShader(Setup const& s) : setup(s), worldMatrixLocation(-1), colorLocation(-1) {
    attributes.Add("a_position", kPositions);
    // Texture coordinates and the colour attribute are registered only when the Setup names them,
    // so Locate and Point never touch them otherwise.
    if (setup.texCoords) attributes.Add("a_texCoord", kTexCoords);
    if (setup.colorAttribute) attributes.Add(setup.colorAttribute, kColors);
}

void FlatShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(setup.vertexSource, setup.fragmentSource));
    attributes.Locate(programObject);
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    colorLocation = UniformLocation(programObject, "glColor");
    // The program is made current before its sampler is set to unit 0; colour-only programs name
    // no sampler and skip that step, and a failed build skips the bind.
    if (programObject > 0) UseShader();
    if (setup.sampler) AssignSampler(programObject, setup.sampler, 0);
}

void FlatShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    // glColor goes out only while uniformsDirty is set, and the flag then stays cleared until
    // something sets it again.
    if (uniformsDirty) {
        Send4f(colorLocation, engine->color);
        uniformsDirty = false;
    }
    // With no mesh, only the uniforms are updated.
    if (!mesh) return;
    // When a missing-UV message is configured, a mesh whose flags lack bit 0x02 prints that
    // message and gets at most its position array, never its texture coordinates; programs without
    // a message point all attributes regardless of that bit.
    if (setup.missingUvMessage && !(mesh->flags & 0x02)) {
        SVOut("%s", setup.missingUvMessage);
        if (setup.positionsWithoutUv) attributes.PointOne(0, *mesh, setup.buffers);
        return;
    }
    attributes.Point(*mesh, setup.buffers);
}

void FlatShader::SetInActive() { attributes.Disable(); }

TextureShader::TextureShader()
    : FlatShader({kWorldTexturedVertex, kTextureFragment, "s_texture", nullptr, true, true, kUvMissing, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TextureShader", false);
}

TextureVtxColorShader::TextureVtxColorShader()
    : FlatShader({texture_vtx_color::vertexShaderStr, texture_vtx_color::fragmentShaderStr, "s_texture",
                  "a_VertexColor", true, true, nullptr, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TextureVtxColorShader", false);
}

NoTexShader::NoTexShader()
    : FlatShader({kPositionVertex, kColourFragment, nullptr, nullptr, false, true, nullptr, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("NoTexShader", false);
}

NoTexVtxColorShader::NoTexVtxColorShader()
    : FlatShader({no_tex_vtx_color::vertexShaderStr, no_tex_vtx_color::fragmentShaderStr, nullptr, "a_VertexColor",
                  false, false, nullptr, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("NoTexVtxColorShader", false);
}

// Shares TextureShader's setup except for the discarding fragment stage and its own missing-UV
// message.
TextureAlphaTestShader::TextureAlphaTestShader()
    : FlatShader({kWorldTexturedVertex, alpha_test::fragmentShaderStr, "s_texture", nullptr, true, true,
                  "Texture Alpha Shader used without UV Coordinates!\n", false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TextureAlphaTestShader", false);
}

// The wave stage replaces z with (sin(y + angle) + sin(x/2 + angle)) · y · 0.09, so vertices at y
// = 0 stay flat at any time; the counter starts at 0.
TextureConference::TextureConference()
    : FlatShader({conference::vertexShaderStr, kTextureFragment, "s_texture", nullptr, true, false, kUvMissing, true}),
      timeAccumulator(0),
      timeLocation(-1) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TextureConference", false);
}

void TextureConference::Init(Engine* engine) {
    FlatShader::Init(engine);
    timeLocation = UniformLocation(programObject, "u_time");
}

void TextureConference::UpdateMeshData(Mesh* mesh, Engine* engine) {
    // The counter advances by a fifth of the elapsed milliseconds and wraps by 3600, a multiple of
    // 360, so the shader's mod(u_time, 360) sees no jump: 3605 becomes 5, and both give an angle
    // of 10 degrees.
    timeAccumulator += engine->manager->GetElapsedTimeMillis() / 5;
    if (timeAccumulator > 3600) timeAccumulator -= 3600;
    Send1i(timeLocation, static_cast<int>(timeAccumulator));
    FlatShader::UpdateMeshData(mesh, engine);
}

// Built from the same sources and setup as NoTexShader.
SimpleShader::SimpleShader()
    : FlatShader({kPositionVertex, kColourFragment, nullptr, nullptr, false, true, nullptr, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("SimpleShader", false);
}

// Samples s_texture_base on unit 0 and ignores the colour, since its fragment stage declares no
// glColor.
TexOnlyShader::TexOnlyShader()
    : FlatShader(
          {kWorldTexturedVertex, tex_only::fragmentShaderStr, "s_texture_base", nullptr, true, true, nullptr, false}) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TexOnlyShader", false);
}

}  // namespace SelvaEngine
