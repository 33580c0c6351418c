#pragma once
// Pictures resized by area: each new pixel is the average of the old pixels
// it covers, weighted by how much of each it covers. Shrinking blends
// neighbours; enlarging keeps every old pixel a block of its own colour,
// blended only along the seams where a new pixel straddles two old ones.

#include <cstdint>

#include "platform/rgba_image.h"

// The picture at width x height (both at least 1). Colours are averaged
// weighted by their alpha, so a transparent pixel's colour never shows.
RgbaImage AreaScale(const RgbaImage& from, int32_t width, int32_t height);

// The picture as large as fits a side x side square, its proportions kept,
// centred on a transparent ground.
RgbaImage FitInSquare(const RgbaImage& from, int32_t side);
