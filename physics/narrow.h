#pragma once
// Rounding a double-precision result to the float32 it is stored as.

#include <algorithm>
#include <limits>

// Round to nearest, except that a result beyond the float range saturates at
// the largest finite float instead of becoming an infinity. Within the range
// this is the plain conversion, so ordinary results are bit-identical; an
// overflow (only reachable from extreme but finite inputs) can therefore never
// feed an infinity, and through it a NaN, into the simulation.
inline float Narrow(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}
