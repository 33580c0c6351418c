#pragma once
// What the canvas tests share: flat pictures, and the canvas's paths by name.

#include <cstdint>

#include "platform/png/png_decode.h"
#include "platform/sdl/canvas.h"

inline RgbaImage Filled(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    for (int32_t i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, a});
    return img;
}

inline const char* NameOf(SdlCanvas::Path path) {
    switch (path) {
        case SdlCanvas::Path::Batched: return "Batched";
        case SdlCanvas::Path::TurnedCopies: return "TurnedCopies";
        case SdlCanvas::Path::Each: return "Each";
    }
    return "Unknown";
}
