#pragma once
// The seeded uniform generator both back ends share. The mapping to [lo, hi)
// is our own so a seed draws the same numbers with every standard library.

#include <cstdint>
#include <random>

class RandomSource {
public:
    void Seed(int32_t seed) { engine_.seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }
    double Range(double lo, double hi) {
        // 53 random bits give a double in [0, 1) exactly.
        const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        const double v = lo + unit * (hi - lo);
        return v < hi ? v : lo;  // rounding may reach hi; keep the interval half-open
    }

private:
    std::mt19937_64 engine_{5489u};
};
