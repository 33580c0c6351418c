/*
 * Clips a segment to a box a little larger than the target, floors both ends to pixels and steps
 * along the longer axis, keeping the pixels that lie on the target. Clipping has to come first: it
 * brings the coordinates into a range that int32_t can hold and bounds the steps by the target's
 * size.
 */
#include "platform/sdl/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Liang-Barsky: trims the segment to the box; false when nothing is left.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double lo, double hiX, double hiY) {
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - lo, hiX - ax, ay - lo, hiY - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, so there is no crossing to divide for: the segment is either
        // wholly outside it or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p enters through this edge and raises t0, positive p leaves and lowers t1. From
        // ax = -12 to bx = 8 with lo = -2, t is -10 / -20 = 0.5, and the start moves to x = -2.
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

}  // namespace

void RasteriseLine(double ax, double ay, double bx, double by, bool endPixel, int32_t width, int32_t height,
                   std::vector<LinePixel>& pixels) {
    pixels.clear();
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    // Trimmed to just beyond the target, so a far end costs nothing.
    const double endX = bx, endY = by;
    if (!ClipSegment(ax, ay, bx, by, -2.0, width + 2.0, height + 2.0)) return;
    if (bx != endX || by != endY) endPixel = true;

    const int32_t ix = static_cast<int32_t>(std::floor(ax)), iy = static_cast<int32_t>(std::floor(ay));
    const int32_t dx = static_cast<int32_t>(std::floor(bx)) - ix, dy = static_cast<int32_t>(std::floor(by)) - iy;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    const int32_t count = endPixel ? steps + 1 : steps;  // a zero-length line without its end is empty
    for (int32_t i = 0; i < count; ++i) {
        // With dx = 4 and dy = 2, the rows step by 0, 1, 1, 2, 2, as lround takes halves away from
        // zero. Zero steps would divide by zero.
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int32_t px = ix + static_cast<int32_t>(std::lround(t * dx));
        const int32_t py = iy + static_cast<int32_t>(std::lround(t * dy));
        if (px >= 0 && py >= 0 && px < width && py < height) pixels.push_back(LinePixel{px, py});
    }
}
