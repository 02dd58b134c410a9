#pragma once
// The cube-mapped programs: reflections of a cube map mixed with a colour
// texture and per-vertex light (car paint and glass among them).

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Shared inputs of the cube-mapped programs.
class CubeSetShader : public ShaderBaseStruct {
public:
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;

protected:
    struct Setup {
        char const* vertexSource;
        char const* fragmentSource;
        char const* vertexFile;    // optional replacement sources, or null
        char const* fragmentFile;
        bool normalMapped;  // tangent frame and a normal map; the cube map moves to unit 2
    };
    explicit CubeSetShader(Setup const& setup);

    Setup setup;
    ShaderSupport::AttributeSet attributes;
    int envValueLocation;
    int worldMatrixLocation;
    int modelMatrixLocation;
    int lightPositionLocation;
    int eyePositionLocation;
    int colorLocation;
    int ambientLocation;
    int diffuseLocation;
    int specularLocation;
    int specularPowerLocation;
};

class CubeMapping : public CubeSetShader {
public:
    CubeMapping();
    static int ShaderIndex;
};

// Car paint: the colour texture's alpha masks the reflection.
class SpecCubeMapping : public CubeSetShader {
public:
    SpecCubeMapping();
    static int ShaderIndex;
};

// Car glass: the reflection and a rim term add to the alpha.
class SpecCubeAlphaMapping : public CubeSetShader {
public:
    SpecCubeAlphaMapping();
    static int ShaderIndex;
};

// Cube reflection with a normal map for the specular highlight.
class CubeNormalMapping : public CubeSetShader {
public:
    CubeNormalMapping();
    static int ShaderIndex;
};

}  // namespace SelvaEngine
