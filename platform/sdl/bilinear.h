#pragma once
// Filtered pixels of a turned picture, by SDL's software renderer's own
// integer rule: the four R G B A pixels around a sample point, mixed by the
// point's 16-bit fractions, rounding towards minus infinity at each step.
// The results are ARGB8888 words.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where R, G, B and A go in an ARGB8888 word.
inline constexpr uint32_t kArgbShift[4] = {16, 8, 0, 24};

// One pixel, one channel at a time: the four pixels at `p` and `p + 4` on one
// row and `stride` bytes further on the next, ex across and ey down.
inline uint32_t BilinearScalar(const uint8_t* p, size_t stride, int32_t ex, int32_t ey) {
    const uint8_t* c00 = p;
    const uint8_t* c01 = p + 4;
    const uint8_t* c10 = p + stride;
    const uint8_t* c11 = c10 + 4;
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c) {
        const int32_t t1 = ((((c01[c] - c00[c]) * ex) >> 16) + c00[c]) & 0xff;
        const int32_t t2 = ((((c11[c] - c10[c]) * ex) >> 16) + c10[c]) & 0xff;
        const uint32_t v = static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1);
        word |= v << kArgbShift[c];
    }
    return word;
}

// A run of `n` pixels along a row of the turned picture: the first samples
// the picture at (sdx, sdy) in 16.16, each next one `stepX`, `stepY` further.
// Every sample point's four pixels must lie inside the picture.
inline void BilinearRunScalar(const uint8_t* pixels, size_t stride, int32_t sdx, int32_t sdy, int32_t stepX,
                              int32_t stepY, int32_t n, uint32_t* out) {
    for (int32_t i = 0; i < n; ++i, sdx += stepX, sdy += stepY) {
        const uint8_t* p = pixels + static_cast<size_t>(sdy >> 16) * stride + static_cast<size_t>(sdx >> 16) * 4;
        out[i] = BilinearScalar(p, stride, sdx & 0xffff, sdy & 0xffff);
    }
}

#if defined(__SSE2__)
// floor(d * f / 65536) in each 16-bit lane, for |d| <= 255 and f from 0 to
// 65535 held as the lanes' bits: the signed high half takes f as f - 65536
// when f >= 32768, which takes d off the result; f's sign bit puts it back.
inline __m128i ScaledDown(__m128i d, __m128i f) {
    return _mm_add_epi16(_mm_mulhi_epi16(d, f), _mm_and_si128(d, _mm_srai_epi16(f, 15)));
}
#endif

// The same, all four channels at once: both rows in one register, then down.
// The fractions step along in 16-bit lanes, where they wrap as their 16.16
// points' low halves do.
inline void BilinearRun(const uint8_t* pixels, size_t stride, int32_t sdx, int32_t sdy, int32_t stepX,
                        int32_t stepY, int32_t n, uint32_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto lanes = [](int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(v))); };
    __m128i ex = lanes(sdx), ey = lanes(sdy);
    const __m128i stepEx = lanes(stepX), stepEy = lanes(stepY);
    for (int32_t i = 0; i < n; ++i, sdx += stepX, sdy += stepY) {
        const uint8_t* p = pixels + static_cast<size_t>(sdy >> 16) * stride + static_cast<size_t>(sdx >> 16) * 4;
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
        const __m128i left = _mm_unpacklo_epi64(top, bottom);   // c00 | c10
        const __m128i right = _mm_unpackhi_epi64(top, bottom);  // c01 | c11
        const __m128i across = _mm_add_epi16(ScaledDown(_mm_sub_epi16(right, left), ex), left);  // t1 | t2
        const __m128i lower = _mm_unpackhi_epi64(across, across);
        __m128i mixed = _mm_add_epi16(ScaledDown(_mm_sub_epi16(lower, across), ey), across);
        // R G B A lanes to B G R A, the bytes of an ARGB8888 word in memory.
        mixed = _mm_shufflelo_epi16(mixed, _MM_SHUFFLE(3, 0, 1, 2));
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
        ex = _mm_add_epi16(ex, stepEx);
        ey = _mm_add_epi16(ey, stepEy);
    }
#else
    BilinearRunScalar(pixels, stride, sdx, sdy, stepX, stepY, n, out);
#endif
}
