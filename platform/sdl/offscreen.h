#pragma once
// A canvas that draws into memory through SDL's software renderer, for
// frames rendered and inspected without any display.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/rgba_image.h"
#include "platform/sdl/canvas.h"

struct SDL_Surface;

class SdlOffscreen {
public:
    struct Rgb {
        uint8_t r, g, b;
        bool operator==(const Rgb&) const = default;
    };

    // Returns nullptr with SDL's reason in `why` when the surface or its
    // renderer cannot be made. The canvas takes the software renderer's own
    // path unless `path` names another, and the usual bounds of its caches
    // unless `bounds` are given.
    static std::unique_ptr<SdlOffscreen> Create(int32_t width, int32_t height, std::string& why,
                                                std::optional<SdlCanvas::Path> path = std::nullopt,
                                                CanvasCacheBounds bounds = CanvasCacheBounds{});
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    SdlCanvas& Canvas() { return *canvas_; }
    int32_t Width() const;
    int32_t Height() const;
    // The pixel as drawn so far, all that the canvas holds back included;
    // black outside the surface.
    Rgb Pixel(int32_t x, int32_t y);
    // The whole surface as drawn so far, every pixel opaque.
    RgbaImage Snapshot();

private:
    SdlOffscreen(SDL_Surface* surface, SDL_Renderer* renderer, std::unique_ptr<SdlCanvas> canvas);

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlCanvas> canvas_;
};
