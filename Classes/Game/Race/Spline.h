#pragma once
// A closed cubic Hermite curve through control points (Catmull-Rom tangents),
// with arc lengths per segment and a (segment, t) cursor that walks along the
// curve toward a target. Each level has two: the track curve and the
// collision curve.

#include "SVMath.h"

class Spline {
public:
    // Room for 1000 entries including the copy of point 0 after the last point.
    static constexpr int kCapacity = 1000;
    static constexpr int kMaxPoints = kCapacity - 1;

    Spline();
    ~Spline();
    Spline(Spline const&) = delete;
    Spline& operator=(Spline const&) = delete;

    // Appends a control point; refused (with a message) once the curve is full.
    bool addCP(float x, float y, float z);
    void doCalc();
    void calculateM();
    void calculateLength();

    int getCPCount() const { return count; }
    float getCPComp(int i, int k) const;
    void getCP(int i, float* out) const;
    void getRight(int i, float* out) const;
    float getTotalLength() const { return totalLength; }
    float getSegmentLength(int i) const;
    float getSegmentLengthXZ(int i) const;
    float getCumulative(int i) const;
    static SelvaEngine::SVMath::Vector getNormalFromTan(SelvaEngine::SVMath::Vector const& tangent);

    // Position (0..2) and unit tangent (3..5) on segment i at t, in the
    // spline's result buffer, which the next evaluation overwrites.
    float const* getPositionTangentOnSplineSegment(float t, int i);

    // One tracking step of the caller's cursor toward (x, y, z); returns the
    // distance projected on the tangent. XZ measures in the x-z plane.
    template <bool XZ>
    float updateSplinePos2D3D(float x, float y, float z, int& currentSegment, float& currentSegmentT);
    float updateSplinePos(float x, float y, float z, int& currentSegment, float& currentSegmentT) {
        return updateSplinePos2D3D<false>(x, y, z, currentSegment, currentSegmentT);
    }

    // Nearest point and tangent from the stored cursor (four 3D or five x-z
    // steps); the stored cursor does not move.
    float const* getNearestSplinePos(SelvaEngine::SVMath::Vector const& p);
    float const* getNearestSplinePos2D(SelvaEngine::SVMath::Vector const& p);

    int segment;
    float segmentT;

private:
    void Evaluate(float t, int i, float* out) const;
    template <bool XZ>
    float const* Nearest(SelvaEngine::SVMath::Vector const& p, int steps);
    int Wrap(int i) const { return ((i % count) + count) % count; }

    float* points;                          // (kCapacity + 1) x 3
    SelvaEngine::SVMath::Vector* tangents;  // kCapacity + 1
    int count;
    float totalLength;
    float* length3D;
    float* lengthXZ;
    float* cumulative;  // room for 3000
    float result[6];
};
