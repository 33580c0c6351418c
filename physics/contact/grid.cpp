#include "physics/contact/grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "physics/contact/float_order.h"
#include "physics/contact/slot_plan.h"
#include "physics/verlet.h"

namespace {

// Cells twice as wide as the reach: the box test's square, twice the reach
// a side, spans two cells a side. Wider cells hold more candidates that
// fail, but a four's decision turns those away for little, while each cell
// visited and each growth of the range costs a loop: in a heap of 2000
// boxes, cells one reach wide gave a step nine cells, 58 fours and 1.7
// growths, these give it four cells, 87 fours and 0.9 growths, in 8 % less
// time.
constexpr double kReachesPerCell = 2.0;
// Keeps a tiny reach from making millions of cells.
constexpr double kMinCellSize = 8.0;
// Particles pushed past the world bounds still get cells of their own.
constexpr double kBorderCells = 2.0;
constexpr int32_t kMaxCellsPerAxis = 4096;
// Up to here a reach is exact as a float; see Around.
constexpr int32_t kFloatExact = 1 << 24;

// v holds n copies of `value`. Its room grows by doubling, not to each new
// size: the registry grows by a box at a time, and a block reallocated one
// box larger each time leaves the allocator holes it cannot reuse (the
// resident memory grew by megabytes at a few hundred boxes).
template <class T>
void FillGrowing(std::vector<T>& v, size_t n, const T& value) {
    if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
    v.assign(n, value);
}

int32_t AxisCells(double extent, double size) {
    const double n = std::ceil(extent / size);
    return n >= kMaxCellsPerAxis ? kMaxCellsPerAxis : std::max(1, static_cast<int32_t>(n));
}

// The least float from which `cell`, monotonic, gives k or more; every cell
// function gives 0 at -infinity and the last cell at +infinity.
template <class Cell>
float LeastFrom(Cell cell, int32_t k) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    return LeastFloatWhere(-kInf, kInf, [&](float x) { return cell(x) >= k; });
}

}  // namespace

void ContactGrid::Plan(int32_t reach) {
    plannedReach_ = reach;
    halfWidth_ = reach <= kFloatExact ? double(reach) : 2.0 * double(reach);
    double size = std::max(halfWidth_ * kReachesPerCell, kMinCellSize);
    const double border = kBorderCells * size;
    const double width = double(WorldRight) - double(WorldLeft) + 2.0 * border;
    const double height = double(WorldBottom) - double(WorldTop) + 2.0 * border;
    nx_ = AxisCells(width, size);
    ny_ = AxisCells(height, size);
    // A capped axis stretches its cells to still span the world.
    size = std::max({size, width / nx_, height / ny_});
    x0_ = double(WorldLeft) - border;
    y0_ = double(WorldTop) - border;
    perCell_ = 1.0 / size;
    cells_.resize(static_cast<size_t>(nx_) * static_cast<size_t>(ny_));
    PlanEdges(ex_, nx_, [this](double x) { return CellX(x); });
    PlanEdges(ey_, ny_, [this](double y) { return CellY(y); });
}

// Rounding v - h and v + h to a double is monotonic in v, so the three
// functions are; each gives 0 at -infinity and n - 1 at +infinity.
template <class CellOfValue>
void ContactGrid::PlanEdges(Edges& e, int32_t n, CellOfValue cell) const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const double h = halfWidth_;
    for (std::vector<float>* v : {&e.file, &e.lower, &e.upper}) {
        v->assign(static_cast<size_t>(n) + 1, kInf);
        v->front() = -kInf;
    }
    for (int32_t k = 1; k < n; ++k) {
        const size_t at = static_cast<size_t>(k);
        e.file[at] = LeastFrom([&](float v) { return cell(double(v)); }, k);
        e.lower[at] = LeastFrom([&](float v) { return cell(double(v) - h); }, k);
        e.upper[at] = LeastFrom([&](float v) { return cell(double(v) + h); }, k);
    }
}

// Monotonic in x: a subtraction and a multiplication by positive constants,
// each rounded, then clamped to the edge cells. Not-a-number lands in cell 0.
int32_t ContactGrid::CellX(double x) const {
    const double t = (x - x0_) * perCell_;
    if (!(t >= 0.0)) return 0;
    return t < double(nx_) ? static_cast<int32_t>(t) : nx_ - 1;
}

int32_t ContactGrid::CellY(double y) const {
    const double t = (y - y0_) * perCell_;
    if (!(t >= 0.0)) return 0;
    return t < double(ny_) ? static_cast<int32_t>(t) : ny_ - 1;
}

CellRange ContactGrid::CellOf(float x, float y) const {
    const int32_t cx = CellX(x), cy = CellY(y);
    return {cx, cy, cx, cy};
}

// The box test rounds x - Q.X to a float, monotonically, and a reach up to
// 2^24 is exact as a float, so it passes only if |x - Q.X| < reach holds
// exactly (a larger reach is taken twice over, which no float rounding can
// cross). Then Q.X, itself a double, is at least x - reach rounded to a
// double and at most x + reach rounded, and CellX is monotonic.
CellRange ContactGrid::Around(float x, float y) const {
    const double h = halfWidth_;
    return {CellX(double(x) - h), CellY(double(y) - h), CellX(double(x) + h), CellY(double(y) + h)};
}

KeepBox ContactGrid::Inside(const CellRange& r) const {
    const auto at = [](const std::vector<float>& v, int32_t k) { return v[static_cast<size_t>(k)]; };
    return {at(ex_.lower, r.x0), at(ey_.lower, r.y0), at(ex_.upper, r.x1 + 1), at(ey_.upper, r.y1 + 1)};
}

namespace {

// `yes` ? a : b, as masks: compilers turn the plain conditional into a
// branch, and here it would go either way as often as not.
inline int32_t Choose(bool yes, int32_t a, int32_t b) {
    const int32_t mask = -static_cast<int32_t>(yes);
    return (a & mask) | (b & ~mask);
}
inline uint32_t Choose(bool yes, uint32_t a, uint32_t b) {
    const uint32_t mask = 0u - static_cast<uint32_t>(yes);
    return (a & mask) | (b & ~mask);
}

// A place's cell, both coordinates at once.
inline uint64_t CellKey(int32_t cx, int32_t cy) {
    return uint64_t{static_cast<uint32_t>(cx)} | uint64_t{static_cast<uint32_t>(cy)} << 32;
}

}  // namespace

// Out of the way of Append, which keeps it in room to spare.
void ContactGrid::Widen(Cell& cell) { cell.entries.resize(2 * cell.entries.size() + 4); }

// A four's entry in the cell is found through the places of its other
// slots, so filing and unfiling take no search of the cell, and neither
// branches on what it finds: which way they go is no more foreseeable than
// where the particles are.
void ContactGrid::Append(int32_t cx, int32_t cy, int32_t i) {
    Cell& cell = cells_[static_cast<size_t>(cy * nx_ + cx)];
    if (static_cast<size_t>(cell.n) == cell.entries.size()) Widen(cell);
    // The entry of another slot of the four filed here, or a new one. The
    // slot's own place is not yet here: it is a gap's, or the cell it left.
    int32_t at = cell.n;
    const size_t first = static_cast<size_t>(i & ~3);
    const uint64_t key = CellKey(cx, cy);
    for (size_t k = 0; k < 4; ++k) {
        const Place& other = at_[first + k];
        at = Choose(CellKey(other.cx, other.cy) == key, other.at, at);
    }
    at_[static_cast<size_t>(i)] = {cx, cy, at};
    const bool added = at == cell.n;
    uint32_t& entry = cell.entries[static_cast<size_t>(at)];
    entry = Choose(added, 0u, entry) | Entry(i >> 2, 1u << (i & 3));
    cell.n += added;
}

// An entry left with no slot takes the cell's last one, and that one's slots
// learn their new place.
void ContactGrid::Remove(const Place& place, int32_t i) {
    Cell& cell = cells_[static_cast<size_t>(place.cy * nx_ + place.cx)];
    uint32_t& entry = cell.entries[static_cast<size_t>(place.at)];
    entry &= ~(1u << (i & 3));
    const bool emptied = (entry & 15) == 0;
    const uint32_t last = cell.entries[static_cast<size_t>(cell.n - 1)];
    entry = Choose(emptied, last, entry);
    cell.n -= emptied;
    const uint32_t moved = Choose(emptied, last & 15, 0u);
    const size_t first = (last >> 4) * 4;
    for (size_t k = 0; k < 4; ++k) {
        int32_t& at = at_[first + k].at;
        at = Choose((moved >> k & 1) != 0, place.at, at);
    }
}

void ContactGrid::Rebuild(int32_t reach) {
    if (reach != plannedReach_) Plan(reach);
    for (Cell& cell : cells_) cell.n = 0;
    const size_t slots = static_cast<size_t>(PlanSlots(VerletList, slotOf_));
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    FillGrowing(fours_, slots / 4, FourCopy{{kNaN, kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN, kNaN}, {}, {}, {}, {}, {}});
    FillGrowing(at_, slots, Place{});
    FillGrowing(records_, slots, static_cast<Verlet*>(nullptr));
    widestSiz_ = -std::numeric_limits<float>::infinity();
    size_t i = 0;
    for (Verlet& v : VerletList) {
        if (v.Siz > widestSiz_) widestSiz_ = v.Siz;
        const size_t k = static_cast<size_t>(slotOf_[i++]);
        records_[k] = &v;
        FourCopy& four = fours_[k >> 2];
        four.x[k & 3] = v.X;
        four.y[k & 3] = v.Y;
        four.ID[k & 3] = v.ID;
        four.Siz[k & 3] = v.Siz;
        four.fricap[k & 3] = v.fricap;
        four.friccr[k & 3] = v.friccr;
        four.active[k & 3] = v.active;
        Append(CellX(v.X), CellY(v.Y), static_cast<int32_t>(k));
    }
}

void ContactGrid::TakeStep(int32_t i) {
    const size_t k = static_cast<size_t>(i);
    const Verlet& v = *records_[k];
    FourCopy& four = fours_[k >> 2];
    four.x[k & 3] = v.X;
    four.y[k & 3] = v.Y;
    four.fricap[k & 3] = v.fricap;
    if (OutsideItsCell(i)) Refile(i);
}

void ContactGrid::Refile(int32_t i) {
    Place& place = at_[static_cast<size_t>(i)];
    const FourCopy& four = fours_[static_cast<size_t>(i >> 2)];
    const CellRange c = CellOf(four.x[i & 3], four.y[i & 3]);
    if (c.x0 == place.cx && c.y0 == place.cy) return;
    Remove(place, i);
    Append(c.x0, c.y0, i);
}

size_t ContactGrid::Bytes() const {
    size_t bytes = cells_.capacity() * sizeof(cells_[0]) + slotOf_.capacity() * sizeof(int32_t) +
                   fours_.capacity() * sizeof(FourCopy) +
                   at_.capacity() * sizeof(Place) + records_.capacity() * sizeof(Verlet*);
    for (const Cell& c : cells_) bytes += c.entries.capacity() * sizeof(uint32_t);
    for (const Edges* e : {&ex_, &ey_}) {
        bytes += (e->file.capacity() + e->lower.capacity() + e->upper.capacity()) * sizeof(float);
    }
    return bytes;
}
