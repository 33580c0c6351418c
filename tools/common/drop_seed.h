#pragma once
// The seed the frame benchmarks draw their boxes' masses and places from.
// The program seeds from its clock, so that no two sessions drop alike; a
// benchmark seeds with this instead, so that the window's run and the page's
// drop the same boxes in the same frames and build the same heap, and their
// figures are of the same frames.

#include <cstdint>

inline constexpr int32_t kBenchDropSeed = 27;
