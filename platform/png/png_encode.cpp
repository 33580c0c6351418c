/*
 * Encodes pictures as PNG in memory with libpng and can then write them to a file. EncodePng
 * checks an RgbaImage and describes it as rows, EncodePngRows turns such a description into a
 * WriteState, and Encode owns the libpng structs while WriteRows makes the writing calls. An error
 * inside those calls goes through OnError, which stores the message and jumps back into WriteRows,
 * so it comes out as false with a reason. The caller's `out` is replaced only once the whole
 * encoding has succeeded.
 */
#include "platform/png/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "platform/system/file_bytes.h"

namespace {

// Plain data only: libpng's longjmp out of WriteRows must skip no destructor.
struct WriteState {
    png_structp png;
    png_infop info;
    // Borrowed: it points at the local buffer in Encode, which outlives every write.
    std::vector<uint8_t>* out;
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
    int paletteAlphaCount;
    bool hasTransparent;
    png_color_16 transparent;
};

void OnError(png_structp png, png_const_charp msg) {
    auto* s = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", msg != nullptr ? msg : "unknown error");
    // libpng does not expect its error handler to return; this lands at the setjmp in WriteRows.
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

void WriteToMemory(png_structp png, png_bytep data, size_t length) {
    auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    // A C++ exception must not travel through libpng's C frames, so a failed insert is turned into
    // a libpng error.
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

bool WriteRows(WriteState* s) {
    // Comes before the other libpng calls because OnError jumps here; setjmp then returns nonzero,
    // with the message already in `s->error`.
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_write_fn(s->png, s, WriteToMemory, FlushNothing);
    png_set_IHDR(s->png, s->info, s->width, s->height, s->bitDepth, s->colorType, s->interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s->palette != nullptr) png_set_PLTE(s->png, s->info, s->palette, s->paletteCount);
    // A PNG has one tRNS chunk, so palette alpha wins over a single transparent colour. It has to
    // be set before png_write_info, which writes the chunks that precede the image data.
    if (s->paletteAlphaCount > 0) {
        png_set_tRNS(s->png, s->info, s->paletteAlpha, s->paletteAlphaCount, nullptr);
    } else if (s->hasTransparent) {
        png_set_tRNS(s->png, s->info, nullptr, 0, &s->transparent);
    }
    png_write_info(s->png, s->info);
    // Takes all rows at once and makes the seven Adam7 passes itself when the image is interlaced.
    png_write_image(s->png, s->rows);
    png_write_end(s->png, nullptr);
    return true;
}

// Runs libpng over a filled-in layout; `rows` hold the packed scanlines.
bool Encode(WriteState& s, std::vector<uint8_t>& out, std::string& why) {
    std::vector<uint8_t> bytes;
    s.out = &bytes;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (s.png == nullptr) {
        why = "out of memory";
        return false;
    }
    s.info = png_create_info_struct(s.png);
    const bool ok = s.info != nullptr && WriteRows(&s);
    // Runs on success and failure alike. The message outlives it because it is kept in WriteState,
    // not in the libpng struct.
    png_destroy_write_struct(&s.png, &s.info);
    if (!ok) {
        // No message was stored if png_create_info_struct returned null, which means memory ran
        // out.
        why = s.error[0] != '\0' ? s.error : "out of memory";
        return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

bool EncodePngRows(const PngRows& im, std::vector<uint8_t>& out, std::string& why) {
    if (im.rows == nullptr || im.width == 0 || im.height == 0) {
        why = "image has no pixels";
        return false;
    }
    try {
        // Must live until Encode returns, since WriteState only points at it.
        std::vector<png_color> palette;
        for (const auto& e : im.palette) palette.push_back(png_color{e[0], e[1], e[2]});
        // Zeroed, so `error` starts empty, as Encode's test for a stored message needs.
        WriteState s{};
        s.width = im.width;
        s.height = im.height;
        s.colorType = static_cast<int>(im.color);
        s.bitDepth = im.bitDepth;
        s.interlace = im.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
        // libpng copies each row before filtering it, so the rows stay untouched.
        s.rows = const_cast<png_bytepp>(im.rows);
        s.palette = palette.empty() ? nullptr : palette.data();
        s.paletteCount = static_cast<int>(palette.size());
        s.paletteAlpha = im.paletteAlpha.data();
        s.paletteAlphaCount = static_cast<int>(im.paletteAlpha.size());
        if (im.transparent) {
            const auto& t = *im.transparent;
            s.hasTransparent = true;
            // The first value serves as both grey and red; libpng uses the fields that suit the
            // colour type.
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
    if (image.width <= 0 || image.height <= 0) {
        why = "image has no pixels";
        return false;
    }
    // Widened before multiplying: 20000 x 30000 pixels take 2,400,000,000 bytes, more than a
    // 32-bit int holds.
    const size_t rowBytes = size_t(image.width) * 4;
    if (image.pixels.size() != rowBytes * size_t(image.height)) {
        why = "pixel count does not match the size";
        return false;
    }
    try {
        std::vector<const uint8_t*> rows(size_t(image.height));
        // The pixels are not copied. In a 3 x 2 image rowBytes is 12, so row 1 starts at byte 12
        // of 24.
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * rowBytes;
        PngRows layout;
        layout.width = static_cast<uint32_t>(image.width);
        layout.height = static_cast<uint32_t>(image.height);
        layout.rows = rows.data();
        return EncodePngRows(layout, out, why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

bool SavePngFile(const RgbaImage& image, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    // Nothing is written to `path` unless encoding succeeded.
    return EncodePng(image, bytes, why) && WriteFileBytes(path, bytes, why);
}
