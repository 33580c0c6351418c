/*
 * Turns unpacked samples into the bytes of a PNG. The layout is checked first, then the samples
 * are packed into one buffer of scanlines, and pointers to its rows go to EncodePngRows. The check
 * has to come first because packing relies on a matching sample count, an allowed depth and
 * samples that fit it.
 */
#include "tests/png_raw.h"

#include <cstddef>
#include <new>

namespace {

int Channels(PngColor c) {
    switch (c) {
        case PngColor::Grey:
        case PngColor::Palette: return 1;
        case PngColor::GreyAlpha: return 2;
        case PngColor::Rgb: return 3;
        case PngColor::Rgba: return 4;
    }
    // A value that no case names ends here; LayoutProblem takes 0 as an unknown colour type.
    return 0;
}

bool DepthAllowed(PngColor c, int32_t d) {
    switch (c) {
        case PngColor::Grey: return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
        case PngColor::Palette: return d == 1 || d == 2 || d == 4 || d == 8;
        default: return d == 8 || d == 16;
    }
}

// Why the layout cannot be written, or empty when it can.
std::string LayoutProblem(const PngRaw& im) {
    const int channels = Channels(im.color);
    if (channels == 0) return "unknown colour type";
    if (!DepthAllowed(im.color, im.bitDepth)) {
        return "bit depth " + std::to_string(im.bitDepth) + " is not allowed for colour type " +
               std::to_string(static_cast<int>(im.color));
    }
    if (im.width == 0 || im.height == 0) return "image has no pixels";
    if (uint64_t{im.width} * im.height * channels != im.samples.size()) {
        return "sample count does not match the size";
    }
    const bool palette = im.color == PngColor::Palette;
    // Exclusive bound for a sample: the number of palette entries, or 2^bitDepth. At 16 bits that
    // is 65536, which needs the 32-bit type.
    const uint32_t limit =
        palette ? static_cast<uint32_t>(im.palette.size()) : uint32_t{1} << im.bitDepth;
    if (palette && (im.palette.empty() || im.palette.size() > (size_t{1} << im.bitDepth))) {
        return "palette needs 1 to " + std::to_string(1 << im.bitDepth) + " entries";
    }
    if (!palette && !im.palette.empty()) return "palette given for a colour type without one";
    for (uint16_t v : im.samples) {
        if (v >= limit) return palette ? "palette index out of range" : "sample out of range";
    }
    // Without a palette the bound is 0, so even one alpha entry is refused.
    if (im.paletteAlpha.size() > (palette ? im.palette.size() : 0)) {
        return "palette alpha needs a palette at least as long";
    }
    if (im.transparent) {
        if (im.color != PngColor::Grey && im.color != PngColor::Rgb) {
            return "a transparent value needs colour type grey or RGB";
        }
        // Grey checks only the first of the transparent values; the others are ignored.
        const int used = im.color == PngColor::Grey ? 1 : 3;
        for (int i = 0; i < used; ++i) {
            if ((*im.transparent)[i] >= limit) return "transparent value out of range";
        }
    }
    return {};
}

// Scanlines as the file stores them: big-endian 16-bit samples, smaller ones
// packed from the high bit down, each row padded to a whole byte.
std::vector<uint8_t> Pack(const PngRaw& im, size_t rowBytes) {
    const size_t perRow = size_t{im.width} * Channels(im.color);
    std::vector<uint8_t> packed(rowBytes * im.height, 0);
    for (uint32_t y = 0; y < im.height; ++y) {
        uint8_t* row = packed.data() + y * rowBytes;
        const uint16_t* in = im.samples.data() + y * perRow;
        for (size_t i = 0; i < perRow; ++i) {
            if (im.bitDepth == 16) {
                row[2 * i] = static_cast<uint8_t>(in[i] >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(in[i]);
            } else {
                // Depths below 8 divide 8 evenly, so no sample straddles two bytes. At depth 2 the
                // samples 3, 0, 1, 2 shift by 6, 4, 2 and 0 and give 0xC6. The OR relies on the
                // buffer starting as zeros.
                const size_t bit = i * im.bitDepth;
                const int shift = 8 - im.bitDepth - static_cast<int>(bit % 8);
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (in[i] << shift));
            }
        }
    }
    return packed;
}

}  // namespace

bool EncodePngRaw(const PngRaw& im, std::vector<uint8_t>& out, std::string& why) {
    const std::string problem = LayoutProblem(im);
    if (!problem.empty()) {
        why = problem;
        return false;
    }
    try {
        // Rounds up to whole bytes: 9 grey pixels at depth 1 take (9 + 7) / 8 = 2 bytes.
        const size_t rowBytes = (size_t{im.width} * Channels(im.color) * im.bitDepth + 7) / 8;
        const std::vector<uint8_t> packed = Pack(im, rowBytes);
        std::vector<const uint8_t*> rows(im.height);
        for (uint32_t y = 0; y < im.height; ++y) rows[y] = packed.data() + y * rowBytes;
        // Copies just the PngRows part, so the caller's image keeps its own `rows`. The pointers
        // lead into `packed`, which must outlive the encoder call.
        PngRows layout = im;
        layout.rows = rows.data();
        return EncodePngRows(layout, out, why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}
