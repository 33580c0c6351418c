#pragma once
// Particles filed by position in a uniform grid of cells over the world and
// a border around it, for finding the particles near a point. Cells at the
// edge also hold everything beyond them, so any position has a cell.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Verlet;

// The cells from (x0, y0) to (x1, y1), bounds included.
struct CellRange {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    bool Holds(int32_t x, int32_t y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    bool operator==(const CellRange&) const = default;
};

// Positions (x, y) with x0 <= x < x1 and y0 <= y < y1; not-a-number is in
// no box.
struct KeepBox {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Without branches: one test instead of four.
    bool Holds(float x, float y) const { return (x >= x0) & (x < x1) & (y >= y0) & (y < y1); }
};

// What the pair test reads of a partner, under the names of its record, in
// 32 bytes instead of the record's 56 and two cache lines.
struct HotParticle {
    float X = 0.0f;
    float Y = 0.0f;
    int32_t ID = 0;
    float Siz = 0.0f;
    float fricap = 0.0f;
    float friccr = 0.0f;
    int32_t active = 0;
    int32_t unused = 0;
};

class ContactGrid {
public:
    // Sizes the cells for `reach` (re-planned only when it changed) and files
    // every particle of VerletList where it is now.
    void Rebuild(int32_t reach);
    // Takes particle `i`'s position and friction from its record, after its
    // own step, and files it where it is now.
    void TakeStep(int32_t i);
    // Files particle `i` again where its copy says it is.
    void Refile(int32_t i);

    // Every cell that can hold a particle that passes the box test against
    // a particle at (x, y).
    CellRange Around(float x, float y) const;
    // Every position for which Around gives `r`, or fewer.
    KeepBox Keeps(const CellRange& r) const;

    // Calls f(index) for every particle filed in the cells of `r`.
    template <class F>
    void ForEachIn(const CellRange& r, F f) const {
        for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
            for (int32_t cx = r.x0; cx <= r.x1; ++cx) ForEachInCell(cy * nx_ + cx, f);
        }
    }
    // The same for the cells of `r` outside `old`.
    template <class F>
    void ForEachNew(const CellRange& r, const CellRange& old, F f) const {
        for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
            const int32_t row = cy * nx_;
            if (cy < old.y0 || cy > old.y1) {
                for (int32_t cx = r.x0; cx <= r.x1; ++cx) ForEachInCell(row + cx, f);
                continue;
            }
            for (int32_t cx = r.x0; cx <= std::min(r.x1, old.x0 - 1); ++cx) ForEachInCell(row + cx, f);
            for (int32_t cx = std::max(r.x0, old.x1 + 1); cx <= r.x1; ++cx) ForEachInCell(row + cx, f);
        }
    }

    // The copy of particle `i`: the same as its record for every particle
    // but one taking its step. A push writes both.
    HotParticle& Hot(int32_t i) { return hot_[static_cast<size_t>(i)]; }
    Verlet& At(int32_t i) const { return *slots_[static_cast<size_t>(i)]; }
    int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
    // What the grid holds on to, in bytes.
    size_t Bytes() const;

private:
    struct Place {
        int32_t cx = 0;
        int32_t cy = 0;
        int32_t slot = 0;  // in that cell
    };
    // Where the cells of one axis begin: for each k, the least float from
    // which a cell function gives k or more, and +infinity past the last.
    struct Edges {
        std::vector<float> file;   // CellX(x)
        std::vector<float> lower;  // CellX(x - half width)
        std::vector<float> upper;  // CellX(x + half width)
    };

    template <class F>
    void ForEachInCell(int32_t c, F& f) const {
        const std::vector<int32_t>& cell = cells_[static_cast<size_t>(c)];
        for (const int32_t i : cell) f(i);
    }
    void Plan(int32_t reach);
    int32_t CellX(double x) const;
    int32_t CellY(double y) const;
    template <class Cell>
    void PlanEdges(Edges& e, int32_t n, Cell cell) const;
    void Append(int32_t cx, int32_t cy, int32_t i);
    void Remove(const Place& place);

    int32_t plannedReach_ = -1;
    double halfWidth_ = 0.0;  // of the box that holds every partner
    double x0_ = 0.0;
    double y0_ = 0.0;
    double perCell_ = 1.0;  // 1 / cell size
    int32_t nx_ = 0;
    int32_t ny_ = 0;
    Edges ex_;
    Edges ey_;
    std::vector<std::vector<int32_t>> cells_;
    std::vector<Verlet*> slots_;  // registry order
    std::vector<HotParticle> hot_;  // registry order
    std::vector<Place> at_;         // registry order
};
