// Texture coordinates that SDL's software renderer turns back into the texels
// meant, whether or not its build fuses a multiply with the subtraction after
// it (as its ARM64 build does, where the text of a batched frame once came
// out a column off).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/font8x16.h"
#include "platform/sdl/texel_coordinate.h"

namespace {

// SDL's two readings of a quad's coordinates: the first texel, rounded
// product; and the width, fused or not.
int32_t FirstTexel(float u, int32_t size) { return static_cast<int32_t>(u * static_cast<float>(size)); }
int32_t WidthFused(float u1, int32_t size, int32_t x0) {
    return static_cast<int32_t>(std::fma(u1, static_cast<float>(size), static_cast<float>(-x0)));
}
int32_t WidthRounded(float u1, int32_t size, int32_t x0) {
    const float product = u1 * static_cast<float>(size);
    return static_cast<int32_t>(product - static_cast<float>(x0));
}

}  // namespace

TEST(TexelCoordinate, EveryTexelOfTheSizesDrawnComesBackWhole) {
    struct Case {
        const char* name;
        int32_t size;  // texels across the texture
        int32_t step;  // texels across one quad
    };
    const Case cases[] = {
        {"the glyph strip, a glyph a quad", GlyphCount * GlyphWidth, GlyphWidth},
                {"a picture of odd width, one quad", 21, 21},
        {"a photo's width, a texel a quad", 4000, 1},
        {"a photo's height, a texel a quad", 3000, 1},
        {"the largest picture drawn, a texel a quad", 8192, 1},
        {"a prime width, a texel a quad", 7919, 1},
    };
    for (const Case& c : cases) {
        int32_t wrong = 0;
        for (int32_t x0 = 0; x0 + c.step <= c.size; x0 += c.step) {
            const float u0 = TexelCoordinate(x0, c.size), u1 = TexelCoordinate(x0 + c.step, c.size);
            if (FirstTexel(u0, c.size) != x0 || WidthFused(u1, c.size, x0) != c.step ||
                WidthRounded(u1, c.size, x0) != c.step)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(TexelCoordinate, IsTheNearestFloatAtOrAboveTheRatio) {
    constexpr int32_t kSize = GlyphCount * GlyphWidth;
    EXPECT_EQ(TexelCoordinate(0, kSize), 0.0f);
    for (int32_t texel = 1; texel <= kSize; ++texel) {
        const double exact = static_cast<double>(texel) / kSize;
        const float u = TexelCoordinate(texel, kSize);
        ASSERT_GE(static_cast<double>(u), exact) << texel;
        ASSERT_LT(static_cast<double>(std::nextafter(u, 0.0f)), exact) << texel;
    }
}
