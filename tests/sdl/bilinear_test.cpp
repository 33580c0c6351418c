// The filtered pixels of turned pictures: the four-channel path against the
// one-channel rule it stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/bilinear.h"
#include "tests/test_random.h"

// Random pixels, fractions at and around the halves where the four-channel
// path changes how it multiplies, and runs whose fractions wrap from one
// pixel to the next.
TEST(Bilinear, RunsGiveThePixelsOfTheOneChannelRule) {
    constexpr int32_t kW = 64, kH = 48;
    TestRandom random(3);
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(random.Below(256));
    // Extremes of every channel side by side.
    for (size_t i = 0; i < 64; ++i) pixels[i] = (i / 4) % 2 == 0 ? 0 : 255;
    const size_t stride = size_t{kW} * 4;
    const int32_t fractions[] = {0, 1, 32767, 32768, 32769, 65535};
    for (const int32_t fx : fractions)
        for (const int32_t fy : fractions) {
            uint32_t got = 0, want = 0;
            BilinearRun(pixels.data(), stride, fx, fy, 0, 0, 1, &got);
            BilinearRunScalar(pixels.data(), stride, fx, fy, 0, 0, 1, &want);
            EXPECT_EQ(got, want) << fx << ", " << fy;
        }
    for (int32_t run = 0; run < 2000; ++run) {
        constexpr int32_t n = 16;
        const int32_t stepX = static_cast<int32_t>(random.Below(131073)) - 65536;
        const int32_t stepY = static_cast<int32_t>(random.Below(131073)) - 65536;
        // A start from which all n points stay at least a pixel inside.
        const int32_t sdx = (20 << 16) + static_cast<int32_t>(random.Below(65536));
        const int32_t sdy = (20 << 16) + static_cast<int32_t>(random.Below(65536));
        uint32_t got[n], want[n];
        BilinearRun(pixels.data(), stride, sdx, sdy, stepX, stepY, n, got);
        BilinearRunScalar(pixels.data(), stride, sdx, sdy, stepX, stepY, n, want);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(got[i], want[i]) << "run " << run << ", pixel " << i << ", steps " << stepX << ", " << stepY;
    }
}
