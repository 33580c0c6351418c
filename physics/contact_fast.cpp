#include "physics/contact_fast.h"

#include <vector>

#include "physics/contact_grid.h"
#include "physics/contact_pair.h"
#include "physics/index_queue.h"
#include "physics/verlet.h"

namespace {

// Kept between passes so that no pass allocates once the registry and the
// cells have grown to their size.
ContactGrid grid;
IndexQueue candidates;
std::vector<int32_t> pushed;  // active partners of the current step that moved
float bound = 0.0f;

}  // namespace

void BeginFastContactPass() {
    grid.Rebuild(CollisionReach);
    const size_t n = VerletList.size();
    candidates.Reserve(static_cast<int32_t>(n));
    if (pushed.size() < n) pushed.resize(n);
    bound = BoxBound(CollisionReach);
}

// Only P moves while its contacts are resolved: a partner is pushed at its
// own turn and never visited again, so every partner still to come is where
// the grid has it, and the pushed ones are refiled once P is done. The queue
// holds every particle after the current one in the cells around P; when a
// push carries P into other cells, the particles they hold above the current
// one join. The box test runs on the grid's copy of the positions, and the
// rest of the literal pair test decides.
void ResolveContactsFast(Verlet& p, int32_t index) {
    // A box test against a reach of 0 never passes.
    if (!(CollisionReach > 0)) return;
    IndexQueue::Round queue = candidates.Start();
    Mover m(p);
    CellRange around = grid.Around(m.X, m.Y);
    KeepBox keep = grid.Keeps(around);
    grid.ForEachIn(around, [&](int32_t i) { queue.Insert(i); });
    queue.Erase(index);
    int32_t* moved = pushed.data();
    const int32_t end = candidates.End();
    for (int32_t j = queue.PopMin(); j != end; j = queue.PopMin()) {
        HotParticle& h = grid.Hot(j);
        const float dx = m.X - h.X;
        const float dy = m.Y - h.Y;
        if (!InBox(dx, dy, bound)) continue;
        if (!ContactInBox(m, h, dx, dy)) continue;
        Verlet& q = grid.At(j);
        q.X = h.X;
        q.Y = h.Y;
        q.fricap = h.fricap;
        *moved = j;
        moved += h.active == 1;
        if (keep.Holds(m.X, m.Y)) continue;
        const CellRange now = grid.Around(m.X, m.Y);
        grid.ForEachNew(now, around, [&](int32_t i) { queue.InsertIf(i > j, i); });
        around = now;
        keep = grid.Keeps(around);
    }
    m.Store(p);
    for (const int32_t* i = pushed.data(); i != moved; ++i) grid.Refile(*i);
}

void RefileAfterStep(int32_t index) { grid.TakeStep(index); }

size_t FastContactBytes() { return grid.Bytes() + candidates.Bytes() + pushed.capacity() * sizeof(int32_t); }
