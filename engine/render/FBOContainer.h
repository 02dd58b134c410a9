#pragma once

namespace SelvaEngine {

class Engine;

// A render-to-texture target: a framebuffer with an RGBA colour texture and a
// 24-bit depth buffer. Owns its GL objects; the engine's GL context must be
// current when it is created and destroyed.
class FBOContainer {
public:
    explicit FBOContainer(Engine* engine);
    ~FBOContainer();
    FBOContainer(FBOContainer const&) = delete;
    FBOContainer& operator=(FBOContainer const&) = delete;

    // `flag` has no effect. An incomplete framebuffer is reported and the
    // target stays unusable (`created` false).
    void Create(int width, int height, bool linear, bool flag);
    // Draws into the target from now on; viewport = its size.
    void BeginCapture();
    // Draws into the engine's main framebuffer again; the viewport stays.
    void EndCapture();
    // Binds the colour texture to the engine's active texture unit.
    void Activate();
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    unsigned int frameBuffer;
    unsigned int colorTexture;
    unsigned int depthBuffer;
    int width;
    int height;
    Engine* engine;
    bool created;

private:
    void Release();
};

}  // namespace SelvaEngine
