#pragma once
// Solid drawing (blend mode 1): nothing is blended, and a pixel whose alpha,
// its own times the current alpha, is below 128/255 is not drawn at all.

#include <cstdint>
#include <vector>

// Whether a pixel of alpha `pixelAlpha` survives at the current alpha byte.
constexpr bool SolidKeeps(uint8_t pixelAlpha, uint8_t alphaByte) {
    return static_cast<int32_t>(pixelAlpha) * alphaByte >= 128 * 255;
}

// Whether anything can show at this alpha byte: rectangles, lines and text
// are opaque, so they draw in full or not at all.
constexpr bool SolidShowsAnything(uint8_t alphaByte) { return SolidKeeps(255, alphaByte); }

// A copy of R G B A pixels that is opaque where kept and fully transparent
// elsewhere. Colours stay as they were, so filtering at the edges of the mask
// blends with the picture's own colours.
std::vector<uint8_t> SolidMask(const std::vector<uint8_t>& rgba, uint8_t alphaByte);
