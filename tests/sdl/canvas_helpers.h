#pragma once
// What the canvas tests share: flat pictures, and the canvas's paths by name.

#include <cstdint>

#include "platform/png/png_decode.h"
#include "platform/sdl/canvas.h"
#include "tests/filled_image.h"

inline const char* NameOf(SdlCanvas::Path path) {
    switch (path) {
        case SdlCanvas::Path::Batched: return "Batched";
        case SdlCanvas::Path::TurnedCopies: return "TurnedCopies";
        case SdlCanvas::Path::Each: return "Each";
    }
    return "Unknown";
}
