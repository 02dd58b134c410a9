#pragma once

namespace SelvaEngine {

class Mesh;

// The canvas's mask: a mesh whose texture coordinates place the mask texture.
struct MaskRecord {
    Mesh* mesh = nullptr;
    unsigned int texture = 0;  // texture handle of the canvas
};

}  // namespace SelvaEngine
