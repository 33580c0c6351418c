/*
 * Encodes frames as a looping GIF, with giflib handing its bytes through a callback to a temporary
 * file. Each frame is packed into 0xRRGGBB, compared with the picture a viewer already sees,
 * cropped to the difference, given a palette and written line by line. That picture is updated
 * with the palette's colours as the rows go out, and the next frame is compared with the result.
 * The state exists only between a successful Open and Finish or a failure, and its encoder has to
 * be closed before its file is committed or discarded.
 */
#include "tools/common/gif_encode.h"

#include <gif_lib.h>

#include <new>
#include <vector>

#include "tools/common/colour_table.h"
#include "tools/common/gif_palette.h"
#include "tools/common/pending_file.h"

namespace {

constexpr int32_t MaxDelayMs = 655350;  // the largest delay the file can hold, 65535 cs

// The part of the frame a GIF image covers.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A GIF colour table has a power of two of entries, at least 2: 5 used entries give 8.
int MapSize(size_t used) {
    int size = 2;
    while (static_cast<size_t>(size) < used) size *= 2;
    return size;
}

}  // namespace

struct GifWriter::State {
    PendingFile file;
    GifFileType* gif = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> frame;  // this frame, 0xRRGGBB
    std::vector<uint32_t> shown;  // what a viewer shows after the frames so far
    std::vector<GifPixelType> line;
    int64_t totalMs = 0;
    int64_t totalCs = 0;
    int32_t frames = 0;
    std::string writeError;

    // The library's output callback. Returning 0 makes the giflib call that wanted the write fail,
    // while writeError keeps the file's own reason for GifError.
    static int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
        auto* s = static_cast<State*>(gif->UserData);
        return s->file.Write(data, static_cast<size_t>(length), s->writeError) ? length : 0;
    }

    // The file's reason goes first, since the library knows only that a write failed.
    std::string GifError() const {
        if (!writeError.empty()) return writeError;
        const char* message = gif != nullptr ? GifErrorString(gif->Error) : nullptr;
        return message != nullptr ? message : "cannot encode the GIF";
    }

    // Frees the encoder; the file is then committed or removed by the caller.
    bool CloseGif(std::string& why) {
        if (gif == nullptr) return true;
        int error = 0;
        const bool ok = EGifCloseFile(gif, &error) == GIF_OK;
        // Cleared whether or not closing worked, so that a later Discard does not close the same
        // encoder twice.
        gif = nullptr;
        if (!ok) {
            const char* message = GifErrorString(error);
            why = !writeError.empty() ? writeError : message != nullptr ? message : "cannot end the GIF";
        }
        return ok;
    }

    void Discard() {
        std::string ignored;
        // Closing can still write the last bytes through the callback, so it comes before the file
        // is discarded.
        CloseGif(ignored);
        file.Discard();
    }

    bool Start(std::string& why) {
        // Has to precede the screen descriptor, which writes the header: the extensions used here
        // belong to GIF89a.
        EGifSetGifVersion(gif, true);
        static const GifByteType netscape[] = "NETSCAPE2.0";
        const GifByteType loopForever[3] = {1, 0, 0};  // sub-block 1: loop count 0, little-endian
        // No global colour map is given, as each image brings its own. The 11 is the length of the
        // identifier without its terminating zero.
        const bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_OK &&
                        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                        EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK &&
                        EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK &&
                        EGifPutExtensionTrailer(gif) == GIF_OK;
        if (!ok) why = GifError();
        return ok;
    }

    // The smallest rectangle holding every pixel that differs from what is
    // shown; one pixel in the corner when none does, since a frame needs an image.
    Rect Changed() const {
        // Nothing is shown yet, and the zeros in shown must not pass for black pixels already
        // drawn.
        if (frames == 0) return {0, 0, width, height};
        int32_t left = width, right = -1, top = height, bottom = -1;
        for (int32_t y = 0; y < height; ++y) {
            const uint32_t* now = frame.data() + size_t(y) * size_t(width);
            const uint32_t* was = shown.data() + size_t(y) * size_t(width);
            int32_t x = 0;
            while (x < width && now[x] == was[x]) ++x;
            if (x == width) continue;
            // Needs no bound: the row differs at x, so the scan stops there at the latest.
            int32_t last = width - 1;
            while (now[last] == was[last]) --last;
            left = std::min(left, x);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) return {0, 0, 1, 1};
        // Changes in columns 4 to 9 of rows 10 to 12 give left 4, top 10, width 6, height 3.
        return {left, top, right - left + 1, bottom - top + 1};
    }

    // Counts the colours of the rectangle, of changed pixels only or of all.
    // Returns whether some pixel of it is unchanged.
    bool Count(const Rect& r, bool changedOnly, ColourTable& counts) const {
        bool unchanged = false;
        for (int32_t y = r.top; y < r.top + r.height; ++y) {
            const size_t row = size_t(y) * size_t(width);
            // No 24-bit colour equals Empty, so the first pixel counted in a row fetches its
            // counter.
            uint32_t last = ColourTable::Empty;
            uint32_t* count = nullptr;
            for (int32_t x = r.left; x < r.left + r.width; ++x) {
                const uint32_t c = frame[row + size_t(x)];
                const bool same = frames > 0 && c == shown[row + size_t(x)];
                unchanged = unchanged || same;
                if (same && changedOnly) continue;
                // Runs of one colour are the common case: look each run up once.
                if (c != last) {
                    // At may rehash and move the values, so the pointer holds only until the next
                    // call; it is replaced at each change of colour.
                    count = &counts.At(c);
                    last = c;
                }
                ++*count;
            }
        }
        return unchanged;
    }

    // Writes the delay and transparency, then the image descriptor with its colour table, then the
    // rows, in the order the format requires. A negative transparent means that no index is
    // transparent.
    bool PutImage(const Rect& r, const FramePalette& palette, int transparent, int delayCs, std::string& why) {
        const size_t used = palette.entries.size() + (transparent >= 0 ? 1 : 0);
        // Places beyond the used ones stay black: 12 colours and a transparent entry fill 13 of
        // 16.
        std::vector<GifColorType> colours(static_cast<size_t>(MapSize(used)), GifColorType{0, 0, 0});
        for (size_t i = 0; i < palette.entries.size(); ++i) {
            const uint32_t c = palette.entries[i];
            colours[i] = GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
        }
        ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
        if (map == nullptr) throw std::bad_alloc();
        // DISPOSE_DO_NOT leaves each image on the screen, which lets the next frame's transparent
        // pixels show it.
        const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delayCs, transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        const bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                        EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, map) == GIF_OK;
        // The image descriptor took its own copy of the map, so this one is freed on success and
        // failure alike.
        GifFreeMapObject(map);
        if (!ok || !PutRows(r, palette, transparent)) {
            why = GifError();
            return false;
        }
        return true;
    }

    // Writes the rectangle's indices and keeps what a viewer now shows.
    bool PutRows(const Rect& r, const FramePalette& palette, int transparent) {
        line.resize(size_t(r.width));
        for (int32_t y = r.top; y < r.top + r.height; ++y) {
            const size_t row = size_t(y) * size_t(width);
            uint32_t last = ColourTable::Empty;
            GifPixelType index = 0;
            for (int32_t x = 0; x < r.width; ++x) {
                const size_t at = row + size_t(r.left + x);
                const uint32_t c = frame[at];
                // Has to match the test in Count: pixels skipped there may have no palette entry,
                // and IndexOf needs one.
                if (transparent >= 0 && c == shown[at]) {
                    line[size_t(x)] = static_cast<GifPixelType>(transparent);
                    continue;
                }
                if (c != last) {
                    index = palette.IndexOf(c);
                    last = c;
                }
                line[size_t(x)] = index;
                // Keeps the palette's colour, not the one asked for. Where the two differ, the
                // pixel counts as changed in the next frame even if its input is the same, and may
                // then get its exact colour.
                shown[at] = palette.entries[index];
            }
            if (EGifPutLine(gif, line.data(), r.width) != GIF_OK) return false;
        }
        return true;
    }

    bool Add(int32_t delayMs, std::string& why) {
        totalMs += delayMs;
        // Rounding the running total keeps errors from adding up: two frames of 15 ms end at 2 and
        // 3 cs, so their delays are 2 and 1.
        const int64_t endCs = (totalMs + 5) / 10;
        const int delayCs = static_cast<int>(endCs - totalCs);
        totalCs = endCs;

        const Rect r = Changed();
        ColourTable counts(1024);
        const bool unchanged = Count(r, true, counts);
        // An unchanged pixel needs a transparent index, which leaves 255 of the 256 for colours.
        int limit = unchanged ? 255 : 256;
        // Keeping unchanged pixels costs the table its transparent entry; when
        // that entry is what stands between the frame and exact colours, the
        // rectangle is written whole instead.
        if (unchanged && counts.Size() > 255) {
            // The changed colours are among all colours, so this helps only when exactly 256
            // changed and the unchanged pixels add no other. With 300 changed colours the limit
            // stays at 255.
            ColourTable all(1024);
            Count(r, false, all);
            if (all.Size() <= 256) {
                counts = std::move(all);
                limit = 256;
            }
        }
        FramePalette palette;
        if (!ChoosePalette(counts, limit, palette, why)) return false;
        // The transparent index follows the last colour: 12 entries make it 12. A frame without
        // changes has no entries, so its single pixel is index 0 and transparent.
        const int transparent = limit == 255 ? static_cast<int>(palette.entries.size()) : NO_TRANSPARENT_COLOR;
        if (!PutImage(r, palette, transparent, delayCs, why)) return false;
        ++frames;
        return true;
    }
};

GifWriter::GifWriter() = default;

GifWriter::~GifWriter() {
    if (s_) s_->Discard();
}

bool GifWriter::Open(const std::string& path, int32_t width, int32_t height, std::string& why) {
    // Opening again drops an unfinished file, even when the new size is then refused.
    if (s_) s_->Discard();
    s_.reset();
    // GIF stores each side in 16 bits.
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        why = "size must be 1 to 65535 pixels a side";
        return false;
    }
    try {
        auto s = std::make_unique<State>();
        s->width = width;
        s->height = height;
        s->frame.resize(size_t(width) * size_t(height));
        s->shown.resize(s->frame.size());
        if (!s->file.Open(path, why)) return false;
        int error = 0;
        s->gif = EGifOpen(s.get(), State::WriteBytes, &error);
        if (s->gif == nullptr) {
            const char* message = GifErrorString(error);
            why = message != nullptr ? message : "cannot start the GIF";
            return false;
        }
        if (!s->Start(why)) {
            s->Discard();
            return false;
        }
        // Set only once everything has worked, so a failed Open leaves the writer closed.
        s_ = std::move(s);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}

bool GifWriter::AddFrame(std::span<const uint8_t> pixels, PixelLayout layout, int32_t delayMs, std::string& why) {
    if (!s_) {
        why = "not open";
        return false;
    }
    const size_t channels = layout == PixelLayout::Rgba ? 4 : 3;
    bool ok = false;
    // The span counts bytes: 10 by 10 pixels take 400 as Rgba and 300 as Rgb.
    if (pixels.size() != s_->frame.size() * channels) {
        why = "wrong number of pixels";
    } else if (delayMs < 0 || delayMs > MaxDelayMs) {
        why = "delay out of range";
    } else {
        for (size_t i = 0; i < s_->frame.size(); ++i) {
            const uint8_t* p = pixels.data() + i * channels;
            s_->frame[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
        }
        try {
            ok = s_->Add(delayMs, why);
        } catch (const std::bad_alloc&) {
            why = "out of memory";
        }
    }
    // Add may have advanced the totals and part of shown before it failed, so the frame cannot be
    // tried again on this state.
    if (!ok) {
        s_->Discard();
        s_.reset();
    }
    return ok;
}

bool GifWriter::Finish(std::string& why) {
    if (!s_) {
        why = "not open";
        return false;
    }
    // Taken out first, so that the writer is closed on every path below.
    std::unique_ptr<State> s = std::move(s_);
    if (s->frames == 0) {
        why = "no frames";
        s->Discard();
        return false;
    }
    // Ends the GIF's data, which has to be in the file before Commit gives it its final name.
    if (!s->CloseGif(why)) {
        s->file.Discard();
        return false;
    }
    return s->file.Commit(why);
}

int32_t GifWriter::FrameCount() const { return s_ ? s_->frames : 0; }
