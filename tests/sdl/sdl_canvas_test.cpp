// The drawing of the SDL back end apart from the window: the rules of solid
// drawing, turned copies, and the canvas drawn by SDL's software renderer into
// memory on each of its paths, so none of it needs a display.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/font8x16.h"
#include "platform/rgba_image.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/turned_copies.h"
#include "platform/sdl/solid_mask.h"
#include "tests/sdl/canvas_helpers.h"

// --- solid mode ----------------------------------------------------------------

TEST(SolidMode, KeepsPixelsWhoseCombinedAlphaReachesHalf) {
    struct Case {
        uint8_t pixel, current;
        bool kept;
    };
    // The combined alpha is pixel x current / 255, and 128 is the least that is kept. 181 x 181 /
    // 255 is 128.5 and stays, while 180 x 181 / 255 is 127.8 and goes, so the product must not be
    // rounded up to 128.
    const Case cases[] = {
        {255, 255, true},  {255, 128, true}, {255, 127, false},  // 0.5 is stored as 127
        {128, 255, true},  {127, 255, false}, {0, 255, false},
        {181, 181, true},  {180, 181, false}, {220, 153, true}, {200, 153, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SolidKeeps(c.pixel, c.current), c.kept) << int(c.pixel) << " x " << int(c.current);
    }
    // Here only the current alpha is asked about: at 127 even a pixel of alpha 255 falls short, so
    // a whole solid draw can be skipped.
    EXPECT_FALSE(SolidShowsAnything(127));
    EXPECT_TRUE(SolidShowsAnything(128));
}

TEST(SolidMode, MaskMakesPixelsOpaqueOrClearAndKeepsColours) {
    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 100, 70, 80, 90, 200};
    // At full current alpha the pixels' own alphas decide: 100 becomes 0 and 200 becomes 255. At
    // 127 even the first pixel, of alpha 255, turns clear.
    const std::vector<uint8_t> mask = SolidMask(rgba, 255);
    EXPECT_EQ(mask, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255}));
    EXPECT_EQ(SolidMask(rgba, 127)[3], 0);
}

// --- turned copies ----------------------------------------------------------------

TEST(TurnedCopies, AreMadeForTheNearestWholeDegreeFrom0To359) {
    struct Case {
        double rotation;
        int32_t degrees;
    };
    // Rounding comes before wrapping: 359.6 rounds to 360 and wraps to 0, and -0.6 rounds to -1
    // and wraps to 359. -725.2 rounds to -725, and three full turns more make 355.
    const Case cases[] = {{0.0, 0},     {12.4, 12},  {12.5, 13},   {359.4, 359}, {359.6, 0},
                          {-0.4, 0},    {-0.6, 359}, {-90.0, 270}, {720.0, 0},   {-725.2, 355}};
    for (const Case& c : cases) EXPECT_EQ(SdlTurnedCopies::WholeDegrees(c.rotation), c.degrees) << c.rotation;
}

// --- the canvas ------------------------------------------------------------------

namespace {

using Rgb = SdlOffscreen::Rgb;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Every case runs on each of the canvas's paths to the renderer: they must
// draw alike.
class SdlCanvasTest : public ::testing::TestWithParam<SdlCanvas::Path> {
protected:
    // Clearing first lets the tests take a black pixel to mean that nothing was drawn there. A
    // fatal failure here keeps the test body from running, so the tests can use the target without
    // checking it.
    void SetUp() override {
        std::string why;
        target = SdlOffscreen::Create(100, 100, why, GetParam());
        ASSERT_NE(target, nullptr) << why;
        canvas().Cls();
    }
    SdlCanvas& canvas() { return target->Canvas(); }
    Rgb At(int32_t x, int32_t y) { return target->Pixel(x, y); }
    // Googletest's ASSERT macros work only in functions returning void, so a refused image is
    // reported here but null is still returned to the caller.
    Image* Make(const RgbaImage& pixels, float hx, float hy) {
        std::string why;
        Image* image = canvas().MakeImage(pixels, hx, hy, why);
        EXPECT_NE(image, nullptr) << why;
        return image;
    }

    std::unique_ptr<SdlOffscreen> target;
};

// Googletest accepts only letters, digits and underscores in these suffixes, and they must differ
// between parameters. The names from NameOf meet both rules.
std::string PathName(const testing::TestParamInfo<SdlCanvas::Path>& info) { return NameOf(info.param); }

}  // namespace

// Googletest finds this by argument-dependent lookup, so it must stand in the namespace of
// SdlCanvas and not in the unnamed one above.
void PrintTo(SdlCanvas::Path path, std::ostream* out) { *out << NameOf(path); }

// Each TEST_P below runs once per path listed here. A path added to the canvas is not tested until
// it is added to this list, and to NameOf for a name of its own.
INSTANTIATE_TEST_SUITE_P(Paths, SdlCanvasTest,
                         testing::Values(SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies,
                                         SdlCanvas::Path::Each),
                         PathName);

TEST_P(SdlCanvasTest, StartsWhiteOpaqueSolidUnturnedUnscaled) {
    const DrawState& s = canvas().State();
    EXPECT_EQ(s.r, 255);
    EXPECT_EQ(s.g, 255);
    EXPECT_EQ(s.b, 255);
    EXPECT_EQ(s.alpha, 1.0f);
    // Blend 1 is solid mode. Tests below that set no blend depend on this start, and those that
    // call SetBlend(3) want alpha blending.
    EXPECT_EQ(s.blend, 1);
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_EQ(s.scaleX, 1.0f);
    EXPECT_EQ(s.scaleY, 1.0f);
}

// The first frame's water band: alpha 0.5 is byte 127, below the solid threshold.
TEST_P(SdlCanvasTest, SolidRectAtHalfAlphaDrawsNothingAndAboveItDrawsOpaque) {
    canvas().SetColor(0, 0, 255);
    canvas().SetAlpha(0.5f);
    canvas().DrawRect(0, 50, 100, 480);
    EXPECT_EQ(At(50, 75), kBlack);
    // 0.51 x 255 is about 130, which passes the threshold of 128, and the rectangle then shows its
    // full colour with no mixing. It also runs far past the bottom of the 100-pixel target, so it
    // has to be clipped.
    canvas().SetAlpha(0.51f);
    canvas().DrawRect(0, 50, 100, 480);
    EXPECT_EQ(At(50, 75), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(50, 49), kBlack);
}

TEST_P(SdlCanvasTest, AlphaBlendedRectMixesWithWhatIsBelow) {
    canvas().SetBlend(3);
    canvas().SetColor(0, 0, 255);
    canvas().SetAlpha(0.5f);
    canvas().DrawRect(0, 50, 100, 480);
    const Rgb p = At(50, 75);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 127, 1);
    // Colour, alpha and blend are still blue, one half and alpha mode here, yet clearing must give
    // plain black.
    canvas().Cls();
    EXPECT_EQ(At(50, 75), kBlack);
}

TEST_P(SdlCanvasTest, LineIncludesItsEndPixelOnlyWhenAsked) {
    canvas().DrawLine(10, 10, 20, 10, true);
    canvas().DrawLine(10, 30, 20, 30, false);
    EXPECT_EQ(At(10, 10), kWhite);
    EXPECT_EQ(At(20, 10), kWhite);
    EXPECT_EQ(At(21, 10), kBlack);
    EXPECT_EQ(At(10, 30), kWhite);
    EXPECT_EQ(At(19, 30), kWhite);
    EXPECT_EQ(At(20, 30), kBlack);
    canvas().DrawLine(40, 40, 50, 45, true);  // a slope lights one pixel per column
    // Counting the whole block around the line leaves the rounding of rows open but not the number
    // of pixels: columns 40 to 50 make 11.
    int lit = 0;
    for (int32_t x = 40; x <= 50; ++x)
        for (int32_t y = 39; y <= 46; ++y) lit += At(x, y) == kWhite ? 1 : 0;
    EXPECT_EQ(lit, 11);
    EXPECT_EQ(At(50, 45), kWhite);
}

// A blended line lights each pixel once, so its colour is even along it.
TEST_P(SdlCanvasTest, BlendedLineIsEvenAlongItsLength) {
    canvas().SetBlend(3);
    canvas().SetAlpha(0.5f);
    canvas().DrawLine(5, 5, 90, 60, true);
    // Over black, white at one half gives about 127. A pixel lit twice would come to about 191, so
    // an end drawn a second time would show.
    const Rgb first = At(5, 5);
    EXPECT_NEAR(first.r, 127, 1);
    EXPECT_EQ(At(90, 60), first);
}

TEST_P(SdlCanvasTest, LinesFarOffOrUndefinedDoNotHang) {
    // The diagonal passes (50, 50) on its way out. The line from NaN must light nothing, not even
    // its finite end at (50, 70), and the last one crosses row 80 from far off on both sides.
    canvas().DrawLine(0, 0, 1e30f, 1e30f, true);
    EXPECT_EQ(At(50, 50), kWhite);
    canvas().DrawLine(std::numeric_limits<float>::quiet_NaN(), 0, 50, 70, true);
    canvas().DrawLine(-1e9f, 80, 1e9f, 80, false);
    EXPECT_EQ(At(50, 70), kBlack);
    EXPECT_EQ(At(30, 80), kWhite);
}

// The start stays fixed while the offset to the end is scaled and turned. An offset of (5, 0) at
// scale 2 becomes (10, 0), and (10, 0) turned by 90 degrees becomes (0, 10), ending at (50, 60).
TEST_P(SdlCanvasTest, ScaleAndRotationActAboutALinesStart) {
    canvas().SetScale(2.0f, 2.0f);
    canvas().DrawLine(10, 10, 15, 10, true);  // reaches 20
    EXPECT_EQ(At(20, 10), kWhite);
    canvas().SetScale(1.0f, 1.0f);
    canvas().SetRotation(90.0f);
    canvas().DrawLine(50, 50, 60, 50, true);  // clockwise on screen: downwards
    EXPECT_EQ(At(50, 60), kWhite);
    EXPECT_EQ(At(60, 50), kBlack);
}

TEST_P(SdlCanvasTest, TextDrawsTheGlyphsTintedAtEightPixelSteps) {
    canvas().SetColor(255, 0, 0);
    // The literal is split because a hex escape takes in every hex digit that follows, and B is
    // one. The byte 0xC8 is negative where char is signed, so the canvas has to read it as 200 to
    // find its glyph.
    canvas().DrawText("A\xC8" "B", 10, 20);
    int mismatches = 0;
    for (int32_t cell = 0; cell < 3; ++cell) {
        const int32_t code = cell == 0 ? 'A' : cell == 1 ? 0xC8 : 'B';
        for (int32_t y = 0; y < GlyphHeight; ++y)
            for (int32_t x = 0; x < GlyphWidth; ++x) {
                // Unlit glyph pixels are compared as well, so text must leave what lies between
                // its strokes alone.
                const Rgb want = GlyphPixel(code, x, y) ? Rgb{255, 0, 0} : kBlack;
                mismatches += At(10 + cell * GlyphWidth + x, 20 + y) == want ? 0 : 1;
            }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_P(SdlCanvasTest, TextFollowsTheSolidThresholdAndBlendsInAlphaMode) {
    canvas().SetAlpha(0.5f);
    canvas().DrawText("HHHH", 10, 10);
    EXPECT_EQ(At(11, 20), kBlack);  // the left stem of H
    canvas().SetBlend(3);
    canvas().DrawText("HHHH", 10, 10);
    EXPECT_NEAR(At(11, 20).g, 127, 1);
}

TEST_P(SdlCanvasTest, ImageLandsWithItsHandleOnThePoint) {
    Image* image = Make(Filled(4, 2, 0, 255, 0, 255), 2.0f, 1.0f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    canvas().SetBlend(3);
    canvas().DrawImage(image, 50, 50);
    // With the handle (2, 1) on (50, 50) the picture covers columns 48 to 51 and rows 49 to 50.
    // The checks take two opposite corners and the pixels just outside.
    EXPECT_EQ(At(48, 49), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(51, 50), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(47, 49), kBlack);
    EXPECT_EQ(At(52, 50), kBlack);
    EXPECT_EQ(At(48, 51), kBlack);
}

TEST_P(SdlCanvasTest, ImageTakesColourAndAlphaAsFactors) {
    Image* image = Make(Filled(4, 4, 255, 255, 255, 255), 0.0f, 0.0f);
    canvas().SetBlend(3);
    canvas().SetColor(255, 0, 0);
    canvas().DrawImage(image, 10, 10);
    EXPECT_EQ(At(11, 11), (Rgb{255, 0, 0}));
    // The colour tints pictures too, so it goes back to white before alpha is tried by itself.
    canvas().SetColor(255, 255, 255);
    canvas().SetAlpha(0.5f);
    canvas().DrawImage(image, 30, 30);
    EXPECT_NEAR(At(31, 31).g, 127, 1);
}

// Left half red, right half green: turned 90 degrees clockwise about its
// centre, red ends up on top.
TEST_P(SdlCanvasTest, PositiveRotationTurnsClockwiseAboutTheHandle) {
    RgbaImage img = Filled(8, 8, 255, 0, 0, 255);
    // Only red and green change, so blue stays 0 and alpha stays 255 in the right half.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 4; x < 8; ++x) img.pixels[(y * 8 + x) * 4] = 0, img.pixels[(y * 8 + x) * 4 + 1] = 255;
    Image* image = Make(img, 4.0f, 4.0f);
    canvas().SetBlend(3);
    canvas().SetRotation(90.0f);
    canvas().DrawImage(image, 50, 50);
    // The turned picture still covers 46 to 53 both ways. The black checks lie two pixels outside
    // it, which leaves room for differences in sampling at the edge.
    EXPECT_EQ(At(50, 47), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(50, 52), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(50, 44), kBlack);
    EXPECT_EQ(At(50, 55), kBlack);
}

TEST_P(SdlCanvasTest, ScaleMultipliesTheSizeAndTheHandleOffset) {
    Image* image = Make(Filled(4, 4, 255, 255, 255, 255), 0.0f, 0.0f);
    canvas().SetBlend(3);
    canvas().SetScale(2.0f, 3.0f);
    canvas().DrawImage(image, 10, 10);
    // Four pixels at scales 2 and 3 become 8 by 12, so the last column is 17 and the last row is
    // 21.
    EXPECT_EQ(At(17, 21), kWhite);
    EXPECT_EQ(At(18, 21), kBlack);
    EXPECT_EQ(At(17, 22), kBlack);
    Image* centred = Make(Filled(4, 4, 255, 255, 255, 255), 2.0f, 2.0f);
    canvas().DrawImage(centred, 50, 50);  // handle 2 x scale lands the corner at (46, 44)
    EXPECT_EQ(At(46, 44), kWhite);
    EXPECT_EQ(At(45, 44), kBlack);
    EXPECT_EQ(At(46, 43), kBlack);
}

TEST_P(SdlCanvasTest, SolidImageDrawsKeptPixelsOpaqueAndSkipsTheRest) {
    struct Case {
        uint8_t pixelAlpha;
        float alpha;
        bool drawn;
    };
    // Alpha 0.6 is byte 153: 220 x 153 / 255 is 132 and is drawn, 200 x 153 / 255 is 120 and is
    // not. Drawn pixels must show the exact colour, as solid mode does not mix.
    const Case cases[] = {{255, 1.0f, true}, {100, 1.0f, false}, {200, 1.0f, true},
                          {255, 0.5f, false}, {220, 0.6f, true}, {200, 0.6f, false}};
    int32_t x = 2;
    for (const Case& c : cases) {
        Image* image = Make(Filled(6, 6, 0, 200, 0, c.pixelAlpha), 0.0f, 0.0f);
        canvas().SetAlpha(c.alpha);
        canvas().DrawImage(image, static_cast<float>(x), 10);
        EXPECT_EQ(At(x + 3, 13), c.drawn ? (Rgb{0, 200, 0}) : kBlack)
            << "pixel alpha " << int(c.pixelAlpha) << " at alpha " << c.alpha;
        // The pictures are 6 wide, so steps of 10 keep each case on pixels that are still black.
        x += 10;
    }
}

TEST_P(SdlCanvasTest, TurnedRectCoversItsTurnedArea) {
    canvas().SetRotation(90.0f);
    canvas().DrawRect(50, 50, 20, 5);  // clockwise: now 5 wide to the left, 20 down
    // The turned rectangle spans about columns 45 to 50 and rows 50 to 70. (55, 52) lies where it
    // would be unturned, and (47, 45) where a turn the other way would not reach either.
    EXPECT_EQ(At(47, 60), kWhite);
    EXPECT_EQ(At(55, 52), kBlack);
    EXPECT_EQ(At(47, 45), kBlack);
}

TEST_P(SdlCanvasTest, MakeImageRefusesPixelsThatDoNotMatchTheSize) {
    std::string why;
    RgbaImage bad = Filled(2, 2, 0, 0, 0, 255);
    // A 2 x 2 picture needs 16 bytes, and dropping one leaves 15. The refusal must also give a
    // reason.
    bad.pixels.pop_back();
    EXPECT_EQ(canvas().MakeImage(bad, 0, 0, why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(canvas().MakeImage(RgbaImage{}, 0, 0, why), nullptr);
}

// Whatever the batching, what is drawn later covers what was drawn before: a
// picture drawn again after a rectangle over it is not gathered with the first.
TEST_P(SdlCanvasTest, LaterDrawsCoverEarlierOnes) {
    Image* image = Make(Filled(8, 8, 0, 255, 0, 255), 0.0f, 0.0f);
    canvas().SetBlend(3);
    canvas().DrawImage(image, 10, 10);
    canvas().SetColor(255, 0, 0);
    canvas().DrawRect(10, 10, 4, 4);
    canvas().DrawLine(10, 16, 17, 16, true);
    canvas().SetColor(255, 255, 255);
    // The second picture covers 12 to 19 both ways. At (13, 13) it hides the rectangle and at (13,
    // 16) the line, while (10, 10) and (11, 16) lie outside it and stay red. Gathered with the
    // first picture, it would end up beneath both.
    canvas().DrawImage(image, 12, 12);
    canvas().DrawText("H", 30, 30);
    canvas().SetColor(0, 0, 255);
    canvas().DrawLine(30, 40, 37, 40, true);  // across the stems of the H
    EXPECT_EQ(At(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(13, 13), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(11, 16), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(13, 16), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(31, 40), (Rgb{0, 0, 255}));
}
