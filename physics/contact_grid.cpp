#include "physics/contact_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "physics/verlet.h"

namespace {

// Cells two thirds as wide as the reach: the box test's square, twice the
// reach a side, then spans at most four cells a side.
constexpr double kCellsPerReach = 1.0;
// Keeps a tiny reach from making millions of cells.
constexpr double kMinCellSize = 8.0;
// Particles pushed past the world bounds still get cells of their own.
constexpr double kBorderCells = 2.0;
constexpr int32_t kMaxCellsPerAxis = 4096;
// Up to here a reach is exact as a float; see Around.
constexpr int32_t kFloatExact = 1 << 24;

int32_t AxisCells(double extent, double size) {
    const double n = std::ceil(extent / size);
    return n >= kMaxCellsPerAxis ? kMaxCellsPerAxis : std::max(1, static_cast<int32_t>(n));
}

// The floats other than not-a-number in order, as integers; -0 and +0 are
// one.
int64_t Ordinal(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    return (u >> 31) != 0 ? -int64_t{u & 0x7fffffffu} : int64_t{u};
}
float FromOrdinal(int64_t o) {
    return o < 0 ? std::bit_cast<float>(static_cast<uint32_t>(-o) | 0x80000000u)
                 : std::bit_cast<float>(static_cast<uint32_t>(o));
}

// The least float from which `cell`, monotonic, gives k or more, when it
// gives less than k at -infinity and k or more at +infinity.
template <class Cell>
float LeastFloatFrom(Cell cell, int32_t k) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    int64_t below = Ordinal(-kInf);
    int64_t at = Ordinal(kInf);
    while (at - below > 1) {
        const int64_t mid = below + (at - below) / 2;
        if (cell(FromOrdinal(mid)) >= k) {
            at = mid;
        } else {
            below = mid;
        }
    }
    return FromOrdinal(at);
}

}  // namespace

void ContactGrid::Plan(int32_t reach) {
    plannedReach_ = reach;
    halfWidth_ = reach <= kFloatExact ? double(reach) : 2.0 * double(reach);
    double size = std::max(halfWidth_ / kCellsPerReach, kMinCellSize);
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
    const double h = halfWidth_;
    PlanEdges(ex_, nx_, [this](double x) { return CellX(x); });
    PlanEdges(ey_, ny_, [this](double y) { return CellY(y); });
    // Rounding x - h to a double is monotonic in x, so these are too.
    for (int32_t k = 1; k < nx_; ++k) {
        ex_.lower[static_cast<size_t>(k)] = LeastFloatFrom([&](float x) { return CellX(double(x) - h); }, k);
        ex_.upper[static_cast<size_t>(k)] = LeastFloatFrom([&](float x) { return CellX(double(x) + h); }, k);
    }
    for (int32_t k = 1; k < ny_; ++k) {
        ey_.lower[static_cast<size_t>(k)] = LeastFloatFrom([&](float y) { return CellY(double(y) - h); }, k);
        ey_.upper[static_cast<size_t>(k)] = LeastFloatFrom([&](float y) { return CellY(double(y) + h); }, k);
    }
}

// Every cell function gives 0 at -infinity and n - 1 at +infinity.
template <class Cell>
void ContactGrid::PlanEdges(Edges& e, int32_t n, Cell cell) const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const size_t edges = static_cast<size_t>(n) + 1;
    for (std::vector<float>* v : {&e.file, &e.lower, &e.upper}) v->assign(edges, kInf);
    for (std::vector<float>* v : {&e.file, &e.lower, &e.upper}) (*v)[0] = -kInf;
    for (int32_t k = 1; k < n; ++k) {
        e.file[static_cast<size_t>(k)] = LeastFloatFrom([&](float x) { return cell(double(x)); }, k);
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

// The box test rounds x - Q.X to a float, monotonically, and a reach up to
// 2^24 is exact as a float, so it passes only if |x - Q.X| < reach holds
// exactly (a larger reach is taken twice over, which no float rounding can
// cross). Then Q.X, itself a double, is at least x - reach rounded to a
// double and at most x + reach rounded, and CellX is monotonic.
CellRange ContactGrid::CellOf(float x, float y) const {
    const int32_t cx = CellX(x), cy = CellY(y);
    return {cx, cy, cx, cy};
}

CellRange ContactGrid::Around(float x, float y) const {
    const double h = halfWidth_;
    return {CellX(double(x) - h), CellY(double(y) - h), CellX(double(x) + h), CellY(double(y) + h)};
}

KeepBox ContactGrid::Inside(const CellRange& r) const {
    const auto at = [](const std::vector<float>& v, int32_t k) { return v[static_cast<size_t>(k)]; };
    return {at(ex_.lower, r.x0), at(ey_.lower, r.y0), at(ex_.upper, r.x1 + 1), at(ey_.upper, r.y1 + 1)};
}

void ContactGrid::Append(int32_t cx, int32_t cy, int32_t i) {
    std::vector<int32_t>& cell = cells_[static_cast<size_t>(cy * nx_ + cx)];
    Place& place = at_[static_cast<size_t>(i)];
    place.cx = cx;
    place.cy = cy;
    place.slot = static_cast<int32_t>(cell.size());
    cell.push_back(i);
}

void ContactGrid::Remove(const Place& place) {
    std::vector<int32_t>& cell = cells_[static_cast<size_t>(place.cy * nx_ + place.cx)];
    const int32_t moved = cell.back();
    cell[static_cast<size_t>(place.slot)] = moved;
    at_[static_cast<size_t>(moved)].slot = place.slot;
    cell.pop_back();
}

void ContactGrid::Rebuild(int32_t reach) {
    if (reach != plannedReach_) Plan(reach);
    for (std::vector<int32_t>& cell : cells_) cell.clear();
    const size_t n = VerletList.size();
    // Four places more than a whole number of fours: the fours of a round
    // of the contact step end with one past the registry.
    const size_t padded = (n + 3) / 4 * 4 + 4;
    x_.assign(padded, std::numeric_limits<float>::quiet_NaN());
    y_.assign(padded, std::numeric_limits<float>::quiet_NaN());
    rest_.resize(n);
    at_.resize(n);
    slots_.resize(n);
    int32_t i = 0;
    for (Verlet& v : VerletList) {
        const size_t k = static_cast<size_t>(i);
        slots_[k] = &v;
        x_[k] = v.X;
        y_[k] = v.Y;
        rest_[k] = {v.ID, v.Siz, v.fricap, v.friccr, v.active};
        Append(CellX(v.X), CellY(v.Y), i);
        ++i;
    }
}

void ContactGrid::TakeStep(int32_t i) {
    const size_t k = static_cast<size_t>(i);
    const Verlet& v = *slots_[k];
    x_[k] = v.X;
    y_[k] = v.Y;
    rest_[k].fricap = v.fricap;
    if (LeftCell(i)) Refile(i);
}

void ContactGrid::Refile(int32_t i) {
    Place& place = at_[static_cast<size_t>(i)];
    const int32_t cx = CellX(x_[static_cast<size_t>(i)]), cy = CellY(y_[static_cast<size_t>(i)]);
    if (cx == place.cx && cy == place.cy) return;
    Remove(place);
    Append(cx, cy, i);
}

size_t ContactGrid::Bytes() const {
    size_t bytes = cells_.capacity() * sizeof(cells_[0]) + (x_.capacity() + y_.capacity()) * sizeof(float) +
                   rest_.capacity() * sizeof(HotRest) + at_.capacity() * sizeof(Place) +
                   slots_.capacity() * sizeof(Verlet*);
    for (const std::vector<int32_t>& c : cells_) bytes += c.capacity() * sizeof(int32_t);
    for (const Edges* e : {&ex_, &ey_}) bytes += (e->file.capacity() + e->lower.capacity() + e->upper.capacity()) * sizeof(float);
    return bytes;
}
