#pragma once

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Textured and lit per vertex by up to two lights, directional or positional.
class TextureLightShader : public ShaderBaseStruct {
public:
    TextureLightShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    int worldMatrixLocation;
    int modelMatrixLocation;
    int fullModelMatrixLocation;
    int colorLocation;
    int ambientLocation[2];
    int diffuseLocation[2];
    int specularLocation[2];
    int lightDirectionLocation[2];
    int specularPowerLocation;
    int eyePositionLocation;
};

}  // namespace SelvaEngine
