#pragma once

#include "String.h"

namespace SelvaEngine {

// The canvas's record of one uploaded texture; a texture handle is its index.
// GL names are kept at their full width; kNoName marks a deleted or failed texture.
class SVLoadedTexture {
public:
    static constexpr unsigned int kNoName = 0xFFFFFFFFu;

    unsigned int glName = kNoName;
    // What binding this record puts on a unit: a deleted or failed texture binds 0,
    // never leaving the previous texture in place.
    unsigned int BindName() const { return glName == kNoName ? 0u : glName; }
    String fileName;
    float lodBias = 0.0f;
    unsigned char isCubeMap = 0;
    unsigned char loaded = 0;
    int byteSize = 0;
};

}  // namespace SelvaEngine
