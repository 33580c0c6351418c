#pragma once
// The view offset that the sprite and segment passes add to world coordinates.

#include <cstdint>

extern int32_t OffsetX;
extern int32_t OffsetY;
