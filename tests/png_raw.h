#pragma once
// PNG files of any colour type, bit depth, interlace and transparency, for
// the decoder's tests: the samples are checked against the layout, packed as
// the file stores them and written by the platform's encoder.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png/png_encode.h"

// A layout and its samples, unpacked; EncodePngRaw fills in `rows`.
struct PngRaw : PngRows {
    // width * height * channels samples, row by row, each below 2^bitDepth;
    // one index into `palette` (1 .. 2^bitDepth entries) per pixel for Palette.
    // Grey may be 1/2/4/8/16 bits deep, Palette 1/2/4/8, the others 8/16.
    std::vector<uint16_t> samples{};
};

// Returns false with a short reason in `why` (bad layout, libpng's message,
// "out of memory"); `out` then holds nothing useful.
bool EncodePngRaw(const PngRaw& image, std::vector<uint8_t>& out, std::string& why);
