/*
 * Stacks a surface, a software renderer that draws into it and a canvas that draws through the
 * renderer, and takes them down in reverse order. Reads come straight from the surface's memory,
 * so both readers first push pending drawing down through the canvas and the renderer.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include <cstring>

std::unique_ptr<SdlOffscreen> SdlOffscreen::Create(int32_t width, int32_t height, std::string& why,
                                                   std::optional<SdlCanvas::Path> path, CanvasCacheBounds bounds) {
    // The same 32-bit layout a window's surface has.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) {
        why = std::string("cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        why = std::string("cannot make a software renderer: ") + SDL_GetError();
        // No object owns the surface yet, so this way out has to free it itself.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto canvas = std::make_unique<SdlCanvas>(renderer, path ? *path : SdlCanvas::PathFor(renderer), bounds);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<SdlOffscreen>(new SdlOffscreen(surface, renderer, std::move(canvas)));
}

SdlOffscreen::SdlOffscreen(SDL_Surface* surface, SDL_Renderer* renderer, std::unique_ptr<SdlCanvas> canvas)
    : surface_(surface), renderer_(renderer), canvas_(std::move(canvas)) {}

SdlOffscreen::~SdlOffscreen() {
    canvas_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

int32_t SdlOffscreen::Width() const { return surface_->w; }
int32_t SdlOffscreen::Height() const { return surface_->h; }

SdlOffscreen::Rgb SdlOffscreen::Pixel(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Rgb{0, 0, 0};
    // The order matters: the canvas hands what it holds to the renderer, then SDL runs its queued
    // commands. Swapped, the canvas's last drawing could still be queued when the pixel is read.
    canvas_->Flush();
    SDL_RenderFlush(renderer_);
    uint32_t value = 0;
    // Rows are pitch bytes apart, which may be more than width * 4.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    std::memcpy(&value, row + static_cast<size_t>(x) * 4, sizeof value);
    Rgb rgb{};
    SDL_GetRGB(value, surface_->format, &rgb.r, &rgb.g, &rgb.b);
    return rgb;
}

RgbaImage SdlOffscreen::Snapshot() {
    canvas_->Flush();
    SDL_RenderFlush(renderer_);
    RgbaImage shot;
    shot.width = surface_->w;
    shot.height = surface_->h;
    shot.pixels.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
    uint8_t* out = shot.pixels.data();
    // Source rows follow the pitch, while the output is packed without gaps: pixel (x, y) lands at
    // byte (y * width + x) * 4.
    for (int32_t y = 0; y < shot.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
        for (int32_t x = 0; x < shot.width; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, row + static_cast<size_t>(x) * 4, sizeof value);
            SDL_GetRGB(value, surface_->format, &out[0], &out[1], &out[2]);
            // The surface's format carries no alpha, so it is filled in here.
            out[3] = 255;
            out += 4;
        }
    }
    return shot;
}
