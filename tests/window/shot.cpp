// Screenshots of the program's window and what the window tests ask of
// them, at a speed that lets a test poll a running program: the whole
// picture is read in once, never printed pixel by pixel as text.
//
//   shot take WINDOW FILE.png      the window's client area: 800 x 600 for the
//                                  program, with the bar under it for the replay
//   shot picture FILE W H R G B R G B
//                                  writes a W x H opaque picture, a gradient
//                                  from the first colour at the left to the
//                                  second at the right
//   shot pixel FILE X Y            "r g b"
//   shot warm FILE W H X Y         pixels of the box picture's warm wood in
//                                  the rectangle: red well above blue
//   shot white FILE W H X Y        near-white pixels in the rectangle
//   shot warm-centre FILE          "x y" of the warm pixels, averaged;
//                                  nothing when there are 20 or fewer
//   shot differ FILE OTHER W H X Y pixels of the rectangle that differ between
//                                  the two pictures (outside either counts)
//   shot text FILE X Y CELLS       the text of CELLS cells of the built-in
//                                  font from (X, Y), white and opaque as the
//                                  program draws it; '?' where no glyph
//                                  matches, blanks at both ends left out
//
// Exit status 1 with one line on stderr when a file or window cannot be read.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/font8x16.h"
#include "platform/png/png_decode.h"
#include "platform/png/png_encode.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "shot: %s\n", what.c_str());
    return 1;
}

int Take(const char* window, const char* path) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return Fail("cannot open the display");
    const Window id = std::strtoul(window, nullptr, 0);
    int x = 0, y = 0;
    Window child = 0;
    XWindowAttributes attributes{};
    // Errors (a window gone) come back as failures, not as Xlib's exit.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (XGetWindowAttributes(display, id, &attributes) == 0 ||
        !XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child)) {
        XCloseDisplay(display);
        return Fail(std::string("no window ") + window);
    }
    // From the screen, as a user sees it: what covers the window is in the shot.
    const int32_t width = attributes.width;
    const int32_t height = attributes.height;
    XImage* image = XGetImage(display, attributes.root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return Fail(std::string("cannot read window ") + window);
    }
    RgbaImage rgba;
    rgba.width = width;
    rgba.height = height;
    rgba.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            uint8_t* out = &rgba.pixels[(static_cast<size_t>(row) * width + col) * 4];
            out[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::string why;
    if (!SavePngFile(rgba, path, why)) return Fail(std::string(path) + ": " + why);
    return 0;
}

struct Picture {
    RgbaImage image;
    const uint8_t* At(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return nullptr;
        return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    }
    bool Warm(int32_t x, int32_t y) const {
        const uint8_t* p = At(x, y);
        return p != nullptr && p[0] > p[2] + 40 && p[0] > 60;
    }
    bool White(int32_t x, int32_t y) const {
        const uint8_t* p = At(x, y);
        return p != nullptr && p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
};

template <class Test>
long Count(int32_t w, int32_t h, int32_t left, int32_t top, Test test) {
    long n = 0;
    for (int32_t y = top; y < top + h; ++y)
        for (int32_t x = left; x < left + w; ++x) n += test(x, y) ? 1 : 0;
    return n;
}

char CellAt(const Picture& picture, int32_t left, int32_t top) {
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        if (!HasGlyph(code)) continue;
        bool same = true;
        for (int32_t y = 0; y < GlyphHeight && same; ++y)
            for (int32_t x = 0; x < GlyphWidth && same; ++x)
                same = GlyphPixel(code, x, y) == picture.White(left + x, top + y);
        if (same) return static_cast<char>(code);
    }
    return '?';
}

int MakePicture(char** argv) {
    RgbaImage rgba;
    rgba.width = std::atoi(argv[3]);
    rgba.height = std::atoi(argv[4]);
    if (rgba.width <= 0 || rgba.height <= 0) return Fail("the picture needs a width and a height");
    int from[3], to[3];
    for (int c = 0; c < 3; ++c) {
        from[c] = std::atoi(argv[5 + c]);
        to[c] = std::atoi(argv[8 + c]);
    }
    rgba.pixels.resize(static_cast<size_t>(rgba.width) * rgba.height * 4);
    for (int32_t x = 0; x < rgba.width; ++x) {
        uint8_t px[4] = {0, 0, 0, 255};
        for (int c = 0; c < 3; ++c)
            px[c] = static_cast<uint8_t>(from[c] + (to[c] - from[c]) * int64_t{x} / std::max(rgba.width - 1, 1));
        for (int32_t y = 0; y < rgba.height; ++y)
            std::memcpy(&rgba.pixels[(static_cast<size_t>(y) * rgba.width + x) * 4], px, 4);
    }
    std::string why;
    if (!SavePngFile(rgba, argv[2], why)) return Fail(std::string(argv[2]) + ": " + why);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: shot take WINDOW FILE | picture FILE W H R G B R G B | pixel FILE X Y |\n"
                 "       warm FILE W H X Y | white FILE W H X Y |\n"
                 "       warm-centre FILE | differ FILE OTHER W H X Y | text FILE X Y CELLS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string query = argv[1];
    if (query == "take") return argc == 4 ? Take(argv[2], argv[3]) : Usage();
    if (query == "picture") return argc == 11 ? MakePicture(argv) : Usage();

    Picture picture;
    std::string why;
    if (!LoadPngFile(argv[2], 0, picture.image, why)) return Fail(std::string(argv[2]) + ": " + why);
    auto arg = [&](int i) { return static_cast<int32_t>(std::atoi(argv[i])); };
    if (query == "pixel" && argc == 5) {
        const uint8_t* p = picture.At(arg(3), arg(4));
        if (p == nullptr) return Fail("the pixel is outside the picture");
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
    } else if ((query == "warm" || query == "white") && argc == 7) {
        const bool warm = query == "warm";
        std::printf("%ld\n", Count(arg(3), arg(4), arg(5), arg(6), [&](int32_t x, int32_t y) {
                        return warm ? picture.Warm(x, y) : picture.White(x, y);
                    }));
    } else if (query == "warm-centre" && argc == 3) {
        long n = 0, sx = 0, sy = 0;
        for (int32_t y = 0; y < picture.image.height; ++y)
            for (int32_t x = 0; x < picture.image.width; ++x)
                if (picture.Warm(x, y)) {
                    ++n;
                    sx += x;
                    sy += y;
                }
        if (n > 20) std::printf("%ld %ld\n", sx / n, sy / n);
    } else if (query == "differ" && argc == 8) {
        Picture other;
        if (!LoadPngFile(argv[3], 0, other.image, why)) return Fail(std::string(argv[3]) + ": " + why);
        std::printf("%ld\n", Count(arg(4), arg(5), arg(6), arg(7), [&](int32_t x, int32_t y) {
                        const uint8_t* a = picture.At(x, y);
                        const uint8_t* b = other.At(x, y);
                        return a == nullptr || b == nullptr || std::memcmp(a, b, 3) != 0;
                    }));
    } else if (query == "text" && argc == 6) {
        std::string line;
        for (int32_t i = 0; i < arg(5); ++i) line += CellAt(picture, arg(3) + i * GlyphWidth, arg(4));
        const size_t first = line.find_first_not_of(' ');
        const size_t last = line.find_last_not_of(' ');
        std::printf("%s\n", first == std::string::npos ? "" : line.substr(first, last - first + 1).c_str());
    } else {
        return Usage();
    }
    return 0;
}
