#include "physics/contact_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/verlet.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Cells about as wide as the reach: a query box then spans three or four
// cells a side, and a cell holds a few dozen particles in a packed heap.
constexpr double kCellsPerReach = 1.0;
// Keeps a tiny reach from making millions of cells.
constexpr double kMinCellSize = 8.0;
// Particles pushed past the world bounds still get cells of their own.
constexpr double kBorderCells = 2.0;
constexpr int32_t kMaxCellsPerAxis = 4096;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Pad entries after a cell's last, read by the four-wide scan.
constexpr uint32_t kPad = 3;

int32_t AxisCells(double extent, double size) {
    const double n = std::ceil(extent / size);
    return n >= kMaxCellsPerAxis ? kMaxCellsPerAxis : std::max(1, static_cast<int32_t>(n));
}

}  // namespace

void ContactGrid::Plan(int32_t reach) {
    plannedReach_ = reach;
    double size = std::max(double(reach) / kCellsPerReach, kMinCellSize);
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

void ContactGrid::Append(int32_t c, int32_t i, float x, float y) {
    Cell& cell = cells_[static_cast<size_t>(c)];
    if (cell.n + kPad + 1 > cell.x.size()) {
        const size_t grown = 2 * (cell.n + kPad + 1);
        cell.x.resize(grown, kNaN);
        cell.y.resize(grown, kNaN);
        cell.index.resize(grown, 0);
    }
    Place& place = at_[static_cast<size_t>(i)];
    place = {x, y, c, static_cast<int32_t>(cell.n)};
    cell.x[cell.n] = x;
    cell.y[cell.n] = y;
    cell.index[cell.n] = i;
    ++cell.n;
    cell.x[cell.n + kPad - 1] = kNaN;
}

void ContactGrid::Remove(int32_t c, int32_t slot) {
    Cell& cell = cells_[static_cast<size_t>(c)];
    const uint32_t last = --cell.n;
    const size_t s = static_cast<size_t>(slot);
    cell.x[s] = cell.x[last];
    cell.y[s] = cell.y[last];
    cell.index[s] = cell.index[last];
    at_[static_cast<size_t>(cell.index[s])].slot = slot;
    cell.x[last] = kNaN;
}

void ContactGrid::Rebuild(int32_t reach) {
    if (reach != plannedReach_) Plan(reach);
    for (Cell& cell : cells_) {
        for (uint32_t k = 0; k < cell.n; ++k) cell.x[k] = kNaN;
        cell.n = 0;
    }
    const size_t n = VerletList.size();
    slots_.resize(n);
    at_.resize(n);
    int32_t i = 0;
    for (Verlet& v : VerletList) {
        slots_[static_cast<size_t>(i)] = &v;
        Append(CellOf(v.X, v.Y), i, v.X, v.Y);
        ++i;
    }
}

void ContactGrid::Refile(int32_t i) {
    Place& place = at_[static_cast<size_t>(i)];
    const Verlet& v = *slots_[static_cast<size_t>(i)];
    const int32_t c = CellOf(v.X, v.Y);
    if (c == place.cell) {
        place.x = v.X;
        place.y = v.Y;
        Cell& cell = cells_[static_cast<size_t>(c)];
        cell.x[static_cast<size_t>(place.slot)] = v.X;
        cell.y[static_cast<size_t>(place.slot)] = v.Y;
        return;
    }
    Remove(place.cell, place.slot);
    Append(c, i, v.X, v.Y);
}

namespace {

// For each mask of four entries, the ones it keeps, first, and how many.
struct Picks {
    uint8_t lane[16][4];
    uint8_t count[16];
};
constexpr Picks MakePicks() {
    Picks p{};
    for (int m = 0; m < 16; ++m) {
        uint8_t n = 0;
        for (uint8_t t = 0; t < 4; ++t) {
            if ((m >> t) & 1) p.lane[m][n++] = t;
        }
        p.count[m] = n;
    }
    return p;
}
constexpr Picks kPicks = MakePicks();

}  // namespace

template <bool kExcept>
int32_t* ContactGrid::Scan(const FloatBox& area, const FloatBox& in, const FloatBox& except, int32_t after,
                           int32_t self, int32_t* out) const {
    const int32_t cx0 = CellX(area.x0), cx1 = CellX(area.x1);
    const int32_t cy0 = CellY(area.y0), cy1 = CellY(area.y1);
#if defined(__SSE2__)
    const __m128 ix0 = _mm_set1_ps(in.x0), ix1 = _mm_set1_ps(in.x1);
    const __m128 iy0 = _mm_set1_ps(in.y0), iy1 = _mm_set1_ps(in.y1);
    const __m128 ex0 = _mm_set1_ps(except.x0), ex1 = _mm_set1_ps(except.x1);
    const __m128 ey0 = _mm_set1_ps(except.y0), ey1 = _mm_set1_ps(except.y1);
    const __m128i above = _mm_set1_epi32(after), me = _mm_set1_epi32(self);
#endif
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
        for (int32_t cx = cx0; cx <= cx1; ++cx) {
            const Cell& cell = cells_[static_cast<size_t>(cy * nx_ + cx)];
            const float* xs = cell.x.data();
            const float* ys = cell.y.data();
            const int32_t* is = cell.index.data();
            for (uint32_t k = 0; k < cell.n; k += 4) {
#if defined(__SSE2__)
                const __m128 x = _mm_loadu_ps(xs + k);
                const __m128 y = _mm_loadu_ps(ys + k);
                const __m128i i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(is + k));
                __m128 keep = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, ix0), _mm_cmple_ps(x, ix1)),
                                         _mm_and_ps(_mm_cmpge_ps(y, iy0), _mm_cmple_ps(y, iy1)));
                keep = _mm_and_ps(keep, _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(i, me),
                                                                          _mm_cmpgt_epi32(i, above))));
                if constexpr (kExcept) {
                    const __m128 excepted = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, ex0), _mm_cmple_ps(x, ex1)),
                                                       _mm_and_ps(_mm_cmpge_ps(y, ey0), _mm_cmple_ps(y, ey1)));
                    keep = _mm_andnot_ps(excepted, keep);
                }
                const int m = _mm_movemask_ps(keep);
#else
                int m = 0;
                for (int t = 0; t < 4; ++t) {
                    const int32_t i = is[k + t];
                    m |= int(in.Holds(xs[k + t], ys[k + t]) && !(kExcept && except.Holds(xs[k + t], ys[k + t])) &&
                             i > after && i != self)
                         << t;
                }
#endif
                // Four stores and no branch: which entries are kept cannot be
                // predicted. Past the kept ones they are overwritten later.
                const uint8_t* lane = kPicks.lane[m];
                out[0] = is[k + lane[0]];
                out[1] = is[k + lane[1]];
                out[2] = is[k + lane[2]];
                out[3] = is[k + lane[3]];
                out += kPicks.count[m];
            }
        }
    }
    return out;
}

int32_t* ContactGrid::Collect(const FloatBox& area, int32_t self, int32_t* out) const {
    return Scan<false>(area, area, FloatBox{}, -1, self, out);
}

int32_t* ContactGrid::CollectNew(const FloatBox& area, const FloatBox& in, const FloatBox& except, int32_t after,
                                 int32_t self, int32_t* out) const {
    return Scan<true>(area, in, except, after, self, out);
}

size_t ContactGrid::Bytes() const {
    size_t bytes = cells_.capacity() * sizeof(Cell) + slots_.capacity() * sizeof(Verlet*) +
                   at_.capacity() * sizeof(Place);
    for (const Cell& c : cells_) {
        bytes += c.x.capacity() * sizeof(float) + c.y.capacity() * sizeof(float) + c.index.capacity() * sizeof(int32_t);
    }
    return bytes;
}
