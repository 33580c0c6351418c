#pragma once
// Particles filed by position in a uniform grid of cells over the world and
// a border around it, for finding the particles near a point, with a copy
// of what the pair test reads of each. Cells at the edge also hold
// everything beyond them, so any position has a cell. Particles are known
// by their slots (physics/contact/slot_plan.h), which ascend with registry
// order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/contact/cell_range.h"
#include "physics/contact/copies.h"

struct Verlet;

class ContactGrid {
public:
    // Sizes the cells for `reach` (re-planned only when it changed), lays
    // out the slots, copies every particle of VerletList and files it where
    // it is now.
    void Rebuild(int32_t reach);
    // The slot of VerletList[index], and how many there are.
    int32_t SlotOf(int32_t index) const { return slotOf_[static_cast<size_t>(index)]; }
    int32_t Slots() const { return static_cast<int32_t>(4 * fours_.size()); }
    // The largest Siz of the particles as rebuilt, not-a-number aside;
    // -infinity when there are none. The step changes no Siz.
    float WidestSiz() const { return widestSiz_; }
    // After the particle in slot `i` has taken its own step: takes its
    // position and friction from its record and files it where it is now.
    void TakeStep(int32_t i);
    // Whether the copy in slot `i` now lies outside the cell it is filed in.
    bool OutsideItsCell(int32_t i) const {
        const Place& place = at_[static_cast<size_t>(i)];
        const FourCopy& four = fours_[static_cast<size_t>(i >> 2)];
        const float x = four.x[i & 3], y = four.y[i & 3];
        const size_t cx = static_cast<size_t>(place.cx), cy = static_cast<size_t>(place.cy);
        const KeepBox cell = {ex_.file[cx], ey_.file[cy], ex_.file[cx + 1], ey_.file[cy + 1]};
        return !cell.Holds(x, y);
    }
    // Files the particle in slot `i` where its copy is now.
    void Refile(int32_t i);

    // The cell a particle at (x, y) is filed in, as a range of one.
    CellRange CellOf(float x, float y) const;
    // Every cell that can hold a particle that passes the box test against
    // a particle at (x, y).
    CellRange Around(float x, float y) const;
    // Positions in it give cells inside `r` from Around.
    KeepBox Inside(const CellRange& r) const;

    // Calls f(g, lanes) for every four g with a particle filed in the cells
    // of `r`, once for each such cell, with bit k of `lanes` set for slot
    // 4g + k filed there.
    template <class F>
    void ForEachIn(const CellRange& r, F f) const {
        for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
            for (int32_t cx = r.x0; cx <= r.x1; ++cx) ForEachInCell(cy * nx_ + cx, f);
        }
    }
    // The same for the cells of `r` outside `old`, and only the fours above
    // `g`.
    template <class F>
    void ForEachNewAbove(const CellRange& r, const CellRange& old, int32_t g, F f) const {
        const uint32_t last = Entry(g, 15);
        for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
            const int32_t row = cy * nx_;
            if (cy < old.y0 || cy > old.y1) {
                for (int32_t cx = r.x0; cx <= r.x1; ++cx) ForEachAboveInCell(row + cx, last, f);
                continue;
            }
            for (int32_t cx = r.x0; cx <= std::min(r.x1, old.x0 - 1); ++cx) ForEachAboveInCell(row + cx, last, f);
            for (int32_t cx = std::max(r.x0, old.x1 + 1); cx <= r.x1; ++cx) ForEachAboveInCell(row + cx, last, f);
        }
    }

    // The copy of each particle, by slot: the same as its record for every
    // particle but one taking its step. A push writes both. Gaps have no
    // record and positions that never pass the box test.
    HotCopies Copies() { return {fours_.data(), records_.data()}; }
    // What the grid holds on to, in bytes.
    size_t Bytes() const;

private:
    // Where a slot is filed: its cell, and the place of its four's entry
    // there. A gap has cx -1.
    struct Place {
        int32_t cx = -1;
        int32_t cy = 0;
        int32_t at = 0;
    };
    // Where the cells of one axis begin: for each k, the least float from
    // which a cell function gives k or more, and +infinity past the last.
    struct Edges {
        std::vector<float> file;   // CellX(x)
        std::vector<float> lower;  // CellX(x - half width)
        std::vector<float> upper;  // CellX(x + half width)
    };

    // A cell holds each four once, in no order: the four's number above
    // four bits that say which of its slots are filed there.
    static uint32_t Entry(int32_t g, uint32_t lanes) { return static_cast<uint32_t>(g) << 4 | lanes; }
    // Its entries are the first `n`; the room after them lets filing write
    // an entry without a branch on whether the four had one there.
    struct Cell {
        std::vector<uint32_t> entries;
        int32_t n = 0;
    };
    template <class F>
    void ForEachInCell(int32_t c, F& f) const {
        const Cell& cell = cells_[static_cast<size_t>(c)];
        const uint32_t* e = cell.entries.data();
        for (const uint32_t* end = e + cell.n; e != end; ++e) f(static_cast<int32_t>(*e >> 4), *e & 15);
    }
    // A growth takes the fours above `last` with a choice that needs no
    // branch: its caller adds a four or not, without one.
    template <class F>
    void ForEachAboveInCell(int32_t c, uint32_t last, F& f) const {
        const Cell& cell = cells_[static_cast<size_t>(c)];
        const uint32_t* e = cell.entries.data();
        for (const uint32_t* end = e + cell.n; e != end; ++e) f(*e > last, static_cast<int32_t>(*e >> 4));
    }
    void Plan(int32_t reach);
    int32_t CellX(double x) const;
    int32_t CellY(double y) const;
    template <class CellOfValue>
    void PlanEdges(Edges& e, int32_t n, CellOfValue cell) const;
    void Append(int32_t cx, int32_t cy, int32_t i);
    [[gnu::noinline, gnu::cold]] static void Widen(Cell& cell);
    void Remove(const Place& place, int32_t i);

    int32_t plannedReach_ = -1;
    float widestSiz_ = 0.0f;
    double halfWidth_ = 0.0;  // of the box that holds every partner
    double x0_ = 0.0;
    double y0_ = 0.0;
    double perCell_ = 1.0;  // 1 / cell size
    int32_t nx_ = 0;
    int32_t ny_ = 0;
    Edges ex_;
    Edges ey_;
    std::vector<Cell> cells_;  // Entry of each four
    std::vector<int32_t> slotOf_;  // by registry index
    // By slot.
    std::vector<FourCopy> fours_;
    std::vector<Place> at_;
    std::vector<Verlet*> records_;
};
