#include "platform/area_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Rgba = std::array<uint8_t, 4>;

RgbaImage Filled(int32_t width, int32_t height, Rgba (*colour)(int32_t x, int32_t y)) {
    RgbaImage im;
    im.width = width;
    im.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (uint8_t c : colour(x, y)) im.pixels.push_back(c);
    return im;
}

Rgba At(const RgbaImage& im, int32_t x, int32_t y) {
    const uint8_t* p = &im.pixels[(static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Every pixel different, some of them see-through.
Rgba Varied(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 13), static_cast<uint8_t>((x ^ y) * 7),
            static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : 40 + x * 9)};
}

TEST(AreaScale, TheSameSizeKeepsEveryPixel) {
    const RgbaImage from = Filled(22, 22, Varied);
    const RgbaImage to = AreaScale(from, 22, 22);
    EXPECT_EQ(to.width, 22);
    EXPECT_EQ(to.height, 22);
    EXPECT_EQ(to.pixels, from.pixels);
}

// Opaque red and blue beside two transparent greens: the greens' colour
// must not show, and half the area is covered.
TEST(AreaScale, ShrinkingAveragesColoursByTheirAlpha) {
    const RgbaImage from = Filled(2, 2, [](int32_t x, int32_t y) -> Rgba {
        if (x == y) return {0, 255, 0, 0};
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    const RgbaImage to = AreaScale(from, 1, 1);
    EXPECT_EQ(At(to, 0, 0), (Rgba{128, 0, 128, 128}));
    const RgbaImage clear = AreaScale(Filled(3, 3, [](int32_t, int32_t) { return Rgba{9, 9, 9, 0}; }), 2, 2);
    EXPECT_EQ(At(clear, 1, 1), (Rgba{0, 0, 0, 0}));
}

// 22 to 16, as the smallest icon: every old pixel counts by its area, so the
// mean of an opaque picture stays what it was, to rounding.
TEST(AreaScale, ShrinkingKeepsTheMeanColour) {
    const RgbaImage from = Filled(22, 22, [](int32_t x, int32_t y) {
        return Rgba{static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 12), static_cast<uint8_t>(x * y % 256), 255};
    });
    const RgbaImage to = AreaScale(from, 16, 16);
    for (int c = 0; c < 4; ++c) {
        double before = 0;
        double after = 0;
        for (size_t i = c; i < from.pixels.size(); i += 4) before += from.pixels[i];
        for (size_t i = c; i < to.pixels.size(); i += 4) after += to.pixels[i];
        EXPECT_NEAR(after / (16 * 16), before / (22 * 22), 0.5) << "channel " << c;
    }
}

// Enlarging keeps each old pixel a block of its own colour: by a whole
// factor exactly, by another one with a blend only where a new pixel
// straddles two old ones.
TEST(AreaScale, EnlargingKeepsEachPixelABlock) {
    const RgbaImage from = Filled(3, 3, [](int32_t x, int32_t y) {
        return (x + y) % 2 == 0 ? Rgba{200, 100, 50, 255} : Rgba{10, 20, 30, 255};
    });
    const RgbaImage twice = AreaScale(from, 6, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(At(twice, x, y), At(from, x / 2, y / 2)) << x << "," << y;

    // 3 to 8: new pixel 2 is 2/3 old pixel 0 and 1/3 old pixel 1.
    const RgbaImage eight = AreaScale(from, 8, 8);
    EXPECT_EQ(At(eight, 0, 0), At(from, 0, 0));
    EXPECT_EQ(At(eight, 1, 1), At(from, 0, 0));
    EXPECT_EQ(At(eight, 3, 0), At(from, 1, 0));
    EXPECT_EQ(At(eight, 7, 7), At(from, 2, 2));
    EXPECT_EQ(At(eight, 2, 0), (Rgba{137, 73, 43, 255}));
}

TEST(AreaScale, FitInSquareCentresThePictureOnTransparency) {
    const RgbaImage wide = Filled(4, 2, [](int32_t, int32_t) { return Rgba{1, 2, 3, 255}; });
    const RgbaImage square = FitInSquare(wide, 8);
    ASSERT_EQ(square.width, 8);
    ASSERT_EQ(square.height, 8);
    for (int32_t y = 0; y < 8; ++y) {
        const Rgba want = y >= 2 && y < 6 ? Rgba{1, 2, 3, 255} : Rgba{0, 0, 0, 0};
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(square, x, y), want) << x << "," << y;
    }
    const RgbaImage crate = Filled(22, 22, Varied);
    EXPECT_EQ(FitInSquare(crate, 22).pixels, crate.pixels);
    EXPECT_EQ(FitInSquare(crate, 256).width, 256);
}

}  // namespace
