#include "physics/contact.h"

#include <cmath>

#include "physics/narrow.h"
#include "physics/verlet.h"

void ResolveContactsLiteral(Verlet& p) {
    const double reach = CollisionReach;
    for (Verlet& q : VerletList) {
        const float dx = Narrow(double(p.X) - double(q.X));
        const float dy = Narrow(double(p.Y) - double(q.Y));
        if (!(std::fabs(double(dx)) < reach && std::fabs(double(dy)) < reach)) continue;
        if (q.ID == p.ID) continue;
        const double d = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
        const double r = double(p.Siz) + double(q.Siz);
        if (!(d < r)) continue;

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
    }
}
