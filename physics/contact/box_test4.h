#pragma once
// The box test of four particles at once, with the verdicts of InBox.

#include <cstdint>

#include "physics/contact/pair.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit k set when the particle at (xs[k], ys[k]) passes the box test against
// one at (x, y), one particle at a time: where there is no SSE2.
inline uint32_t BoxTest4Scalar(const float* xs, const float* ys, float x, float y, float bound) {
    uint32_t m = 0;
    for (int k = 0; k < 4; ++k) m |= uint32_t{InBox(x - xs[k], y - ys[k], bound)} << k;
    return m;
}

// The same in four lanes at once. The subtraction, the absolute value (the
// sign bit cleared) and the comparison are the float operations of InBox,
// so every verdict is its verdict; SSE2 is part of every x86-64 processor.
inline uint32_t BoxTest4(const float* xs, const float* ys, float x, float y, float bound) {
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 b = _mm_set1_ps(bound);
    const __m128 dx = _mm_andnot_ps(sign, _mm_sub_ps(_mm_set1_ps(x), _mm_loadu_ps(xs)));
    const __m128 dy = _mm_andnot_ps(sign, _mm_sub_ps(_mm_set1_ps(y), _mm_loadu_ps(ys)));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(dx, b), _mm_cmplt_ps(dy, b))));
#else
    return BoxTest4Scalar(xs, ys, x, y, bound);
#endif
}
