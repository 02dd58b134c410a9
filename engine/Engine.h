#pragma once

#include <vector>

#include "Array.h"
#include "LandscapeMode.h"
#include "SVMath.h"
#include "String.h"

class FileInterface;

namespace kits {
struct RgbaImage;
}

namespace SelvaEngine {

class ApplicationManager;
class FBOContainer;
class Mesh;
class PaintCanvas;
class ShaderBaseStruct;
class SVLoadedTexture;
struct EngineDevice;

// The one engine object: owns the application manager, the shader registry and
// the quad mesh, caches GL state for both pipelines, and carries the values the
// device shell and the game exchange.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    // Life cycle.
    void Initialize(void (*startCallback)(Engine*));
    void SetOnDestroyApp(void (*callback)(Engine*)) { destroyCallback = callback; }
    void Release() {}
    bool Suspend();
    bool Resume();
    int GetDisplayWidth() const { return displayWidth; }
    int GetDisplayHeight() const { return displayHeight; }
    void ClearBuffer(unsigned int rgba);
    void SetAccelValue(double x, double y, double z);
    void SetGravValue(double x, double y, double z);
    // Both return the same internal buffer on every call: copy the values at once.
    double* GetAccelValue();
    double* GetGravValue();
    void SetAddData(void* data, int count);

    // Render state.
    // Binds outside the engine's own binding calls go through these, so the
    // per-unit cache never believes a texture is bound that is not.
    void BindTexture(unsigned int target, unsigned int name);
    void ActivateTextureUnit(unsigned int unit);
    void ForgetTextureBindings();
    unsigned int GetActiveTextureUnit() const { return activeTextureUnit; }
    void SetTextures(unsigned int unit0, unsigned int unit1);
    void SetTexturesExt(unsigned int first, ...);
    void SetTextureSlot(unsigned int texture, unsigned int unit);
    void GlEnable(unsigned int capability, bool on);
    void SVClientState(unsigned int array, bool on);
    void SetModelMatrix(SVMath::Matrix const& m);
    void SetWorldViewMatrix(SVMath::Matrix const& m);
    void SetPerspMatrix(float* m);
    void SetOrthoMatrix(float* projection, float* rotation);
    void SetEyePosition(float x, float y, float z);
    void SetColor(float r, float g, float b, float a);
    void ResetLightParam();
    void LightEnable(bool on);
    void LightSetLight(unsigned int light);
    void LightSetLightDirection(float x, float y, float z, unsigned int light);
    void LightSetLightColorDiffuse(float r, float g, float b, unsigned int light);
    void LightSetLightColorAmbient(float r, float g, float b, unsigned int light);
    void LightSetLightColorSpecular(float r, float g, float b, unsigned int light);
    void LightSetGlobalSceneColorAmbient(float r, float g, float b);
    void LightSetMaterialColorDiffuse(float r, float g, float b);
    void LightSetMaterialColorAmbient(float r, float g, float b);
    void LightSetMaterialColorSpecular(float r, float g, float b);
    void LightSetMaterialColorShininess(float s);
    void LightSetMaterialColorAlpha(float a);
    void DrawQuad(int x, int y, int w, int h);
    // GL switches the canvas changes often, passed to GL only on a real
    // change. Culling can be asked for the next draw only, so a run of 2D
    // images switches it off once rather than off and on for each image.
    void SetCullFace(bool on);
    void SetCullFaceForNextDraw(bool on);
    void SetBlend(bool on);
    void SetBlendFunc(unsigned int source, unsigned int destination);
    void SetDepthMask(bool on);
    // Called before every draw: applies a culling change asked for it.
    void ApplyPendingCullFace();
    // GL may have been changed behind these switches: the next call of each reaches GL.
    void ForgetSwitches();

    // Shader registry and mesh drawing.
    bool ShaderInit();
    void ShaderRegister(ShaderBaseStruct* shader);
    void ShaderSetActive(int index, Mesh* mesh);
    void ShaderSetInActive();
    void ShaderUpdate();
    void RenderMesh(Mesh* mesh);
    void DoPostEffect();

    // Device half: GL context, view framebuffer, present, frame grab, photos.
    // `layer` is a ViewLayer (see ViewLayer.h).
    bool InitGL(void* layer, bool useES2);
    void ReleaseGL();
    void PreUpdate();
    void SwapBuffer();
    // Shows a landscape picture in the window in place of the game frame.
    void PresentPicture(kits::RgbaImage const& picture);
    void GrabFrameBuffer();
    void SaveImageToPhotosAlbum();
    // JPEG bytes of the last grabbed frame (quality 0 to 1); empty before any grab.
    std::vector<unsigned char> GetJPEGImageData(float quality);
    void SetScreenOrientation(LandscapeMode mode);
    void ActivateRender2TextureFBO();
    void DeactivateRender2TextureFBO();
    void ActivateViewBuffer();
    // The framebuffer the frame is drawn into: the window's (0) or the view framebuffer.
    unsigned int GetMainFrameBufferIndex() const;
    // Whether this frame goes straight into the window, with no present pass.
    bool DrawsToWindow() const;
    // Pixels of the portrait view (GL coordinates, rows bottom first, RGBA),
    // wherever the frame is drawn; the view target is bound afterwards.
    void ReadViewPixels(int x, int y, int width, int height, unsigned char* rgba);
    // A projection as GL must get it for the view target (turned for the window).
    void ProjectionForView(float const* matrix, float* out);
    // A clip rectangle of the portrait view (GL coordinates).
    void SetViewScissor(int x, int y, int width, int height);
    // True while this engine has a GL context (after a successful InitGL).
    bool HasGLContext() const;
    // What SetScreenOrientation last asked of the window: 3 landscape right, 4 left, 0 none yet.
    int GetStatusBarOrientation() const;

    // Owned objects.
    ApplicationManager* manager;
    FileInterface* fileInterface;
    Array<ShaderBaseStruct*> shaders;
    Array<int> shaderTriangles;
    Mesh* quadMesh;
    FBOContainer* captureTarget;

    // Values exchanged with the device shell and the game.
    String deviceModel;
    String bundleVersion;
    int tapCount;
    bool accelerometerAlive;
    bool textInputRequest;
    String inputText;
    bool screenshotRequest;
    int photoSaveStatus;  // 0 pending, 1 saved, 2 failed
    double accel[3];
    double gravity[3];
    double accelOut[3];
    double gravityOut[3];

    // Display (portrait backing store, landscape game size).
    int backingWidth;
    int backingHeight;
    int displayWidth;
    int displayHeight;
    int maxTextureSize;
    unsigned int viewFramebuffer;
    unsigned int colorRenderbuffer;

    // Render statistics.
    int triangles3D;
    int triangles2D;
    int drawCalls3D;
    int drawCalls2D;
    int vboTriangles3D;
    int textureBytes;
    bool countStatistics;
    bool drawing2D;
    bool showStatistics;
    unsigned int statisticsFont;
    bool textLayout;

    // Texture loading.
    bool linearFiltering;
    int lastGLError;
    String failedTextureName;

    // Render state. GL texture names are kept at their full width.
    static constexpr unsigned int kNoTexture = 0xFFFFFFFFu;  // nothing known to be bound
    unsigned int boundTextures[20];
    float color[4];
    int packedColor;
    int featureBits;
    int clientArrays;
    bool lighting;
    float projection[16];
    float viewProjection[16];
    float modelMatrix[16];
    float normalMatrix[9];
    float viewMatrixGL[16];
    SVMath::Vector eyePosition;
    SVMath::Vector modelEyePosition;
    int lightCount;
    SVMath::Vector lightDirection[2];
    float lightPositionW[2];
    SVMath::Vector modelLightDirection[2];
    float lightDiffuse[2][4];
    float lightSpecular[2][4];
    float lightAmbient[2][4];
    float sceneAmbient[4];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialShininess;
    float materialAlpha;
    float diffuseProduct[2][3];
    float ambientProduct[2][3];
    float specularProduct[2][3];
    void* addData;
    int addDataValue;
    int currentProgram;

    // Read by the shader programs.
    float environmentValue;
    float rimColor[3];

    // Callbacks and settings.
    void (*destroyCallback)(Engine*);
    int timerSetting;
    bool vibration;

    // Engine-wide switches.
    static bool enableShader;
    static bool vfc;
    static bool CheckForOrientationChange;
    static bool enableReverseFlag;
    static float lodBiasDiffuse;
    static float lodBiasNormal;
    static int switchBloom;
    static int SwapCounter;
    static bool EnablePostEffect;
    // Draw the frame straight into the window when it shows the game picture
    // pixel for pixel; off, every frame goes through the view framebuffer.
    static bool drawToWindow;
    static bool TVEnable;
    static float tv_w;
    static float tv_h;
    static Array<int> tv_modes;
    static bool vboSupported;
    static int vboSize;
    static int ImageCount;
    static bool backupSaveGames;
    static bool clampTextures;
    static float AnisotropyValue;
    static bool KeepRawMeshData;

private:
    // Draws the frame straight into the window when it shows the game picture
    // pixel for pixel, else into the view framebuffer; sets the viewport on a change.
    void ChooseViewTarget();
    void ApplyTexture(unsigned int unit, unsigned int target, SVLoadedTexture const& record);
    int ChooseProgram(Mesh const& mesh) const;
    void RenderMeshShader(Mesh* mesh);
    void RenderMeshFixed(Mesh* mesh);
    void TearDown();
    // Deletes the registered programs (with the context they were built in current).
    void ReleaseShaders();
    void RecomputeProducts(int slot);
    // Fixed-function pipeline: light 0 and the material colours into GL.
    void UploadLightAndMaterial();
    EngineDevice* device;  // GL context, depth buffer, grabbed frame

    // Binding and program state of this engine (a second engine starts fresh).
    float currentLODBias;
    bool biasErrorOutputFlag;
    bool shaderSet;
    int currentUsedShaderIndex;
    unsigned int activeTextureUnit;
    unsigned int textureUnitCount;  // units the GL offers, at most 20
    // What GL holds of the switches above; -1: not known.
    int cullFaceState = -1;
    bool cullFaceWanted = true;
    int blendState = -1;
    int depthMaskState = -1;
    bool blendFuncKnown = false;
    unsigned int blendSource = 0;
    unsigned int blendDestination = 0;
};

}  // namespace SelvaEngine
