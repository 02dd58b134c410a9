/*
 * Draws a textured mesh tinted by the engine colour, with its alpha cut wherever the canvas's
 * current mask texture is opaque. The constructor registers positions and the first texture
 * coordinates. Init looks up the second coordinate attribute by hand, because those coordinates
 * come from the mask's own mesh rather than from the drawn mesh. Each UpdateMeshData sends the
 * matrix, sends the colour only when dirty, then binds the mask texture to unit 1 and points the
 * mask coordinates.
 */
#include "MaskShader.h"

#include "ApplicationManager.h"
#include "Engine.h"
#include "MaskRecord.h"
#include "Mesh.h"
#include "PaintCanvas.h"

namespace SelvaEngine {

using namespace ShaderSupport;

int MaskShader::ShaderIndex = -1;

namespace {
char const* const vertexShaderStr =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord_0;\n"
    "attribute vec2 a_texCoord_1;\n"
    "varying mediump vec2 v_texCoord0;\n"
    "varying mediump vec2 v_texCoord1;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord0 = a_texCoord_0;\n"
    "    v_texCoord1 = a_texCoord_1;\n"
    "}\n";
// The mask alpha scales the output alpha by one minus itself: with colour and base alpha 1, a mask
// alpha of 0.25 gives 0.75, and a mask alpha of 1 gives 0.
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "uniform vec4 glColor;\n"
    "uniform sampler2D s_texture[2];\n"
    "varying mediump vec2 v_texCoord0;\n"
    "varying mediump vec2 v_texCoord1;\n"
    "void main() {\n"
    "    vec4 base = texture2D(s_texture[0], v_texCoord0);\n"
    "    float mask = texture2D(s_texture[1], v_texCoord1).a;\n"
    "    gl_FragColor = vec4(glColor.rgb * base.rgb, glColor.a * (1.0 - mask) * base.a);\n"
    "}\n";
}  // namespace

MaskShader::MaskShader() : maskTexCoordLocation(-1), worldMatrixLocation(-1), colorLocation(-1) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("MaskShader", false);
    attributes.Add("a_position", kPositions);
    attributes.Add("a_texCoord_0", kTexCoords);
}

void MaskShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(vertexShaderStr, fragmentShaderStr));
    attributes.Locate(programObject);
    maskTexCoordLocation = AttributeLocation(programObject, "a_texCoord_1");
    worldMatrixLocation = UniformLocation(programObject, "u_WorldMatrix");
    colorLocation = UniformLocation(programObject, "glColor");
    if (programObject > 0) UseShader();
    // Unit 0 carries the drawn mesh's texture and unit 1 the mask, which matches the
    // SetTextureSlot call on slot 1 below.
    AssignSampler(programObject, "s_texture[0]", 0);
    AssignSampler(programObject, "s_texture[1]", 1);
}

void MaskShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(worldMatrixLocation, engine->viewProjection);
    if (uniformsDirty) {
        Send4f(colorLocation, engine->color);
        uniformsDirty = false;
    }
    // Without a mesh nothing is pointed, but the matrix and colour above have already been sent.
    if (!mesh) return;
    attributes.Point(*mesh, true);
    MaskRecord const* mask = engine->manager->canvas->mask;
    Mesh const* maskMesh = mask ? mask->mesh : nullptr;
    // With no mask record or no mask mesh, a_texCoord_1 is not pointed and unit 1 is left as it
    // was.
    if (!maskMesh) return;
    engine->SetTextureSlot(mask->texture, 1);
    // Buffer data is used only when the mask mesh has active VBOs and a texture-coordinate buffer.
    // Otherwise the client-side array is used, and when neither exists the attribute is not
    // pointed at all.
    bool const fromBuffer = maskMesh->vboActive && maskMesh->texCoordBuffer;
    if (fromBuffer || maskMesh->texCoords) {
        PointArray(maskTexCoordLocation, 2, maskMesh->texCoords, fromBuffer ? maskMesh->texCoordBuffer : 0);
    }
}

void MaskShader::SetInActive() {
    attributes.Disable();
    // The mask coordinates are not part of the attribute set, so they are disabled separately.
    DisableArray(maskTexCoordLocation);
}

}  // namespace SelvaEngine
