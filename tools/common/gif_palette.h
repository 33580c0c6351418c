#pragma once
// The colour table of one GIF frame. When the frame's colours fit, every one
// is kept as it is. When they do not, the most frequent half of the table
// keeps the most frequent colours exactly (in a drawn scene: the background,
// the water, the lines and text, the picture's own colours) and the other
// half is the median cut of the remaining pixels, each remaining colour then
// taking its nearest entry of the whole table.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/colour_table.h"

struct FramePalette {
    std::vector<uint32_t> entries;  // 0xRRGGBB, in index order
    bool exact = true;              // every counted colour is an entry
    ColourTable index{};            // entry index of every counted colour

    // The entry a counted colour is drawn with.
    uint8_t IndexOf(uint32_t colour) const { return static_cast<uint8_t>(*index.Find(colour)); }
};

// `counts` maps each distinct colour of the pixels to its number of pixels;
// `limit` is 1 to 256 entries. Fails only when memory runs out or the
// library's quantiser refuses, with a short reason.
bool ChoosePalette(const ColourTable& counts, int32_t limit, FramePalette& out, std::string& why);
