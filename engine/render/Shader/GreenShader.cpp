/*
 * Draws meshes in solid opaque green. The program reads only positions transformed by the
 * view-projection matrix, so the constructor registers a single attribute. Init compiles the
 * program and looks up its inputs, and UpdateMeshData feeds the matrix and positions on each draw.
 */
#include "GreenShader.h"

#include "Engine.h"
#include "Mesh.h"

namespace SelvaEngine {

using namespace ShaderSupport;

// Stays -1 until a GreenShader is constructed, then takes that instance's shaderIndexIntern.
int GreenShader::ShaderIndex = -1;

namespace {
char const* const vertexShaderStr =
    "uniform mat4 u_ModelViewProjectionMatrix;\n"
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = u_ModelViewProjectionMatrix * a_position; }\n";
char const* const fragmentShaderStr =
    "precision lowp float;\n"
    "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
}  // namespace

GreenShader::GreenShader() : mvpLocation(-1) {
    ShaderIndex = shaderIndexIntern;
    shaderName = String("GreenShader", false);
    attributes.Add("a_position", kPositions);
}

void GreenShader::Init(Engine*) {
    programObject = static_cast<int>(ES2LoadProgram(vertexShaderStr, fragmentShaderStr));
    attributes.Locate(programObject);
    mvpLocation = UniformLocation(programObject, "u_ModelViewProjectionMatrix");
    // Only a program name above zero is made current, but the sampler assignment below runs either
    // way.
    if (programObject > 0) UseShader();
    AssignSamplerArray(programObject);
}

void GreenShader::UpdateMeshData(Mesh* mesh, Engine* engine) {
    SendMatrix4(mvpLocation, engine->viewProjection);
    // The colour is fixed in the fragment stage and the matrix goes on every call, so no uniform
    // is left pending.
    uniformsDirty = false;
    if (mesh) attributes.Point(*mesh, true);
}

void GreenShader::SetInActive() { attributes.Disable(); }

}  // namespace SelvaEngine
