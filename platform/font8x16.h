#pragma once
// The built-in fixed-width font: 8 x 16 pixel cells for the codes 32 to 127.

#include <cstdint>

inline constexpr int32_t GlyphWidth = 8;
inline constexpr int32_t GlyphHeight = 16;
inline constexpr int32_t FirstGlyph = 32;
inline constexpr int32_t LastGlyph = 127;
inline constexpr int32_t GlyphCount = LastGlyph - FirstGlyph + 1;

// Whether `code` has a glyph; every other code draws nothing.
bool HasGlyph(int32_t code);

// One pixel row of a glyph, row 0 at the top; bit 7 is the leftmost column.
// Zero for codes without a glyph and rows outside the cell.
uint8_t GlyphRow(int32_t code, int32_t row);

// Whether pixel (x, y) of the glyph's cell is ink.
bool GlyphPixel(int32_t code, int32_t x, int32_t y);
