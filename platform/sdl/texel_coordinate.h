#pragma once
// Texture coordinates for SDL_RenderGeometry that land on the texel meant.
//
// SDL's software renderer turns a coordinate back into a texel with
// (int)(u * size), and a quad's width with (int)(u1 * size - x0). A float
// just below texel / size truncates to the texel before it; and where SDL's
// own build fuses that multiply and subtract (its ARM64 build does), even a
// product that would round up to the texel falls short. So the coordinate is
// the nearest float at or above the exact ratio: its product with the size
// is never below the texel, and the error above it is far under a texel.

#include <cmath>
#include <cstdint>

inline float TexelCoordinate(double texel, int32_t size) {
    const double exact = texel / size;
    float u = static_cast<float>(exact);
    if (static_cast<double>(u) < exact) u = std::nextafter(u, INFINITY);
    return u;
}
