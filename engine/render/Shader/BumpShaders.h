#pragma once
// Normal-mapped programs lit in tangent space.

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Diffuse bump mapping with a fixed ambient share.
class BumpMapping : public ShaderBaseStruct {
public:
    BumpMapping();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    int worldMatrixLocation;
    int lightPositionLocation;
};

// The half vector against the normal map, as a grey level.
class SandboxShader : public ShaderBaseStruct {
public:
    SandboxShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    int worldMatrixLocation;
    int colorLocation;
    int lightDirectionLocation;
    int eyePositionLocation;
};

// Diffuse, specular and a rim light, all masked by the normal map's alpha.
class GenericShader : public ShaderBaseStruct {
public:
    GenericShader();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;
    static int ShaderIndex;

private:
    ShaderSupport::AttributeSet attributes;
    ShaderSupport::TangentUniforms uniforms;
};

// Two lights in tangent space with a specular mask; the base of the
// rim-and-cube and the cloak variants. Applies material parameter items.
class BumpTwoLightShader : public ShaderBaseStruct {
public:
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;

protected:
    BumpTwoLightShader(char const* fragmentSource, bool texBias, bool animValue);

    char const* fragmentSource;
    bool texBias;
    bool animValue;
    ShaderSupport::AttributeSet attributes;
    ShaderSupport::TangentUniforms uniforms;  // light 0
    int lightDirection1Location;
    int ambient1Location;
    int diffuse1Location;
    int specular1Location;
    int texBiasDiffuseLocation;
    int texBiasNormalLocation;
    int rimColorLocation;
    int animValueLocation;

private:
    void ApplyParameterItems(Engine const& engine) const;
};

class BumpShaderV3 : public BumpTwoLightShader {
public:
    BumpShaderV3();
    static int ShaderIndex;
};

// Adds a cube-map reflection (unit 7) and a rim light.
class BumpRimCubeShader : public BumpTwoLightShader {
public:
    BumpRimCubeShader();
    void Init(Engine* engine) override;
    static int ShaderIndex;
};

// Only the silhouette stays visible while the mesh's animation value is 0.
class BumpShaderCloak : public BumpTwoLightShader {
public:
    BumpShaderCloak();
    static int ShaderIndex;
};

}  // namespace SelvaEngine
