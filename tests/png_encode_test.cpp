/*
 * Checks both ways of writing a PNG: EncodePng for finished RGBA pictures and EncodePngRaw for
 * samples in a chosen colour type and depth. One test decodes the written file again and compares
 * the bytes. The others hand over pictures that contradict themselves or the format, and expect a
 * refusal with a reason.
 */
#include "platform/png/png_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/png/png_decode.h"
#include "tests/png_raw.h"

namespace {

TEST(PngEncode, RgbaRoundTripKeepsEveryByte) {
    RgbaImage im;
    im.width = 3;
    im.height = 2;
    // Includes black both opaque and fully transparent, besides partly transparent colours, so a
    // lost or altered alpha value would show.
    im.pixels = {0,   0,   0,   255, 0, 0, 0, 0,   1,  2,  3,  4,  //
                 255, 255, 255, 255, 9, 8, 7, 128, 50, 60, 70, 80};
    std::vector<uint8_t> file;
    std::string why;
    ASSERT_TRUE(EncodePng(im, file, why)) << why;
    RgbaImage back;
    // Decoded with the black key on: opaque black survives because the file has an alpha channel.
    // Without one it would come back transparent.
    ASSERT_TRUE(DecodePng(file.data(), file.size(), PngKeyBlack, back, why)) << why;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, im.pixels);
}

TEST(PngEncode, RefusesRgbaWhoseSizeAndPixelsDisagree) {
    RgbaImage empty;
    RgbaImage shortRow;
    shortRow.width = 2;
    shortRow.height = 1;
    // One pixel's worth of bytes, where 2 x 1 pixels need eight.
    shortRow.pixels = {1, 2, 3, 4};
    for (const RgbaImage* im : {&empty, &shortRow}) {
        std::vector<uint8_t> file;
        std::string why;
        EXPECT_FALSE(EncodePng(*im, file, why));
        EXPECT_FALSE(why.empty());
    }
}

// A one-pixel picture, changed by `edit` into something the format cannot hold.
template <typename Edit>
PngRaw OnePixel(PngColor color, int32_t depth, Edit edit) {
    PngRaw r;
    r.width = 1;
    r.height = 1;
    r.color = color;
    r.bitDepth = depth;
    r.samples.assign(color == PngColor::Rgb ? 3 : (color == PngColor::Rgba ? 4 : 1), 0);
    // Gives index 0 an entry to point at, so the palette picture is valid before the edit.
    if (color == PngColor::Palette) r.palette = {{1, 2, 3}};
    // Runs last, so that it can override whatever was set above.
    edit(r);
    return r;
}

// Each case breaks one rule. For example, 2-bit samples reach 3, so 4 is too large, and a 1-bit
// palette can hold two entries, not three.
TEST(PngEncode, RefusesLayoutsTheFormatCannotHold) {
    using C = PngColor;
    // For cases where the pairing of colour type and depth is itself what must be refused.
    const auto keep = [](PngRaw&) {};
    const std::pair<const char*, PngRaw> cases[] = {
        {"grey depth 3", OnePixel(C::Grey, 3, keep)},
        {"RGB depth 4", OnePixel(C::Rgb, 4, keep)},
        {"palette depth 16", OnePixel(C::Palette, 16, keep)},
        {"no pixels", OnePixel(C::Grey, 8,
                               [](PngRaw& r) {
                                   r.width = 0;
                                   // Zero pixels need zero samples, so the count agrees and the
                                   // size is left as the reason.
                                   r.samples.clear();
                               })},
        {"too few samples", OnePixel(C::Rgb, 8, [](PngRaw& r) { r.samples.pop_back(); })},
        {"sample above depth", OnePixel(C::Grey, 2, [](PngRaw& r) { r.samples = {4}; })},
        {"index beyond palette", OnePixel(C::Palette, 8, [](PngRaw& r) { r.samples = {1}; })},
        {"palette beyond depth", OnePixel(C::Palette, 1, [](PngRaw& r) { r.palette.resize(3); })},
        {"palette for grey", OnePixel(C::Grey, 8, [](PngRaw& r) { r.palette = {{}}; })},
        {"palette alpha beyond palette", OnePixel(C::Palette, 8,
                                                  [](PngRaw& r) {
                                                      // Two alpha values for a palette of one entry.
                                                      r.paletteAlpha = {1, 2};
                                                  })},
        {"transparent value with alpha channel", OnePixel(C::Rgba, 8,
                                                          [](PngRaw& r) {
                                                              r.transparent = {{0, 0, 0}};
                                                          })},
        {"transparent value above depth", OnePixel(C::Grey, 1,
                                                   [](PngRaw& r) {
                                                       // At depth 1 the largest sample is 1, so no pixel
                                                       // could match 2.
                                                       r.transparent = {{2, 0, 0}};
                                                   })},
    };
    for (const auto& [name, raw] : cases) {
        std::vector<uint8_t> file;
        std::string why;
        EXPECT_FALSE(EncodePngRaw(raw, file, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

}  // namespace
