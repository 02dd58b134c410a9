// Tangent frames. A vertex takes its tangent from the last triangle naming it
// whose texture mapping gives one. The triangles that own a vertex are found
// first, with integer work only; their tangents are then computed four at a
// time where the CPU has the lanes, and each vertex's tangent and binormal are
// written in one more pass. The lanes do the same sums, products, roots and
// quotients as the single-triangle code, so every value is the same to the bit.
#include "MeshFrames.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "Mesh.h"
#include "SVMath.h"
#include "VertexLanes.h"

namespace SelvaEngine {

namespace {

using SVMath::Vector;

// Any tangent orthogonal to the normal, for vertices no usable triangle names.
Vector DefaultTangent(Vector const& n) {
    Vector const axis = std::fabs(n.x) < 0.9f ? Vector(1, 0, 0) : Vector(0, 0, 1);
    return SVMath::VectorNormalize(axis - SVMath::VectorDot(axis, n) * n);
}

bool Finite(Vector const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Store3(float* array, unsigned int vertex, Vector const& t) {
    array[vertex * 3] = t.x;
    array[vertex * 3 + 1] = t.y;
    array[vertex * 3 + 2] = t.z;
}

Vector Load3(float const* array, unsigned int vertex) {
    return Vector(array[vertex * 3], array[vertex * 3 + 1], array[vertex * 3 + 2]);
}

// The unit tangent of triangle (a, b, c); false when its texture mapping is
// degenerate or its tangent is zero or not finite.
bool TriangleTangent(Mesh const& m, unsigned int a, unsigned int b, unsigned int c, Vector& tangent) {
    float const* uv = m.texCoords;
    Vector const pa = Load3(m.positions, a);
    Vector const e1 = Load3(m.positions, b) - pa;
    Vector const e2 = Load3(m.positions, c) - pa;
    float const du1 = uv[b * 2] - uv[a * 2], dv1 = uv[b * 2 + 1] - uv[a * 2 + 1];
    float const du2 = uv[c * 2] - uv[a * 2], dv2 = uv[c * 2 + 1] - uv[a * 2 + 1];
    float const det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f) return false;
    float const r = 1.0f / det;
    Vector const t = r * (dv2 * e1 - dv1 * e2);
    float const len = SVMath::VectorLength(t);
    if (!Finite(t) || len == 0.0f || !std::isfinite(len)) return false;
    tangent = Vector(t.x / len, t.y / len, t.z / len);  // t normalised
    return true;
}

// A vertex's state in `framed`: 0 without a tangent, kFramed with tangent and
// binormal, kFramedLate with a tangent from FrameBackwards but no binormal yet.
constexpr unsigned char kFramed = 1;
constexpr unsigned char kFramedLate = 2;

// The rule walked from the last triangle back, for the vertices not yet
// framed: each gets its tangent from the first usable triangle met.
void FrameBackwards(Mesh& m, unsigned char* framed, unsigned int left) {
    for (unsigned int i = m.indexCount / 3 * 3; left > 0 && i >= 3; i -= 3) {
        unsigned int const a = m.indices[i - 3], b = m.indices[i - 2], c = m.indices[i - 1];
        if (framed[a] && framed[b] && framed[c]) continue;
        Vector tangent;
        if (!TriangleTangent(m, a, b, c, tangent)) continue;
        for (unsigned int v : {a, b, c}) {
            if (framed[v]) continue;
            Store3(m.tangents, v, tangent);
            framed[v] = kFramedLate;
            --left;
        }
    }
}

// normalise(cross(normal, tangent)) of one vertex.
void Binormal(Mesh& m, unsigned int v) {
    Vector const cross = SVMath::VectorCross(Load3(m.normals, v), Load3(m.tangents, v));
    Store3(m.binormals, v, SVMath::VectorNormalize(cross));
}

// Triangle t's frame row: its unit tangent, then 1 when usable, else 0.
void StoreRow(float* rows, unsigned int t, bool usable, Vector const& tangent) {
    float* row = rows + t * 4;
    row[0] = tangent.x;
    row[1] = tangent.y;
    row[2] = tangent.z;
    row[3] = usable ? 1.0f : 0.0f;
}

#if defined(__SSE2__)
// Triangles are taken in runs: first their edges and texture steps are
// gathered into one array per value, then the arithmetic runs over the arrays
// with nothing else in its way.
constexpr unsigned int kRun = 256;
struct TriangleRun {
    alignas(16) float e1x[kRun], e1y[kRun], e1z[kRun], e2x[kRun], e2y[kRun], e2z[kRun];
    alignas(16) float du1[kRun], dv1[kRun], du2[kRun], dv2[kRun];
};

void Gather(Mesh const& m, unsigned short const* list, unsigned int count, TriangleRun& run) {
    for (unsigned int j = 0; j < count; ++j) {
        unsigned short const* t = m.indices + std::size_t{list[j]} * 3;
        float const* pa = m.positions + std::size_t{t[0]} * 3;
        float const* pb = m.positions + std::size_t{t[1]} * 3;
        float const* pc = m.positions + std::size_t{t[2]} * 3;
        float const* ua = m.texCoords + std::size_t{t[0]} * 2;
        float const* ub = m.texCoords + std::size_t{t[1]} * 2;
        float const* uc = m.texCoords + std::size_t{t[2]} * 2;
        run.e1x[j] = pb[0] - pa[0];
        run.e1y[j] = pb[1] - pa[1];
        run.e1z[j] = pb[2] - pa[2];
        run.e2x[j] = pc[0] - pa[0];
        run.e2y[j] = pc[1] - pa[1];
        run.e2z[j] = pc[2] - pa[2];
        run.du1[j] = ub[0] - ua[0];
        run.dv1[j] = ub[1] - ua[1];
        run.du2[j] = uc[0] - ua[0];
        run.dv2[j] = uc[1] - ua[1];
    }
    // The lanes past the end map degenerately; their rows are never stored.
    for (unsigned int j = count; j % 4 != 0; ++j) {
        run.e1x[j] = run.e1y[j] = run.e1z[j] = run.e2x[j] = run.e2y[j] = run.e2z[j] = 0.0f;
        run.du1[j] = run.dv1[j] = run.du2[j] = run.dv2[j] = 0.0f;
    }
}

// Lanes whose value is finite: x - x is 0 only there.
__m128 FiniteMask(__m128 x) { return _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps()); }

// TriangleTangent of the run's triangles j to j + 3, each lane on its own.
void Rows4(TriangleRun const& run, unsigned int j, unsigned short const* list, unsigned int count, float* rows) {
    __m128 const du1 = _mm_load_ps(run.du1 + j), dv1 = _mm_load_ps(run.dv1 + j);
    __m128 const du2 = _mm_load_ps(run.du2 + j), dv2 = _mm_load_ps(run.dv2 + j);
    __m128 const det = _mm_sub_ps(_mm_mul_ps(du1, dv2), _mm_mul_ps(du2, dv1));
    __m128 const r = _mm_div_ps(_mm_set1_ps(1.0f), det);
    // r * (dv2 * e1 - dv1 * e2), per axis.
    auto axis = [&](float const* e1, float const* e2) {
        return _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_load_ps(e1 + j), dv2), _mm_mul_ps(_mm_load_ps(e2 + j), dv1)), r);
    };
    __m128 const tx = axis(run.e1x, run.e2x), ty = axis(run.e1y, run.e2y), tz = axis(run.e1z, run.e2z);
    __m128 const len =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty)), _mm_mul_ps(tz, tz)));
    __m128 const zero = _mm_setzero_ps();
    __m128 usable = _mm_cmpneq_ps(det, zero);
    usable = _mm_and_ps(usable, _mm_and_ps(FiniteMask(tx), _mm_and_ps(FiniteMask(ty), FiniteMask(tz))));
    usable = _mm_and_ps(usable, _mm_and_ps(_mm_cmpneq_ps(len, zero), FiniteMask(len)));
    __m128 x = _mm_div_ps(tx, len), y = _mm_div_ps(ty, len), z = _mm_div_ps(tz, len);
    __m128 w = _mm_and_ps(usable, _mm_set1_ps(1.0f));
    _MM_TRANSPOSE4_PS(x, y, z, w);
    __m128 const row[4] = {x, y, z, w};
    for (unsigned int k = 0; k < 4 && j + k < count; ++k) _mm_storeu_ps(rows + list[j + k] * 4u, row[k]);
}

// normalise(cross(n, t)) in each lane, as Binormal does it.
Lanes3 Binormals4(Lanes3 const& n, Lanes3 const& t) {
    return NormaliseLanes({_mm_sub_ps(_mm_mul_ps(n.y, t.z), _mm_mul_ps(n.z, t.y)),
                           _mm_sub_ps(_mm_mul_ps(n.z, t.x), _mm_mul_ps(n.x, t.z)),
                           _mm_sub_ps(_mm_mul_ps(n.x, t.y), _mm_mul_ps(n.y, t.x))});
}
#endif

// normalise(cross(normal, tangent)) of every vertex.
void Binormals(Mesh& m) {
    unsigned int v = 0;
#if defined(__SSE2__)
    for (; v + 4 <= m.vertexCount; v += 4) {
        StoreLanes(m.binormals + v * 3, Binormals4(LoadLanes(m.normals + v * 3), LoadLanes(m.tangents + v * 3)));
    }
#endif
    for (; v < m.vertexCount; ++v) Binormal(m, v);
}

// The frame rows of the listed triangles.
void TriangleRows(Mesh const& m, unsigned short const* list, unsigned int count, float* rows) {
#if defined(__SSE2__)
    TriangleRun run;
    for (unsigned int i = 0; i < count; i += kRun) {
        unsigned int const part = count - i < kRun ? count - i : kRun;
        Gather(m, list + i, part, run);
        for (unsigned int j = 0; j < part; j += 4) Rows4(run, j, list + i, part, rows);
    }
#else
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int const t = list[i];
        Vector tangent;
        bool const usable = TriangleTangent(m, m.indices[t * 3], m.indices[t * 3 + 1], m.indices[t * 3 + 2], tangent);
        StoreRow(rows, t, usable, tangent);
    }
#endif
}

// Each vertex's tangent from its owning triangle's row, and its binormal.
// Vertices whose row is not usable are listed in `framed` (0) and left.
unsigned int FramesFromRows(Mesh& m, unsigned short const* owner, float const* rows, unsigned char* framed) {
    unsigned int const n = m.vertexCount;
    unsigned int left = 0;
    unsigned int v = 0;
#if defined(__SSE2__)
    for (; v + 4 <= n; v += 4) {
        __m128 x = _mm_loadu_ps(rows + owner[v] * 4u), y = _mm_loadu_ps(rows + owner[v + 1] * 4u);
        __m128 z = _mm_loadu_ps(rows + owner[v + 2] * 4u), w = _mm_loadu_ps(rows + owner[v + 3] * 4u);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        int const unusable = _mm_movemask_ps(_mm_cmpeq_ps(w, _mm_setzero_ps()));
        if (unusable) {
            for (unsigned int k = 0; k < 4; ++k) {
                if (unusable & (1 << k)) {
                    framed[v + k] = 0;
                    ++left;
                }
            }
        }
        Lanes3 const t{x, y, z};
        StoreLanes(m.tangents + v * 3, t);
        StoreLanes(m.binormals + v * 3, Binormals4(LoadLanes(m.normals + v * 3), t));
    }
#endif
    for (; v < n; ++v) {
        float const* row = rows + owner[v] * 4u;
        m.tangents[v * 3] = row[0];
        m.tangents[v * 3 + 1] = row[1];
        m.tangents[v * 3 + 2] = row[2];
        if (row[3] == 0.0f) {
            framed[v] = 0;
            ++left;
        } else {
            Binormal(m, v);
        }
    }
    return left;
}

// Tangents and binormals from the triangles. Returns how many vertices no
// usable triangle owns; those are 0 in `framed`, and their binormals wait.
unsigned int FramesFromTriangles(Mesh& m, FrameScratch& s, unsigned char* framed) {
    unsigned int const n = m.vertexCount;
    unsigned int const triangles = m.indexCount / 3;
    unsigned short const* indices = m.indices;
    // A vertex no triangle names points at a row past the triangles', never usable.
    unsigned short const none = static_cast<unsigned short>(triangles);
    s.owner.assign(n, none);
    unsigned short* owner = s.owner.data();
    for (unsigned int t = 0; t < triangles; ++t) {
        owner[indices[t * 3]] = owner[indices[t * 3 + 1]] = owner[indices[t * 3 + 2]] =
            static_cast<unsigned short>(t);
    }
    // The owning triangles, each once; their order does not matter.
    s.marks.assign(triangles + 1u, 0);
    s.marks[none] = 1;
    s.triangles.resize(n);
    unsigned int count = 0;
    for (unsigned int v = 0; v < n; ++v) {
        unsigned short const t = owner[v];
        if (s.marks[t]) continue;
        s.marks[t] = 1;
        s.triangles[count++] = t;
    }
    s.frames.resize((triangles + 1u) * 4u);
    StoreRow(s.frames.data(), none, false, Vector(0, 0, 0));
    TriangleRows(m, s.triangles.data(), count, s.frames.data());
    return FramesFromRows(m, owner, s.frames.data(), framed);
}

}  // namespace

void ComputeTangentFrames(Mesh& m, FrameScratch& scratch) {
    unsigned int const n = m.vertexCount;
    if (!m.texCoords || !m.indices) {
        for (unsigned int v = 0; v < n; ++v) Store3(m.tangents, v, DefaultTangent(Load3(m.normals, v)));
        Binormals(m);
        return;
    }
    scratch.framed.assign(n, kFramed);
    unsigned char* framed = scratch.framed.data();
    unsigned int const left = FramesFromTriangles(m, scratch, framed);
    if (left == 0) return;
    // A vertex whose last triangle gives no tangent takes an earlier one's,
    // or any tangent across its normal when none has one.
    FrameBackwards(m, framed, left);
    for (unsigned int v = 0; v < n; ++v) {
        if (framed[v] == kFramed) continue;
        if (!framed[v]) Store3(m.tangents, v, DefaultTangent(Load3(m.normals, v)));
        Binormal(m, v);
    }
}

}  // namespace SelvaEngine
