#pragma once
// PNG encoding with libpng: the program's RGBA8 pictures and frames, and
// scanlines of any layout libpng writes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rgba_image.h"

// Colour types, numbered as in the file format.
enum class PngColor : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// Scanlines as the file stores them, with the chunks that describe them. The
// program itself writes RGBA8 only; the other layouts are here because libpng
// is reached only through this layer, and the decoder's tests need files of
// every kind written by libpng.
struct PngRows {
    uint32_t width = 0;
    uint32_t height = 0;
    PngColor color = PngColor::Rgba;
    int32_t bitDepth = 8;
    bool interlaced = false;  // Adam7
    // `height` rows, each packed as the file stores it (16-bit samples big-endian,
    // smaller ones from the high bit down); they must be as long as the layout says.
    const uint8_t* const* rows = nullptr;
    std::vector<std::array<uint8_t, 3>> palette{};  // PLTE
    std::vector<uint8_t> paletteAlpha{};            // tRNS of a palette: alpha of the first entries
    // tRNS of Grey ([0]) or Rgb: the sample value(s) that are transparent.
    std::optional<std::array<uint16_t, 3>> transparent{};
};

// Returns false with libpng's message, or "out of memory", in `why`; `out`
// then holds nothing useful.
bool EncodePngRows(const PngRows& rows, std::vector<uint8_t>& out, std::string& why);

// Non-interlaced 8-bit RGBA.
bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& why);

// Encodes and writes the file, replacing it; adds "cannot write file: <system
// error>" to EncodePng's reasons.
bool SavePngFile(const RgbaImage& image, const std::string& path, std::string& why);
