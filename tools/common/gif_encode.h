#pragma once
// Animated GIF writing with giflib: frames as drawn, played in a loop
// forever. The file appears at its path only when Finish succeeds; until
// then it is written under a temporary name beside it, and a writer that is
// destroyed unfinished, or fails, leaves nothing behind.
//
// Colours: every frame has its own colour table. A frame's pixels that look
// as they did after the previous frame are left transparent and the frame is
// cropped to the rectangle of those that changed, so a table only has to
// hold the colours that changed. A frame whose colours fit (255 besides the
// transparent entry, or 256 in a frame written whole) comes back exactly; a
// frame with more keeps its most frequent colours exactly and reduces the
// rest (see tools/common/gif_palette.h).
//
// Delays: the file counts in centiseconds. Each frame ends at the running
// total of the milliseconds asked so far, rounded to the nearest centisecond
// (halves up), so 33 ms frames get 3, 4, 3, 3, 4, 3, ... and after any number
// of frames the animation is within 5 ms of the time asked.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

enum class PixelLayout { Rgb, Rgba };  // 8 bits a channel, rows top to bottom; alpha is ignored

class GifWriter {
public:
    GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    // An unfinished file is removed.
    ~GifWriter();

    // Checks the destination and starts the temporary file. Reasons, which
    // never name the path: those of PendingFile::Open, "size must be 1 to
    // 65535 pixels a side", giflib's message.
    bool Open(const std::string& path, int32_t width, int32_t height, std::string& why);

    // One frame of width * height pixels, shown for `delayMs` milliseconds
    // (0 to 655350). Reasons: "not open", "wrong number of pixels", "delay
    // out of range", "out of memory", write failures. After a failure the
    // writer is closed and the temporary file removed.
    bool AddFrame(std::span<const uint8_t> pixels, PixelLayout layout, int32_t delayMs, std::string& why);

    // Ends the file and renames it into place. Reasons: "not open", "no
    // frames", write failures. Either way the writer is closed after it.
    bool Finish(std::string& why);

    int32_t FrameCount() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
