#pragma once
// A picture as the canvas holds it: its pixels, its texture and the caches
// made of them.

#include <SDL.h>

#include <memory>

#include "platform/rgba_image.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/solid_textures.h"
#include "platform/sdl/turned_copies.h"

struct SdlCanvas::CanvasImage : Image {
    RgbaImage pixels;  // what the caches make their textures of
    SDL_Texture* texture = nullptr;
    std::unique_ptr<SdlSolidTextures> solid;
    std::unique_ptr<SdlTurnedCopies> turned;  // on the turned-copies path only

    ~CanvasImage() {
        turned.reset();
        solid.reset();
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
};
