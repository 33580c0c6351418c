#pragma once
// Four lanes of 32 bits and two of 64 at once, in the vector unit the
// processor has: SSE2 on x86-64, NEON on ARM64, SIMD128 on WebAssembly
// (built with -msimd128), plain arrays elsewhere. Only what the contact
// step's decision of four partners at once needs. Each operation is the
// IEEE operation of its scalar counterpart in every lane, rounded the same
// way and never fused, so that every verdict is the scalar code's on every
// processor.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#else
#include <cmath>
#endif

namespace lanes {

#if defined(__SSE2__)

inline constexpr const char* kUnit = "SSE2";

struct F4 {
    __m128 v;  // four floats
};
struct I4 {
    __m128i v;  // four int32
};
struct D2 {
    __m128d v;  // two doubles
};
struct M4 {
    __m128 v;  // four lanes, each all ones or all zeros
};

inline F4 Load(const float* p) { return {_mm_load_ps(p)}; }
inline I4 Load(const int32_t* p) { return {_mm_load_si128(reinterpret_cast<const __m128i*>(p))}; }
inline F4 Splat(float x) { return {_mm_set1_ps(x)}; }
inline I4 Splat(int32_t x) { return {_mm_set1_epi32(x)}; }
inline D2 Splat(double x) { return {_mm_set1_pd(x)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
// Clears the sign bit, as fabs does.
inline F4 Abs(F4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator==(I4 a, I4 b) { return {_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))}; }
// Lanes 0, 1 and lanes 2, 3 widened to doubles, exactly.
inline D2 Low(F4 a) { return {_mm_cvtps_pd(a.v)}; }
inline D2 High(F4 a) { return {_mm_cvtps_pd(_mm_movehl_ps(a.v, a.v))}; }
inline D2 operator+(D2 a, D2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline D2 operator*(D2 a, D2 b) { return {_mm_mul_pd(a.v, b.v)}; }
// Four verdicts from two pairs of doubles: lanes 0, 1 from the low pairs,
// 2, 3 from the high ones.
inline M4 Less(D2 lowA, D2 highA, D2 lowB, D2 highB) {
    const __m128 low = _mm_castpd_ps(_mm_cmplt_pd(lowA.v, lowB.v));
    const __m128 high = _mm_castpd_ps(_mm_cmplt_pd(highA.v, highB.v));
    return {_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))};
}
inline M4 operator&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
// a and not b.
inline M4 AndNot(M4 a, M4 b) { return {_mm_andnot_ps(b.v, a.v)}; }
// Bit k set when lane k is.
inline uint32_t Bits(M4 m) { return static_cast<uint32_t>(_mm_movemask_ps(m.v)); }

#elif defined(__aarch64__) && defined(__ARM_NEON)

inline constexpr const char* kUnit = "NEON";

struct F4 {
    float32x4_t v;
};
struct I4 {
    int32x4_t v;
};
struct D2 {
    float64x2_t v;
};
struct M4 {
    uint32x4_t v;
};

inline F4 Load(const float* p) { return {vld1q_f32(p)}; }
inline I4 Load(const int32_t* p) { return {vld1q_s32(p)}; }
inline F4 Splat(float x) { return {vdupq_n_f32(x)}; }
inline I4 Splat(int32_t x) { return {vdupq_n_s32(x)}; }
inline D2 Splat(double x) { return {vdupq_n_f64(x)}; }
inline F4 operator-(F4 a, F4 b) { return {vsubq_f32(a.v, b.v)}; }
inline F4 operator+(F4 a, F4 b) { return {vaddq_f32(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {vmulq_f32(a.v, b.v)}; }
inline F4 Abs(F4 a) { return {vabsq_f32(a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {vcltq_f32(a.v, b.v)}; }
inline M4 operator==(I4 a, I4 b) { return {vceqq_s32(a.v, b.v)}; }
inline D2 Low(F4 a) { return {vcvt_f64_f32(vget_low_f32(a.v))}; }
inline D2 High(F4 a) { return {vcvt_high_f64_f32(a.v)}; }
inline D2 operator+(D2 a, D2 b) { return {vaddq_f64(a.v, b.v)}; }
inline D2 operator*(D2 a, D2 b) { return {vmulq_f64(a.v, b.v)}; }
inline M4 Less(D2 lowA, D2 highA, D2 lowB, D2 highB) {
    return {vcombine_u32(vmovn_u64(vcltq_f64(lowA.v, lowB.v)), vmovn_u64(vcltq_f64(highA.v, highB.v)))};
}
inline M4 operator&(M4 a, M4 b) { return {vandq_u32(a.v, b.v)}; }
inline M4 AndNot(M4 a, M4 b) { return {vbicq_u32(a.v, b.v)}; }
inline uint32_t Bits(M4 m) {
    const uint32x4_t weights = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(m.v, weights));
}

#elif defined(__wasm_simd128__)

inline constexpr const char* kUnit = "SIMD128";

struct F4 {
    v128_t v;
};
struct I4 {
    v128_t v;
};
struct D2 {
    v128_t v;
};
struct M4 {
    v128_t v;
};

inline F4 Load(const float* p) { return {wasm_v128_load(p)}; }
inline I4 Load(const int32_t* p) { return {wasm_v128_load(p)}; }
inline F4 Splat(float x) { return {wasm_f32x4_splat(x)}; }
inline I4 Splat(int32_t x) { return {wasm_i32x4_splat(x)}; }
inline D2 Splat(double x) { return {wasm_f64x2_splat(x)}; }
inline F4 operator-(F4 a, F4 b) { return {wasm_f32x4_sub(a.v, b.v)}; }
inline F4 operator+(F4 a, F4 b) { return {wasm_f32x4_add(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {wasm_f32x4_mul(a.v, b.v)}; }
inline F4 Abs(F4 a) { return {wasm_f32x4_abs(a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {wasm_f32x4_lt(a.v, b.v)}; }
inline M4 operator==(I4 a, I4 b) { return {wasm_i32x4_eq(a.v, b.v)}; }
inline D2 Low(F4 a) { return {wasm_f64x2_promote_low_f32x4(a.v)}; }
inline D2 High(F4 a) { return {wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(a.v, a.v, 2, 3, 2, 3))}; }
inline D2 operator+(D2 a, D2 b) { return {wasm_f64x2_add(a.v, b.v)}; }
inline D2 operator*(D2 a, D2 b) { return {wasm_f64x2_mul(a.v, b.v)}; }
inline M4 Less(D2 lowA, D2 highA, D2 lowB, D2 highB) {
    return {wasm_i32x4_shuffle(wasm_f64x2_lt(lowA.v, lowB.v), wasm_f64x2_lt(highA.v, highB.v), 0, 2, 4, 6)};
}
inline M4 operator&(M4 a, M4 b) { return {wasm_v128_and(a.v, b.v)}; }
inline M4 AndNot(M4 a, M4 b) { return {wasm_v128_andnot(a.v, b.v)}; }
inline uint32_t Bits(M4 m) { return wasm_i32x4_bitmask(m.v); }

#else

// No vector unit: the same operations lane by lane.
inline constexpr const char* kUnit = "scalar";

struct F4 {
    float v[4];
};
struct I4 {
    int32_t v[4];
};
struct D2 {
    double v[2];
};
struct M4 {
    uint32_t bits;  // bit k for lane k
};

inline F4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline I4 Load(const int32_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline F4 Splat(float x) { return {{x, x, x, x}}; }
inline I4 Splat(int32_t x) { return {{x, x, x, x}}; }
inline D2 Splat(double x) { return {{x, x}}; }
inline F4 operator-(F4 a, F4 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
inline F4 operator+(F4 a, F4 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
inline F4 operator*(F4 a, F4 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
inline F4 Abs(F4 a) { return {{std::fabs(a.v[0]), std::fabs(a.v[1]), std::fabs(a.v[2]), std::fabs(a.v[3])}}; }
inline M4 operator<(F4 a, F4 b) {
    uint32_t m = 0;
    for (int k = 0; k < 4; ++k) m |= uint32_t{a.v[k] < b.v[k]} << k;
    return {m};
}
inline M4 operator==(I4 a, I4 b) {
    uint32_t m = 0;
    for (int k = 0; k < 4; ++k) m |= uint32_t{a.v[k] == b.v[k]} << k;
    return {m};
}
inline D2 Low(F4 a) { return {{double(a.v[0]), double(a.v[1])}}; }
inline D2 High(F4 a) { return {{double(a.v[2]), double(a.v[3])}}; }
inline D2 operator+(D2 a, D2 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
inline D2 operator*(D2 a, D2 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
inline M4 Less(D2 lowA, D2 highA, D2 lowB, D2 highB) {
    return {uint32_t{lowA.v[0] < lowB.v[0]} | uint32_t{lowA.v[1] < lowB.v[1]} << 1 |
            uint32_t{highA.v[0] < highB.v[0]} << 2 | uint32_t{highA.v[1] < highB.v[1]} << 3};
}
inline M4 operator&(M4 a, M4 b) { return {a.bits & b.bits}; }
inline M4 AndNot(M4 a, M4 b) { return {a.bits & ~b.bits & 15u}; }
inline uint32_t Bits(M4 m) { return m.bits; }

#endif

}  // namespace lanes
