#pragma once
// One skid-mark ribbon behind one wheel: a ring of quads laid on the road in
// world space, the oldest overwritten first. The ring lives on the CPU; with a
// canvas it is copied into a mesh of its own, hung on a transform of its own.

#include "SVMath.h"

namespace SelvaEngine {
class PaintCanvas;
}

class SkidSystem {
public:
    using Matrix = SelvaEngine::SVMath::Matrix;
    using Vector = SelvaEngine::SVMath::Vector;
    static constexpr unsigned kNone = 0xFFFFFFFFu;
    // The ribbon floats this high over the road.
    static constexpr float kLift = 9.0f;

    // `parent` is the car root the wheel point (x, z) belongs to.
    SkidSystem(SelvaEngine::PaintCanvas* canvas, int sections, unsigned material, unsigned parent, float x, float z,
               float halfWidth);
    ~SkidSystem();
    SkidSystem(SkidSystem const&) = delete;
    SkidSystem& operator=(SkidSystem const&) = delete;

    // The next section starts at the wheel, so no quad bridges a break.
    void startNewSection() { newSection = true; }
    // Lays one section up to where the wheel is now.
    void emit();
    // Lays one section with the right vector of `m`.
    void update(Matrix const& m);
    // Collapses the ribbon onto the parent.
    void reset();
    void render();

    // Corner 0..3 of `section` as it lies in the ring (not lifted).
    Vector Point(int section, int corner) const;

    SelvaEngine::PaintCanvas* canvas;
    int sections;
    unsigned material;
    unsigned parent;
    float x, z;
    float halfWidth;
    unsigned mesh;
    unsigned transform;
    int writeIndex;  // in floats, 0 .. 12 * sections - 12
    float* points;   // sections x 4 points x 3 floats
    Vector right;
    Vector lastPoint;
    Vector lastRight;
    bool newSection;
    // Sections copied into the mesh so far: a new section copies only itself.
    long long sectionsUploaded = 0;

private:
    Matrix ParentMatrix() const;
    void WriteQuad(Vector const& p, Vector const& pRight);
    void Upload(int section);
    void UploadAll();
};
