#pragma once
// The showroom's 3D scene: the room around the car, the car, one light set-up
// and a camera orbiting the car. One finger turns the camera (coasting after
// it lifts), two fingers zoom, and a fly-around circles the car on its own.

#include "SVMath.h"

namespace SelvaEngine {
class ApplicationManager;
class CarData;
class EaseInOut;
class PaintCanvas;
}  // namespace SelvaEngine

// Keeps a camera position and a target and writes the camera's look-at matrix.
class LookAtCamera {
public:
    LookAtCamera(SelvaEngine::PaintCanvas* canvas, unsigned int camera, unsigned int target);
    ~LookAtCamera() {}

    void SetPosition(SelvaEngine::SVMath::Vector const& position);
    void SetLookAtPosForUpdate(SelvaEngine::SVMath::Vector const& target);
    void Update();

    SelvaEngine::PaintCanvas* canvas;
    unsigned int camera;
    unsigned int targetTransform;
    SelvaEngine::SVMath::Vector position;
    SelvaEngine::SVMath::Vector lookAtTarget;
    int rotation[3];  // tilts the up vector; nothing changes them
};

class ShowroomScene {
public:
    ShowroomScene(SelvaEngine::PaintCanvas* canvas, SelvaEngine::ApplicationManager* manager,
                  SelvaEngine::CarData* carData);
    ~ShowroomScene();
    ShowroomScene(ShowroomScene const&) = delete;
    ShowroomScene& operator=(ShowroomScene const&) = delete;

    // The car must be initialised first: the camera aims at its body.
    int initialize();
    void release();
    // Once per frame; the scene reads the frame interval from the manager.
    void update(int);
    void render();
    void updateCamera();
    void toggleAnimation();
    // Each gives 1 when the finger belongs to the scene, else 0.
    int startMovingScene(int x, int y, void* touch);
    int moveScene(int x, int y, void* touch);
    int stopMovingScene(int x, int y, void* touch);

    struct Finger {
        void* touch;  // null: no finger
        int x, y;
    };

    SelvaEngine::PaintCanvas* canvas;
    SelvaEngine::ApplicationManager* manager;
    SelvaEngine::CarData* carData;
    SelvaEngine::EaseInOut* yawEase;
    SelvaEngine::EaseInOut* pitchEase;
    SelvaEngine::EaseInOut* zoomEase;
    bool animating;
    float zoom;
    unsigned int camera;
    LookAtCamera* lookAt;
    float yaw, pitch;
    SelvaEngine::SVMath::Vector velocity;  // drag step in pixels per frame
    float baseZoom;
    float pinchZoom;
    float pinchStartDistance;
    Finger first, second;
    unsigned int room;
    unsigned int roomTexture, environmentTexture;
    // Camera distance at zoom 1, negative: the camera starts on the car's -x side.
    int camOffset;

private:
    float FrameMillis() const;
    void PlaceCamera(float atZoom);
};
