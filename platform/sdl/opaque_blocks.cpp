/*
 * Flags each block that holds a pixel with alpha below 255, then sums the flags into a table, so
 * that Opaque needs four lookups whatever the rectangle's size. The picture is read only during
 * construction; later changes to it are not seen.
 */
#include "platform/sdl/opaque_blocks.h"

#include <cstddef>

OpaqueBlocks::OpaqueBlocks(const RgbaImage& picture)
    : width_(picture.width), height_(picture.height), columns_(((picture.width - 1) >> kShift) + 1) {
    // Rounds up, so a partial last block counts: height 32 gives one row, 33 gives two.
    const int32_t rows = ((height_ - 1) >> kShift) + 1;
    std::vector<uint8_t> clear(static_cast<size_t>(columns_) * rows, 0);
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* p = picture.pixels.data() + static_cast<size_t>(y) * width_ * 4;
        for (int32_t x = 0; x < width_; ++x)
            if (p[x * 4 + 3] != 255) clear[static_cast<size_t>(y >> kShift) * columns_ + (x >> kShift)] = 1;
    }
    const size_t stride = static_cast<size_t>(columns_) + 1;
    sums_.assign(stride * (rows + 1), 0);
    // The sums above and to the left both include the blocks diagonally before this one, hence the
    // one subtraction.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns_; ++c)
            sums_[(r + 1) * stride + c + 1] = clear[static_cast<size_t>(r) * columns_ + c] +
                                              sums_[r * stride + c + 1] + sums_[(r + 1) * stride + c] -
                                              sums_[r * stride + c];
}

bool OpaqueBlocks::Opaque(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    if (x0 < 0 || y0 < 0 || x1 >= width_ || y1 >= height_ || x0 > x1 || y0 > y1) return false;
    const size_t stride = static_cast<size_t>(columns_) + 1;
    // The end is one past the last block: x from 40 to 70 gives c0 = 1 and c1 = 3, covering
    // columns 1 and 2.
    const size_t c0 = static_cast<size_t>(x0 >> kShift), c1 = static_cast<size_t>(x1 >> kShift) + 1;
    const size_t r0 = static_cast<size_t>(y0 >> kShift), r1 = static_cast<size_t>(y1 >> kShift) + 1;
    return sums_[r1 * stride + c1] - sums_[r0 * stride + c1] - sums_[r1 * stride + c0] + sums_[r0 * stride + c0] == 0;
}
