#pragma once
// One particle's contact with one other: the test and the push, shared by
// every contact step so that they cannot drift apart.

#include <cmath>

#include "physics/narrow.h"
#include "physics/verlet.h"

// Pushes `p` and, when active, `q` apart if their discs overlap and their IDs
// differ; both lose friction to the other. `reach` is CollisionReach. Returns
// true when they touched (p has moved, and so has q if it is active).
[[gnu::always_inline]] inline bool ContactPair(Verlet& p, Verlet& q, double reach) {
    // The cheap test first: both offsets, rounded to float, strictly inside the reach.
    const float dx = Narrow(double(p.X) - double(q.X));
    const float dy = Narrow(double(p.Y) - double(q.Y));
    if (!(std::fabs(double(dx)) < reach && std::fabs(double(dy)) < reach)) return false;
    if (q.ID == p.ID) return false;
    const double d = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double r = double(p.Siz) + double(q.Siz);
    if (!(d < r)) return false;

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
