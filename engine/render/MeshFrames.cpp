// Tangent frames: a tangent per vertex from the triangles, then the binormals
// in a second pass, four vertices at a time where the CPU has the lanes.
#include "MeshFrames.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <initializer_list>

#include "Mesh.h"
#include "SVMath.h"

namespace SelvaEngine {

namespace {

using SVMath::Vector;

// Any tangent orthogonal to the normal, for vertices no usable triangle names.
Vector DefaultTangent(Vector const& n) {
    Vector const axis = std::fabs(n.x) < 0.9f ? Vector(1, 0, 0) : Vector(0, 0, 1);
    return SVMath::VectorNormalize(axis - SVMath::VectorDot(axis, n) * n);
}

bool Finite(Vector const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void StoreTangent(float* tangents, unsigned int vertex, Vector const& t) {
    tangents[vertex * 3] = t.x;
    tangents[vertex * 3 + 1] = t.y;
    tangents[vertex * 3 + 2] = t.z;
}

// normalise(cross(normal, tangent)) of the vertices [from, to).
void Binormals(Mesh& m, unsigned int from, unsigned int to) {
    for (unsigned int v = from; v < to; ++v) {
        float const* n = m.normals + v * 3;
        float const* t = m.tangents + v * 3;
        Vector const cross = SVMath::VectorCross(Vector(n[0], n[1], n[2]), Vector(t[0], t[1], t[2]));
        Vector const b = SVMath::VectorNormalize(cross);
        m.binormals[v * 3] = b.x;
        m.binormals[v * 3 + 1] = b.y;
        m.binormals[v * 3 + 2] = b.z;
    }
}

#if defined(__SSE2__)
// The same sums, products, root and quotients in each of four lanes, so every
// value is the one the single-vertex code gives: IEEE division and square root
// round exactly, and the float root equals the float of the double root.
void Binormals4(Mesh& m, unsigned int v) {
    float const* n = m.normals + v * 3;
    float const* t = m.tangents + v * 3;
    __m128 const nx = _mm_setr_ps(n[0], n[3], n[6], n[9]);
    __m128 const ny = _mm_setr_ps(n[1], n[4], n[7], n[10]);
    __m128 const nz = _mm_setr_ps(n[2], n[5], n[8], n[11]);
    __m128 const tx = _mm_setr_ps(t[0], t[3], t[6], t[9]);
    __m128 const ty = _mm_setr_ps(t[1], t[4], t[7], t[10]);
    __m128 const tz = _mm_setr_ps(t[2], t[5], t[8], t[11]);
    __m128 const cx = _mm_sub_ps(_mm_mul_ps(ny, tz), _mm_mul_ps(nz, ty));
    __m128 const cy = _mm_sub_ps(_mm_mul_ps(nz, tx), _mm_mul_ps(nx, tz));
    __m128 const cz = _mm_sub_ps(_mm_mul_ps(nx, ty), _mm_mul_ps(ny, tx));
    __m128 const len =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy)), _mm_mul_ps(cz, cz)));
    // A zero cross product normalises to (0, 1, 0).
    __m128 const zero = _mm_cmpeq_ps(len, _mm_setzero_ps());
    float x[4], y[4], z[4];
    _mm_storeu_ps(x, _mm_andnot_ps(zero, _mm_div_ps(cx, len)));
    _mm_storeu_ps(y, _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, _mm_div_ps(cy, len))));
    _mm_storeu_ps(z, _mm_andnot_ps(zero, _mm_div_ps(cz, len)));
    float* b = m.binormals + v * 3;
    for (int k = 0; k < 4; ++k) {
        b[k * 3] = x[k];
        b[k * 3 + 1] = y[k];
        b[k * 3 + 2] = z[k];
    }
}
#endif

}  // namespace

// Tangents per triangle in index order; a later triangle overwrites a shared
// vertex. Triangles without a usable texture mapping leave the default
// tangent. Walked from the last triangle, so each vertex gets its tangent
// once, from the triangle that would write it last.
void ComputeTangentFrames(Mesh& m, unsigned char* framed) {
    unsigned int const n = m.vertexCount;
    unsigned int left = n;
    if (m.texCoords && m.indices) {
        float const* p = m.positions;
        float const* uv = m.texCoords;
        for (unsigned int i = m.indexCount / 3 * 3; left > 0 && i >= 3; i -= 3) {
            unsigned int const a = m.indices[i - 3], b = m.indices[i - 2], c = m.indices[i - 1];
            if (framed[a] && framed[b] && framed[c]) continue;
            Vector const pa(p[a * 3], p[a * 3 + 1], p[a * 3 + 2]);
            Vector const e1 = Vector(p[b * 3], p[b * 3 + 1], p[b * 3 + 2]) - pa;
            Vector const e2 = Vector(p[c * 3], p[c * 3 + 1], p[c * 3 + 2]) - pa;
            float const du1 = uv[b * 2] - uv[a * 2], dv1 = uv[b * 2 + 1] - uv[a * 2 + 1];
            float const du2 = uv[c * 2] - uv[a * 2], dv2 = uv[c * 2 + 1] - uv[a * 2 + 1];
            float const det = du1 * dv2 - du2 * dv1;
            if (det == 0.0f) continue;
            float const r = 1.0f / det;
            Vector const t = r * (dv2 * e1 - dv1 * e2);
            float const len = SVMath::VectorLength(t);
            if (!Finite(t) || len == 0.0f || !std::isfinite(len)) continue;
            Vector const tangent(t.x / len, t.y / len, t.z / len);  // t normalised
            for (unsigned int v : {a, b, c}) {
                if (framed[v]) continue;
                StoreTangent(m.tangents, v, tangent);
                framed[v] = 1;
                --left;
            }
        }
    }
    for (unsigned int v = 0; left > 0 && v < n; ++v) {
        if (framed[v]) continue;
        Vector const normal(m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]);
        StoreTangent(m.tangents, v, DefaultTangent(normal));
    }
    unsigned int v = 0;
#if defined(__SSE2__)
    for (; v + 4 <= n; v += 4) Binormals4(m, v);
#endif
    Binormals(m, v, n);
}

}  // namespace SelvaEngine
