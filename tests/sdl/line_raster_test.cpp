// The pixels of a line, without any renderer.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/sdl/line_raster.h"

namespace {

// Runs the rasteriser into a vector that already holds a pixel no case expects. An output left
// untouched or appended to therefore fails the comparison, even where no pixels are wanted.
std::vector<LinePixel> Raster(double ax, double ay, double bx, double by, bool endPixel, int32_t w = 100,
                              int32_t h = 100) {
    std::vector<LinePixel> out{{-7, -7}};  // replaced, not appended to
    RasteriseLine(ax, ay, bx, by, endPixel, w, h, out);
    return out;
}

using Pixels = std::vector<LinePixel>;

}  // namespace

TEST(LineRaster, LightsOnePixelPerStepFromTheStartWithTheEndOnlyWhenAsked) {
    struct Case {
        const char* name;
        double ax, ay, bx, by;
        bool endPixel;
        Pixels want;
    };
    // In the shallow case the row rises by half a pixel per column, and halves go up: 0.5 gives
    // row 1 and 1.5 gives row 2. With fractions, 2.9 and 4.1 floor to columns 2 and 4, so three
    // pixels are lit.
    const Case cases[] = {
        {"across, with its end", 2, 3, 5, 3, true, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"across, without it", 2, 3, 5, 3, false, {{2, 3}, {3, 3}, {4, 3}}},
        {"backwards", 5, 3, 2, 3, true, {{5, 3}, {4, 3}, {3, 3}, {2, 3}}},
        {"down", 7, 1, 7, 3, true, {{7, 1}, {7, 2}, {7, 3}}},
        {"a diagonal", 1, 1, 4, 4, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"shallow: one per column", 0, 0, 4, 2, true, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"within one pixel, with its end", 3.2, 3.7, 3.9, 3.1, true, {{3, 3}}},
        {"within one pixel, without", 3.2, 3.7, 3.9, 3.1, false, {}},
        {"fractions floored", 2.9, 0.5, 4.1, 0.5, true, {{2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Raster(c.ax, c.ay, c.bx, c.by, c.endPixel), c.want) << c.name;
}

TEST(LineRaster, KeepsOnlyPixelsOnTheTarget) {
    EXPECT_EQ(Raster(-2, 1, 1, 1, true, 4, 4), (Pixels{{0, 1}, {1, 1}}));
    EXPECT_EQ(Raster(2, 2, 6, 2, true, 4, 4), (Pixels{{2, 2}, {3, 2}}));
    // Both ends floor to column -1. Cutting the fraction off towards zero would give column 0 and
    // wrongly light a pixel on the target.
    EXPECT_EQ(Raster(-0.5, 0, -0.1, 0, true, 4, 4), Pixels{});  // pixel -1
    EXPECT_EQ(Raster(0, 9, 3, 9, true, 4, 4), Pixels{});
}

// A far end is trimmed to just beyond the target: the pixels on it are those of
// the whole line, and the trimmed end, off the target, is as good as drawn.
TEST(LineRaster, TrimsFarEndsWithoutChangingThePixelsOnTheTarget) {
    const Pixels near = Raster(0, 5, 30, 5, false, 10, 10);
    EXPECT_EQ(near.size(), 10u);
    EXPECT_EQ(Raster(0, 5, 1e12, 5, false, 10, 10), near);
    EXPECT_EQ(Raster(-1e12, 5, 1e12, 5, false, 10, 10), near);
    EXPECT_EQ(Raster(-1e12, -1e12, -1e11, -1e11, true, 10, 10), Pixels{});
}

// Converting NaN or an infinity to an integer is undefined in C++, so such ends have to be turned
// away before any pixel is computed.
TEST(LineRaster, EndsThatAreNotFiniteGiveNoPixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Raster(nan, 0, 5, 5, true), Pixels{});
    EXPECT_EQ(Raster(0, 0, inf, 5, true), Pixels{});
    EXPECT_EQ(Raster(0, -inf, 5, 5, true), Pixels{});
}
