#pragma once
// A picture as solid drawing (blend mode 1) shows it: for each alpha byte, a
// texture of its pixels kept or dropped at that alpha, made on first use and
// kept within a bound of bytes, the least recently used going first. The one
// in use is kept even when it alone is larger than the bound.

#include <array>
#include <cstddef>
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct RgbaImage;

class SdlSolidTextures {
public:
    // The pixels stay their owner's; they and the renderer must outlive this.
    SdlSolidTextures(SDL_Renderer* renderer, const RgbaImage& pixels, size_t boundBytes);
    ~SdlSolidTextures();
    SdlSolidTextures(const SdlSolidTextures&) = delete;
    SdlSolidTextures& operator=(const SdlSolidTextures&) = delete;

    // nullptr when the renderer refuses the texture.
    SDL_Texture* At(uint8_t alphaByte);
    // Bytes the textures kept now hold.
    size_t Bytes() const { return bytes_; }

private:
    struct Kept {
        SDL_Texture* texture = nullptr;
        uint64_t lastUse = 0;
    };

    void Drop(Kept& kept);

    SDL_Renderer* renderer_;
    const RgbaImage& pixels_;
    size_t bound_;
    size_t bytes_ = 0;
    uint64_t uses_ = 0;
    std::array<Kept, 256> made_{};
};
