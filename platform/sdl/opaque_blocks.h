#pragma once
// Where a picture is opaque, block by block: whether a rectangle of it holds
// any pixel with alpha below 255, answered at once from counts summed over
// blocks of 32 x 32 pixels. A rectangle that shares a block with such a pixel
// counts as not opaque, whether or not the pixel lies in it.

#include <cstdint>
#include <vector>

#include "platform/rgba_image.h"

class OpaqueBlocks {
public:
    explicit OpaqueBlocks(const RgbaImage& picture);

    // Whether every pixel from (x0, y0) to (x1, y1), both included, is
    // opaque; false for a rectangle that reaches outside the picture.
    bool Opaque(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

private:
    static constexpr int32_t kShift = 5;  // blocks of 32 pixels a side

    int32_t width_;
    int32_t height_;
    int32_t columns_;
    // Blocks with a pixel that is not opaque, summed over all blocks above
    // and to the left: (columns_ + 1) per row, a row and a column of zeros first.
    std::vector<int32_t> sums_;
};
