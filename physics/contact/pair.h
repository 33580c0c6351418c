#pragma once
// One particle's contact with one other: the box test, the exact test and
// the push, shared by every contact step so that they cannot drift apart.

#include <cmath>
#include <cstdint>
#include <limits>

#include "physics/narrow.h"
#include "physics/verlet.h"

// The box test's bound as a float: the least float not below `reach`. A float
// is below `reach` exactly when it is below this bound.
inline float BoxBound(int32_t reach) {
    float bound = static_cast<float>(reach);
    if (double(bound) < double(reach)) bound = std::nextafter(bound, std::numeric_limits<float>::infinity());
    return bound;
}

// Both offsets strictly inside the reach. An offset is the difference of two
// positions rounded to float: in float arithmetic that is the value rounded
// through a double and narrowed, except that beyond the float range it is an
// infinity instead of the largest float, and neither is inside any reach.
inline bool InBox(float dx, float dy, float bound) { return std::fabs(dx) < bound && std::fabs(dy) < bound; }

// The fields of the stepping particle that its contacts read and write, held
// apart from its record while they run, so that the chain of pushes stays
// in registers instead of going through memory. Its own record is one of the
// partners the literal step visits: what is read there is stale, and the ID
// test turns the pair away whatever it reads.
struct Mover {
    float X;
    float Y;
    float fricap;
    int32_t ID;
    float Siz;
    float friccr;

    explicit Mover(const Verlet& p) : X(p.X), Y(p.Y), fricap(p.fricap), ID(p.ID), Siz(p.Siz), friccr(p.friccr) {}
    void Store(Verlet& p) const {
        p.X = X;
        p.Y = Y;
        p.fricap = fricap;
    }
};

// sqrt(dd) < r, the literal step's overlap test, for dd >= 0. It goes either
// way often, and a branch on it waits for the root, some 20 cycles; against
// r squared with a margin of 2^-30, far above any rounding of the products,
// dd decides all but a sliver of the cases at once: past the upper bound
// the root is at least r, below the lower one it is below r. A sum of radii
// that is 0 or less, or not a number, never passes; an infinite one always
// does, by the lower bound.
inline bool RootBelow(double dd, double r) {
    if (!(r > 0.0)) return false;
    const double rr = r * r;
    if (dd >= rr * (1.0 + 0x1p-30)) return false;
    if (dd < rr * (1.0 - 0x1p-30)) return true;
    return std::sqrt(dd) < r;
}

// The contact of a pair that passed the box test with the offsets `dx`, `dy`
// of p from q: pushes `p` and, when active, `q` apart if their discs overlap
// and their IDs differ; both lose friction to the other. Returns true when
// they touched (p has moved, and so has q if it is active).
// `P` is a Verlet or a Mover, `Q` a Verlet or a copy of one with the fields
// the test reads.
template <class P, class Q>
[[gnu::always_inline]] inline bool ContactInBox(P& p, Q& q, float dx, float dy) {
    if (q.ID == p.ID) return false;
    const double dd = double(dx) * double(dx) + double(dy) * double(dy);
    const double r = double(p.Siz) + double(q.Siz);
    if (!RootBelow(dd, r)) return false;
    const double d = std::sqrt(dd);

    p.fricap = Narrow(double(p.fricap) - double(q.friccr));
    q.fricap = Narrow(double(q.fricap) - double(p.friccr));

    // d is 0 only when the two centres coincide; any fixed direction
    // separates them, and +x keeps the result deterministic.
    double ux = 1.0;
    double uy = 0.0;
    if (d > 0.0) {
        ux = double(dx) / d;
        uy = double(dy) / d;
    }
    const double s = d - r;
    const double cx = s * ux;
    const double cy = s * uy;
    p.X = Narrow(double(p.X) - cx);
    p.Y = Narrow(double(p.Y) - cy);
    if (q.active == 1) {
        q.X = Narrow(double(q.X) + cx);
        q.Y = Narrow(double(q.Y) + cy);
    }
    return true;
}

// The whole pair test; `bound` is BoxBound(CollisionReach).
template <class P>
[[gnu::always_inline]] inline bool ContactPair(P& p, Verlet& q, float bound) {
    const float dx = p.X - q.X;
    const float dy = p.Y - q.Y;
    if (!InBox(dx, dy, bound)) return false;
    return ContactInBox(p, q, dx, dy);
}
