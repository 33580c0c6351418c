#pragma once
// Whether the particles hold finite numbers only: one check for the tests,
// the soak and the fuzzers, covering every float field of a particle alike.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "physics/verlet.h"

// Every float field of a particle.
inline std::array<float, 10> FloatFields(const Verlet& v) {
    return {v.X, v.Y, v.OX, v.OY, v.VX, v.VY, v.Siz, v.mass, v.fricap, v.friccr};
}
static_assert(sizeof(Verlet) == 10 * sizeof(float) + 4 * sizeof(int32_t),
              "Verlet has a new field: if it is a float, FloatFields must list it");

// The index in VerletList of the first particle with a field that is not
// finite, or -1.
inline int64_t FirstNonFiniteParticle() {
    int64_t i = 0;
    for (const Verlet& v : VerletList) {
        for (const float f : FloatFields(v)) {
            if (!std::isfinite(f)) return i;
        }
        ++i;
    }
    return -1;
}

// "particle I at (X, Y) from (OX, OY)", for a report.
inline std::string DescribeParticle(int64_t i) {
    const Verlet& v = VerletList[static_cast<size_t>(i)];
    char text[160];
    std::snprintf(text, sizeof text, "particle %lld at (%.9g, %.9g) from (%.9g, %.9g)", static_cast<long long>(i),
                  double(v.X), double(v.Y), double(v.OX), double(v.OY));
    return text;
}
