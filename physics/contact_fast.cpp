#include "physics/contact_fast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/contact_grid.h"
#include "physics/contact_pair.h"
#include "physics/index_queue.h"
#include "physics/verlet.h"

namespace {

// How far past what P needs the gathered box reaches, so that P's moves
// seldom send the step back to the grid.
constexpr double kSlack = 16.0;
// Up to here a reach is exact as a float; see NeedOf.
constexpr int32_t kFloatExact = 1 << 24;

// Kept between passes so that no pass allocates once the registry and the
// cells have grown to their size.
ContactGrid grid;
IndexQueue candidates;
std::vector<int32_t> kept;  // a scan's finds
double halfWidth = 0.0;
float bound = 0.0f;

// Every Q that passes the box test against a particle at (x, y) lies in this
// box. The test rounds x - Q.X to a float, monotonically, and a reach up to
// 2^24 is exact as a float, so it passes only if |x - Q.X| < reach holds
// exactly (a larger reach is taken twice over, which no float rounding can
// cross). Then Q.X, itself a double, is at least x - reach rounded to a
// double, and at most x + reach rounded.
WorldBox NeedOf(float x, float y) {
    const double h = halfWidth;
    return {double(x) - h, double(y) - h, double(x) + h, double(y) + h};
}

// A bound beyond the float range becomes an infinity, which holds everything
// on its side, instead of an undefined conversion.
float Bound(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

FloatBox Widened(const WorldBox& b, double by) {
    return {Bound(b.x0 - by), Bound(b.y0 - by), Bound(b.x1 + by), Bound(b.y1 + by)};
}

// Queues the finds from `kept` to `end`.
void QueueFinds(const int32_t* end) {
    for (const int32_t* i = kept.data(); i != end; ++i) candidates.InsertIf(true, *i);
}

// Grows `box` to cover `need`, queueing the particles above `after` that the
// growth takes in.
void Regather(FloatBox& box, const WorldBox& need, int32_t self, int32_t after) {
    const FloatBox wide = Widened(need, kSlack);
    const FloatBox old = box;
    FloatBox g = old;
    if (need.x0 < double(old.x0)) g.x0 = wide.x0;
    if (need.x1 > double(old.x1)) g.x1 = wide.x1;
    if (need.y0 < double(old.y0)) g.y0 = wide.y0;
    if (need.y1 > double(old.y1)) g.y1 = wide.y1;
    int32_t* out = kept.data();
    if (g.x0 < old.x0) out = grid.CollectNew({g.x0, g.y0, old.x0, g.y1}, g, old, after, self, out);
    if (g.x1 > old.x1) out = grid.CollectNew({old.x1, g.y0, g.x1, g.y1}, g, old, after, self, out);
    if (g.y0 < old.y0) out = grid.CollectNew({g.x0, g.y0, g.x1, old.y0}, g, old, after, self, out);
    if (g.y1 > old.y1) out = grid.CollectNew({g.x0, old.y1, g.x1, g.y1}, g, old, after, self, out);
    QueueFinds(out);
    box = g;
}

}  // namespace

void BeginFastContactPass() {
    grid.Rebuild(CollisionReach);
    const size_t n = VerletList.size();
    candidates.Reserve(static_cast<int32_t>(n));
    // A regathering scans up to four strips, each of which can find a
    // particle, and writes up to three entries past what it keeps.
    if (kept.size() < 4 * n + 8) kept.resize(4 * n + 8);
    halfWidth = CollisionReach <= kFloatExact ? double(CollisionReach) : 2.0 * double(CollisionReach);
    bound = BoxBound(CollisionReach);
}

// Only P moves while its contacts are resolved: a partner is pushed at its
// own turn and never visited again, so every partner still to come is where
// the grid has it. The queue holds every particle after the current one in
// a box that covers all P's box test can reach from where P is now; when a
// push carries P too far, the box grows on that side and the particles it
// takes in join. The box test runs on the grid's copy of the positions, and
// the rest of the literal pair test decides.
void ResolveContactsFast(Verlet& p, int32_t index) {
    // A box test against a reach of 0 never passes.
    if (!(CollisionReach > 0)) return;
    candidates.Start();
    Mover m(p);
    FloatBox box = Widened(NeedOf(m.X, m.Y), kSlack);
    QueueFinds(grid.Collect(box, index, kept.data()));
    const int32_t end = candidates.End();
    for (int32_t j = candidates.PopMin(); j != end; j = candidates.PopMin()) {
        const float dx = m.X - grid.X(j);
        const float dy = m.Y - grid.Y(j);
        if (!InBox(dx, dy, bound)) continue;
        Verlet& q = grid.At(j);
        if (!ContactInBox(m, q, dx, dy)) continue;
        if (q.active == 1) grid.Refile(j);
        const WorldBox need = NeedOf(m.X, m.Y);
        if (!box.Covers(need)) Regather(box, need, index, j);
    }
    m.Store(p);
}

void RefileAfterStep(int32_t index) { grid.Refile(index); }

size_t FastContactBytes() { return grid.Bytes() + candidates.Bytes() + kept.capacity() * sizeof(int32_t); }
