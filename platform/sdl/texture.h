#pragma once
// Textures of R G B A pixels, as the canvas and its caches make them.

#include <SDL.h>

#include <cstdint>

// A static texture of `rgba` (width x height pixels, R G B A bytes in that
// order), alpha-blended, sampled with `scaleMode`; nullptr when the renderer
// refuses it.
SDL_Texture* MakeRgbaTexture(SDL_Renderer* renderer, int32_t width, int32_t height, const uint8_t* rgba,
                             SDL_ScaleMode scaleMode);
