#pragma once
// A picture as 8-bit RGBA pixels in memory: what the PNG decoder gives, the
// encoder takes and the canvas turns into a texture.

#include <cstdint>
#include <vector>

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom, R G B A
};
