#pragma once

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Textured, with the canvas's mask texture cutting the alpha away.
class MaskShader : public ShaderBaseStruct {
public:
    MaskShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    int maskTexCoordLocation;
    int worldMatrixLocation;
    int colorLocation;
};

}  // namespace SelvaEngine
