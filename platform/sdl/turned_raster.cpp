#include "platform/sdl/turned_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sdl/bilinear.h"

// Each step below is SDL's own (SDL_RenderCopyExF on the software renderer:
// SDLgfx_rotozoomSurfaceSizeTrig, then SDLgfx_rotateSurface), in the same
// order and precision, so that every pixel comes out as SDL makes it.

namespace {

// R G B A bytes as an ARGB8888 word, the copies' format.
uint32_t Word(const uint8_t* p) {
    return uint32_t{p[0]} << kArgbShift[0] | uint32_t{p[1]} << kArgbShift[1] | uint32_t{p[2]} << kArgbShift[2] |
           uint32_t{p[3]} << kArgbShift[3];
}

TurnedFrame FrameOf(int32_t width, int32_t height, double hx, double hy, int32_t degrees) {
    const double theta = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double corners[4][2] = {{-hx, -hy}, {width - hx, -hy}, {width - hx, height - hy}, {-hx, height - hy}};
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double px = corners[i][0] * cs - corners[i][1] * sn, py = corners[i][0] * sn + corners[i][1] * cs;
        x0 = i == 0 ? px : std::min(x0, px);
        y0 = i == 0 ? py : std::min(y0, py);
        x1 = i == 0 ? px : std::max(x1, px);
        y1 = i == 0 ? py : std::max(y1, py);
    }
    const double left = std::floor(x0) - 1.0, top = std::floor(y0) - 1.0;
    return TurnedFrame{static_cast<int32_t>(left), static_cast<int32_t>(top),
                       static_cast<int32_t>(std::ceil(x1) + 1.0 - left), static_cast<int32_t>(std::ceil(y1) + 1.0 - top)};
}

// The turned picture's rectangle about the origin of the picture's frame,
// and the cosine and reversed sine of the turn.
struct TurnedBounds {
    int32_t x, y, w, h;
    double cosine, sine;
};

TurnedBounds BoundsOf(int32_t width, int32_t height, double angle, float cx, float cy) {
    const double radians = angle * (std::numbers::pi / 180.0);
    const double sn = std::sin(radians), cs = std::cos(radians);
    // The corner pixels' centres, turned about the centre.
    const auto turn = [&](double sx, double sy, double& dx, double& dy) {
        sx -= cx;
        sy -= cy;
        dx = cs * sx - sn * sy;
        dy = sn * sx + cs * sy;
        dx += cx;
        dy += cy;
    };
    double x[4], y[4];
    turn(0.5, 0.5, x[0], y[0]);
    turn(width - 0.5, 0.5, x[1], y[1]);
    turn(0.5, height - 0.5, x[2], y[2]);
    turn(width - 0.5, height - 0.5, x[3], y[3]);
    const auto lo = [](const double* v) { return std::min(std::min(v[0], v[1]), std::min(v[2], v[3])); };
    const auto hi = [](const double* v) { return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])); };
    const int32_t minX = static_cast<int32_t>(std::floor(lo(x))), maxX = static_cast<int32_t>(std::ceil(hi(x)));
    const int32_t minY = static_cast<int32_t>(std::floor(lo(y))), maxY = static_cast<int32_t>(std::ceil(hi(y)));
    TurnedBounds b{minX, minY, maxX - minX, maxY - minY, cs, -sn};
    // At quarter turns the size is set exactly; the corner stays as found.
    const int32_t quarters = static_cast<int32_t>(angle / 90);
    if (quarters == angle / 90) {
        const int32_t q = ((quarters % 4) + 4) % 4;
        const bool across = (q & 1) != 0;
        b.w = across ? height : width;
        b.h = across ? width : height;
        b.cosine = across ? 0.0 : (q == 0 ? 1.0 : -1.0);
        b.sine = across ? (q == 1 ? -1.0 : 1.0) : 0.0;
    }
    return b;
}

}  // namespace

TurnedRaster::TurnedRaster(const RgbaImage& picture, float handleX, float handleY, int32_t degrees)
    : picture_(picture) {
    const double hx = handleX, hy = handleY;
    frame_ = FrameOf(picture.width, picture.height, hx, hy, degrees);
    // The picture is drawn into the clear copy at this rectangle, turned about its handle.
    const float dstX = static_cast<float>(-double(frame_.left) - hx);
    const float dstY = static_cast<float>(-double(frame_.top) - hy);
    const int32_t cornerX = static_cast<int32_t>(dstX), cornerY = static_cast<int32_t>(dstY);
    const float cx = static_cast<float>(hx), cy = static_cast<float>(hy);
    if (degrees == 0) {
        turn_ = Turn::None;
        offsetX_ = cornerX;
        offsetY_ = cornerY;
        width_ = picture.width;
        height_ = picture.height;
        return;
    }
    const TurnedBounds b = BoundsOf(picture.width, picture.height, degrees, cx, cy);
    offsetX_ = cornerX + b.x;
    offsetY_ = cornerY + b.y;
    width_ = b.w;
    height_ = b.h;
    switch (degrees) {
        case 90: turn_ = Turn::Quarter; return;
        case 180: turn_ = Turn::Half; return;
        case 270: turn_ = Turn::ThreeQuarters; return;
        default: break;
    }
    turn_ = Turn::Sampled;
    isin_ = static_cast<int32_t>(b.sine * 65536.0);
    icos_ = static_cast<int32_t>(b.cosine * 65536.0);
    centreX16_ = static_cast<int32_t>(cx * 65536.0);
    centreY16_ = static_cast<int32_t>(cy * 65536.0);
    rowX_ = b.x + 0.5 - cx;
    centreY_ = cy;
    rectY_ = b.y;
}

uint32_t TurnedRaster::At(int32_t x, int32_t y) const {
    return Word(picture_.pixels.data() + (static_cast<size_t>(y) * picture_.width + x) * 4);
}

void TurnedRaster::Moved(int32_t x, int32_t y, int32_t& px, int32_t& py) const {
    const int32_t w = picture_.width, h = picture_.height;
    switch (turn_) {
        case Turn::Quarter: px = y, py = h - 1 - x; return;
        case Turn::Half: px = w - 1 - x, py = h - 1 - y; return;
        case Turn::ThreeQuarters: px = w - 1 - y, py = x; return;
        default: px = x, py = y; return;
    }
}

void TurnedRaster::SamplePoint(int32_t row, int32_t x, int32_t& sdx, int32_t& sdy) const {
    constexpr int32_t half = 1 << 15;
    const double srcY = rectY_ + row + 0.5 - centreY_;
    const int32_t sdx0 = static_cast<int32_t>((icos_ * rowX_ - isin_ * srcY) + centreX16_ - half);
    const int32_t sdy0 = static_cast<int32_t>((isin_ * rowX_ + icos_ * srcY) + centreY16_ - half);
    // Each pixel along the row steps by (icos, isin).
    sdx = static_cast<int32_t>(sdx0 + int64_t{x} * icos_);
    sdy = static_cast<int32_t>(sdy0 + int64_t{x} * isin_);
}

void TurnedRaster::FillRow(int32_t row, int32_t from, int32_t to, uint32_t* out) const {
    const int32_t w = picture_.width, h = picture_.height;
    if (turn_ != Turn::Sampled) {
        for (int32_t x = from; x < to; ++x) {
            int32_t px = 0, py = 0;
            Moved(x, row, px, py);
            *out++ = At(px, py);
        }
        return;
    }
    // The pixels whose four neighbours all lie in the picture form one run
    // along the row, as the sample point moves along a straight line; the
    // pixels on either side of it stay clear.
    const auto inside = [&](int32_t x) {
        int32_t sdx = 0, sdy = 0;
        SamplePoint(row, x, sdx, sdy);
        const int32_t dx = sdx >> 16, dy = sdy >> 16;
        return dx > -1 && dy > -1 && dx < w - 1 && dy < h - 1;
    };
    int32_t first = from, end = to;
    while (first < end && !inside(first)) out[first++ - from] = 0;
    while (end > first && !inside(end - 1)) out[--end - from] = 0;
    int32_t sdx = 0, sdy = 0;
    SamplePoint(row, first, sdx, sdy);
    BilinearRun(picture_.pixels.data(), static_cast<size_t>(w) * 4, sdx, sdy, icos_, isin_, end - first,
                out + (first - from));
}

bool TurnedRaster::Opaque(int32_t x, int32_t y, int32_t w, int32_t h, const OpaqueBlocks& blocks) const {
    // Within the copy's pixels of the turned picture, whose clear rim is not opaque.
    if (w <= 0 || h <= 0 || x < std::max(offsetX_, 0) || y < std::max(offsetY_, 0) ||
        x + w > std::min(offsetX_ + width_, frame_.width) || y + h > std::min(offsetY_ + height_, frame_.height))
        return false;
    // Each sample point's column and row in the picture only grow or only
    // shrink along a row or down a column, so the corners bound them all.
    const int32_t xs[2] = {x - offsetX_, x + w - 1 - offsetX_}, ys[2] = {y - offsetY_, y + h - 1 - offsetY_};
    int32_t x0 = picture_.width, y0 = picture_.height, x1 = -1, y1 = -1;
    for (const int32_t cy : ys)
        for (const int32_t cx : xs) {
            int32_t px = 0, py = 0;
            if (turn_ == Turn::Sampled) {
                int32_t sdx = 0, sdy = 0;
                SamplePoint(cy, cx, sdx, sdy);
                px = sdx >> 16;
                py = sdy >> 16;
                if (px <= -1 || py <= -1 || px >= picture_.width - 1 || py >= picture_.height - 1) return false;
            } else {
                Moved(cx, cy, px, py);
            }
            x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        }
    // A sampled pixel mixes its neighbours to the right and below as well.
    if (turn_ == Turn::Sampled) ++x1, ++y1;
    return blocks.Opaque(x0, y0, x1, y1);
}

void TurnedRaster::Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out, int32_t pitch) const {
    // The copy holds what lies within both its frame and the turned picture.
    const int32_t left = std::max(offsetX_, 0), right = std::min(offsetX_ + width_, frame_.width);
    const int32_t top = std::max(offsetY_, 0), bottom = std::min(offsetY_ + height_, frame_.height);
    // A row of a turned picture crosses the picture's rows: walked in tiles,
    // the rows a tile reads stay in the processor's caches.
    constexpr int32_t kTile = 32;
    for (int32_t ty = 0; ty < h; ty += kTile) {
        for (int32_t tx = 0; tx < w; tx += kTile) {
            const int32_t segFrom = x + tx, segTo = x + std::min(w, tx + kTile);
            for (int32_t j = ty; j < std::min(h, ty + kTile); ++j) {
                uint32_t* seg = out + static_cast<size_t>(j) * pitch + tx;
                const int32_t cy = y + j;
                const int32_t from = std::clamp(left, segFrom, segTo), to = std::clamp(right, from, segTo);
                if (cy < top || cy >= bottom || from >= to) {
                    std::fill(seg, seg + (segTo - segFrom), 0u);
                    continue;
                }
                std::fill(seg, seg + (from - segFrom), 0u);
                FillRow(cy - offsetY_, from - offsetX_, to - offsetX_, seg + (from - segFrom));
                std::fill(seg + (to - segFrom), seg + (segTo - segFrom), 0u);
            }
        }
    }
}
