/*
 * Declares the position-only green program; Init fills its attribute set and matrix location, and
 * the constructor sets ShaderIndex.
 */
#pragma once

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Positions only, drawn in plain green.
class GreenShader : public ShaderBaseStruct {
public:
    GreenShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    int mvpLocation;
};

}  // namespace SelvaEngine
