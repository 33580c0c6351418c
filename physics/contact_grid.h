#pragma once
// Particles filed by position in a uniform grid of cells over the world and
// a border around it, for finding the particles near a point. Cells at the
// edge also hold everything beyond them, so any position has a cell.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Verlet;

// A box of world positions, bounds included.
struct WorldBox {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// Bounds on float positions, inclusive; not-a-number is never inside.
struct FloatBox {
    float x0 = 1.0f;
    float y0 = 1.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Without branches: a scan cannot predict which particles it keeps.
    bool Holds(float x, float y) const { return (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1); }
    // True only if every float position in `b` is held.
    bool Covers(const WorldBox& b) const {
        return double(x0) <= b.x0 && b.x1 <= double(x1) && double(y0) <= b.y0 && b.y1 <= double(y1);
    }
};

class ContactGrid {
public:
    // Sizes the cells for `reach` (re-planned only when it changed) and files
    // every particle of VerletList where it is now.
    void Rebuild(int32_t reach);
    // Files particle `i` again where it is now, after it moved.
    void Refile(int32_t i);

    // Writes to `out` the index of every particle but `self` positioned inside
    // `area`; returns one past the last written. `out` needs room for three
    // more.
    int32_t* Collect(const FloatBox& area, int32_t self, int32_t* out) const;
    // The same for the particles above `after`, other than `self`, filed in
    // the cells that hold the positions of `area`, positioned inside `in` and
    // not inside `except`.
    int32_t* CollectNew(const FloatBox& area, const FloatBox& in, const FloatBox& except, int32_t after, int32_t self,
                        int32_t* out) const;

    // The position as filed: exact for every particle but one taking its step.
    float X(int32_t i) const { return at_[static_cast<size_t>(i)].x; }
    float Y(int32_t i) const { return at_[static_cast<size_t>(i)].y; }
    Verlet& At(int32_t i) const { return *slots_[static_cast<size_t>(i)]; }
    int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
    // What the grid holds on to, in bytes.
    size_t Bytes() const;

private:
    // A cell's particles as parallel arrays, padded past the end with
    // positions that no box holds, so that they can be read four at a time.
    struct Cell {
        std::vector<float> x;
        std::vector<float> y;
        std::vector<int32_t> index;
        uint32_t n = 0;
    };
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
        int32_t cell = 0;
        int32_t slot = 0;  // in that cell
    };

    template <bool kExcept>
    int32_t* Scan(const FloatBox& area, const FloatBox& in, const FloatBox& except, int32_t after, int32_t self,
                  int32_t* out) const;
    void Plan(int32_t reach);
    int32_t CellX(double x) const;
    int32_t CellY(double y) const;
    int32_t CellOf(float x, float y) const { return CellY(y) * nx_ + CellX(x); }
    void Append(int32_t c, int32_t i, float x, float y);
    void Remove(int32_t c, int32_t slot);

    int32_t plannedReach_ = -1;
    double x0_ = 0.0;
    double y0_ = 0.0;
    double perCell_ = 1.0;  // 1 / cell size
    int32_t nx_ = 0;
    int32_t ny_ = 0;
    std::vector<Cell> cells_;
    std::vector<Verlet*> slots_;  // registry order
    std::vector<Place> at_;       // per particle
};
