#include "physics/contact/fast.h"

#include <bit>
#include <vector>

#include "physics/contact/four_test.h"
#include "physics/contact/grid.h"
#include "physics/contact/pair.h"
#include "physics/contact/index_queue.h"
#include "physics/verlet.h"

namespace {

// Kept between passes so that no pass allocates once the registry and the
// cells have grown to their size.
ContactGrid grid;
IndexQueue fours;              // of the slots 4 g .. 4 g + 3, by g
std::vector<int32_t> strayed;  // slots of the current step's partners pushed out of their cells
float bound = 0.0f;
float nearBound = 0.0f;  // NearBound of the pass, 0 when NearFour may not decide

// A push has carried P into other cells: the fours they hold above `g` join.
// Out of line, and the queue by value, so that the loop around keeps it in
// registers.
[[gnu::noinline]] IndexQueue::Round TakeInNewCells(IndexQueue::Round queue, const CellRange& now,
                                                   const CellRange& old, int32_t g) {
    queue.Reopen(g);
    grid.ForEachNewAbove(now, old, g, [&](bool above, int32_t four) { queue.InsertIf(above, four); });
    return queue;
}

}  // namespace

void BeginFastContactPass() {
    grid.Rebuild(CollisionReach);
    const int32_t slots = grid.Slots();
    fours.Reserve(slots / 4);
    if (strayed.size() < static_cast<size_t>(slots)) strayed.resize(static_cast<size_t>(slots));
    bound = BoxBound(CollisionReach);
    nearBound = NearBound(grid.WidestSiz(), bound);
}

namespace {

// Only P moves while its contacts are resolved: a partner is pushed at its
// own turn and never visited again, so every partner still to come is where
// the grid has it, and the ones pushed out of their cells are refiled once
// P is done. The queue holds, from the current one on, the fours of registry
// order with a particle in a range of cells that holds all P's box test can
// reach from where P is; when the pushes of a four carry P's reach past the
// range, it grows to take it in, and the fours of its new cells above the
// current one join. Each four is decided at once, again after each push, and the rest
// of the literal pair test decides for the lanes kept, in order. `Four`
// decides: NearFour or FourLanes (physics/contact/four_test.h).
template <class Four>
void Resolve(Verlet& p) {
    IndexQueue::Round queue = fours.Start();
    const HotCopies hot = grid.Copies();
    Mover m(p);
    const StepperLanes stepper(m.ID, m.Siz, bound, nearBound);
    CellRange around = grid.Around(m.X, m.Y);
    KeepBox keep = grid.Inside(around);
    grid.ForEachIn(around, [&](int32_t four, uint32_t) { queue.Insert(four); });
    int32_t* strayedEnd = strayed.data();
    const int32_t end = fours.End();
    // P's own copy is where P was before its step; the ID test turns it away
    // wherever it is, as in the literal step.
    for (;;) {
        int32_t g;
        Four four;
        uint32_t may;
        do {
            g = queue.PopMin();
            if (g == end) goto done;
            four = Four(hot.fours[g], stepper);
            may = four.MayTouch(m.X, m.Y, stepper);
        } while (may == 0);
        // The lanes that may touch, in ascending order, through the pair test.
        do {
            const int k = std::countr_zero(may);
            const int32_t j = 4 * g + k;
            HotPartner h = hot.At(j);
            if (!ContactInBox(m, h, m.X - h.X, m.Y - h.Y)) {
                may &= may - 1;
                continue;
            }
            Verlet& q = *hot.records[j];
            q.X = h.X;
            q.Y = h.Y;
            q.fricap = h.fricap;
            *strayedEnd = j;
            strayedEnd += grid.OutsideItsCell(j);
            // P has moved; only it and lane k have, so the lanes above k are
            // decided again from the four as loaded.
            may = four.MayTouch(m.X, m.Y, stepper) & (~uint32_t{0} << (k + 1));
        } while (may != 0);
        // Only the fours to come need the range to hold P's reach: the lanes
        // of this one were loaded already.
        if (!keep.Holds(m.X, m.Y)) {
            const CellRange now = grid.Around(m.X, m.Y).With(around);
            queue = TakeInNewCells(queue, now, around, g);
            around = now;
            keep = grid.Inside(around);
        }
    }
done:
    m.Store(p);
    for (const int32_t* i = strayed.data(); i != strayedEnd; ++i) grid.Refile(*i);
}

}  // namespace

void ResolveContactsFast(Verlet& p, int32_t) {
    // A box test against a reach of 0 never passes.
    if (!(CollisionReach > 0)) return;
    if (nearBound > 0.0f) {
        Resolve<NearFour>(p);
    } else {
        Resolve<FourLanes>(p);
    }
}

void RefileAfterStep(int32_t index) { grid.TakeStep(grid.SlotOf(index)); }

size_t FastContactBytes() { return grid.Bytes() + fours.Bytes() + strayed.capacity() * sizeof(int32_t); }
