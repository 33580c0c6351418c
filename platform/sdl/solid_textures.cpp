#include "platform/sdl/solid_textures.h"

#include "platform/sdl/texture.h"
#include "platform/sdl/solid_mask.h"

SdlSolidTextures::SdlSolidTextures(SDL_Renderer* renderer, const std::vector<uint8_t>& rgba, int32_t width,
                                   int32_t height)
    : renderer_(renderer), rgba_(rgba), width_(width), height_(height) {}

SdlSolidTextures::~SdlSolidTextures() {
    for (SDL_Texture* t : made_)
        if (t != nullptr) SDL_DestroyTexture(t);
}

SDL_Texture* SdlSolidTextures::At(uint8_t alphaByte) {
    SDL_Texture*& slot = made_[alphaByte];
    if (slot == nullptr) {
        const std::vector<uint8_t> mask = SolidMask(rgba_, alphaByte);
        slot = MakeRgbaTexture(renderer_, width_, height_, mask.data(), SDL_ScaleModeLinear);
    }
    return slot;
}
