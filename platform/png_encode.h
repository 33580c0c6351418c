#pragma once
// PNG encoding with libpng: RGBA8 pictures and frames, and files of any
// colour type, bit depth, interlace and transparency for tools and tests.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rgba_image.h"

// Colour types, numbered as in the file format.
enum class PngColor : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngRaw {
    uint32_t width = 0;
    uint32_t height = 0;
    PngColor color = PngColor::Rgba;
    int32_t bitDepth = 8;  // Grey 1/2/4/8/16, Palette 1/2/4/8, the others 8/16
    bool interlaced = false;  // Adam7
    // width * height * channels samples, row by row, each below 2^bitDepth;
    // one palette index per pixel for Palette.
    std::vector<uint16_t> samples{};
    std::vector<std::array<uint8_t, 3>> palette{};  // Palette: 1 .. 2^bitDepth entries
    std::vector<uint8_t> paletteAlpha{};            // Palette tRNS: alpha of the first entries
    // Grey / Rgb tRNS: the sample value(s) that are transparent; Grey uses [0].
    std::optional<std::array<uint16_t, 3>> transparent{};
};

// Returns false with a short reason in `why` (bad layout, libpng's message,
// "out of memory"); `out` then holds nothing useful.
bool EncodePngRaw(const PngRaw& image, std::vector<uint8_t>& out, std::string& why);

// Non-interlaced 8-bit RGBA.
bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& why);

// Encodes and writes the file, replacing it; adds "cannot write file: <system
// error>" to EncodePng's reasons.
bool SavePngFile(const RgbaImage& image, const std::string& path, std::string& why);
