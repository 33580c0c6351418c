#pragma once
// Coordinates SDL can take without overflowing its integer conversions.

#include <cmath>

// False for NaN as well.
inline bool Placeable(double v) { return std::fabs(v) < 1.0e7; }
