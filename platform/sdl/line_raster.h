#pragma once
// The pixels of a line, as every renderer lights them: one pixel per step
// along the longer axis, the start pixel always and the end pixel when asked.

#include <cstdint>
#include <vector>

struct LinePixel {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const LinePixel&) const = default;
};

// Replaces `pixels` with those of the segment from (ax, ay) to (bx, by) that
// fall on a target of `width` x `height` pixels, in order from the start.
// A pixel is the one holding the point (coordinates floored). A segment with
// an end that is not finite has none; one reaching far beyond the target is
// trimmed to just outside it first, and its trimmed end is drawn (it lies off
// the target anyway).
void RasteriseLine(double ax, double ay, double bx, double by, bool endPixel, int32_t width, int32_t height,
                   std::vector<LinePixel>& pixels);
