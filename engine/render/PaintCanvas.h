#pragma once

#include "Array.h"
#include "LandscapeMode.h"
#include "SVMath.h"

namespace SelvaEngine {

class Camera;
class Engine;
class Image2D;
class ImageFont;
class Material;
class Mesh;
class Resource;
class SpriteSystem;
class String;
class SVLoadedTexture;
class Transform;
struct MaskRecord;

// The one drawing canvas: resource list, object tables, 2D and 3D drawing.
class PaintCanvas {
public:
    explicit PaintCanvas(Engine* owner);
    ~PaintCanvas();
    PaintCanvas(PaintCanvas const&) = delete;
    PaintCanvas& operator=(PaintCanvas const&) = delete;

    void Initialize();
    void Suspend();
    void Resume();
    bool WarmUpTexture();
    void MeshConvertToVBO(unsigned int mesh);
    // Loads texture record `index` from its file when it is not loaded (streaming state).
    void StreamTexture(unsigned int index);

    void SetGameOrientation(LandscapeMode mode);
    LandscapeMode GetGameOrientation() const { return gameOrientation; }
    int GetWidth() const;
    int GetHeight() const;

    void StartDraw2FBO();
    void StopDraw2FBO();

    void SetColor(int rgba);
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void DrawString(unsigned int font, String const& text, int x, int y, bool reverse);
    int GetTextHeight(unsigned int font);
    int GetTextWidth(unsigned int font, String const& text);

    unsigned char tiltView;
    int culledCount;
    Mesh* batchMesh;
    int batchQuads;
    Array<SVLoadedTexture*> textures;
    unsigned char textForward;
    MaskRecord* mask;
    Array<Mesh*> meshes;
    LandscapeMode gameOrientation;
    Engine* engine;
    float projection3d[16];
    float ortho2d[16];
    float orientation2d[16];
    SVMath::Matrix scratchMatrix;
    Array<Resource*> resources;
    Array<ImageFont*> fonts;
    Array<Image2D*> images2D;
    Array<Transform*> transforms;
    Array<Camera*> cameras;
    unsigned int currentCamera;
    Array<Material*> materials;
    Array<SpriteSystem*> spriteSystems;
    Mesh* rectMesh;
    unsigned char savedVfc;
    unsigned char fogEnabled;
    int fogMode;
    float color[4];

private:
    void BuildOrientationMatrices(LandscapeMode mode);
};

}  // namespace SelvaEngine
