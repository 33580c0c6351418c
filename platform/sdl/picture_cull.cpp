#include "platform/sdl/picture_cull.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

bool PictureMayShow(const Image& image, double scaleX, double scaleY, double x, double y, int32_t width,
                    int32_t height) {
    const double hx = image.handleX, hy = image.handleY;
    const double reachX = std::max(std::fabs(hx), std::fabs(double(image.width) - hx));
    const double reachY = std::max(std::fabs(hy), std::fabs(double(image.height) - hy));
    const double scale = std::max(std::fabs(scaleX), std::fabs(scaleY));
    // Whatever the turn, the picture stays within this distance of its handle,
    // and a pixel more for the filtered edge.
    const double r = std::hypot(reachX, reachY) * scale + 2.0;
    return !(x + r < 0.0 || x - r > width || y + r < 0.0 || y - r > height);
}
