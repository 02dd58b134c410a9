#pragma once

#include "Array.h"
#include "SVMath.h"

namespace SelvaEngine {

class Mesh;

// A loaded material: its textures, the pass that draws it, shader parameters,
// and the per-frame queues of the meshes waiting to be drawn with it.
class Material {
public:
    Material() {
        for (unsigned short& t : textureHandles) t = 0xFFFF;
        textureHandles[0] = 0;
    }

    unsigned short textureHandles[8];
    int kind = 0;
    void* shaderData = nullptr;
    int shaderDataSize = 0;
    Array<SVMath::Matrix> modelQueue;
    Array<Mesh*> meshQueue;
    Array<unsigned int> colorQueue;
    Array<SVMath::Matrix> viewQueue;
    SVMath::Vector ambient{-10.0f, 0.0f, 0.0f};

    Material(Material const&) = delete;
    Material& operator=(Material const&) = delete;
};

}  // namespace SelvaEngine
