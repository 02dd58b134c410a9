#pragma once
// One entry of the canvas's resource list: a fixed id, what kind of object it
// makes, the handle once made, and the parameters to make it from.

#include <cstring>

#include "SVMath.h"

namespace SelvaEngine {

// Type 1 font and type 3 2D image: a region or font inside an atlas texture.
struct ResourceAtlasRef {
    unsigned short textureId = 0;
    unsigned short index = 0;
};

// Owns a copy of an 8-bit file name.
class ResourceFileName {
public:
    explicit ResourceFileName(char const* name) : fileName(new char[std::strlen(name ? name : "") + 1]) {
        std::strcpy(fileName, name ? name : "");
    }
    ~ResourceFileName() { delete[] fileName; }
    ResourceFileName(ResourceFileName const&) = delete;
    ResourceFileName& operator=(ResourceFileName const&) = delete;
    char* fileName;
};

// Type 2: a ".svi" texture file.
class ResourceTexture : public ResourceFileName {
public:
    ResourceTexture(char const* name, float bias) : ResourceFileName(name), lodBias(bias) {}
    float lodBias;
};

// Type 4: a ".svm" mesh file and the material it is drawn with.
class ResourceMesh : public ResourceFileName {
public:
    ResourceMesh(char const* name, short material) : ResourceFileName(name), materialId(material) {}
    short materialId;
    unsigned char unused = 0;
};

// Type 5: carried for its release only.
class ResourceTransform {
public:
    ResourceTransform() {}
    ~ResourceTransform() {
        delete[] first;
        delete[] second;
    }
    ResourceTransform(ResourceTransform const&) = delete;
    ResourceTransform& operator=(ResourceTransform const&) = delete;
    float* first = nullptr;
    float* second = nullptr;
};

// Type 6: textures (-1 = empty slot), the pass, shader parameters, ambient (x -10 = none).
struct ResourceMaterialDesc {
    short textureIds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int kind = 0;
    void* shaderData = nullptr;  // not owned
    int shaderDataSize = 0;
    SVMath::Vector ambient{-10.0f, 0.0f, 0.0f};
};

class Resource {
public:
    enum Type { Font = 1, Texture = 2, Image2DRegion = 3, MeshFile = 4, TransformNode = 5, MaterialDesc = 6 };

    // Takes ownership of `payload`, whose class must match `type`.
    Resource(unsigned short resourceId, int resourceType, void* payload)
        : id(resourceId), type(resourceType), handle(-1), data(payload) {}
    ~Resource();
    Resource(Resource const&) = delete;
    Resource& operator=(Resource const&) = delete;

    unsigned short id;
    int type;
    int handle;  // -1 until created
    void* data;
};

inline Resource::~Resource() {
    switch (type) {
        case Font:
        case Image2DRegion: delete static_cast<ResourceAtlasRef*>(data); break;
        case Texture: delete static_cast<ResourceTexture*>(data); break;
        case MeshFile: delete static_cast<ResourceMesh*>(data); break;
        case TransformNode: delete static_cast<ResourceTransform*>(data); break;
        case MaterialDesc: delete static_cast<ResourceMaterialDesc*>(data); break;
        default: break;
    }
}

}  // namespace SelvaEngine
