#pragma once

namespace SelvaEngine {

class Engine;
class Mesh;

// A particle sprite set; the canvas only releases these (nothing creates one).
class SpriteSystem {
public:
    float* positions = nullptr;  // owned
    float* colors = nullptr;     // owned
    Mesh* mesh = nullptr;        // owned
};

// Frees both arrays and the mesh, deletes the system, clears the caller's pointer.
void SpriteSystemRelease(Engine* engine, SpriteSystem** system);

}  // namespace SelvaEngine
