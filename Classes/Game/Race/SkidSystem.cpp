/*
 * Draws a skid trail as a ring of quads in one mesh. Each update adds a quad from the last point
 * to the wheel's current point, stores its four corners in points and uploads only that section.
 * The wheel's point is the fixed offset (x, 0, z) carried into world space by the parent
 * transform's local matrix. Once every section is used, the write position wraps to section 0 and
 * the oldest quad is overwritten; reset collapses the whole ring to the parent's position.
 */
#include "SkidSystem.h"

#include <algorithm>

#include "PaintCanvas.h"

using namespace SelvaEngine::SVMath;

namespace {

// The texture corners, repeating every six vertices.
float const kUv[6][2] = {{0.1f, 0.1f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.9f}};
// Positions, texture coordinates and indices.
constexpr signed char kMeshFormat = 19;

}  // namespace

// There is always at least one section. points holds 12 zeroed floats (four corners) per section,
// and the mesh has 4 vertices and 2 triangles per section.
SkidSystem::SkidSystem(SelvaEngine::PaintCanvas* c, int n, unsigned m, unsigned p, float wx, float wz, float w)
    : canvas(c),
      sections(std::max(n, 1)),
      material(m),
      parent(p),
      x(wx),
      z(wz),
      halfWidth(w),
      mesh(kNone),
      transform(kNone),
      writeIndex(0),
      points(new float[static_cast<size_t>(std::max(n, 1)) * 12]()),
      right(1.0f, 0.0f, 0.0f),
      lastPoint(),
      lastRight(1.0f, 0.0f, 0.0f),
      newSection(true) {
    if (canvas) {
        int const vertices = 4 * sections;
        canvas->MeshCreate(static_cast<unsigned short>(vertices), static_cast<unsigned short>(2 * sections),
                           kMeshFormat, static_cast<unsigned short>(material), mesh);
        if (mesh != kNone) {
            for (int i = 0; i < sections; ++i) {
                unsigned short const b = static_cast<unsigned short>(4 * i);
                // Triangles (b+2, b+1, b) and (b+2, b, b+3) cover the quad whose corners WriteQuad
                // stores in that order.
                canvas->MeshSetTriangle(mesh, static_cast<unsigned short>(2 * i), b + 2, b + 1, b);
                canvas->MeshSetTriangle(mesh, static_cast<unsigned short>(2 * i + 1), b + 2, b, b + 3);
            }
            for (int v = 0; v < vertices; ++v) {
                canvas->MeshSetUv(mesh, static_cast<unsigned short>(v), kUv[v % 6][0], kUv[v % 6][1]);
            }
            canvas->TransformCreate(transform);
            canvas->TransformAddMeshId(transform, mesh);
        }
    }
    reset();
    newSection = true;
}

SkidSystem::~SkidSystem() { delete[] points; }

Matrix SkidSystem::ParentMatrix() const {
    if (canvas && parent != kNone) return canvas->TransformGetLocal(parent);
    return Matrix();
}

// The corners are the last point and the new point, each pushed halfWidth to both sides along its
// own right vector, so a turn between them gives a trapezoid.
void SkidSystem::WriteQuad(Vector const& p, Vector const& pRight) {
    Vector const corners[4] = {lastPoint - halfWidth * lastRight, lastPoint + halfWidth * lastRight,
                               p + halfWidth * pRight, p - halfWidth * pRight};
    float* out = points + writeIndex;
    for (Vector const& c : corners) {
        *out++ = c.x;
        *out++ = c.y;
        *out++ = c.z;
    }
}

void SkidSystem::Upload(int section) {
    if (!canvas || mesh == kNone) return;
    for (int v = 4 * section; v < 4 * section + 4; ++v) {
        float const* p = points + 3 * v;
        canvas->MeshSetPoint(mesh, static_cast<unsigned short>(v), p[0], p[1] + kLift, p[2]);
    }
    ++sectionsUploaded;
}

void SkidSystem::UploadAll() {
    for (int i = 0; i < sections; ++i) Upload(i);
}

void SkidSystem::emit() { update(ParentMatrix()); }

void SkidSystem::update(Matrix const& m) {
    // The orientation comes from m, and the position from the parent matrix.
    right = VectorNormalize(MatrixGetRight(m));
    Vector const p = MatrixTransformVector(ParentMatrix(), Vector(x, 0.0f, z));
    // Right after a reset the first quad starts at the current point, so it has no length.
    if (newSection) {
        lastPoint = p;
        lastRight = right;
        newSection = false;
    }
    WriteQuad(p, right);
    // The rest of the ring is in the mesh already.
    Upload(writeIndex / 12);
    writeIndex += 12;
    // writeIndex is a float offset that steps by 12 per section; with 3 sections it runs 0, 12, 24
    // and back to 0.
    if (writeIndex >= 12 * sections) writeIndex = 0;
    lastPoint = p;
    lastRight = right;
}

void SkidSystem::reset() {
    Matrix const m = ParentMatrix();
    Vector const at = MatrixGetPosition(m);
    // Every corner collapses to the parent's position, so no old trail stays visible.
    for (int i = 0; i < 4 * sections; ++i) {
        points[3 * i] = at.x;
        points[3 * i + 1] = at.y;
        points[3 * i + 2] = at.z;
    }
    lastPoint = at;
    lastRight = MatrixGetRight(m);
    // Both ends across one right vector: a quad of no area even when the car
    // turned since the last section (a restart).
    right = lastRight;
    WriteQuad(at, right);
    writeIndex = 0;
    newSection = true;
    UploadAll();
}

void SkidSystem::render() {
    if (canvas && transform != kNone) canvas->DrawTransform(transform, nullptr);
}

SkidSystem::Vector SkidSystem::Point(int section, int corner) const {
    float const* p = points + 12 * section + 3 * corner;
    return Vector(p[0], p[1], p[2]);
}
