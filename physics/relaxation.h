#pragma once
// One constraint's correction within a sweep of the relaxation pass, in the
// pieces the pass is made of, so that tests can hold a single correction to
// exact values: the ends' mass shares, then the move of each active end.

#include <cmath>

#include "physics/narrow.h"
#include "physics/verlet.h"

// Each end of a constraint moves by the other end's share of the error, so
// the heavier end moves less. Held as floats.
struct MassShares {
    float share1 = 0.5f;
    float share2 = 0.5f;
};

// Masses that cancel out carry no weighting; both ends share equally.
inline MassShares SharesOf(const Verlet& v1, const Verlet& v2) {
    const double m1 = v1.mass;
    const double m2 = v2.mass;
    MassShares s;
    if (m1 + m2 != 0.0) {
        s.share1 = Narrow(m1 / (m1 + m2));
        s.share2 = Narrow(m2 / (m1 + m2));
    }
    return s;
}

// Moves the active ends of a constraint of rest length `length` towards it:
// the whole correction in a full-strength sweep, a fifth of it otherwise.
// Ends at the same point give no direction and stay. The pass calls this with
// a constant strength, so that a full sweep's division by 1 (exact) is dropped.
[[gnu::always_inline]] inline void RelaxEnds(Verlet& v1, Verlet& v2, double length, double share1, double share2,
                                             bool fullStrength) {
    const double scale = fullStrength ? 1.0 : 5.0;
    const float dx = Narrow(double(v1.X) - double(v2.X));
    const float dy = Narrow(double(v1.Y) - double(v2.Y));
    const double dist = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double ratio = dist == 0.0 ? 0.0 : (dist - length) / dist;
    if (v1.active == 1) {
        v1.X = Narrow(double(v1.X) - ratio * double(dx) * share2 / scale);
        v1.Y = Narrow(double(v1.Y) - ratio * double(dy) * share2 / scale);
    }
    if (v2.active == 1) {
        v2.X = Narrow(double(v2.X) + ratio * double(dx) * share1 / scale);
        v2.Y = Narrow(double(v2.Y) + ratio * double(dy) * share1 / scale);
    }
}
