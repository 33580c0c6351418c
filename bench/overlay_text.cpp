// Reads the overlay's text back from a screenshot of the window, so that a
// measurement of the program in its window can take the frame rates the
// program itself shows. Usage: overlay_text SHOT.png
// Prints one line per overlay line, as drawn: "FPS: 30", "Low FPS: 29",
// "High FPS: 31", "Box Counter! 5". Exit status 1 when the shot cannot be read.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/font8x16.h"
#include "platform/png_decode.h"

namespace {

// Where the overlay draws its lines, in the order printed.
struct TextLine {
    int32_t x, y, cells;
};
constexpr TextLine kLines[] = {{1, 1, 16}, {1, 20, 16}, {1, 40, 16}, {300, 1, 24}};

// Glyph ink is drawn opaque white; a picture behind it shows through between
// the strokes only.
bool White(const RgbaImage& shot, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
    const uint8_t* p = shot.pixels.data() + (static_cast<size_t>(y) * shot.width + x) * 4;
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
}

// The glyph with the most ink that is white wherever it has ink; a space when
// none is. Taking the most ink tells a glyph from one whose strokes it contains.
char ReadCell(const RgbaImage& shot, int32_t left, int32_t top) {
    char best = ' ';
    int32_t bestInk = 0;
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        int32_t ink = 0;
        bool all = true;
        for (int32_t y = 0; y < GlyphHeight && all; ++y) {
            for (int32_t x = 0; x < GlyphWidth && all; ++x) {
                if (!GlyphPixel(code, x, y)) continue;
                ++ink;
                all = White(shot, left + x, top + y);
            }
        }
        if (all && ink > bestInk) {
            bestInk = ink;
            best = static_cast<char>(code);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: overlay_text SHOT.png\n");
        return 2;
    }
    RgbaImage shot;
    std::string why;
    if (!LoadPngFile(argv[1], 0, shot, why)) {
        std::fprintf(stderr, "overlay_text: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    for (const TextLine& line : kLines) {
        std::string text;
        for (int32_t i = 0; i < line.cells; ++i) text += ReadCell(shot, line.x + i * GlyphWidth, line.y);
        text.erase(text.find_last_not_of(' ') + 1);
        std::printf("%s\n", text.c_str());
    }
    return 0;
}
