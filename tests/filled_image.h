#pragma once
// A picture of one colour, for the tests of what takes pictures.

#include <cstdint>

#include "platform/rgba_image.h"

inline RgbaImage Filled(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    for (int32_t i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, a});
    return img;
}
