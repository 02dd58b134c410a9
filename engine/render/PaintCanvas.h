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
    // Loads texture record `index` from its file when it is not loaded (streaming state).
    void StreamTexture(unsigned int index);

    // Resource list and objects by handle. Handles come back through the reference
    // argument, which a failed create leaves untouched.
    void SetResourceList(Resource* const* list, unsigned int count);
    void AddResource(Resource* resource);
    Resource* FindResource(unsigned short id) const;
    void TextureCreate(unsigned short id, void (*callback)(class Image*, void*), void* data, unsigned int& handle,
                       bool ignoreFailure);
    void TextureCreate(unsigned short id, unsigned int& handle, bool ignoreFailure);
    void FontCreate(unsigned short id, unsigned int& handle, bool unused);
    void Image2DCreate(unsigned short id, unsigned int& handle);
    void MeshCreate(unsigned short id, unsigned int& handle, bool copy);
    void MeshCreate(unsigned short vertexCount, unsigned short triangleCount, signed char flags,
                    unsigned short materialId, unsigned int& handle);
    void MaterialCreate(unsigned short id, unsigned int& handle);
    void TransformCreate(unsigned int& handle);
    void CameraCreate(unsigned int& handle);
    Material* MaterialGetMaterial(unsigned int handle) const;
    void MeshResourceChangeAllMaterial(unsigned short oldId, unsigned short newId);
    void SetTexture(unsigned short unit0, unsigned short unit1);
    void ReleaseAllResources();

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
    void End2d();
    void DrawImage2D(unsigned int image, int x, int y);
    void DrawImage2D(unsigned int image, int x, int y, unsigned char flip);
    void DrawImage2D(unsigned int image, int x, int y, unsigned char screenAnchor, unsigned char imageAnchor);
    void DrawImage2D(unsigned int image, int x, int y, int width, int height, unsigned char screenAnchor,
                     unsigned char imageAnchor, unsigned char flip);
    void DrawRegion2D(unsigned int image, float angle, int pivotX, int pivotY, int x, int y, float scaleX,
                      float scaleY);
    int GetImage2DWidth(unsigned int image) const;
    int GetImage2DHeight(unsigned int image) const;
    void RestoreImage2D(Image2D* image);
    void FillRectangle(int x, int y, int width, int height);

    // Text with the bitmap fonts.
    void DrawString(unsigned int font, String const& text, int x, int y, bool leftToRight);
    int GetTextWidth(unsigned int font, String const& text);
    int GetTextWidth(unsigned int font, String const& text, unsigned int start, unsigned int end);
    int GetTextHeight(unsigned int font);
    void FontSetSpacing(unsigned int font, short spacing);
    void FontSetYOffset(unsigned int font, short offset);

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
    void End3d();
    void DrawMesh(unsigned int mesh);
    void DrawTransform(unsigned int transform, SVMath::Matrix const* cameraMatrix);
    // Grows the material queues once, outside any frame, so that drawing all
    // these transforms in one frame never grows them; bad handles are skipped.
    void ReserveDrawQueues(unsigned int const* transforms, unsigned int count);
    // The texture coordinate under (x, z) on the transform's meshes, or (-1, -1).
    void TransformGet2DPickedTextureRegion(unsigned int transform, int x, int y, int z, int shift, float& u,
                                           float& v);

    // Transforms and procedural meshes by handle.
    void TransformAddMesh(unsigned int transform, unsigned short meshResourceId, bool copy);
    void TransformAddMeshId(unsigned int transform, unsigned int mesh);
    void TransformSetLocal(unsigned int transform, SVMath::Matrix const& m);
    SVMath::Matrix& TransformGetLocal(unsigned int transform);
    void TransformAddChild(unsigned int parent, unsigned int child);
    void TransformRemoveChild(unsigned int parent, unsigned int child);
    Transform* TransformGetTransform(unsigned int transform) const;
    void MeshSetPoint(unsigned int mesh, unsigned short vertex, float x, float y, float z);
    void MeshSetUv(unsigned int mesh, unsigned short vertex, float u, float v);
    void MeshSetTriangle(unsigned int mesh, unsigned short triangle, unsigned short a, unsigned short b,
                         unsigned short c);
    void MeshConvertToVBO(unsigned int mesh);
    void MeshChangeResourceMaterial(unsigned int mesh, unsigned short materialResourceId);

    void SetColor(int rgba);
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    int GetColor() const;

    // True while the bump pass uses its cube-map variant; false after every release.
    static bool CubeMapSet;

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
    // Position + 1 in `resources` of the first resource of each id (0: none),
    // kept beside the list so a lookup doesn't walk it.
    unsigned int* resourceIndex = nullptr;
    void IndexResources(unsigned int from);

    void BuildOrientationMatrices(LandscapeMode mode);
    // The resource `id` when it exists and is of `type`; a wrong type counts as missing.
    Resource* FindTyped(unsigned short id, int type) const;
    bool FindWithAtlas(unsigned short id, int type, unsigned int& handle, Resource*& r, Resource*& atlas);
    void DrawImageQuad(Image2D* image, SVMath::Matrix const& worldView);
    void FlushTextBatch();
    void DrawNode(Transform* node, SVMath::Matrix const& parent, SVMath::Matrix const& view);
    void DrawMeshStep(Mesh* mesh, SVMath::Matrix const& world, SVMath::Matrix const& view, unsigned int colour);
    void Begin3dState(bool depth);
    Camera* CurrentCameraObject() const;
};

}  // namespace SelvaEngine
