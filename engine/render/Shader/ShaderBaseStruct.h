#pragma once

#include "ShaderSupport.h"
#include "String.h"

namespace SelvaEngine {

class Engine;
class FBOContainer;
class Mesh;

// Base of every shader program of the engine's registry.
class ShaderBaseStruct {
public:
    ShaderBaseStruct();
    // Virtual: the registry deletes its programs through this base.
    virtual ~ShaderBaseStruct();
    ShaderBaseStruct(ShaderBaseStruct const&) = delete;
    ShaderBaseStruct& operator=(ShaderBaseStruct const&) = delete;

    virtual void Init(Engine* engine) = 0;
    virtual void UpdateMeshData(Mesh* mesh, Engine* engine) = 0;
    virtual void SetInActive() = 0;
    virtual void RenderEffect(FBOContainer*, Engine*) {}

    String GetShaderName() const { return String(shaderName, false); }
    int GetProgramObject() const { return programObject; }
    // Makes the program current in GL, and its uniform cache the one sends go through.
    void UseShader();
    // Only the cache: for a program already current.
    void SelectUniformCache();
    // Marks the uniforms that follow the engine's state for re-sending.
    void Update() { uniformsDirty = true; }
    // Builds programObject from two source files; leaves it unchanged when
    // either name is null or either file cannot be read.
    void LoadBindShader(char const* vertexFile, char const* fragmentFile);

    // Objects constructed so far minus one; the registry resets it before it builds.
    static int shaderIndexIntern;

    int programObject;
    bool uniformsDirty;
    String shaderName;
    char const* vertexShaderFile;
    char const* fragmentShaderFile;

private:
    ShaderSupport::UniformCache sent;
    int sentProgram = -1;  // the program `sent` describes
};

// One material parameter item: what `kind` sets, from the four floats of `v`.
struct ShaderParameterItem {
    int kind;
    float const* v;
};

// Compiled shader name or 0 (the compile log is printed).
unsigned int ES2LoadShader(unsigned int type, char const* source);
// Linked program name or 0 (the log is printed).
unsigned int ES2LoadProgram(char const* vertexSource, char const* fragmentSource);

typedef float ESMatrix[16];
// result = b x a in column-vector terms; result may be either input.
void esMatrixMultiply(ESMatrix* result, ESMatrix* a, ESMatrix* b);

}  // namespace SelvaEngine
