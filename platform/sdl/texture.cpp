#include "platform/sdl/texture.h"

SDL_Texture* MakeRgbaTexture(SDL_Renderer* renderer, int32_t width, int32_t height, const uint8_t* rgba,
                             SDL_ScaleMode scaleMode) {
    // RGBA32 names the byte order R, G, B, A whatever the machine's endianness.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scaleMode);
    return texture;
}
