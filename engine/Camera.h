#pragma once
// The camera record and the sphere-against-view-frustum test that culls
// scene nodes and meshes.

#include "SVMath.h"

namespace SelvaEngine {

class Camera {
public:
    float fov;    // vertical field of view, radians
    float zNear;
    float zFar;
    SVMath::Matrix matrix;  // placement in the world; looks along minus its direction axis
    float tanHalfFov;
    float tanHalfFovX;  // tanHalfFov * aspect
    float aspect;       // width / height
    float radiusFactorX;  // widens the side planes by a sphere's radius
    float radiusFactorY;  // the same for the top and bottom planes

    Camera(float fov, float zNear, float zFar, float width, float height);
};

// Nothing for a null camera.
void CameraSetPerspective(float fov, float zNear, float zFar, float width, float height, Camera* cam);
// True when the sphere may be visible; centre is in world space, model takes no part.
// Always true while culling is switched off (Engine::vfc) or for a radius of 0.
bool CameraIsSphereinViewFrustum(SVMath::Vector const& centre, float radius, SVMath::Matrix* model, Camera* cam);

}  // namespace SelvaEngine
