#pragma once
// The floats in their order on the number line, as integers, for finding
// by bisection the first float where a monotonic function changes.

#include <bit>
#include <cstdint>
#include <limits>

// Every float but not-a-number, from -infinity up; -0 and +0 are one.
inline int64_t FloatOrdinal(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    return (u >> 31) != 0 ? -int64_t{u & 0x7fffffffu} : int64_t{u};
}
inline float FloatAt(int64_t ordinal) {
    return ordinal < 0 ? std::bit_cast<float>(static_cast<uint32_t>(-ordinal) | 0x80000000u)
                       : std::bit_cast<float>(static_cast<uint32_t>(ordinal));
}

// The least float in [lo, hi] for which `yes` holds, where `yes` never goes
// from holding back to not as the floats grow; `hi` when none below it does.
template <class F>
float LeastFloatWhere(float lo, float hi, F yes) {
    int64_t below = FloatOrdinal(lo) - 1;
    int64_t at = FloatOrdinal(hi);
    while (at - below > 1) {
        const int64_t mid = below + (at - below) / 2;
        if (yes(FloatAt(mid))) {
            at = mid;
        } else {
            below = mid;
        }
    }
    return FloatAt(at);
}
