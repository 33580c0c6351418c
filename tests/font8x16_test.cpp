// The built-in font: every glyph there, each its own, clear of the cell edges.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/font8x16.h"

namespace {

int InkIn(int32_t code) {
    int n = 0;
    for (int32_t y = 0; y < GlyphHeight; ++y)
        for (int32_t x = 0; x < GlyphWidth; ++x) n += GlyphPixel(code, x, y) ? 1 : 0;
    return n;
}

}  // namespace

TEST(Font8x16, SpaceIsBlankAndEveryOtherCodeHasInk) {
    EXPECT_EQ(InkIn(' '), 0);
    for (int32_t code = FirstGlyph + 1; code <= LastGlyph; ++code) EXPECT_GT(InkIn(code), 0) << "code " << code;
}

TEST(Font8x16, CodesOutside32To127HaveNoGlyph) {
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
        std::vector<uint8_t> rows;
        for (int32_t y = 0; y < GlyphHeight; ++y) rows.push_back(GlyphRow(code, y));
        EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats an earlier glyph";
    }
}

TEST(Font8x16, LettersStandOnTheBaselineAndDescendersGoBelow) {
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
    EXPECT_FALSE(GlyphPixel('A', -1, 5));
    EXPECT_FALSE(GlyphPixel('A', 8, 5));
    EXPECT_EQ(GlyphRow('A', 16), 0);
}
