/*
 * Implements a textured program lit per vertex by two lights, with its GLSL source built from
 * strings. The constructor claims its index and lists three attributes. Init compiles and links
 * the program, looks up every uniform location and binds the sampler to unit 0. UpdateMeshData
 * then sends matrices on every call, sends the light, material and colour uniforms only while
 * uniformsDirty is set, and finally points the mesh's arrays. SetInActive takes the three
 * attributes off again.
 */
#include "TextureLightShader.h"

#include <string>

#include "Engine.h"
#include "Mesh.h"
#include "SVOut.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Stays -1 until an object is constructed, and each construction overwrites it.
int TextureLightShader::ShaderIndex = -1;

namespace {

// A light whose w is 0 shines along its direction; otherwise it sits at that point.
std::string const vertexShaderStr = std::string(
    "uniform mat4 u_WorldMatrix;\n"
    "uniform mat3 u_ModelMatrix;\n"
    "uniform mat4 u_FullModelMatrix;\n"
    "uniform vec4 u_LightDirection[2];\n"
    "uniform vec3 u_AmbientColor[2];\n"
    "uniform vec3 u_DiffuseColor[2];\n"
    "uniform vec3 u_SpecularColor[2];\n"
    "uniform float u_SpecularPower;\n"
    "uniform vec3 u_EyePosModel;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec3 v_diffuse;\n"
    "varying lowp vec3 v_specular;\n") + kPowerFunction +
    "void AddLight(vec4 light, vec3 ambient, vec3 diffuse, vec3 specular) {\n"
    "    vec3 n = a_normal;\n"
    "    vec3 L;\n"
    "    float d;\n"
    "    if (light.w == 0.0) {\n"
    "        L = light.xyz;\n"
    "        d = dot(n, L);\n"
    "    } else {\n"
    "        L = normalize(light.xyz - (u_FullModelMatrix * a_position).xyz);\n"
    "        d = dot(normalize(u_ModelMatrix * n), L);\n"
    "    }\n"
    "    v_diffuse += max(d, 0.0) * diffuse + ambient;\n"
    "    vec3 R = normalize(2.0 * dot(n, L) * n - L);\n"
    "    v_specular += specular * Power(max(0.0, dot(R, normalize(u_EyePosModel))), u_SpecularPower);\n"
    "}\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_diffuse = vec3(0.0);\n"
    "    v_specular = vec3(0.0);\n"
    "    AddLight(u_LightDirection[0], u_AmbientColor[0], u_DiffuseColor[0], u_SpecularColor[0]);\n"
    "    AddLight(u_LightDirection[1], u_AmbientColor[1], u_DiffuseColor[1], u_SpecularColor[1]);\n"
    "}\n";

// The colour tints both terms: rgb = glColor.rgb × (diffuse × texel + specular). Alpha is
// glColor.a × texel alpha, so lighting never changes transparency.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying lowp vec3 v_diffuse;\n"
    "varying lowp vec3 v_specular;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture, v_texCoord);\n"
    "    gl_FragColor = vec4(glColor.rgb * (v_diffuse * base.rgb + v_specular), glColor.a * base.a);\n"
    "}\n";

}  // namespace

TextureLightShader::TextureLightShader()
    : worldMatrixLocation(-1),
      modelMatrixLocation(-1),
      fullModelMatrixLocation(-1),
      colorLocation(-1),
      ambientLocation{-1, -1},
      diffuseLocation{-1, -1},
      specularLocation{-1, -1},
      lightDirectionLocation{-1, -1},
      specularPowerLocation(-1),
      eyePositionLocation(-1) {
    // The base constructor has already counted this object, so this is its own zero-based index.
    // If several are built, the last one wins.
    ShaderIndex = shaderIndexIntern;
    shaderName = String("TextureLightShader", false);
    // The order of these calls sets each attribute's position in the set, which Location(i) and
    // PointOne(i) use: 0 is the position, 1 the texture coordinate and 2 the normal.
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord", kTexCoords);
    attributes.Add("a_normal", kNormals);
}

void TextureLightShader::Init(Engine*) {
    SVOut("TextureLightShader\n");
    // Each light adds its ambient term plus a clamped diffuse term. A directional light (w 0) uses
    // its xyz against the unrotated normal. A positional light uses the direction from the
    // vertex's u_FullModelMatrix position, with the normal turned by u_ModelMatrix.
    programObject = static_cast<int>(ES2LoadProgram(vertexShaderStr.c_str(), fragmentShaderStr));
    // Locating against a failed program (0) gives -1 everywhere, so later sends and pointers do
    // nothing.
    attributes.Locate(programObject);
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    modelMatrixLocation = UniformLocation(programObject, "u_ModelMatrix");
    fullModelMatrixLocation = UniformLocation(programObject, "u_FullModelMatrix");
    colorLocation = UniformLocation(programObject, "glColor");
    for (int i = 0; i < 2; ++i) {
        // The index text "[0]" and "[1]" addresses the elements of the two-element uniform arrays.
        std::string const index = "[" + std::to_string(i) + "]";
        ambientLocation[i] = UniformLocation(programObject, ("u_AmbientColor" + index).c_str());
        diffuseLocation[i] = UniformLocation(programObject, ("u_DiffuseColor" + index).c_str());
        specularLocation[i] = UniformLocation(programObject, ("u_SpecularColor" + index).c_str());
        lightDirectionLocation[i] = UniformLocation(programObject, ("u_LightDirection" + index).c_str());
    }
    specularPowerLocation = UniformLocation(programObject, "u_SpecularPower");
    eyePositionLocation = UniformLocation(programObject, "u_EyePosModel");
    // Sampler assignment needs this program current and its cache selected. With no program,
    // UniformLocation yields -1 and nothing is sent.
    if (programObject > 0) UseShader();
    AssignSampler(programObject, "s_texture", 0);
}

void TextureLightShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    // Matrices are sent on every call, and the cache passes on only values that differ from the
    // last ones sent.
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    SendMatrix3(modelMatrixLocation, engine->normalMatrix);
    SendMatrix4(fullModelMatrixLocation, engine->modelMatrix);
    if (uniformsDirty) {
        Send4f(colorLocation, engine->color);
        // Zero colours for an unused second light keep it from adding any light.
        static float const kNone[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 2; ++i) {
            // Below two lights the second light's colours are zero; its direction is still sent.
            bool const used = i == 0 || engine->lightCount >= 2;
            Send3f(ambientLocation[i], used ? engine->ambientProduct[i] : kNone);
            Send3f(diffuseLocation[i], used ? engine->diffuseProduct[i] : kNone);
            Send3f(specularLocation[i], used ? engine->specularProduct[i] : kNone);
            SVMath::Vector const& d = engine->modelLightDirection[i];
            // The w component comes from lightPositionW and picks directional (0) or positional
            // lighting in the vertex shader.
            Send4f(lightDirectionLocation[i], d.x, d.y, d.z, engine->lightPositionW[i]);
        }
        Send1f(specularPowerLocation, engine->materialShininess);
        Send3f(eyePositionLocation, engine->modelEyePosition.x, engine->modelEyePosition.y,
               engine->modelEyePosition.z);
        // The flag is cleared only here, so the lights are sent again only after Update marks
        // them.
        uniformsDirty = false;
    }
    // A null mesh still gets its uniforms; only the attribute pointers are skipped.
    if (mesh) attributes.Point(*mesh, true);
}

// This goes through DisableArray, so while deferring the arrays only leave the wanted set.
void TextureLightShader::SetInActive() { attributes.Disable(); }

}  // namespace SelvaEngine
