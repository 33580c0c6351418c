/*
 * Keeps or clears each pixel by its alpha: at alphaByte 255, 128 becomes 255, 127 becomes 0.
 */
#include "platform/sdl/solid_mask.h"

#include <cstddef>

std::vector<uint8_t> SolidMask(const std::vector<uint8_t>& rgba, uint8_t alphaByte) {
    std::vector<uint8_t> out(rgba);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = SolidKeeps(out[i], alphaByte) ? 255 : 0;
    return out;
}
