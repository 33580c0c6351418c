#include "platform/sdl/turned_copies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

SdlTurnedCopies::SdlTurnedCopies(SDL_Renderer* renderer, SDL_Texture* picture, int32_t width, int32_t height,
                                 float handleX, float handleY)
    : renderer_(renderer), picture_(picture), width_(width), height_(height), handleX_(handleX),
      handleY_(handleY) {}

SdlTurnedCopies::~SdlTurnedCopies() {
    for (const Copy& c : made_)
        if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
}

int32_t SdlTurnedCopies::WholeDegrees(double rotation) {
    double whole = std::fmod(std::round(rotation), 360.0);
    if (whole < 0.0) whole += 360.0;
    return static_cast<int32_t>(whole);
}

const SdlTurnedCopies::Copy* SdlTurnedCopies::At(int32_t degrees) {
    if (failed_ || degrees < 0 || degrees >= 360) return nullptr;
    Copy& c = made_[static_cast<size_t>(degrees)];
    if (c.texture != nullptr) return &c;
    const double theta = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double hx = handleX_, hy = handleY_;
    const double corners[4][2] = {{-hx, -hy}, {width_ - hx, -hy}, {width_ - hx, height_ - hy}, {-hx, height_ - hy}};
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double px = corners[i][0] * cs - corners[i][1] * sn, py = corners[i][0] * sn + corners[i][1] * cs;
        x0 = i == 0 ? px : std::min(x0, px);
        y0 = i == 0 ? py : std::min(y0, py);
        x1 = i == 0 ? px : std::max(x1, px);
        y1 = i == 0 ? py : std::max(y1, py);
    }
    // A pixel to spare on each side for the filtered edge.
    const double left = std::floor(x0) - 1.0, top = std::floor(y0) - 1.0;
    const int32_t width = static_cast<int32_t>(std::ceil(x1) + 1.0 - left);
    const int32_t height = static_cast<int32_t>(std::ceil(y1) + 1.0 - top);
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (copy == nullptr || SDL_SetRenderTarget(renderer_, copy) != 0) {
        if (copy != nullptr) SDL_DestroyTexture(copy);
        failed_ = true;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The picture's own pixels, alpha included, turned into the clear copy.
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(picture_, 255);
    SDL_SetTextureColorMod(picture_, 255, 255, 255);
    const SDL_FRect dst{static_cast<float>(-left - hx), static_cast<float>(-top - hy), static_cast<float>(width_),
                        static_cast<float>(height_)};
    const SDL_FPoint centre{static_cast<float>(hx), static_cast<float>(hy)};
    const int drawn = SDL_RenderCopyExF(renderer_, picture_, nullptr, &dst, degrees, &centre, SDL_FLIP_NONE);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    if (drawn != 0) {
        SDL_DestroyTexture(copy);
        failed_ = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    c = {copy, static_cast<float>(left), static_cast<float>(top), width, height};
    return &c;
}
