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

    // 2D frame and state.
    void Begin2d();
    void ClearBuffer(unsigned int rgba);
    void ClearDepth();
    void SwapBuffer() {}
    void EnableClip(int x, int y, int width, int height);
    void DisableClip();
    // Numbered blend modes: culling, blending, depth writes and lighting together.
    void SetBlendMode(int mode);

    // 3D frame and cameras.
    void Begin3d();
    void BeginBG();
    void EndBG();
    void SetWorldViewMatrix(SVMath::Matrix const& m);
    void SetProjectionMatrix3d(float fov, float zNear, float zFar);
    void CameraSetLocal(unsigned int camera, SVMath::Matrix const& m);
    SVMath::Matrix& CameraGetLocal(unsigned int camera);
    void CameraSetCurrent(unsigned int camera);
    unsigned int CameraGetCurrent() const;
    void CameraSetPerspective(unsigned int camera, float fov, float zNear, float zFar);
    float CameraGetCurrentFactor1() const;
    bool CameraIsSphereinViewFrustum(SVMath::Vector const& centre, float radius);
    bool GetScreenPosition(SVMath::Vector const& world, SVMath::Vector& screen);
    bool GetScreenPosition(SVMath::Matrix& model, SVMath::Vector const& point, SVMath::Vector& screen);
    // The roll of the view by the device tilt (only while tiltView is set).
    SVMath::Matrix TiltMatrix() const;

    void SetColor(int rgba);
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    int GetColor() const;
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
    void Begin3dState(bool depth);
    Camera* CurrentCameraObject() const;
};

}  // namespace SelvaEngine
