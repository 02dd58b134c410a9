/*
 * Implements the static wall and floor shapes. Each processParticle first tests the particle
 * against the shape's world box, which setCurrentOffset must already have placed on the current
 * tile. Walls then move the particle onto their surface and pass the outward normal to
 * applyBoundaryCollisionFriction, while the spline floor lifts it onto the curve and damps its
 * step. A particle is a run of floats at offset p in system->particles, with the current position
 * at kPosition and the previous one at kPrevious, so its velocity is the difference between the
 * two.
 */
#include "StaticCollisionNode.h"

#include <cmath>

#include "ParticleSystem.h"
#include "Race/Spline.h"

namespace Physics {

namespace {

// Below this distance from a solid disc's centre there is no direction to push along.
constexpr float kCentreEpsilon = 1e-3f;

}  // namespace

void StaticCollisionNode::applyBoundaryCollisionFriction(ParticleSystem* system, int p, float nx, float nz) {
    float* q = system->particles + p;
    // v is the step along the outward normal; a negative v means the particle is still moving into
    // the wall.
    float const v = (q[kPosition] - q[kPrevious]) * nx + (q[kPosition + 2] - q[kPrevious + 2]) * nz;
    if (v < 0.0f) {
        // Subtracting nx * v zeroes that component of the step: with normal (-1, 0) and an x step
        // of +3, v is -3 and x moves back by 3.
        q[kPosition] -= nx * v;
        q[kPosition + 2] -= nz * v;
    }
    float const ux = q[kPosition] - q[kPrevious];
    float const uy = q[kPosition + 1] - q[kPrevious + 1];
    float const uz = q[kPosition + 2] - q[kPrevious + 2];
    // Only steps longer than 15 units (15 squared is 225) get friction; moving the previous
    // position by wallFriction of the step leaves (1 - wallFriction) of it.
    if (ux * ux + uy * uy + uz * uz > 225.0f) {
        q[kPrevious] += ux * system->wallFriction;
        q[kPrevious + 1] += uy * system->wallFriction;
        q[kPrevious + 2] += uz * system->wallFriction;
    }
    system->touchedStatic = true;
}

// World copies start equal to the local values, so a shape used before any setCurrentOffset acts
// as if it sits on the tile at the origin.
BoxShape::BoxShape(float ax1, float ax2, float az1, float az2, float centreX, float centreZ)
    : localX1(ax1),
      localX2(ax2),
      localZ1(az1),
      localZ2(az2),
      x1(ax1),
      x2(ax2),
      z1(az1),
      z2(az2),
      localCx(centreX),
      localCz(centreZ),
      cx(centreX),
      cz(centreZ) {}

void BoxShape::setCurrentOffset(float tileX, float tileZ) {
    // Rebuilt from the local values each call, so repeated offsets replace each other instead of
    // adding up.
    x1 = localX1 + tileX;
    x2 = localX2 + tileX;
    z1 = localZ1 + tileZ;
    z2 = localZ2 + tileZ;
    cx = localCx + tileX;
    cz = localCz + tileZ;
}

int BlockSquare::processParticle(ParticleSystem* system, int p) {
    float* q = system->particles + p;
    float const x = q[kPosition];
    float const z = q[kPosition + 2];
    if (!Inside(x, z)) return 0;
    // Distances to the four sides; the particle leaves through the nearest one. Box x 0..10, z
    // 0..10 and particle (2, 7): left 2, right 8, near 7, far 3, so depthX 2 < depthZ 3 and x is
    // set to 0 with normal -x.
    float const left = x - x1;
    float const right = x2 - x;
    float const near = z - z1;
    float const far = z2 - z;
    float const depthX = left < right ? left : right;
    float const depthZ = near < far ? near : far;
    // On a tie between depthX and depthZ the particle leaves along z.
    if (depthX < depthZ) {
        if (left < right) {
            q[kPosition] = x1;
            applyBoundaryCollisionFriction(system, p, -1.0f, 0.0f);
        } else {
            q[kPosition] = x2;
            applyBoundaryCollisionFriction(system, p, 1.0f, 0.0f);
        }
    } else if (near < far) {
        q[kPosition + 2] = z1;
        applyBoundaryCollisionFriction(system, p, 0.0f, -1.0f);
    } else {
        q[kPosition + 2] = z2;
        applyBoundaryCollisionFriction(system, p, 0.0f, 1.0f);
    }
    return 0;
}

int BlockSquareDir::processParticle(ParticleSystem* system, int p) {
    float* q = system->particles + p;
    if (!Inside(q[kPosition], q[kPosition + 2])) return 0;
    // The push side is fixed by dir whatever the depth; any other dir leaves the particle
    // untouched.
    switch (dir) {
        case 0:
            q[kPosition] = x1;
            applyBoundaryCollisionFriction(system, p, -1.0f, 0.0f);
            break;
        case 1:
            q[kPosition] = x2;
            applyBoundaryCollisionFriction(system, p, 1.0f, 0.0f);
            break;
        case 2:
            q[kPosition + 2] = z1;
            applyBoundaryCollisionFriction(system, p, 0.0f, -1.0f);
            break;
        case 3:
            q[kPosition + 2] = z2;
            applyBoundaryCollisionFriction(system, p, 0.0f, 1.0f);
            break;
        default:
            break;
    }
    return 0;
}

CollisionCircle::CollisionCircle(float ax1, float ax2, float az1, float az2, float r, float centreX, float centreZ,
                                 bool solid)
    : BoxShape(ax1, ax2, az1, az2, centreX, centreZ), radius(r), inside(solid) {}

int CollisionCircle::processParticle(ParticleSystem* system, int p) {
    float* q = system->particles + p;
    if (!Inside(q[kPosition], q[kPosition + 2])) return 0;
    float dx = q[kPosition] - cx;
    float dz = q[kPosition + 2] - cz;
    float d = std::sqrt(dx * dx + dz * dz);
    if (inside) {
        // A solid disc acts only on particles strictly inside the radius; the containing circle,
        // further down, acts only on those strictly outside it.
        if (!(d < radius)) return 0;
        if (d < kCentreEpsilon) {
            // At the centre every direction is as good: leave along +x.
            dx = kCentreEpsilon;
            dz = 0.0f;
            d = kCentreEpsilon;
            // Only x is moved; the push below then carries the particle from cx + epsilon out to
            // cx + radius.
            q[kPosition] = cx + dx;
        }
    } else if (!(d > radius)) {
        return 0;
    }
    // move scales the offset so that the new distance is exactly radius: radius 5 and offset (3,
    // 0) give move 2/3 and x ends at cx + 5; offset (8, 0) gives -3/8 and x ends at cx + 5 as
    // well.
    float const move = (radius - d) / d;
    q[kPosition] += dx * move;
    q[kPosition + 2] += dz * move;
    // The normal points away from the centre for a solid disc and toward it for the containing
    // circle.
    float const sign = inside ? 1.0f : -1.0f;
    applyBoundaryCollisionFriction(system, p, sign * dx / d, sign * dz / d);
    return 0;
}

CollisionTriangle::CollisionTriangle(float ax1, float ax2, float az1, float az2, short orientation)
    : BoxShape(ax1, ax2, az1, az2, ax1 + (ax2 - ax1) * 0.5f, az1 + (az2 - az1) * 0.5f),
      dx(ax2 - ax1),
      dz(az2 - az1),
      nx(0.0f),
      nz(0.0f) {
    // The edge runs along the box diagonal, flipped by orientation, and the normal is that edge
    // turned a quarter turn, (-ez, ex). For a 10 by 10 box, orientation 1 or any value other than
    // 0, 2 and 3 gives edge (10, 10) and normal (-0.707, 0.707); orientation 0 gives (-0.707,
    // -0.707).
    float ex = dx;
    float ez = dz;
    switch (orientation) {
        case 0: ex = -dx; break;
        case 2: ex = -dx; ez = -dz; break;
        case 3: ez = -dz; break;
        default: break;
    }
    float const len = std::sqrt(ex * ex + ez * ez);
    // A flat box has no diagonal: its normal stays zero and it never pushes.
    if (len > 0.0f) {
        nx = -ez / len;
        nz = ex / len;
    }
}

int CollisionTriangle::processParticle(ParticleSystem* system, int p) {
    float* q = system->particles + p;
    if (!Inside(q[kPosition], q[kPosition + 2])) return 0;
    // s is the signed distance from the diagonal through the centre; negative means the solid
    // side. With normal (-0.707, 0.707) and offset (3, 0), s is about -2.12 and the push moves the
    // particle to offset (1.5, 1.5), onto the diagonal.
    float const s = (q[kPosition] - cx) * nx + (q[kPosition + 2] - cz) * nz;
    if (s < 0.0f) {
        q[kPosition] -= nx * s;
        q[kPosition + 2] -= nz * s;
        applyBoundaryCollisionFriction(system, p, nx, nz);
    }
    return 0;
}

int CollisionSplineFloor::processParticle(ParticleSystem* system, int p) {
    float* q = system->particles + p;
    if (!Inside(q[kPosition], q[kPosition + 2])) return 0;
    // Particle number, used to index the per-particle onFloor flags; outside the box the flag is
    // left as it was.
    int const index = p / kParticleFloats;
    if (!spline || spline->getCPCount() < 2) {
        system->onFloor[index] = false;
        return 0;
    }
    SelvaEngine::SVMath::Vector const at(q[kPosition], q[kPosition + 1], q[kPosition + 2]);
    // Elements 0..2 of the result are used as the nearest curve point and 3..5 as its tangent.
    float const* nearest = spline->getNearestSplinePos(at);
    // The floor acts only when the particle is below the height of the nearest curve point.
    if (!(q[kPosition + 1] < nearest[1])) {
        system->onFloor[index] = false;
        return 0;
    }
    SelvaEngine::SVMath::Vector const n =
        Spline::getNormalFromTan(SelvaEngine::SVMath::Vector(nearest[3], nearest[4], nearest[5]));
    // lift is the distance along the normal from the particle to the plane through the nearest
    // point, so the move lands the particle on that plane.
    float const lift =
        n.x * (nearest[0] - q[kPosition]) + n.y * (nearest[1] - q[kPosition + 1]) + n.z * (nearest[2] - q[kPosition + 2]);
    q[kPosition] += n.x * lift;
    q[kPosition + 1] += n.y * lift;
    q[kPosition + 2] += n.z * lift;
    // Pulling the previous position toward the new one by floorDamping shrinks the step by that
    // fraction.
    for (int k = 0; k < 3; ++k) q[kPrevious + k] += (q[kPosition + k] - q[kPrevious + k]) * system->floorDamping;
    system->onFloor[index] = true;
    return 1;
}

// Unlike processParticle this does not test the box, and it only raises the running height, so
// over a set the result is the highest curve found.
float CollisionSplineFloor::getY(float x, float z, float currentY) {
    if (!spline || spline->getCPCount() < 2) return currentY;
    float const* nearest = spline->getNearestSplinePos2D(SelvaEngine::SVMath::Vector(x, 0.0f, z));
    return nearest[1] > currentY ? nearest[1] : currentY;
}

}  // namespace Physics
