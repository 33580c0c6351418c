#pragma once
// A rectangle of grid cells, and a box of float positions.

#include <algorithm>
#include <cstdint>

// The cells from (x0, y0) to (x1, y1), bounds included.
struct CellRange {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    bool Holds(int32_t x, int32_t y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    bool operator==(const CellRange&) const = default;
    // The least range that holds both.
    CellRange With(const CellRange& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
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
