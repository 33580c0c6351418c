#pragma once
// Decoded pixels as one 0xRRGGBBAA word each, so that a test compares whole
// images with one expectation and prints them readably.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rgba_image.h"

using Words = std::vector<uint32_t>;

inline Words ToWords(const RgbaImage& im) {
    Words w;
    for (size_t i = 0; i + 3 < im.pixels.size(); i += 4) {
        w.push_back(uint32_t{im.pixels[i]} << 24 | uint32_t{im.pixels[i + 1]} << 16 |
                    uint32_t{im.pixels[i + 2]} << 8 | im.pixels[i + 3]);
    }
    return w;
}
