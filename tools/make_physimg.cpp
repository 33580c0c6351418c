// Draws the default box picture: a 22 x 22 wooden crate with an alpha
// channel, written as an RGBA PNG.
//   make_physimg [output.png]     (default: physimg.png)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png/png_encode.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr int Side = 22;
constexpr Rgb Outline{62, 38, 20};
constexpr Rgb Frame{150, 96, 48};
constexpr Rgb Shadow{104, 66, 34};  // inside edge of the frame and the brace's rims
constexpr Rgb PlankLight{212, 160, 98};
constexpr Rgb PlankDark{200, 148, 88};
constexpr Rgb Grain{184, 132, 76};
constexpr Rgb Seam{150, 104, 58};
constexpr Rgb Nail{78, 78, 84};

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The colour at (x, y), or nothing for a transparent pixel.
const Rgb* PixelAt(int x, int y) {
    const int last = Side - 1;
    const bool edgeX = x == 0 || x == last;
    const bool edgeY = y == 0 || y == last;
    if (edgeX && edgeY) return nullptr;  // rounded-off corners
    if (edgeX || edgeY) return &Outline;

    const bool nailX = x == 2 || x == last - 2;
    const bool nailY = y == 2 || y == last - 2;
    if (nailX && nailY) return &Nail;
    if (!Between(x, 3, last - 3) || !Between(y, 3, last - 3)) return &Frame;
    if (x == 3 || x == last - 3 || y == 3 || y == last - 3) return &Shadow;

    // Brace from the lower left to the upper right corner.
    const int across = x + y - last;
    if (across >= -1 && across <= 1) return &Frame;
    if (across == -2 || across == 2) return &Shadow;

    // Three planks, 4 pixels high, between seams on rows 8 and 13.
    if (y == 8 || y == 13) return &Seam;
    const int plank = y < 8 ? 0 : (y < 13 ? 1 : 2);
    // One short streak of grain per plank, clear of the brace.
    constexpr int GrainRow[3] = {5, 10, 16};
    constexpr int GrainX[3] = {5, 14, 10};
    if (y == GrainRow[plank] && Between(x, GrainX[plank], GrainX[plank] + 2)) return &Grain;
    return plank == 1 ? &PlankDark : &PlankLight;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "physimg.png";
    RgbaImage image;
    image.width = Side;
    image.height = Side;
    image.pixels.assign(size_t{Side} * Side * 4, 0);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const Rgb* c = PixelAt(x, y);
            if (c == nullptr) continue;
            uint8_t* p = &image.pixels[(size_t(y) * Side + size_t(x)) * 4];
            p[0] = c->r;
            p[1] = c->g;
            p[2] = c->b;
            p[3] = 255;
        }
    }
    std::string why;
    if (!SavePngFile(image, path, why)) {
        std::fprintf(stderr, "make_physimg: %s: %s\n", path.c_str(), why.c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
