#pragma once
// Random numbers for the tests' random scenes and sessions, taken from the
// generator's raw output so that every standard library draws the same ones.

#include <cstdint>
#include <random>

class TestRandom {
public:
    explicit TestRandom(uint32_t seed) : rng_(seed) {}

    // Uniform from lo to hi, as a float.
    float Uniform(double lo, double hi) { return static_cast<float>(lo + (hi - lo) * (rng_() / 4294967296.0)); }
    // Below n, from 0.
    uint32_t Below(uint32_t n) { return rng_() % n; }

private:
    std::mt19937 rng_;
};
