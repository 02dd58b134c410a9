#pragma once

#include "String.h"

namespace SelvaEngine {

// The canvas's record of one uploaded texture; a texture handle is its index.
// GL names are kept at their full width; kNoName marks a deleted or failed texture.
class SVLoadedTexture {
public:
    static constexpr unsigned int kNoName = 0xFFFFFFFFu;

    unsigned int glName = kNoName;
    String fileName;
    float lodBias = 0.0f;
    unsigned char isCubeMap = 0;
    unsigned char loaded = 0;
    int byteSize = 0;
};

}  // namespace SelvaEngine
