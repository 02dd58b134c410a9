/*
 * Computes the camera's perspective constants and culls bounding spheres by projecting their
 * offset from the camera onto its view, right and up axes. The sphere is compared with the depth
 * range and with the half-width and half-height at its depth, each widened by the radius.
 */
#include "Camera.h"

#include "Engine.h"

namespace SelvaEngine {

using namespace SVMath;

Camera::Camera(float fov_, float zNear_, float zFar_, float width, float height)
    : fov(0.0f),
      zNear(0.0f),
      zFar(0.0f),
      matrix(),
      tanHalfFov(0.0f),
      tanHalfFovX(0.0f),
      aspect(0.0f),
      radiusFactorX(0.0f),
      radiusFactorY(0.0f) {
    CameraSetPerspective(fov_, zNear_, zFar_, width, height, this);
}

void CameraSetPerspective(float fov, float zNear, float zFar, float width, float height, Camera* cam) {
    if (!cam) return;
    cam->fov = fov;
    cam->zNear = zNear;
    cam->zFar = zFar;
    float const half = fov / 2.0f;
    cam->tanHalfFov = Sinf(half) / Cosf(half);
    cam->aspect = width / height;
    cam->tanHalfFovX = cam->tanHalfFov * cam->aspect;
    // The radius is scaled by 1/cos of the half angle to reach a slanted plane: a 90-degree fov
    // gives a factor of about 1.414.
    cam->radiusFactorY = 1.0f / Cosf(half);
    // The same scaling for the horizontal half angle, atan(tanHalfFov * aspect).
    cam->radiusFactorX = 1.0f / Cosf(ATanf(cam->tanHalfFov * cam->aspect));
}

bool CameraIsSphereinViewFrustum(Vector const& centre, float radius, Matrix* /*model*/, Camera* cam) {
    if (!Engine::vfc || radius == 0.0f || !cam) return true;
    Matrix const& m = cam->matrix;
    Vector const p = centre - MatrixGetPosition(m);

    // z is the depth along the view direction, which is minus the matrix direction axis.
    float const z = VectorDot(p, VectorNormalize(-MatrixGetDir(m)));
    if (z > cam->zFar + radius || z < cam->zNear - radius) return false;

    float const x = VectorDot(p, VectorNormalize(MatrixGetRight(m)));
    // Half-width of the frustum at depth z; h below is the matching half-height.
    float const w = z * cam->tanHalfFov * cam->aspect;
    float const ex = cam->radiusFactorX * radius;
    if (x > w + ex || x < -w - ex) return false;

    float const y = VectorDot(p, VectorNormalize(MatrixGetUp(m)));
    float const h = z * cam->tanHalfFov;
    float const ey = cam->radiusFactorY * radius;
    if (y > h + ey || y < -h - ey) return false;
    return true;
}

}  // namespace SelvaEngine
