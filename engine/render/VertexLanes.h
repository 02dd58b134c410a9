#pragma once
// Four vertices of a three-float array in SSE lanes, one lane per vertex, and
// the normalisation the vector code does, lane by lane to the same bit: IEEE
// division and square root round exactly, and the float root of a float
// equals the float of its double root.
#if defined(__SSE2__)
#include <emmintrin.h>

namespace SelvaEngine {

struct Lanes3 {
    __m128 x, y, z;
};

// Three vectors holding four vertices one after another, into lanes.
inline Lanes3 SplitLanes(__m128 a, __m128 b, __m128 c) {
    __m128 const x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    __m128 const y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                                    _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    __m128 const z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                                    _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
    return {x, y, z};
}

inline Lanes3 LoadLanes(float const* p) { return SplitLanes(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8)); }

// The lanes back as four vertices one after another.
inline void StoreLanes(float* p, Lanes3 const& v) {
    __m128 const low = _mm_unpacklo_ps(v.x, v.y), high = _mm_unpackhi_ps(v.x, v.y);
    _mm_storeu_ps(p, _mm_shuffle_ps(low, _mm_shuffle_ps(v.z, v.x, _MM_SHUFFLE(1, 1, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(p + 4,
                  _mm_shuffle_ps(_mm_shuffle_ps(v.y, v.z, _MM_SHUFFLE(1, 1, 1, 1)), high, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(p + 8, _mm_shuffle_ps(_mm_shuffle_ps(v.z, high, _MM_SHUFFLE(2, 2, 2, 2)),
                                        _mm_shuffle_ps(high, v.z, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0)));
}

// SVMath::VectorNormalize in each lane: a zero vector becomes (0, 1, 0).
inline Lanes3 NormaliseLanes(Lanes3 const& v) {
    __m128 const len =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z)));
    __m128 const zero = _mm_cmpeq_ps(len, _mm_setzero_ps());
    return {_mm_andnot_ps(zero, _mm_div_ps(v.x, len)),
            _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, _mm_div_ps(v.y, len))),
            _mm_andnot_ps(zero, _mm_div_ps(v.z, len))};
}

}  // namespace SelvaEngine
#endif
