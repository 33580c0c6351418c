#pragma once
// Where the world sits in the window: the sprite pass (render/) and the
// segment pass (physics/) add this offset to world coordinates when they draw.
// It lives here, below render/, so that both passes reach it and no include
// runs from physics/ up to render/.

#include <cstdint>

extern int32_t OffsetX;
extern int32_t OffsetY;
