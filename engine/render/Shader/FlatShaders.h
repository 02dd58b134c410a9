#pragma once
// The unlit programs: a colour uniform, a texture, vertex colours or a mix.

#include "ShaderBaseStruct.h"
#include "ShaderSupport.h"

namespace SelvaEngine {

// Common machinery of the unlit programs; the members differ in their
// sources, attributes and a few rules about meshes without texture coordinates.
class FlatShader : public ShaderBaseStruct {
public:
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    void SetInActive() override;

protected:
    struct Setup {
        char const* vertexSource;
        char const* fragmentSource;
        char const* sampler;         // null: no texture
        char const* colorAttribute;  // null: no vertex colours
        bool texCoords;
        bool buffers;                // may read the mesh's vertex buffers
        char const* missingUvMessage;  // printed for a mesh without texture coordinates
        bool positionsWithoutUv;     // such a mesh still feeds its positions
    };
    explicit FlatShader(Setup const& setup);

    Setup setup;
    ShaderSupport::AttributeSet attributes;
    int worldMatrixLocation;
    int colorLocation;
};

class TextureShader : public FlatShader {
public:
    TextureShader();
    static int ShaderIndex;
};

class TextureVtxColorShader : public FlatShader {
public:
    TextureVtxColorShader();
    static int ShaderIndex;
};

class NoTexShader : public FlatShader {
public:
    NoTexShader();
    static int ShaderIndex;
};

class NoTexVtxColorShader : public FlatShader {
public:
    NoTexVtxColorShader();
    static int ShaderIndex;
};

class TextureAlphaTestShader : public FlatShader {
public:
    TextureAlphaTestShader();
    static int ShaderIndex;
};

// A waving surface: the vertices move with a time that advances per draw.
class TextureConference : public FlatShader {
public:
    TextureConference();
    void Init(Engine* engine) override;
    void UpdateMeshData(Mesh* mesh, Engine* engine) override;
    static int ShaderIndex;

    long long timeAccumulator;

private:
    int timeLocation;
};

class SimpleShader : public FlatShader {
public:
    SimpleShader();
    static int ShaderIndex;
};

class TexOnlyShader : public FlatShader {
public:
    TexOnlyShader();
    static int ShaderIndex;
};

}  // namespace SelvaEngine
