#pragma once
// Programs that read the material colours rather than the light terms.

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Shared inputs: matrices every draw; light direction, eye, colour and the
// material's ambient, diffuse and specular colours when dirty; eight samplers.
class MaterialSetShader : public ShaderBaseStruct {
public:
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;

protected:
    struct Setup {
        char const* vertexSource;
        char const* fragmentSource;
        bool vertexColors;  // feeds a_vertexColor
        bool buffers;       // may read the mesh's vertex buffers
    };
    explicit MaterialSetShader(Setup const& setup);
    // Further uniforms of the dirty block.
    virtual void UpdateExtra(Engine*) {}

    Setup setup;
    ShaderSupport::AttributeSet attributes;
    ShaderSupport::TangentUniforms uniforms;
};

class GenericShader1 : public MaterialSetShader {
public:
    GenericShader1();
    static int ShaderIndex;
};

class GenericShader2 : public MaterialSetShader {
public:
    GenericShader2();
    static int ShaderIndex;
};

class BumpShaderV2 : public MaterialSetShader {
public:
    BumpShaderV2();
    static int ShaderIndex;
};

class VertexColorShader : public MaterialSetShader {
public:
    VertexColorShader();
    static int ShaderIndex;
};

class VertexColorAlphaTextureShader : public MaterialSetShader {
public:
    VertexColorAlphaTextureShader();
    static int ShaderIndex;
};

// Brightness swinging between 1 and 3 with the application time.
class PulseShader : public MaterialSetShader {
public:
    PulseShader();
    void Init(Engine* engine) override;
    static int ShaderIndex;

protected:
    void UpdateExtra(Engine* engine) override;

private:
    int timeValueLocation;
};

class BumpShader : public MaterialSetShader {
public:
    BumpShader();
    static int ShaderIndex;
};

// A banded highlight.
class BumpShaderV4 : public MaterialSetShader {
public:
    BumpShaderV4();
    static int ShaderIndex;
};

}  // namespace SelvaEngine
