#include "physics/segment_collision.h"

#include <cmath>
#include <limits>

#include "physics/narrow.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"

namespace {

// Rounds `v` to the float it is held as; false when it does not fit, which
// only a line too steep for a float slope can cause. Such a line counts as
// missing the circle, so no infinity reaches the positions the caller writes.
bool Hold(double v, float& out) {
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(v);
    return true;
}

bool Between(double v, float lo, float hi) { return double(lo) <= v && v <= double(hi); }

}  // namespace

LinePoints IntersectLineCircle(Point a, Point b, Point centre, float radius) {
    LinePoints out;
    const double run = double(b.x) - double(a.x);
    if (run == 0.0) return out;
    // The line as y = m x + k; m, k, q2 and q1 are held as floats.
    float m, k, q2, q1;
    if (!Hold((double(b.y) - double(a.y)) / run, m)) return out;
    if (!Hold(double(b.y) - double(m) * double(b.x), k)) return out;
    const double d = double(k) - double(centre.y);
    if (!Hold(double(m) * double(m) + 1.0, q2)) return out;
    if (!Hold(2.0 * double(m) * d - 2.0 * double(centre.x), q1)) return out;
    const double q0 = d * d + double(centre.x) * double(centre.x) - double(radius) * double(radius);
    const double disc = double(q1) * double(q1) - 4.0 * double(q2) * q0;
    if (disc > 0.0) {
        const double s = std::sqrt(disc);
        float x1, x2, y1, y2;
        if (!Hold((-double(q1) + s) / (2.0 * double(q2)), x1)) return out;
        if (!Hold((-double(q1) - s) / (2.0 * double(q2)), x2)) return out;
        if (!Hold(double(m) * double(x1) + double(k), y1)) return out;
        if (!Hold(double(m) * double(x2) + double(k), y2)) return out;
        out.at[0] = {x1, y1};
        out.at[1] = {x2, y2};
        out.count = 2;
        return out;
    }
    if (disc == 0.0) {
        float x, y;
        if (!Hold(-double(q1) / (2.0 * double(q2)), x)) return out;
        if (!Hold((-double(q1) * double(m)) / (2.0 * double(q2)) + double(k), y)) return out;
        out.at[0] = {x, y};
        out.count = 1;
        return out;
    }
    return out;
}

Point PushOutFromPoint(float px, float py, float cx, float cy, float radius) {
    const double dx = double(px) - double(cx);
    const double dy = double(py) - double(cy);
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < double(radius) && dist > 0.0) {
        return {Narrow(double(px) - double(radius) * dx / dist), Narrow(double(py) - double(radius) * dy / dist)};
    }
    return {cx, cy};
}

void CollidePolysegs(Verlet& p) {
    for (const Polyseg& s : PolysegList) {
        if (!(double(p.Y) + double(p.Siz) > double(s.Y1) && double(p.Y) - double(p.Siz) < double(s.Y2))) continue;
        const LinePoints hits = IntersectLineCircle({s.X1, s.Y1}, {s.X2, s.Y2}, {p.X, p.Y}, p.Siz);
        if (hits.count != 2) continue;
        // The chord's midpoint is the foot of the perpendicular from the centre.
        const double mx = (double(hits.at[0].x) + double(hits.at[1].x)) / 2.0;
        const double my = (double(hits.at[0].y) + double(hits.at[1].y)) / 2.0;
        if (!Between(mx, s.X1, s.X2) && !Between(mx, s.X2, s.X1)) continue;
        p.fricap = Narrow(double(p.fricap) - double(s.Friction));
        const Point out = PushOutFromPoint(static_cast<float>(mx), static_cast<float>(my), p.X, p.Y, p.Siz);
        p.X = out.x;
        p.Y = out.y;
    }
}
