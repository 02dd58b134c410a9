#pragma once

#include "String.h"

namespace SelvaEngine {

class Engine;
class FBOContainer;
class Mesh;

// Base of every shader program of the registry.
class ShaderBaseStruct {
public:
    virtual ~ShaderBaseStruct() {}
    virtual void Init(Engine* engine) = 0;
    virtual void UpdateMeshData(Mesh* mesh, Engine* engine) = 0;
    virtual void SetInActive() {}
    virtual void RenderEffect(FBOContainer*, Engine*) {}

    String GetShaderName() const { return String(name, false); }
    unsigned int GetProgramObject() const { return programObject; }
    // Marks the uniforms for re-sending at the next draw.
    void Update() { needsUpdate = true; }

protected:
    String name;
    unsigned int programObject = 0;
    bool needsUpdate = true;
};

}  // namespace SelvaEngine
