/*
 * Builds and runs the showroom's 3D view. initialize loads the room mesh and textures, creates the
 * camera aimed at the car's first transform and sets the light. update and the touch handlers
 * change yaw, pitch and zoom, and every change passes through updateCamera and PlaceCamera into
 * LookAtCamera, which writes the camera's look-at matrix. One finger turns the view and leaves a
 * per-frame velocity that coasts and decays after the finger lifts; a second finger turns the
 * gesture into a pinch zoom that is folded into baseZoom on release. The fly-around eases yaw,
 * pitch and zoom together and restarts when yaw reaches its maximum.
 */
#include "ShowroomScene.h"

#include "ApplicationManager.h"
#include "CarData.h"
#include "EaseInOut.h"
#include "Engine.h"
#include "PaintCanvas.h"
#include "Transform.h"

namespace SVMath = SelvaEngine::SVMath;
using SVMath::Vector;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMinPitch = 0.8f;
constexpr float kMaxPitch = kPi / 2.0f;
constexpr float kMinZoom = 0.8f;
constexpr float kMaxZoom = 1.3f;
constexpr float kMaxVelocity = 60.0f;
constexpr float kVelocityDecay = 0.96f;
constexpr float kYawPixels = 1000.0f;    // pixels for a quarter turn of yaw
constexpr float kPitchPixels = 1400.0f;  // pixels for a quarter turn of pitch
constexpr float kPinchFactor = -0.0017f;
constexpr unsigned int kFirstLight = 0x4000;
constexpr unsigned int kCubeMapFeature = 0x1100001;

constexpr unsigned short kRoomMesh = 3080;
constexpr unsigned short kRoomTexture = 3082;
constexpr unsigned short kEnvironmentTexture = 16;

// Expects lo <= hi; with the bounds swapped the result is always one of the two bounds.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A drag step: at most 60 pixels a frame, and nothing below one pixel.
float InertiaStep(float v) {
    v = Clamp(v, -kMaxVelocity, kMaxVelocity);
    return (v < 1.0f && v > -1.0f) ? 0.0f : v;
}

// Distance between two screen points in pixels, measured in the z = 0 plane.
float Distance(int ax, int ay, int bx, int by) {
    return SVMath::VectorLength(Vector(float(ax - bx), float(ay - by), 0.0f));
}

}  // namespace

// The look-at point starts at the target transform's local position, read once here; later moves
// of that transform are not followed until SetLookAtPosForUpdate is called.
LookAtCamera::LookAtCamera(SelvaEngine::PaintCanvas* canvas_, unsigned int camera_, unsigned int target)
    : canvas(canvas_),
      camera(camera_),
      targetTransform(target),
      lookAtTarget(SVMath::MatrixGetPosition(canvas_->TransformGetLocal(target))),
      rotation{0, 0, 0} {}

void LookAtCamera::SetPosition(Vector const& p) { position = p; }

void LookAtCamera::SetLookAtPosForUpdate(Vector const& target) { lookAtTarget = target; }

// The up vector comes from a rotation built from rotation[], so those three angles tilt the view
// around its look direction.
void LookAtCamera::Update() {
    SVMath::Matrix turned;
    SVMath::MatrixSetRotation(turned, float(rotation[0]), float(rotation[1]), float(rotation[2]));
    Vector const up = SVMath::MatrixGetUp(turned);
    canvas->CameraSetLocal(camera, SVMath::MatrixGetLookAt(position, lookAtTarget, up));
}

ShowroomScene::ShowroomScene(SelvaEngine::PaintCanvas* canvas_, SelvaEngine::ApplicationManager* manager_,
                             SelvaEngine::CarData* carData_)
    : canvas(canvas_),
      manager(manager_),
      carData(carData_),
      yawEase(nullptr),
      pitchEase(nullptr),
      zoomEase(nullptr),
      animating(false),
      zoom(1.0f),
      camera(0xFFFFFFFFu),
      lookAt(nullptr),
      yaw(0.0f),
      pitch(0.0f),
      baseZoom(1.0f),
      pinchZoom(0.0f),
      pinchStartDistance(0.0f),
      first{nullptr, 0, 0},
      second{nullptr, 0, 0},
      room(0xFFFFFFFFu),
      roomTexture(0xFFFFFFFFu),
      environmentTexture(0xFFFFFFFFu),
      camOffset(0) {}

// Frees only the four heap objects; the mesh, textures and camera stay with the canvas.
ShowroomScene::~ShowroomScene() { release(); }

void ShowroomScene::release() {
    delete yawEase;
    delete pitchEase;
    delete zoomEase;
    delete lookAt;
    // Nulling lets release run twice, as initialize does, and makes update and updateCamera return
    // early until initialize runs again.
    yawEase = pitchEase = zoomEase = nullptr;
    lookAt = nullptr;
}

int ShowroomScene::initialize() {
    // Clears any eases and camera helper from an earlier initialize so they are not leaked.
    release();
    unsigned int mesh = 0xFFFFFFFFu;
    canvas->MeshCreate(kRoomMesh, mesh, false);
    canvas->TransformCreate(room);
    canvas->TransformAddMeshId(room, mesh);
    canvas->TextureCreate(kRoomTexture, roomTexture, false);
    canvas->TextureCreate(kEnvironmentTexture, environmentTexture, false);

    yawEase = new SelvaEngine::EaseInOut(kPi, -kPi);
    pitchEase = new SelvaEngine::EaseInOut(kPi / 2.0f, kMinPitch);
    zoomEase = new SelvaEngine::EaseInOut(1.196f, kMinZoom);
    animating = false;

    canvas->CameraCreate(camera);
    canvas->CameraSetCurrent(camera);
    canvas->CameraSetPerspective(camera, 0.746128f, 100.0f, 1000000.0f);

    // Aims at the car's first transform; with no transforms the handle is 0xFFFFFFFF, bodyNode is
    // then expected null and camOffset becomes 0.
    unsigned int const body = carData->transforms.length ? carData->transforms[0] : 0xFFFFFFFFu;
    lookAt = new LookAtCamera(canvas, camera, body);
    SelvaEngine::Transform const* bodyNode = canvas->TransformGetTransform(body);
    // Twice the body's bounding-sphere radius, negated: a radius of 250 gives camOffset -500.
    camOffset = int(-2.0f * (bodyNode ? bodyNode->bsphere.radius : 0.0f));
    lookAt->SetPosition(Vector(float(camOffset), 0.0f, 0.0f));
    lookAt->Update();
    // The raised target is set after the first Update, so that Update still aims at the
    // constructor's target; PlaceCamera below is the first to use the raised one.
    Vector target = SVMath::MatrixGetPosition(canvas->TransformGetLocal(body));
    target.y += 80.0f;
    lookAt->SetLookAtPosForUpdate(target);

    yaw = 2.48f;
    pitch = 1.495f;
    baseZoom = 0.9f;
    pinchZoom = 0.0f;
    first = Finger{nullptr, 0, 0};
    second = Finger{nullptr, 0, 0};
    zoom = baseZoom;
    PlaceCamera(baseZoom);

    SelvaEngine::Engine& engine = *canvas->engine;
    engine.LightSetLightColorAmbient(0.75f, 0.75f, 0.75f, kFirstLight);
    engine.LightSetMaterialColorAmbient(1.0f, 1.0f, 1.0f);
    engine.LightSetLightColorDiffuse(0.55f, 0.55f, 0.55f, kFirstLight);
    engine.LightSetMaterialColorDiffuse(1.0f, 1.0f, 1.0f);
    engine.LightSetLightColorSpecular(0.3f, 0.3f, 0.3f, kFirstLight);
    engine.LightSetMaterialColorSpecular(1.0f, 1.0f, 1.0f);
    engine.LightSetMaterialColorShininess(96.0f);
    return 0;
}

float ShowroomScene::FrameMillis() const { return static_cast<float>(manager->GetElapsedTimeMillis()); }

void ShowroomScene::PlaceCamera(float atZoom) {
    float const off = float(camOffset);
    // The camera circles the car at distance off/atZoom and 50 units up: with off -500, zoom 1,
    // yaw 0 and pitch pi/2 it sits at (0, 50, -500); zoom 1.25 moves it to z -400. Pitch only
    // lifts the height; the horizontal radius does not shrink.
    Vector const position(SVMath::Sinf(yaw) * off / atZoom, -(SVMath::Cosf(pitch) * off) / atZoom + 50.0f,
                          SVMath::Cosf(yaw) * off / atZoom);
    lookAt->SetPosition(position);
    lookAt->Update();
}

void ShowroomScene::updateCamera() {
    if (!lookAt) return;
    // Clamping on every call keeps pitch within 0.8..pi/2 and the combined zoom within 0.8..1.3,
    // whoever changed them.
    pitch = Clamp(pitch, kMinPitch, kMaxPitch);
    zoom = Clamp(baseZoom + pinchZoom, kMinZoom, kMaxZoom);
    // During the fly-around the eased zoom replaces the touch zoom; the ease runs down while yaw
    // is negative and up otherwise.
    if (animating) {
        // Advances on every call, so fingers speed the fly-around's zoom up.
        float const t = FrameMillis();
        if (yaw < 0.0f) zoomEase->Decrease(t * 2.5f);
        else zoomEase->Increase(t * 2.5f);
        zoom = zoomEase->GetValue();
    }
    PlaceCamera(zoom);
}

// The int argument is unused; elapsed time comes from the manager.
void ShowroomScene::update(int) {
    if (!lookAt) return;
    // Coasting runs only with no finger down. Each frame clamps, then keeps 96%: a step of 1.02
    // survives and is stored as about 0.98, which the next frame zeroes.
    if (!first.touch) {
        // Inertia per frame, not per millisecond.
        velocity.x = InertiaStep(velocity.x);
        velocity.y = InertiaStep(velocity.y);
        velocity *= kVelocityDecay;
        yaw += (velocity.x / kYawPixels) * 0.5f * kPi;
        pitch += (velocity.y / kPitchPixels) * 0.5f * kPi;
        updateCamera();
    }
    if (animating) {
        float const t = FrameMillis();
        yawEase->Increase(t * 2.5f);
        yaw = yawEase->GetValue();
        if (yaw < 0.0f) pitchEase->Decrease(t * 4.0f);
        else pitchEase->Increase(t * 4.0f);
        pitch = pitchEase->GetValue();
        updateCamera();
        // At the end of the yaw sweep all three eases restart from their minimum values; yaw and
        // pitch hold pi for this frame, and the next frame reads them from the eases again.
        if (yawEase->GetValue() == yawEase->GetMaxValue()) {
            yawEase->SetToMinValue();
            pitchEase->SetToMinValue();
            zoomEase->SetToMinValue();
            yaw = pitch = kPi;
        }
    }
}

// Switching on restarts the sweep; switching off leaves the camera where the sweep left it. Before
// initialize the eases are null and only the flag changes.
void ShowroomScene::toggleAnimation() {
    animating = !animating;
    if (animating && yawEase) {
        yawEase->SetToMinValue();
        pitchEase->SetToMinValue();
        zoomEase->SetToMinValue();
        yaw = pitch = kPi;
    }
}

// The first finger starts a drag and stops any coasting; a second starts a pinch measured from the
// first finger's last position; a third is refused.
int ShowroomScene::startMovingScene(int x, int y, void* touch) {
    if (!touch) return 0;  // a finger without identity cannot be followed
    if (!first.touch) {
        first = Finger{touch, x, y};
        velocity = Vector();
        return 1;
    }
    if (!second.touch) {
        second = Finger{touch, x, y};
        pinchStartDistance = Distance(first.x, first.y, x, y);
        pinchZoom = 0.0f;
        return 1;
    }
    return 0;
}

int ShowroomScene::moveScene(int x, int y, void* touch) {
    if (touch == first.touch && touch && !second.touch) {
        // Velocity is old minus new position, the same sign the yaw and pitch steps below take, so
        // coasting continues in the direction of the drag.
        velocity = Vector(float(first.x - x), float(first.y - y), 0.0f);
        yaw += (float(x - first.x) / kYawPixels) * 0.5f * -kPi;
        pitch += (float(y - first.y) / kPitchPixels) * 0.5f * -kPi;
        first.x = x;
        first.y = y;
        updateCamera();
        return 1;
    }
    // Either pinching finger may move; the distance is measured against the other finger's last
    // stored position, and a touch that is neither is refused.
    if (first.touch && second.touch) {
        Finger* moving = touch == first.touch ? &first : (touch == second.touch ? &second : nullptr);
        if (!moving) return 0;
        Finger const& other = moving == &first ? second : first;
        moving->x = x;
        moving->y = y;
        // Spreading raises the zoom: a start distance of 200 and a current one of 300 give (200 -
        // 300) * -0.0017 = 0.17.
        pinchZoom = (pinchStartDistance - Distance(x, y, other.x, other.y)) * kPinchFactor;
        updateCamera();
        return 1;
    }
    return 0;
}

// Either finger lifting ends the whole gesture: the pinch is kept in baseZoom and both slots
// empty, so the finger still down is ignored, while the last drag velocity starts coasting.
int ShowroomScene::stopMovingScene(int, int, void* touch) {
    if (!touch || (touch != first.touch && touch != second.touch)) return 0;
    baseZoom = Clamp(baseZoom + pinchZoom, kMinZoom, kMaxZoom);
    pinchZoom = 0.0f;
    first = Finger{nullptr, 0, 0};
    second = Finger{nullptr, 0, 0};
    return 1;
}

// The room is drawn with its own texture under the current camera matrix, then the car with the
// environment texture; lighting and the cube-map feature are switched off only after the car.
void ShowroomScene::render() {
    canvas->ClearBuffer(0x999999FFu);
    canvas->Begin3d();
    canvas->SetColor(int(0xFFFFFFFFu));
    canvas->SetBlendMode(0);
    SVMath::Matrix const m = canvas->CameraGetLocal(canvas->CameraGetCurrent());
    canvas->SetTexture(static_cast<unsigned short>(roomTexture), 0xFFFF);
    canvas->DrawTransform(room, &m);
    if (carData) carData->render(environmentTexture);
    canvas->engine->LightEnable(false);
    canvas->engine->GlEnable(kCubeMapFeature, false);
    canvas->End3d();
}
