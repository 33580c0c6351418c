// The drawing of the SDL back end apart from the window: the built-in font,
// the rules of solid drawing, and the canvas drawn by SDL's software renderer
// into memory, so none of it needs a display.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/font8x16.h"
#include "platform/png_decode.h"
#include "platform/sdl_canvas.h"
#include "platform/sdl_offscreen.h"
#include "platform/sdl_turned_copies.h"
#include "platform/solid_mask.h"

namespace {

// Checks the font tables, the solid alpha rule, the rounding of turns and the canvas against
// values worked out by hand or by a second calculation. The plain tests call their functions
// directly, with InkIn counting the lit pixels of a glyph's cell for the font ones. The
// SdlCanvasTest cases get a fresh 100 by 100 target for each path, set the drawing state, draw,
// then read pixels back. State stays set from one draw to the next, so the order of setters and
// draws matters. The last tests build their own targets and hold the paths to a computed placement
// or to one another.
int InkIn(int32_t code) {
    int n = 0;
    for (int32_t y = 0; y < GlyphHeight; ++y)
        for (int32_t x = 0; x < GlyphWidth; ++x) n += GlyphPixel(code, x, y) ? 1 : 0;
    return n;
}

}  // namespace

// --- the font ----------------------------------------------------------------

TEST(Font8x16, SpaceIsBlankAndEveryOtherCodeHasInk) {
    EXPECT_EQ(InkIn(' '), 0);
    for (int32_t code = FirstGlyph + 1; code <= LastGlyph; ++code) EXPECT_GT(InkIn(code), 0) << "code " << code;
}

TEST(Font8x16, CodesOutside32To127HaveNoGlyph) {
    // Codes on both sides of the range, a negative one among them, must be answered as blank
    // rather than used as an index into the glyph table.
    for (int32_t code : {-1, 0, 10, 31, 128, 200, 255, 1000}) {
        EXPECT_FALSE(HasGlyph(code)) << code;
        EXPECT_EQ(InkIn(code), 0) << code;
    }
    EXPECT_TRUE(HasGlyph(32));
    EXPECT_TRUE(HasGlyph(127));
}

// A glyph table shifted by one cell or a pasted duplicate shows up here.
TEST(Font8x16, NoTwoGlyphsAreAlike) {
    std::set<std::vector<uint8_t>> seen;
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        // The 16 row bytes together are the glyph's identity. The set refuses a row list it
        // already holds, so the second of two equal glyphs is the one reported; a second blank
        // glyph would clash with the space.
        std::vector<uint8_t> rows;
        for (int32_t y = 0; y < GlyphHeight; ++y) rows.push_back(GlyphRow(code, y));
        EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats an earlier glyph";
    }
}

TEST(Font8x16, LettersStandOnTheBaselineAndDescendersGoBelow) {
    // Rows count from 0 at the top of the cell, so letters have ink in row 11 and none in row 12,
    // while a descender needs ink in at least one of rows 12 to 15.
    const int32_t baseline = 11;
    for (char c : std::string("AHMZ0159ahmz")) EXPECT_NE(GlyphRow(c, baseline), 0) << c;
    for (char c : std::string("gjpqy")) {
        bool below = false;
        for (int32_t y = baseline + 1; y < GlyphHeight; ++y) below = below || GlyphRow(c, y) != 0;
        EXPECT_TRUE(below) << c;
    }
    for (char c : std::string("AHMZ0159ahmz")) EXPECT_EQ(GlyphRow(c, baseline + 1), 0) << c;
}

// Rows 0, 1 and 15 stay blank, so lines of text 16 pixels apart never touch.
TEST(Font8x16, GlyphsKeepClearOfTheCellEdges) {
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        for (int32_t y : {0, 1, 15}) EXPECT_EQ(GlyphRow(code, y), 0) << "code " << code << " row " << y;
    }
    // Positions just outside the cell must read as unlit: column -1, column 8 of a glyph 8 wide,
    // and row 16 of one 16 high. Without that they could show a neighbouring row or glyph.
    EXPECT_FALSE(GlyphPixel('A', -1, 5));
    EXPECT_FALSE(GlyphPixel('A', 8, 5));
    EXPECT_EQ(GlyphRow('A', 16), 0);
}

// --- solid mode ----------------------------------------------------------------

TEST(SolidMode, KeepsPixelsWhoseCombinedAlphaReachesHalf) {
    struct Case {
        uint8_t pixel, current;
        bool kept;
    };
    // The cut-off lies at a combined alpha of 128 after dividing by 255. 181 x 181 = 32761 gives
    // 128.5 and is kept; 180 x 181 = 32580 gives 127.8 and is dropped, so the quotient must not be
    // rounded up, nor the product compared with half of 255 x 255, which is 32512.5.
    const Case cases[] = {
        {255, 255, true},  {255, 128, true}, {255, 127, false},  // 0.5 is stored as 127
        {128, 255, true},  {127, 255, false}, {0, 255, false},
        {181, 181, true},  {180, 181, false}, {220, 153, true}, {200, 153, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SolidKeeps(c.pixel, c.current), c.kept) << int(c.pixel) << " x " << int(c.current);
    }
    EXPECT_FALSE(SolidShowsAnything(127));
    EXPECT_TRUE(SolidShowsAnything(128));
}

TEST(SolidMode, MaskMakesPixelsOpaqueOrClearAndKeepsColours) {
    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 100, 70, 80, 90, 200};
    const std::vector<uint8_t> mask = SolidMask(rgba, 255);
    // At full current alpha the pixel's own alpha decides: 100 becomes 0 and 200 becomes 255. The
    // dropped pixel still holds 40, 50, 60, since only the alpha byte may change.
    EXPECT_EQ(mask, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255}));
    // Index 3 is the first pixel's alpha. Even a fully opaque pixel goes clear once the current
    // alpha is 127.
    EXPECT_EQ(SolidMask(rgba, 127)[3], 0);
}

// --- turned copies ----------------------------------------------------------------

TEST(TurnedCopies, AreMadeForTheNearestWholeDegreeFrom0To359) {
    struct Case {
        double rotation;
        int32_t degrees;
    };
    // Rounding comes before wrapping: 359.6 rounds to 360 and wraps to 0, and -725.2 rounds to
    // -725, which is 355 after adding three whole turns. Wrapping must also lift negative results,
    // as C++'s remainder keeps the sign of the dividend.
    const Case cases[] = {{0.0, 0},     {12.4, 12},  {12.5, 13},   {359.4, 359}, {359.6, 0},
                          {-0.4, 0},    {-0.6, 359}, {-90.0, 270}, {720.0, 0},   {-725.2, 355}};
    for (const Case& c : cases) EXPECT_EQ(SdlTurnedCopies::WholeDegrees(c.rotation), c.degrees) << c.rotation;
}

// --- the canvas ------------------------------------------------------------------

namespace {

using Rgb = SdlOffscreen::Rgb;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Pixels are four bytes each, in the order red, green, blue, alpha, rows from the top without
// padding. Tests that edit a picture afterwards index it as (y * width + x) * 4.
RgbaImage Filled(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    for (int32_t i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, a});
    return img;
}

// Every case runs on each of the canvas's paths to the renderer: they must
// draw alike.
class SdlCanvasTest : public ::testing::TestWithParam<SdlCanvas::Path> {
protected:
    // A fatal failure here makes gtest skip the test body, so the cases may use the target without
    // checking it for null.
    void SetUp() override {
        std::string why;
        target = SdlOffscreen::Create(100, 100, why, GetParam());
        ASSERT_NE(target, nullptr) << why;
        canvas().Cls();
    }
    SdlCanvas& canvas() { return target->Canvas(); }
    // Cases mix reads with further draws, so a read has to show all that was drawn before it, on
    // the paths that gather draws as well.
    Rgb At(int32_t x, int32_t y) { return target->Pixel(x, y); }
    // EXPECT is used because gtest's ASSERT macros return without a value and so only fit void
    // functions. A failed make is therefore reported here, yet the null still reaches the caller.
    Image* Make(const RgbaImage& pixels, float hx, float hy) {
        std::string why;
        Image* image = canvas().MakeImage(pixels, hx, hy, why);
        EXPECT_NE(image, nullptr) << why;
        return image;
    }

    std::unique_ptr<SdlOffscreen> target;
};

// These names become part of the test names, where gtest allows only letters, digits and
// underscores and wants no two alike. A new path needs its own case here, or it shows as Unknown.
const char* NameOf(SdlCanvas::Path path) {
    switch (path) {
        case SdlCanvas::Path::Batched: return "Batched";
        case SdlCanvas::Path::TurnedCopies: return "TurnedCopies";
        case SdlCanvas::Path::Each: return "Each";
    }
    return "Unknown";
}

std::string PathName(const testing::TestParamInfo<SdlCanvas::Path>& info) { return NameOf(info.param); }

}  // namespace

// gtest finds this printer by looking in the namespace of the path's type, so it has to stand
// outside the unnamed namespace. Without it a failure would show the path in gtest's generic form
// instead of by name.
void PrintTo(SdlCanvas::Path path, std::ostream* out) { *out << NameOf(path); }

INSTANTIATE_TEST_SUITE_P(Paths, SdlCanvasTest,
                         testing::Values(SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies,
                                         SdlCanvas::Path::Each),
                         PathName);

// Many cases below set only what they test and lean on these starting values; the first line
// tests, for instance, expect white without setting a colour.
TEST_P(SdlCanvasTest, StartsWhiteOpaqueSolidUnturnedUnscaled) {
    const DrawState& s = canvas().State();
    EXPECT_EQ(s.r, 255);
    EXPECT_EQ(s.g, 255);
    EXPECT_EQ(s.b, 255);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.blend, 1);
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_EQ(s.scaleX, 1.0f);
    EXPECT_EQ(s.scaleY, 1.0f);
}

// The first frame's water band: alpha 0.5 is byte 127, below the solid threshold.
TEST_P(SdlCanvasTest, SolidRectAtHalfAlphaDrawsNothingAndAboveItDrawsOpaque) {
    canvas().SetColor(0, 0, 255);
    canvas().SetAlpha(0.5f);
    // The height of 480 runs far past the 100-row target, so this also needs the rectangle to be
    // clipped at the bottom edge.
    canvas().DrawRect(0, 50, 100, 480);
    EXPECT_EQ(At(50, 75), kBlack);
    // 0.51 x 255 is 130.05, stored as 130, which clears the threshold of 128. The pixel must then
    // be full blue with no trace of the alpha.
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
    // The colour is still blue and the alpha still one half here, so clearing must ignore the
    // drawing state and leave plain black.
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
    // Columns 40 to 50 are 11, so 11 lit pixels mean no column is skipped or lit twice. The scan
    // reaches one row above and below the line to catch strays.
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
    // A pixel blended twice would stand out: white at half alpha over black gives 127, and a
    // second pass over that gives about 191.
    canvas().DrawLine(5, 5, 90, 60, true);
    const Rgb first = At(5, 5);
    EXPECT_NEAR(first.r, 127, 1);
    EXPECT_EQ(At(90, 60), first);
}

TEST_P(SdlCanvasTest, LinesFarOffOrUndefinedDoNotHang) {
    // The line must be cut to the target before its pixels are stepped through, as a loop over the
    // full length would in effect never end. The visible part still has to appear, here the
    // diagonal through (50, 50).
    canvas().DrawLine(0, 0, 1e30f, 1e30f, true);
    EXPECT_EQ(At(50, 50), kWhite);
    // An undefined coordinate draws nothing at all, which is why the line's other end at (50, 70)
    // stays black.
    canvas().DrawLine(std::numeric_limits<float>::quiet_NaN(), 0, 50, 70, true);
    canvas().DrawLine(-1e9f, 80, 1e9f, 80, false);
    EXPECT_EQ(At(50, 70), kBlack);
    EXPECT_EQ(At(30, 80), kWhite);
}

TEST_P(SdlCanvasTest, ScaleAndRotationActAboutALinesStart) {
    canvas().SetScale(2.0f, 2.0f);
    canvas().DrawLine(10, 10, 15, 10, true);  // reaches 20
    EXPECT_EQ(At(20, 10), kWhite);
    canvas().SetScale(1.0f, 1.0f);
    canvas().SetRotation(90.0f);
    // With y growing downwards, a clockwise quarter turn takes the offset (10, 0) to (0, 10), so
    // the end moves from (60, 50) to (50, 60). The scale is put back to 1 first, or the line would
    // be twice as long.
    canvas().DrawLine(50, 50, 60, 50, true);  // clockwise on screen: downwards
    EXPECT_EQ(At(50, 60), kWhite);
    EXPECT_EQ(At(60, 50), kBlack);
}

TEST_P(SdlCanvasTest, TextDrawsTheGlyphsTintedAtEightPixelSteps) {
    canvas().SetColor(255, 0, 0);
    // The literal is split because a hex escape takes in every hex digit after it, and B is one.
    // Joined up, the escape would read as C8B, too large for a char.
    canvas().DrawText("A\xC8" "B", 10, 20);
    int mismatches = 0;
    for (int32_t cell = 0; cell < 3; ++cell) {
        // Code 0xC8 has no glyph but still takes up a cell, so B starts at 10 + 2 x 8 = 26. The
        // code must be read as unsigned, though char may be signed.
        const int32_t code = cell == 0 ? 'A' : cell == 1 ? 0xC8 : 'B';
        for (int32_t y = 0; y < GlyphHeight; ++y)
            for (int32_t x = 0; x < GlyphWidth; ++x) {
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
    // Drawn over the same spot as the solid text. A value near 127 also confirms that the first
    // call left nothing behind.
    canvas().DrawText("HHHH", 10, 10);
    EXPECT_NEAR(At(11, 20).g, 127, 1);
}

TEST_P(SdlCanvasTest, ImageLandsWithItsHandleOnThePoint) {
    Image* image = Make(Filled(4, 2, 0, 255, 0, 255), 2.0f, 1.0f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    canvas().SetBlend(3);
    // The corner lands at (50 - 2, 50 - 1) = (48, 49), so the picture covers columns 48 to 51 and
    // rows 49 to 50. The checks sit on its corners and just outside them.
    canvas().DrawImage(image, 50, 50);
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
    canvas().SetColor(255, 255, 255);
    canvas().SetAlpha(0.5f);
    canvas().DrawImage(image, 30, 30);
    EXPECT_NEAR(At(31, 31).g, 127, 1);
}

// Left half red, right half green: turned 90 degrees clockwise about its
// centre, red ends up on top.
TEST_P(SdlCanvasTest, PositiveRotationTurnsClockwiseAboutTheHandle) {
    RgbaImage img = Filled(8, 8, 255, 0, 0, 255);
    // Columns 4 to 7 lose their red and gain green; blue and alpha stay as filled.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 4; x < 8; ++x) img.pixels[(y * 8 + x) * 4] = 0, img.pixels[(y * 8 + x) * 4 + 1] = 255;
    Image* image = Make(img, 4.0f, 4.0f);
    canvas().SetBlend(3);
    canvas().SetRotation(90.0f);
    canvas().DrawImage(image, 50, 50);
    // The turned picture covers 46 to 53 both ways, with the colours meeting at row 50. The checks
    // stay a little off those edges, where sampling may differ between paths.
    EXPECT_EQ(At(50, 47), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(50, 52), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(50, 44), kBlack);
    EXPECT_EQ(At(50, 55), kBlack);
}

TEST_P(SdlCanvasTest, ScaleMultipliesTheSizeAndTheHandleOffset) {
    Image* image = Make(Filled(4, 4, 255, 255, 255, 255), 0.0f, 0.0f);
    canvas().SetBlend(3);
    // From a handle at the corner, 4 x 4 becomes 8 x 12 and covers columns 10 to 17 and rows 10 to
    // 21.
    canvas().SetScale(2.0f, 3.0f);
    canvas().DrawImage(image, 10, 10);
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
    // Alpha 0.6 is stored as 153. 220 x 153 / 255 = 132 reaches the threshold and is drawn; 200 x
    // 153 / 255 = 120 does not.
    const Case cases[] = {{255, 1.0f, true}, {100, 1.0f, false}, {200, 1.0f, true},
                          {255, 0.5f, false}, {220, 0.6f, true}, {200, 0.6f, false}};
    int32_t x = 2;
    for (const Case& c : cases) {
        Image* image = Make(Filled(6, 6, 0, 200, 0, c.pixelAlpha), 0.0f, 0.0f);
        canvas().SetAlpha(c.alpha);
        canvas().DrawImage(image, static_cast<float>(x), 10);
        EXPECT_EQ(At(x + 3, 13), c.drawn ? (Rgb{0, 200, 0}) : kBlack)
            << "pixel alpha " << int(c.pixelAlpha) << " at alpha " << c.alpha;
        // Pictures are 6 wide and set 10 apart, so no case paints over the pixel another one
        // checks.
        x += 10;
    }
}

TEST_P(SdlCanvasTest, TurnedRectCoversItsTurnedArea) {
    canvas().SetRotation(90.0f);
    canvas().DrawRect(50, 50, 20, 5);  // clockwise: now 5 wide to the left, 20 down
    // The turned area is columns 45 to 49 and rows 50 to 69. (55, 52) would be lit only if the
    // rectangle had stayed unturned.
    EXPECT_EQ(At(47, 60), kWhite);
    EXPECT_EQ(At(55, 52), kBlack);
    EXPECT_EQ(At(47, 45), kBlack);
}

TEST_P(SdlCanvasTest, MakeImageRefusesPixelsThatDoNotMatchTheSize) {
    std::string why;
    // One byte short, 15 instead of 16. The size has to be checked before the pixels are read, or
    // the last alpha would come from past the end.
    RgbaImage bad = Filled(2, 2, 0, 0, 0, 255);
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
    // Covers 12 to 19 both ways, so it hides the rectangle at (13, 13) and the line at (13, 16)
    // but leaves both visible to its left. Gathered with the first picture, it would lie under
    // them and those two pixels would be red.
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

// --- the paths against each other ------------------------------------------------

namespace {

// A picture that shows its turn and its mirror: red top left, green top
// right, blue along the bottom.
RgbaImage Quarters() {
    RgbaImage img = Filled(40, 24, 0, 0, 255, 255);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            uint8_t* p = &img.pixels[static_cast<size_t>(y * 40 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[1] = x < 20 ? 0 : 255;
            p[2] = 0;
        }
    return img;
}

// How many pixels a colour channel dominates, and where they lie on average.
struct Patch {
    int area = 0;
    double x = 0.0, y = 0.0;
};

Patch Dominated(SdlOffscreen& target, int channel) {
    Patch patch;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
            const Rgb p = target.Pixel(x, y);
            const int c[3] = {p.r, p.g, p.b};
            // The gap between the two limits leaves out mixed pixels: an even blend of red and
            // green is about 127 in both and counts for neither. Edge pixels faded towards black
            // drop out as well.
            if (c[channel] > 128 && c[(channel + 1) % 3] < 100 && c[(channel + 2) % 3] < 100) {
                ++patch.area;
                patch.x += x;
                patch.y += y;
            }
        }
    // An empty patch keeps area 0 and centre (0, 0) rather than dividing by zero.
    if (patch.area > 0) patch.x /= patch.area, patch.y /= patch.area;
    return patch;
}

// The patches of Quarters() as the drawing state says a picture is placed:
// local (u, v) from the handle goes to (u sx cos t - v sy sin t, u sx sin t +
// v sy cos t) from the point; a pixel takes the colour found at its centre.
Patch Expected(int channel, double x0, double y0, double degrees, double sx, double sy, int32_t size) {
    const double t = degrees * 3.14159265358979323846 / 180.0;
    Patch patch;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double dx = x + 0.5 - x0, dy = y + 0.5 - y0;
            const double u = (dx * std::cos(t) + dy * std::sin(t)) / sx;
            // A negative scale flips the sign and so mirrors: with no turn and sy = -2, a pixel
            // 10.5 below the point gives v = -5.25, in the picture's upper half, so red and green
            // appear below the point.
            const double v = (-dx * std::sin(t) + dy * std::cos(t)) / sy;
            // The limits are the 40 x 24 picture measured from its handle at (20, 12). They must
            // change together with Quarters() or the handle the test passes.
            if (u < -20.0 || u >= 20.0 || v < -12.0 || v >= 12.0) continue;
            const int colour = v >= 0.0 ? 2 : u < 0.0 ? 0 : 1;
            if (colour != channel) continue;
            ++patch.area;
            patch.x += x;
            patch.y += y;
        }
    if (patch.area > 0) patch.x /= patch.area, patch.y /= patch.area;
    return patch;
}

}  // namespace

// Every path places a turned, scaled or mirrored picture where the drawing
// state says. SDL's software renderer samples turned pictures a little
// differently on each path, up to a pixel along the edges, so each colour's
// patch is held to its expected size and centre within that.
TEST(CanvasPaths, PlaceTurnedScaledAndMirroredPicturesWhereTheStateSays) {
    struct Case {
        const char* name;
        float rotation, sx, sy;
    };
    const Case cases[] = {{"unturned", 0.0f, 1.0f, 1.0f},     {"turned", 33.0f, 1.0f, 1.0f},
                          {"turned back", -120.0f, 1.0f, 1.0f}, {"scaled", 20.0f, 2.0f, 1.5f},
                          {"mirrored", 10.0f, -1.0f, 1.0f},   {"flipped", 0.0f, 1.0f, -2.0f}};
    const SdlCanvas::Path paths[] = {SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies, SdlCanvas::Path::Each};
    constexpr int32_t kSize = 160;
    for (const SdlCanvas::Path path : paths) {
        for (const Case& c : cases) {
            std::string why;
            // A new target for each case keeps earlier pictures out of the count, as Dominated()
            // scans the whole frame.
            auto target = SdlOffscreen::Create(kSize, kSize, why, path);
            ASSERT_NE(target, nullptr) << why;
            SdlCanvas& canvas = target->Canvas();
            canvas.Cls();
            Image* image = canvas.MakeImage(Quarters(), 20.0f, 12.0f, why);
            ASSERT_NE(image, nullptr) << why;
            canvas.SetBlend(3);
            canvas.SetRotation(c.rotation);
            canvas.SetScale(c.sx, c.sy);
            canvas.DrawImage(image, 80.0f, 80.0f);
            for (int channel = 0; channel < 3; ++channel) {
                const Patch want = Expected(channel, 80.0, 80.0, c.rotation, c.sx, c.sy, kSize);
                const Patch got = Dominated(*target, channel);
                const std::string what =
                    std::string(c.name) + ", path " + NameOf(path) + ", channel " + std::to_string(channel);
                // The area may differ by a fifth, in whole pixels: unturned, red should cover 20 x
                // 12 = 240 pixels, give or take 48. The centre checks catch a wrong turn or
                // mirror, which would leave the area unchanged.
                EXPECT_NEAR(got.area, want.area, want.area / 5) << what;
                EXPECT_NEAR(got.x, want.x, 1.5) << what;
                EXPECT_NEAR(got.y, want.y, 1.5) << what;
            }
        }
    }
}

// Text lies on whole pixels, where every path lights the same ones.
TEST(CanvasPaths, DrawTextAlike) {
    std::vector<Rgb> drawn[3];
    // The path of one call each comes first, as the other two are compared with drawn[0].
    const SdlCanvas::Path paths[] = {SdlCanvas::Path::Each, SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies};
    for (int p = 0; p < 3; ++p) {
        std::string why;
        auto target = SdlOffscreen::Create(80, 20, why, paths[p]);
        ASSERT_NE(target, nullptr) << why;
        target->Canvas().Cls();
        target->Canvas().SetBlend(3);
        target->Canvas().SetColor(200, 100, 50);
        target->Canvas().DrawText("Box 42!", 3, 2);
        // The whole target is gathered, not just the text, so a stray pixel beside it counts too.
        // Seven cells from column 3 end before column 59, well inside the 80.
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 80; ++x) drawn[p].push_back(target->Pixel(x, y));
    }
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(drawn[2], drawn[0]);
}
