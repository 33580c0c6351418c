#pragma once
// A picture as solid drawing (blend mode 1) shows it: for each alpha byte, a
// texture of its pixels kept or dropped at that alpha, made on first use.

#include <array>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

class SdlSolidTextures {
public:
    // The pixels are copied; the renderer must outlive this.
    SdlSolidTextures(SDL_Renderer* renderer, const std::vector<uint8_t>& rgba, int32_t width, int32_t height);
    ~SdlSolidTextures();
    SdlSolidTextures(const SdlSolidTextures&) = delete;
    SdlSolidTextures& operator=(const SdlSolidTextures&) = delete;

    // nullptr when the renderer refuses the texture.
    SDL_Texture* At(uint8_t alphaByte);

private:
    SDL_Renderer* renderer_;
    std::vector<uint8_t> rgba_;
    int32_t width_;
    int32_t height_;
    std::array<SDL_Texture*, 256> made_{};
};
