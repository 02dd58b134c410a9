#pragma once

namespace SelvaEngine {

class Mesh;

// One region of an atlas as a textured quad for 2D drawing.
class Image2D {
public:
    Mesh* quad = nullptr;
    int texture = 0;  // texture handle of the atlas
    unsigned short atlasWidth = 0;
    unsigned short atlasHeight = 0;
    unsigned short regionX = 0;
    unsigned short regionY = 0;
    unsigned short regionWidth = 0;
    unsigned short regionHeight = 0;
    unsigned char dirty = 0;  // bit 0: rebuild the quad from the region before drawing
};

}  // namespace SelvaEngine
