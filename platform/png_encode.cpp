/*
 * Turns pixels into PNG bytes through libpng. EncodePngRaw checks and packs loose samples, while
 * EncodePng points straight at the picture's own rows; both fill a WriteState and pass it to
 * Encode, which owns the libpng structs and runs WriteRows. An error inside libpng reaches
 * OnError, which leaves its message in the WriteState and jumps back into WriteRows. The
 * WriteState only borrows rows, palette and output, so those buffers must live until Encode
 * returns.
 */
#include "platform/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "platform/file_bytes.h"

namespace {

// Plain data only: libpng's longjmp out of WriteRows must skip no destructor.
struct WriteState {
    png_structp png;
    png_infop info;
    // Borrowed from Encode, whose local vector collects the file.
    std::vector<uint8_t>* out;
    // Empty until OnError fills it; Encode tells the two kinds of failure apart by that.
    char error[192];
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    int bitDepth;
    int interlace;
    png_bytepp rows;
    const png_color* palette;
    int paletteCount;
    const png_byte* paletteAlpha;
    // Above zero selects the palette form of tRNS, ahead of `transparent`.
    int paletteAlphaCount;
    bool hasTransparent;
    png_color_16 transparent;
};

// libpng does not allow its error handler to return, so this ends in a jump to the setjmp in
// WriteRows. A message longer than 191 characters is cut to fit.
void OnError(png_structp png, png_const_charp msg) {
    auto* s = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", msg != nullptr ? msg : "unknown error");
    png_longjmp(png, 1);
}

// Drops warnings; with no handler given, libpng would print them itself.
void OnWarning(png_structp, png_const_charp) {}

// Appends what libpng hands over. A C++ exception must not travel through libpng's C frames, so a
// failed insert is caught here and turned into a libpng error.
void WriteToMemory(png_structp png, png_bytep data, size_t length) {
    auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        s->out->insert(s->out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    // Outside the handler: a longjmp must not leave a live exception behind.
    if (failed) png_error(png, "out of memory");
}

// Without it libpng would flush the io pointer as a FILE*.
void FlushNothing(png_structp) {}

// The setjmp returns zero at first and nonzero when OnError jumps back, which becomes the false
// result. It must run before the libpng calls below, and `s` is not changed after it, so it is
// still valid after a jump.
bool WriteRows(WriteState* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_write_fn(s->png, s, WriteToMemory, FlushNothing);
    // The header goes first because libpng checks palette and transparency against its colour type
    // and depth.
    png_set_IHDR(s->png, s->info, s->width, s->height, s->bitDepth, s->colorType, s->interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s->palette != nullptr) png_set_PLTE(s->png, s->info, s->palette, s->paletteCount);
    if (s->paletteAlphaCount > 0) {
        png_set_tRNS(s->png, s->info, s->paletteAlpha, s->paletteAlphaCount, nullptr);
    } else if (s->hasTransparent) {
        png_set_tRNS(s->png, s->info, nullptr, 0, &s->transparent);
    }
    png_write_info(s->png, s->info);
    // Takes full-size rows even for Adam7: libpng goes over them once per pass and picks out the
    // pixels itself.
    png_write_image(s->png, s->rows);
    png_write_end(s->png, nullptr);
    return true;
}

// Runs libpng over a filled-in layout; `rows` hold the packed scanlines.
bool Encode(WriteState& s, std::vector<uint8_t>& out, std::string& why) {
    // Collected apart from `out`, which is replaced only when the whole file has been written.
    std::vector<uint8_t> bytes;
    s.out = &bytes;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (s.png == nullptr) {
        why = "out of memory";
        return false;
    }
    s.info = png_create_info_struct(s.png);
    // A null info struct skips WriteRows and leaves the message empty, which is reported below as
    // out of memory.
    const bool ok = s.info != nullptr && WriteRows(&s);
    // Runs after success and failure alike, since the jump ends inside WriteRows and control comes
    // back here.
    png_destroy_write_struct(&s.png, &s.info);
    if (!ok) {
        why = s.error[0] != '\0' ? s.error : "out of memory";
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Samples per pixel, a palette index counting as one. A number outside the enum gives 0, which
// LayoutProblem rejects.
int Channels(PngColor c) {
    switch (c) {
        case PngColor::Grey:
        case PngColor::Palette: return 1;
        case PngColor::GreyAlpha: return 2;
        case PngColor::Rgb: return 3;
        case PngColor::Rgba: return 4;
    }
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
    // Has to pass before the shifts by bitDepth below, which need a small positive depth.
    if (!DepthAllowed(im.color, im.bitDepth)) {
        return "bit depth " + std::to_string(im.bitDepth) + " is not allowed for colour type " +
               std::to_string(static_cast<int>(im.color));
    }
    if (im.width == 0 || im.height == 0) return "image has no pixels";
    if (uint64_t{im.width} * im.height * channels != im.samples.size()) {
        return "sample count does not match the size";
    }
    const bool palette = im.color == PngColor::Palette;
    // One past the largest sample allowed. Grey at 4 bits gives 16, so 0 to 15 pass; a palette of
    // 5 entries gives 5 whatever the depth. At 16 bits it is 65536, which is why it is wider than
    // a sample.
    const uint32_t limit =
        palette ? static_cast<uint32_t>(im.palette.size()) : uint32_t{1} << im.bitDepth;
    if (palette && (im.palette.empty() || im.palette.size() > (size_t{1} << im.bitDepth))) {
        return "palette needs 1 to " + std::to_string(1 << im.bitDepth) + " entries";
    }
    if (!palette && !im.palette.empty()) return "palette given for a colour type without one";
    for (uint16_t v : im.samples) {
        if (v >= limit) return palette ? "palette index out of range" : "sample out of range";
    }
    // For colour types without a palette the allowed length is 0, so even one alpha entry is
    // refused. A list shorter than the palette is fine: PNG treats the remaining entries as
    // opaque.
    if (im.paletteAlpha.size() > (palette ? im.palette.size() : 0)) {
        return "palette alpha needs a palette at least as long";
    }
    if (im.transparent) {
        if (im.color != PngColor::Grey && im.color != PngColor::Rgb) {
            return "a transparent value needs colour type grey or RGB";
        }
        // Grey uses only the first value, so the other two are not checked.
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
    // Starts as zeros because small samples are OR-ed into their byte and the padding bits are
    // never written.
    std::vector<uint8_t> packed(rowBytes * im.height, 0);
    for (uint32_t y = 0; y < im.height; ++y) {
        uint8_t* row = packed.data() + y * rowBytes;
        const uint16_t* in = im.samples.data() + y * perRow;
        for (size_t i = 0; i < perRow; ++i) {
            if (im.bitDepth == 16) {
                row[2 * i] = static_cast<uint8_t>(in[i] >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(in[i]);
            } else {
                // At depth 2, sample 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, so a value
                // of 3 adds 0x30. At depth 8 the shift is 0 and each sample fills its own byte.
                // LayoutProblem has kept samples below 2^bitDepth, so none spills into its
                // neighbour.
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
        // Rounds the bits up to whole bytes: 3 grey pixels at 4 bits are 12 bits, and (12 + 7) / 8
        // gives 2.
        const size_t rowBytes = (size_t{im.width} * Channels(im.color) * im.bitDepth + 7) / 8;
        std::vector<uint8_t> packed = Pack(im, rowBytes);
        std::vector<png_bytep> rows(im.height);
        for (uint32_t y = 0; y < im.height; ++y) rows[y] = packed.data() + y * rowBytes;
        std::vector<png_color> palette;
        for (const auto& e : im.palette) palette.push_back(png_color{e[0], e[1], e[2]});

        // Zeroed, so the error text starts empty and the optional parts start absent.
        WriteState s{};
        s.width = im.width;
        s.height = im.height;
        // The enum's numbers are also libpng's colour type values, so no mapping is needed.
        s.colorType = static_cast<int>(im.color);
        s.bitDepth = im.bitDepth;
        s.interlace = im.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
        s.rows = rows.data();
        s.palette = palette.empty() ? nullptr : palette.data();
        s.paletteCount = static_cast<int>(palette.size());
        s.paletteAlpha = im.paletteAlpha.data();
        s.paletteAlphaCount = static_cast<int>(im.paletteAlpha.size());
        if (im.transparent) {
            const auto& t = *im.transparent;
            s.hasTransparent = true;
            // Grey and red both take the first value; libpng uses the fields that fit the colour
            // type.
            s.transparent.gray = t[0];
            s.transparent.red = t[0];
            s.transparent.green = t[1];
            s.transparent.blue = t[2];
        }
        return Encode(s, out, why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& why) {
    // Tested while still signed: a negative size would turn huge in the size_t conversions below.
    if (image.width <= 0 || image.height <= 0) {
        why = "image has no pixels";
        return false;
    }
    const size_t rowBytes = size_t(image.width) * 4;
    if (image.pixels.size() != rowBytes * size_t(image.height)) {
        why = "pixel count does not match the size";
        return false;
    }
    try {
        // libpng copies each row before filtering it, so the pixels stay untouched.
        auto* base = const_cast<uint8_t*>(image.pixels.data());
        std::vector<png_bytep> rows(size_t(image.height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * rowBytes;
        WriteState s{};
        s.width = static_cast<png_uint_32>(image.width);
        s.height = static_cast<png_uint_32>(image.height);
        s.colorType = PNG_COLOR_TYPE_RGBA;
        s.bitDepth = 8;
        s.interlace = PNG_INTERLACE_NONE;
        s.rows = rows.data();
        return Encode(s, out, why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

bool SavePngFile(const RgbaImage& image, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    // The file is encoded in full first, so a picture that cannot be encoded leaves an existing
    // file alone.
    return EncodePng(image, bytes, why) && WriteFileBytes(path, bytes, why);
}
