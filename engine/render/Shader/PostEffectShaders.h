#pragma once
// Full-screen post effects on a captured frame: the bloom and the filter
// that keeps only the blue and alpha channels.

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// True until the first bloom effect has cleared the bloom's black target.
extern bool firstRender;

// One full-screen program: its GL name and the locations every pass uses.
struct EffectProgram {
    int program = 0;
    int positionLocation = -1;
    int texCoordLocation = -1;
    int worldMatrixLocation = -1;
    int baseLocation = -1;
    int extraLocation = -1;  // texSize of the blurs, s_texture_bloom of the combine

    void Locate(char const* extraName);
};

// Bright pass, six rounds of a two-pass blur at 256 x 256, and an additive
// combine with the frame. As a mesh program it is the plain copy program.
class BloomShader : public ShaderBaseStruct {
public:
    BloomShader();
    ~BloomShader() override;
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    void RenderEffect(FBOContainer* source, Engine* engine) override;
    static int ShaderIndex;

    EffectProgram copy;
    EffectProgram lumaProgram;
    EffectProgram blurHProgram;
    EffectProgram blurVProgram;
    EffectProgram bloomProgram;
    FBOContainer* lumaTarget;
    FBOContainer* blurHTarget;
    FBOContainer* blurVTarget;
    FBOContainer* blackTarget;

private:
    ShaderSupport::AttributeSet attributes;
};

// Redraws the frame with red and green removed.
class PostBWShader : public ShaderBaseStruct {
public:
    PostBWShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    void RenderEffect(FBOContainer* source, Engine* engine) override;
    static int ShaderIndex;

    EffectProgram filter;

private:
    ShaderSupport::AttributeSet attributes;
};

}  // namespace SelvaEngine
