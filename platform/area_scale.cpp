/*
 * Resizes pictures by weighing how much of each old pixel a new one covers. AreaScale asks Shares
 * for the weights along each axis separately, then multiplies a row weight by a column weight to
 * get the covered area of one old pixel. FitInSquare picks a size that keeps the proportions, lets
 * AreaScale do the resizing, and copies the result into the middle of a transparent square.
 */
#include "platform/area_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

struct Share {
    int32_t from;   // the old pixel
    double weight;  // the part of the new pixel it covers; a new pixel's shares add up to 1
};

// For each of `to` new pixels along one axis, the old pixels of `from` it
// covers and by how much.
std::vector<std::vector<Share>> Shares(int32_t from, int32_t to) {
    // Old pixels per new pixel. From 3 to 2 the step is 1.5: new pixel 0 spans 0 to 1.5 and takes
    // pixel 0 with weight 1/1.5 = 0.667 and pixel 1 with 0.5/1.5 = 0.333.
    const double step = static_cast<double>(from) / to;
    std::vector<std::vector<Share>> shares(static_cast<size_t>(to));
    for (int32_t j = 0; j < to; ++j) {
        const double lo = j * step;
        const double hi = (j + 1) * step;
        // The bound on from keeps rounding in hi from reaching past the last old pixel.
        for (int32_t i = static_cast<int32_t>(std::floor(lo)); i < from && i < hi; ++i) {
            const double covered = std::min<double>(i + 1, hi) - std::max<double>(i, lo);
            if (covered > 0) shares[static_cast<size_t>(j)].push_back({i, covered / step});
        }
    }
    return shares;
}

uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

RgbaImage AreaScale(const RgbaImage& from, int32_t width, int32_t height) {
    RgbaImage to;
    to.width = width;
    to.height = height;
    to.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const auto across = Shares(from.width, width);
    const auto down = Shares(from.height, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};  // colours premultiplied by alpha, then alpha
            for (const Share& row : down[static_cast<size_t>(y)]) {
                for (const Share& column : across[static_cast<size_t>(x)]) {
                    const uint8_t* p =
                        &from.pixels[(static_cast<size_t>(row.from) * static_cast<size_t>(from.width) +
                                      static_cast<size_t>(column.from)) * 4];
                    // The weights add up to 1 over a new pixel, so the sum of w is its average
                    // alpha, 0 to 255.
                    const double w = row.weight * column.weight * p[3];
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
                    sum[3] += w;
                }
            }
            uint8_t* q = &to.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Wholly transparent: the pixel keeps its zeros, and the division by the alpha sum
            // below is avoided.
            if (sum[3] <= 0) continue;
            for (int c = 0; c < 3; ++c) q[c] = Channel(sum[c] / sum[3]);
            q[3] = Channel(sum[3]);
        }
    }
    return to;
}

RgbaImage FitInSquare(const RgbaImage& from, int32_t side) {
    const int32_t longer = std::max(from.width, from.height);
    const auto fit = [&](int32_t length) {
        // A very thin picture could round to 0, which AreaScale cannot take: 1000 x 3 into 32
        // gives 0.096, raised to 1.
        return std::max<int32_t>(1, static_cast<int32_t>(std::lround(static_cast<double>(length) * side / longer)));
    };
    const RgbaImage scaled = AreaScale(from, fit(from.width), fit(from.height));
    RgbaImage square;
    square.width = side;
    square.height = side;
    square.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
    // A 100 x 50 picture into 32 becomes 32 x 16, so left is 0 and top is 8.
    const int32_t left = (side - scaled.width) / 2;
    const int32_t top = (side - scaled.height) / 2;
    const size_t rowBytes = static_cast<size_t>(scaled.width) * 4;
    for (int32_t y = 0; y < scaled.height; ++y) {
        std::copy_n(&scaled.pixels[static_cast<size_t>(y) * rowBytes], rowBytes,
                    &square.pixels[(static_cast<size_t>(top + y) * static_cast<size_t>(side) +
                                    static_cast<size_t>(left)) * 4]);
    }
    return square;
}
