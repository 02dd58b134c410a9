// Versions 1 to 3 store integer positions (16-bit in version 1), texture
// coordinates in 1/4096, normals in 1/32768 and colours in 1/255, one array
// after the other. One pass over the vertices converts them all, four at a
// time where the CPU has the lanes; each lane does what the single-vertex code
// does, so the floats are the same to the bit.
#include "MeshQuantised.h"

#include <algorithm>
#include <cstring>

#include "Engine.h"
#include "Mesh.h"
#include "SVMath.h"
#include "VertexLanes.h"

namespace SelvaEngine {

namespace {

using SVMath::Vector;

template <typename T>
T Element(unsigned char const* bytes, std::size_t index) {
    T value;
    std::memcpy(&value, bytes + index * sizeof(T), sizeof value);
    return value;
}

// A byte over 255 as a float, for every byte.
struct ByteFractions {
    float value[256];
    ByteFractions() {
        for (int i = 0; i < 256; ++i) value[i] = i / 255.0f;
    }
};

// Where each stored array starts, and which the flags have.
struct Layout {
    unsigned char const* positions;
    unsigned char const* uvs;      // null without
    unsigned char const* normals;  // null without
    unsigned char const* colours;  // null without
    bool flipV;
};

template <typename P>
Layout LayoutOf(Mesh const& m, unsigned char const* b) {
    std::size_t const n = m.vertexCount;
    unsigned char const* at = b + n * 3 * sizeof(P);
    Layout l{b, nullptr, nullptr, nullptr, Engine::enableShader};
    if (m.flags & 0x02) {
        l.uvs = at;
        at += n * 4;
    }
    if (m.flags & 0x04) {
        l.normals = at;
        at += n * 6;
    }
    if (m.flags & 0x08) l.colours = at;
    return l;
}

// Converted integers are never NaN or -0, so min and max choose as fmin and fmax do.
struct Box {
    float lo[3] = {10000000.0f, 10000000.0f, 10000000.0f};
    float hi[3] = {-10000000.0f, -10000000.0f, -10000000.0f};
    void Take(int axis, float value) {
        lo[axis] = std::min(lo[axis], value);
        hi[axis] = std::max(hi[axis], value);
    }
};

void Colours(Mesh& m, Layout const& l, std::size_t v) {
    static ByteFractions const bytes;
    for (std::size_t k = 0; k < 4; ++k) m.colors[v * 4 + k] = bytes.value[l.colours[v * 4 + k]];
}

template <typename P>
void Vertex(Mesh& m, Layout const& l, std::size_t v, Box& box) {
    for (std::size_t j = 0; j < 3; ++j) {
        m.positions[v * 3 + j] = static_cast<float>(Element<P>(l.positions, v * 3 + j));
        box.Take(static_cast<int>(j), m.positions[v * 3 + j]);
    }
    if (l.uvs) {
        m.texCoords[v * 2] = Element<short>(l.uvs, v * 2) / 4096.0f;
        float const t = Element<short>(l.uvs, v * 2 + 1) / 4096.0f;
        m.texCoords[v * 2 + 1] = l.flipV ? 1.0f - t : t;
    }
    if (l.normals) {
        Vector const q(Element<short>(l.normals, v * 3) / 32768.0f, Element<short>(l.normals, v * 3 + 1) / 32768.0f,
                       Element<short>(l.normals, v * 3 + 2) / 32768.0f);
        Vector const unit = SVMath::VectorNormalize(q);  // a zero vector becomes (0, 1, 0)
        m.normals[v * 3] = std::max(-1.0f, std::min(1.0f, unit.x));
        m.normals[v * 3 + 1] = std::max(-1.0f, std::min(1.0f, unit.y));
        m.normals[v * 3 + 2] = std::max(-1.0f, std::min(1.0f, unit.z));
    }
    if (l.colours) Colours(m, l, v);
}

#if defined(__SSE2__)
// Twelve 16-bit values as three vectors of 32-bit ones.
void Widen12(unsigned char const* p, __m128i (&out)[3]) {
    __m128i const eight = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    __m128i const four = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(p + 16));
    out[0] = _mm_srai_epi32(_mm_unpacklo_epi16(eight, eight), 16);
    out[1] = _mm_srai_epi32(_mm_unpackhi_epi16(eight, eight), 16);
    out[2] = _mm_srai_epi32(_mm_unpacklo_epi16(four, four), 16);
}

void Positions4(unsigned char const* p, __m128i (&out)[3], short) { Widen12(p, out); }
void Positions4(unsigned char const* p, __m128i (&out)[3], int) {
    for (int k = 0; k < 3; ++k) out[k] = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + k * 16));
}

// Converts vertices [0, n) four at a time and returns where it stopped. The
// box's lanes run through x y z x | y z x y | z x y z.
template <typename P>
std::size_t Vertices4(Mesh& m, Layout const& l, std::size_t n, Box& box) {
    float* const positions = m.positions;
    float* const uvs = m.texCoords;
    float* const normals = m.normals;
    __m128 lo0 = _mm_set1_ps(box.lo[0]), lo1 = lo0, lo2 = lo0;
    __m128 hi0 = _mm_set1_ps(box.hi[0]), hi1 = hi0, hi2 = hi0;
    // Dividing by a power of two is the exact product with its inverse.
    __m128 const uvScale = _mm_set1_ps(1.0f / 4096.0f), normalScale = _mm_set1_ps(1.0f / 32768.0f);
    __m128 const one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
    // 1 - v in the odd lanes when the shader pipeline flips v.
    __m128 const odd = l.flipV ? _mm_castsi128_ps(_mm_set_epi32(-1, 0, -1, 0)) : _mm_setzero_ps();
    std::size_t v = 0;
    for (; v + 4 <= n; v += 4) {
        __m128i whole[3];
        Positions4(l.positions + v * 3 * sizeof(P), whole, P{});
        __m128 const f0 = _mm_cvtepi32_ps(whole[0]), f1 = _mm_cvtepi32_ps(whole[1]), f2 = _mm_cvtepi32_ps(whole[2]);
        _mm_storeu_ps(positions + v * 3, f0);
        _mm_storeu_ps(positions + v * 3 + 4, f1);
        _mm_storeu_ps(positions + v * 3 + 8, f2);
        lo0 = _mm_min_ps(lo0, f0);
        lo1 = _mm_min_ps(lo1, f1);
        lo2 = _mm_min_ps(lo2, f2);
        hi0 = _mm_max_ps(hi0, f0);
        hi1 = _mm_max_ps(hi1, f1);
        hi2 = _mm_max_ps(hi2, f2);
        if (l.uvs) {
            __m128i const shorts = _mm_loadu_si128(reinterpret_cast<__m128i const*>(l.uvs + v * 4));
            __m128 const low =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(shorts, shorts), 16)), uvScale);
            __m128 const high =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(shorts, shorts), 16)), uvScale);
            _mm_storeu_ps(uvs + v * 2, _mm_or_ps(_mm_and_ps(odd, _mm_sub_ps(one, low)), _mm_andnot_ps(odd, low)));
            _mm_storeu_ps(uvs + v * 2 + 4, _mm_or_ps(_mm_and_ps(odd, _mm_sub_ps(one, high)), _mm_andnot_ps(odd, high)));
        }
        if (l.normals) {
            __m128i q[3];
            Widen12(l.normals + v * 6, q);
            Lanes3 const unit = NormaliseLanes(SplitLanes(_mm_mul_ps(_mm_cvtepi32_ps(q[0]), normalScale),
                                                          _mm_mul_ps(_mm_cvtepi32_ps(q[1]), normalScale),
                                                          _mm_mul_ps(_mm_cvtepi32_ps(q[2]), normalScale)));
            StoreLanes(normals + v * 3, {_mm_max_ps(_mm_min_ps(unit.x, one), minusOne),
                                         _mm_max_ps(_mm_min_ps(unit.y, one), minusOne),
                                         _mm_max_ps(_mm_min_ps(unit.z, one), minusOne)});
        }
        if (l.colours) {
            for (std::size_t k = 0; k < 4; ++k) Colours(m, l, v + k);
        }
    }
    // Fold the lanes into the box.
    __m128 const lanesLo[3] = {lo0, lo1, lo2}, lanesHi[3] = {hi0, hi1, hi2};
    for (int k = 0; k < 3; ++k) {
        float low[4], high[4];
        _mm_storeu_ps(low, lanesLo[k]);
        _mm_storeu_ps(high, lanesHi[k]);
        for (int lane = 0; lane < 4; ++lane) {
            int const axis = (k * 4 + lane) % 3;
            box.lo[axis] = std::min(box.lo[axis], low[lane]);
            box.hi[axis] = std::max(box.hi[axis], high[lane]);
        }
    }
    return v;
}
#endif

template <typename P>
void DequantiseAs(Mesh& m, unsigned char const* b, bool spanBox) {
    std::size_t const n = m.vertexCount;
    Layout const l = LayoutOf<P>(m, b);
    Box box;
    std::size_t v = 0;
#if defined(__SSE2__)
    v = Vertices4<P>(m, l, n, box);
#endif
    for (; v < n; ++v) Vertex<P>(m, l, v, box);
    if (spanBox) {
        // Centre of the box, radius the box's full diagonal.
        m.bsphere.centre = Vector((box.lo[0] + box.hi[0]) / 2, (box.lo[1] + box.hi[1]) / 2, (box.lo[2] + box.hi[2]) / 2);
        m.bsphere.radius =
            SVMath::VectorLength(Vector(box.hi[0] - box.lo[0], box.hi[1] - box.lo[1], box.hi[2] - box.lo[2]));
    }
}

}  // namespace

std::size_t QuantisedSize(std::size_t vertices, unsigned char flags, bool shortPositions) {
    std::size_t const n = vertices;
    return n * (shortPositions ? 6 : 12) + ((flags & 0x02) ? n * 4 : 0) + ((flags & 0x04) ? n * 6 : 0) +
           ((flags & 0x08) ? n * 4 : 0);
}

void Dequantise(Mesh& m, unsigned char const* bytes, bool shortPositions, bool box) {
    if (shortPositions) {
        DequantiseAs<short>(m, bytes, box);
    } else {
        DequantiseAs<int>(m, bytes, box);
    }
}

}  // namespace SelvaEngine
