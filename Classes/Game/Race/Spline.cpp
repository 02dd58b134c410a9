/*
 * Holds a closed Hermite curve. addCP appends control points and keeps a copy of point 0 after the
 * last, so segment count-1 ends where segment 0 starts. doCalc must then run to fill the tangents
 * and arc lengths that every evaluation reads. Evaluate gives the position and unit tangent on one
 * segment, and calculateLength samples it to measure each segment in 3D and in x-z.
 * updateSplinePos2D3D walks a caller's (segment, t) cursor along those lengths toward a point, and
 * Nearest repeats that from the stored cursor, writing into the shared result buffer.
 */
#include "Spline.h"

#include <cassert>
#include <cmath>
#include <cstdio>

using SelvaEngine::SVMath::Vector;

namespace {

// The chord count per segment doubles from 1 up to this cap, so a segment is measured in at most
// 13 passes.
constexpr int kMaxSubdivisions = 4096;  // a degenerate segment never doubles for ever
// Below this derivative length the tangent counts as undefined and a fixed diagonal is used.
constexpr float kTinyTangent = 1e-7f;
// Nearest stops stepping once the projected distance lies within this of zero.
constexpr float kNearEnough = 1e-5f;

}  // namespace

// The () zero-fills points, lengths and cumulative; tangents get their values only from
// calculateM, once at least two points exist.
Spline::Spline()
    : segment(0),
      segmentT(0.0f),
      points(new float[(kCapacity + 1) * 3]()),
      tangents(new Vector[kCapacity + 1]),
      count(0),
      totalLength(0.0f),
      length3D(new float[kCapacity]()),
      lengthXZ(new float[kCapacity]()),
      cumulative(new float[3 * kCapacity]()),
      result{} {}

Spline::~Spline() {
    delete[] points;
    delete[] tangents;
    delete[] length3D;
    delete[] lengthXZ;
    delete[] cumulative;
}

bool Spline::addCP(float x, float y, float z) {
    if (count >= kMaxPoints) {
        std::printf("Spline: more than %d control points, point refused\n", kMaxPoints);
        return false;
    }
    float* p = points + count * 3;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    ++count;
    // The entry after the last point closes the loop.
    points[count * 3] = points[0];
    points[count * 3 + 1] = points[1];
    points[count * 3 + 2] = points[2];
    return true;
}

void Spline::doCalc() {
    // Tangents first: calculateLength evaluates the curve, and every evaluation reads them.
    calculateM();
    calculateLength();
}

void Spline::calculateM() {
    // With fewer than two points there is no segment, and the tangents keep whatever they held.
    if (count < 2) return;
    for (int i = 0; i < count; ++i) {
        // Central difference, wrapped so point 0 uses the last point and the last point uses point
        // 0: prev (0,0,0) and next (4,0,2) give (2,0,1).
        float const* next = points + Wrap(i + 1) * 3;
        float const* prev = points + Wrap(i - 1) * 3;
        tangents[i] = Vector((next[0] - prev[0]) * 0.5f, (next[1] - prev[1]) * 0.5f, (next[2] - prev[2]) * 0.5f);
    }
    // Segment count-1 takes tangents[count] as its end tangent, so it must equal point 0's.
    tangents[count] = tangents[0];
}

void Spline::calculateLength() {
    totalLength = 0.0f;
    if (count < 2) return;
    for (int i = 0; i < count; ++i) {
        float len3 = 0.0f;
        float lenXZ = 0.0f;
        double previous = 0.0;
        // Each pass measures the segment as a polyline of n chords. Since each pass splits every
        // chord of the last one, a pass is never shorter than the one before it.
        for (int n = 1; n <= kMaxSubdivisions; n *= 2) {
            float start[6];
            Evaluate(0.0f, i, start);
            float sum3 = 0.0f;
            float sumXZ = 0.0f;
            for (int k = 1; k <= n; ++k) {
                float at[6];
                Evaluate(static_cast<float>(k) / static_cast<float>(n), i, at);
                float const dx = at[0] - start[0];
                float const dy = at[1] - start[1];
                float const dz = at[2] - start[2];
                sum3 += std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
                // The x-z length uses the same chords without dy. It is never tested for
                // convergence and is taken from the pass that ends the 3D loop.
                sumXZ += std::sqrt(static_cast<double>(dx * dx + dz * dz));
                start[0] = at[0];
                start[1] = at[1];
                start[2] = at[2];
            }
            len3 = sum3;
            lenXZ = sumXZ;
            double const l = sum3;
            // A zero-length segment has nothing to converge to.
            if (l == 0.0) break;
            // Stops once a doubling changes the length by 0.1 % or less, e.g. 100.0 then 100.05.
            // Otherwise the pass with 4096 chords stands.
            if (n > 1 && (l - previous) / l <= 0.001) break;
            previous = l;
        }
        length3D[i] = len3;
        lengthXZ[i] = lenXZ;
        totalLength += len3;
    }
    // cumulative[j] is the share of the whole curve up to the end of segment j. Lengths 10, 30, 60
    // store 0.1 and 0.4; the final 1.0 is not stored.
    float running = 0.0f;
    for (int j = 0; j <= count - 2; ++j) {
        running += totalLength > 0.0f ? length3D[j] / totalLength : 0.0f;
        cumulative[j] = running;
    }
}

float Spline::getCPComp(int i, int k) const {
    // An index or component out of range gives 0 instead of reading the table.
    if (i < 0 || i >= count || k < 0 || k >= 3) return 0.0f;
    return points[i * 3 + k];
}

void Spline::getCP(int i, float* out) const {
    if (i < 0 || i >= count) return;
    out[0] = points[i * 3];
    out[1] = points[i * 3 + 1];
    out[2] = points[i * 3 + 2];
}

void Spline::getRight(int i, float* out) const {
    if (i < 0 || i >= count) return;
    float rx = tangents[i].z;
    float rz = tangents[i].x;
    float const len = std::sqrt(rx * rx + rz * rz);
    if (len > 0.0f) {
        rx /= len;
        rz /= len;
    }
    out[0] = rx;
    out[1] = 0.0f;
    out[2] = rz;
}

// Both lengths stay 0 until calculateLength has run.
float Spline::getSegmentLength(int i) const { return i >= 0 && i < count ? length3D[i] : 0.0f; }
float Spline::getSegmentLengthXZ(int i) const { return i >= 0 && i < count ? lengthXZ[i] : 0.0f; }
float Spline::getCumulative(int i) const { return i >= 0 && i < 3 * kCapacity ? cumulative[i] : 0.0f; }

Vector Spline::getNormalFromTan(Vector const& tangent) {
    using namespace SelvaEngine::SVMath;
    // (t × up) × t lies in the plane of the tangent and up, at right angles to the tangent: t =
    // (1,0,0) gives (0,1,0).
    return VectorNormalize(VectorCross(VectorCross(tangent, Vector(0.0f, 1.0f, 0.0f)), tangent));
}

// Cubic Hermite on segment i: the h terms weight positions and the d terms are their
// t-derivatives. out gets the point and the normalised derivative. i must be 0..count-1, and i+1
// may be count, the closing copy.
void Spline::Evaluate(float t, int i, float* out) const {
    float const t2 = t * t;
    float const t3 = t2 * t;
    float const h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    float const h10 = t3 - 2.0f * t2 + t;
    float const h01 = -2.0f * t3 + 3.0f * t2;
    float const h11 = t3 - t2;
    float const d00 = 6.0f * t2 - 6.0f * t;
    float const d10 = 3.0f * t2 - 4.0f * t + 1.0f;
    float const d01 = -6.0f * t2 + 6.0f * t;
    float const d11 = 3.0f * t2 - 2.0f * t;
    float const* p0 = points + i * 3;
    float const* p1 = points + (i + 1) * 3;
    Vector const& m0 = tangents[i];
    Vector const& m1 = tangents[i + 1];
    float d[3];
    for (int k = 0; k < 3; ++k) {
        out[k] = h00 * p0[k] + h10 * m0[k] + h01 * p1[k] + h11 * m1[k];
        d[k] = d00 * p0[k] + d10 * m0[k] + d01 * p1[k] + d11 * m1[k];
    }
    float const len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A vanishing derivative, such as two equal points with zero tangents, gets the unit x-z
    // diagonal instead of a division by almost zero.
    if (len < kTinyTangent) {
        out[3] = 0.70710677f;
        out[4] = 0.0f;
        out[5] = 0.70710677f;
    } else {
        out[3] = d[0] / len;
        out[4] = d[1] / len;
        out[5] = d[2] / len;
    }
}

float const* Spline::getPositionTangentOnSplineSegment(float t, int i) {
    // With no points the buffer is zeroed, because Wrap would divide by a zero count.
    if (count < 1) {
        for (float& r : result) r = 0.0f;
        return result;
    }
    // Wrap turns segment -1 into the last segment and segment count into 0.
    Evaluate(t, Wrap(i), result);
    return result;
}

template <bool XZ>
float Spline::updateSplinePos2D3D(float x, float y, float z, int& currentSegment, float& currentSegmentT) {
    if (count < 2) return 0.0f;
    // A cursor from outside is brought into range first, so a stale or
    // corrupt one cannot index past the tables.
    currentSegment = Wrap(currentSegment);
    if (!(currentSegmentT >= 0.0f && currentSegmentT < 1.0f)) currentSegmentT = 0.0f;
    assert(currentSegmentT >= 0.0f && currentSegmentT < 1.0f);

    float at[6];
    Evaluate(currentSegmentT, currentSegment, at);
    if (XZ) {
        at[1] = 0.0f;
        at[4] = 0.0f;
    }
    // Signed distance of the target along the tangent at the cursor: positive ahead, negative
    // behind. In x-z mode both y terms are 0. A non-finite value leaves the cursor where it is.
    float const distance = at[3] * (x - at[0]) + at[4] * ((XZ ? 0.0f : y) - at[1]) + at[5] * (z - at[2]);
    float proj = std::isfinite(distance) ? distance : 0.0f;
    float const* lengths = XZ ? lengthXZ : length3D;

    int s = currentSegment;
    float t = currentSegmentT;
    // A target many laps away (or a curve of zero length) must not loop for ever.
    int guard = 16 * count + 16;
    while (guard-- > 0) {
        float const len = lengths[s];
        if (!(len > 0.0f)) {
            // Zero-length segments are stepped over in the walking direction.
            if (proj >= 0.0f) {
                s = Wrap(s + 1);
                t = 0.0f;
            } else {
                s = Wrap(s - 1);
                t = 1.0f;
            }
            continue;
        }
        // The distance is spent segment by segment. With len 10, t 0.5 and proj 8, next is 1.3: 5
        // is used up, and the cursor moves to the next segment at t 0 with 3 left. It then stops
        // at 3 divided by that segment's length.
        float const next = t + proj / len;
        if (next >= 1.0f) {
            proj -= (1.0f - t) * len;
            // Stops rounding from turning a forward walk into a backward one.
            if (proj < 0.0f) proj = 0.0f;
            t = 0.0f;
            s = Wrap(s + 1);
            assert(t >= 0.0f && t < 1.0f);
        } else if (next < 0.0f) {
            // Going back, proj is negative and grows by the part of the segment behind the cursor.
            // The cursor resumes at the end (t 1) of the previous segment.
            proj += t * len;
            s = Wrap(s - 1);
            t = 1.0f;
        } else {
            t = next;
            break;
        }
    }
    // t can still be 1 if the guard ran out after a backward step, and the cursor has to stay in
    // [0, 1).
    if (!(t >= 0.0f && t < 1.0f)) t = 0.0f;
    currentSegment = s;
    currentSegmentT = t;
    assert(currentSegmentT >= 0.0f && currentSegmentT < 1.0f);
    assert(currentSegmentT == currentSegmentT);
    // Returns the distance measured from the starting cursor, not what was left after the walk.
    return distance;
}

// Both variants are instantiated here because the template body lives only in this file.
template float Spline::updateSplinePos2D3D<true>(float, float, float, int&, float&);
template float Spline::updateSplinePos2D3D<false>(float, float, float, int&, float&);

template <bool XZ>
float const* Spline::Nearest(Vector const& p, int steps) {
    // Works on a copy, so segment and segmentT keep their values.
    int s = segment;
    float t = segmentT;
    for (int i = 0; i < steps; ++i) {
        float const d = updateSplinePos2D3D<XZ>(p.x, p.y, p.z, s, t);
        // A projected distance within ±1e-5 means the cursor sits at the target's foot on the
        // curve.
        if (d > -kNearEnough && d < kNearEnough) break;
    }
    return getPositionTangentOnSplineSegment(t, s);
}

// The 3D search gets four steps and the x-z search five.
float const* Spline::getNearestSplinePos(Vector const& p) { return Nearest<false>(p, 4); }
float const* Spline::getNearestSplinePos2D(Vector const& p) { return Nearest<true>(p, 5); }
