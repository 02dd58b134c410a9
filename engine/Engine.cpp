/*
 * Builds the engine and its owned objects, tears them down with this engine's GL context current,
 * forwards suspend and resume to the canvas, and stores accelerometer and gravity readings that
 * are handed out turned to the game orientation. The constructor depends on ResetLightParam and
 * ForgetTextureBindings to put the render-state cache into a known state before the first frame.
 */
#include "Engine.h"

#include <cstring>

#include "ApplicationManager.h"
#include "EngineDevice.h"
#include "FileInterface.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "SVFile.h"
#include "ShaderBaseStruct.h"
#include "window/Window.h"

namespace SelvaEngine {

// These switches are static, so every engine shares them; enableShader picks the shader pipeline
// over the fixed one throughout the render-state code.
bool Engine::enableShader = false;
bool Engine::vfc = false;
bool Engine::CheckForOrientationChange = true;
bool Engine::enableReverseFlag = true;
float Engine::lodBiasDiffuse = -1.0f;
float Engine::lodBiasNormal = 0.0f;
int Engine::switchBloom = 3;
int Engine::SwapCounter = 0;
bool Engine::EnablePostEffect = false;
bool Engine::drawToWindow = true;
bool Engine::TVEnable = false;
float Engine::tv_w = 0.0f;
float Engine::tv_h = 0.0f;
Array<int> Engine::tv_modes;
bool Engine::vboSupported = false;
int Engine::vboSize = 0;
int Engine::ImageCount = 0;
bool Engine::backupSaveGames = false;
bool Engine::clampTextures = false;
float Engine::AnisotropyValue = 0.0f;
bool Engine::KeepRawMeshData = false;

Engine::Engine()
    : manager(nullptr),
      fileInterface(nullptr),
      quadMesh(nullptr),
      captureTarget(nullptr),
      tapCount(0),
      accelerometerAlive(false),
      textInputRequest(false),
      screenshotRequest(false),
      photoSaveStatus(0),
      accel{},
      gravity{},
      accelOut{},
      gravityOut{},
      backingWidth(0),
      backingHeight(0),
      displayWidth(0),
      displayHeight(0),
      maxTextureSize(0),
      viewFramebuffer(0),
      colorRenderbuffer(0),
      triangles3D(0),
      triangles2D(0),
      drawCalls3D(0),
      drawCalls2D(0),
      vboTriangles3D(0),
      textureBytes(0),
      countStatistics(true),
      drawing2D(false),
      showStatistics(false),
      statisticsFont(0xFFFFFFFFu),
      textLayout(false),
      linearFiltering(true),
      lastGLError(0),
      boundTextures{},
      color{},
      packedColor(0),
      featureBits(0),
      clientArrays(0),
      lighting(false),
      projection{},
      viewProjection{},
      modelMatrix{},
      normalMatrix{},
      viewMatrixGL{},
      lightCount(1),
      lightPositionW{},
      lightDiffuse{},
      lightSpecular{},
      lightAmbient{},
      sceneAmbient{},
      materialDiffuse{},
      materialAmbient{},
      materialSpecular{},
      materialShininess(0.0f),
      materialAlpha(1.0f),
      diffuseProduct{},
      ambientProduct{},
      specularProduct{},
      addData(nullptr),
      addDataValue(0),
      currentProgram(-1),
      environmentValue(0.7f),
      rimColor{1.0f, 1.0f, 1.0f},
      destroyCallback(nullptr),
      timerSetting(20),
      vibration(false),
      device(new EngineDevice()),
      currentLODBias(0.0f),
      biasErrorOutputFlag(true),
      shaderSet(false),
      currentUsedShaderIndex(-1),
      activeTextureUnit(0),
      textureUnitCount(20) {
    // Marks every unit's binding as unknown, so the first SetTextures or SetTextureSlot call binds
    // for real.
    ForgetTextureBindings();
    manager = new ApplicationManager(this);
    ResetLightParam();
    // A colour of -1 never equals a normal 0..1 colour, so the first SetColor always gets past its
    // equality check and reaches GL or the shaders.
    for (float& c : color) c = -1.0f;
    // The index data is written only when MeshCreate returns 1; the two triangles 0,2,1 and 0,3,2
    // fit the corner order that DrawQuad writes.
    if (MeshCreate(this, 4, 2, 0x13, &quadMesh) == 1) {
        static unsigned short const quad[] = {0, 2, 1, 0, 3, 2};
        std::memcpy(quadMesh->indices, quad, sizeof quad);
    }
}

Engine::~Engine() {
    // GL objects are deleted from this engine's own context; another engine's
    // context that was current stays current afterwards.
    if (!device->context || device->context->IsCurrent()) {
        TearDown();
    } else {
        kits::GLContext::KeepCurrent keep;
        device->context->MakeCurrent();
        TearDown();
    }
    // The device is deleted only after TearDown, because ReleaseGL and the shader release still
    // use its context.
    delete device;
}

void Engine::TearDown() {
    // The destroy callback runs first, while the manager and the file interface still exist.
    if (destroyCallback) destroyCallback(this);
    delete manager;
    manager = nullptr;
    // The file layer goes with the interface it runs on; another engine's stays.
    bool const installed = fileInterface && SVFile::fileInterface == fileInterface;
    delete fileInterface;
    fileInterface = nullptr;
    if (installed) SVFile::Release();
    // GL objects, programs and the quad mesh are released after the manager, in that order.
    ReleaseGL();
    ReleaseShaders();
    MeshRelease(this, &quadMesh);
}

void Engine::Initialize(void (*startCallback)(Engine*)) {
    if (startCallback) startCallback(this);
}

bool Engine::Suspend() {
    manager->canvas->Suspend();
    return true;
}

bool Engine::Resume() {
    manager->canvas->Resume();
    // After a resume the cache no longer trusts earlier binds, so the next texture call binds
    // again.
    ForgetTextureBindings();
    return true;
}

void Engine::SetAccelValue(double x, double y, double z) {
    accel[0] = x;
    accel[1] = y;
    accel[2] = z;
}

void Engine::SetGravValue(double x, double y, double z) {
    gravity[0] = x;
    gravity[1] = y;
    gravity[2] = z;
}

namespace {
// Only LandscapeRight negates x and y; z and every other orientation pass through unchanged.
// Example (0.2, -0.5, 0.9) becomes (-0.2, 0.5, 0.9).
double* TurnToGame(double const* in, double* out, LandscapeMode orientation) {
    double const sign = orientation == LandscapeRight ? -1.0 : 1.0;
    out[0] = in[0] * sign;
    out[1] = in[1] * sign;
    out[2] = in[2];
    return out;
}
}  // namespace

// Writes into accelOut, so the returned pointer stays the same and is overwritten by the next
// call.
double* Engine::GetAccelValue() { return TurnToGame(accel, accelOut, manager->canvas->GetGameOrientation()); }

double* Engine::GetGravValue() { return TurnToGame(gravity, gravityOut, manager->canvas->GetGameOrientation()); }

// Keeps the pointer and count as given; the data behind the pointer is not copied.
void Engine::SetAddData(void* data, int count) {
    addData = data;
    addDataValue = count;
}

}  // namespace SelvaEngine
