#include "platform/png/png_decode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "platform/system/file_bytes.h"

namespace {

// Everything libpng's callbacks and the setjmp functions touch is plain data
// in here: libpng reports errors by longjmp, which must never skip a C++
// destructor, so BeginRead and FinishRead hold no such object.
struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
    png_structp png;
    png_infop info;
    bool truncated;
    char error[192];
    char warning[192];  // the first one; libpng's IHDR check says what is wrong only here
    png_uint_32 width;
    png_uint_32 height;
    int fileDepth;  // as stored in the file, before the conversion to RGBA8
    int fileColorType;
    bool interlaced;
    bool hasAlpha;
};

void CopyMessage(char (&dst)[192], png_const_charp msg) {
    std::snprintf(dst, sizeof dst, "%s", msg != nullptr ? msg : "unknown error");
}

void OnError(png_structp png, png_const_charp msg) {
    auto* s = static_cast<ReadState*>(png_get_error_ptr(png));
    CopyMessage(s->error, msg);
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp msg) {
    auto* s = static_cast<ReadState*>(png_get_error_ptr(png));
    if (s->warning[0] == '\0') CopyMessage(s->warning, msg);
}

void ReadFromMemory(png_structp png, png_bytep dst, size_t length) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > s->size - s->pos) {
        s->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(dst, s->data + s->pos, length);
    s->pos += length;
}

// Reads the header and sets up the conversion of every format to RGBA8.
bool BeginRead(ReadState* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_read_fn(s->png, s, ReadFromMemory);
    png_set_user_limits(s->png, MaxPngSide, MaxPngSide);
    png_set_chunk_cache_max(s->png, 128);
    png_set_chunk_malloc_max(s->png, 8u << 20);
    png_read_info(s->png, s->info);

    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(s->png, s->info, &s->width, &s->height, &depth, &colorType, &interlace, nullptr,
                 nullptr);
    s->fileDepth = depth;
    s->fileColorType = colorType;
    s->interlaced = interlace != PNG_INTERLACE_NONE;
    const bool trns = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
    s->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
    if (trns) png_set_tRNS_to_alpha(s->png);
    if (depth == 16) png_set_strip_16(s->png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s->png);
    if (!s->hasAlpha) png_set_add_alpha(s->png, 0xffff, PNG_FILLER_AFTER);
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);

    if (png_get_bit_depth(s->png, s->info) != 8 || png_get_channels(s->png, s->info) != 4 ||
        png_get_rowbytes(s->png, s->info) != size_t{s->width} * 4) {
        png_error(s->png, "unexpected pixel layout after conversion");
    }
    return true;
}

// Decodes every pass into the rows and checks the chunks after the image.
bool FinishRead(ReadState* s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_image(s->png, rows);
    png_read_end(s->png, nullptr);
    return true;
}

std::string TooLarge(uint64_t w, uint64_t h) {
    return "image too large (" + std::to_string(w) + "x" + std::to_string(h) + ")";
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}


std::string FailureReason(const ReadState& s) {
    if (s.truncated) return "truncated";
    if (std::strcmp(s.error, "Invalid IHDR data") == 0 && s.warning[0] != '\0') {
        return std::string("corrupt data: ") + s.warning;
    }
    return std::string("corrupt data: ") + s.error;
}

// Bytes the decompressed image data must have: every row of every pass with
// its filter byte, at the file's own bit depth.
uint64_t InflatedBytes(const ReadState& s) {
    int channels = 1;
    switch (s.fileColorType) {
        case PNG_COLOR_TYPE_RGB: channels = 3; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
        default: break;
    }
    const uint64_t bits = uint64_t(channels) * uint64_t(s.fileDepth);
    const auto rows = [bits](uint64_t w, uint64_t h) { return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
    if (!s.interlaced) return rows(s.width, s.height);
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) total += rows(PNG_PASS_COLS(s.width, pass), PNG_PASS_ROWS(s.height, pass));
    return total;
}

// What the chunks of the data claim, read before libpng sees them.
struct ChunkScan {
    uint64_t idatBytes = 0;  // of every IDAT chunk, as far as the data goes
    bool complete = false;   // the data goes on to IEND
    bool overrun = false;    // a chunk claims more bytes than the data has left
};

// Counts only more IDAT bytes than libpng will accept, never fewer.
ChunkScan ScanChunks(const uint8_t* data, size_t size) {
    ChunkScan c;
    for (size_t at = 8; at <= size && size - at >= 8;) {
        const uint64_t length = BigEndian32(data + at);
        const uint64_t available = size - at - 8;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) c.idatBytes += std::min(length, available);
        // Lengths of 2^31 and more are libpng's own error to report.
        if (length <= PNG_UINT_31_MAX && length + 4 > available) c.overrun = true;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) c.complete = true;
        if (c.complete || c.overrun || length + 4 >= available) break;
        at += static_cast<size_t>(12 + length);
    }
    return c;
}

// Deflate gives at most 1032 bytes for each compressed byte (258-byte matches
// coded in 2 bits). A header that claims more rows than the data can hold is
// refused before the rows are allocated, not after they were, with the
// reason libpng itself would give once it ran out of data.
constexpr uint64_t MaxDeflateRatio = 1032;
bool DataCanHoldImage(const ReadState& s, const ChunkScan& c, std::string& why) {
    if (InflatedBytes(s) <= c.idatBytes * MaxDeflateRatio + MaxDeflateRatio) return true;
    why = c.complete ? "corrupt data: Not enough image data" : "truncated";
    return false;
}

void MakeBlackTransparent(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) pixels[i + 3] = 0;
    }
}

}  // namespace

bool PngStatedSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    if (data == nullptr || size < PngHeaderBytes || png_sig_cmp(data, 0, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = BigEndian32(data + 16);
    height = BigEndian32(data + 20);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, int32_t flags, RgbaImage& out, std::string& why) {
    if (data == nullptr || size == 0) {
        why = "file is empty";
        return false;
    }
    if (png_sig_cmp(data, 0, std::min<size_t>(size, 8)) != 0) {
        why = "not a PNG file";
        return false;
    }
    // The size as the header states it, before libpng's own check turns an
    // oversized image into a bare "Invalid IHDR data".
    uint32_t w = 0;
    uint32_t h = 0;
    if (PngStatedSize(data, size, w, h) && (w > MaxPngSide || h > MaxPngSide)) {
        why = TooLarge(w, h);
        return false;
    }

    // libpng allocates a text or unknown chunk's buffer from the length the
    // chunk claims, before reading it: a few bytes could claim a gigabyte.
    const ChunkScan chunks = ScanChunks(data, size);
    if (chunks.overrun) {
        why = "truncated";
        return false;
    }

    ReadState s{};
    s.data = data;
    s.size = size;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (s.png == nullptr) {
        why = "out of memory";
        return false;
    }
    s.info = png_create_info_struct(s.png);
    bool ok = s.info != nullptr && BeginRead(&s);
    bool outOfMemory = s.info == nullptr;

    RgbaImage image;
    if (ok && !DataCanHoldImage(s, chunks, why)) {
        png_destroy_read_struct(&s.png, &s.info, nullptr);
        return false;
    }
    if (ok) {
        const uint64_t bytes = uint64_t{s.width} * s.height * 4;
        if (bytes > std::numeric_limits<size_t>::max() || bytes > image.pixels.max_size()) {
            png_destroy_read_struct(&s.png, &s.info, nullptr);
            why = TooLarge(s.width, s.height);
            return false;
        }
        try {
            image.pixels.resize(static_cast<size_t>(bytes));
            std::vector<png_bytep> rows(s.height);
            for (png_uint_32 y = 0; y < s.height; ++y) {
                rows[y] = image.pixels.data() + size_t{y} * s.width * 4;
            }
            ok = FinishRead(&s, rows.data());
        } catch (const std::bad_alloc&) {
            ok = false;
            outOfMemory = true;
        }
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!ok) {
        why = outOfMemory ? "out of memory" : FailureReason(s);
        return false;
    }

    image.width = static_cast<int32_t>(s.width);
    image.height = static_cast<int32_t>(s.height);
    if (flags == PngKeyBlack && !s.hasAlpha) MakeBlackTransparent(image.pixels);
    out = std::move(image);
    return true;
}

bool LoadPngFile(const std::string& path, int32_t flags, RgbaImage& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, why)) return false;
    return DecodePng(bytes.data(), bytes.size(), flags, out, why);
}
