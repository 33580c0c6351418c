/*
 * Turns one picture into a thresholded texture per alpha byte, on demand. At returns the kept
 * texture or makes room, builds the mask and uploads it. Drop takes a texture's bytes off the
 * count as it destroys it, so a later At may invalidate a pointer handed out earlier.
 */
#include "platform/sdl/solid_textures.h"

#include "platform/rgba_image.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/solid_mask.h"

SdlSolidTextures::SdlSolidTextures(SDL_Renderer* renderer, const RgbaImage& pixels, size_t boundBytes)
    : renderer_(renderer), pixels_(pixels), bound_(boundBytes) {}

SdlSolidTextures::~SdlSolidTextures() {
    for (Kept& k : made_) Drop(k);
}

void SdlSolidTextures::Drop(Kept& kept) {
    if (kept.texture == nullptr) return;
    SDL_DestroyTexture(kept.texture);
    bytes_ -= pixels_.pixels.size();
    kept = Kept{};
}

SDL_Texture* SdlSolidTextures::At(uint8_t alphaByte) {
    Kept& k = made_[alphaByte];
    if (k.texture == nullptr) {
        const size_t need = pixels_.pixels.size();
        // Stopping at zero bytes lets a picture larger than the bound still get its texture, and
        // means some slot is filled whenever oldest is dereferenced.
        while (bytes_ > 0 && bytes_ + need > bound_) {
            Kept* oldest = nullptr;
            for (Kept& other : made_)
                if (other.texture != nullptr && (oldest == nullptr || other.lastUse < oldest->lastUse)) oldest = &other;
            Drop(*oldest);
        }
        const std::vector<uint8_t> mask = SolidMask(pixels_.pixels, alphaByte);
        k.texture = MakeRgbaTexture(renderer_, pixels_.width, pixels_.height, mask.data(), SDL_ScaleModeLinear);
        if (k.texture == nullptr) return nullptr;
        bytes_ += need;
    }
    k.lastUse = ++uses_;
    return k.texture;
}
