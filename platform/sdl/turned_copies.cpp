/*
 * Keeps textures of a picture turned to whole degrees, with pixels computed by TurnedRaster. Whole
 * looks in kept_, indexed by degree, and evicts by lastUse to stay within the bound; Part refills
 * one shared scratch texture instead. Both write through FillTexture, which hands the rows to the
 * workers in bands. FrameAt and Opaque answer without making a texture.
 */
#include "platform/sdl/turned_copies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/band_workers.h"
#include "platform/rgba_image.h"

namespace {

size_t BytesOf(const TurnedFrame& frame) {
    // Widened before multiplying, so a large frame does not overflow 32 bits; 4 is the bytes of an
    // ARGB8888 pixel.
    return static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
}

}  // namespace

SdlTurnedCopies::SdlTurnedCopies(SDL_Renderer* renderer, const RgbaImage& pixels, float handleX, float handleY,
                                 size_t boundBytes, BandWorkers& workers)
    : renderer_(renderer), pixels_(pixels), workers_(workers), opaque_(pixels), handleX_(handleX), handleY_(handleY), bound_(boundBytes) {}

SdlTurnedCopies::~SdlTurnedCopies() {
    for (Kept& k : kept_) Drop(k);
    if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
}

int32_t SdlTurnedCopies::WholeDegrees(double rotation) {
    // Rounding comes before the wrap, so 359.6 becomes 360 and then 0. fmod keeps the sign: -90
    // stays -90 and gains 360 below, giving 270.
    double whole = std::fmod(std::round(rotation), 360.0);
    if (whole < 0.0) whole += 360.0;
    return static_cast<int32_t>(whole);
}

TurnedFrame SdlTurnedCopies::FrameAt(int32_t degrees) const {
    if (degrees >= 0 && degrees < 360) {
        const Kept& k = kept_[static_cast<size_t>(degrees)];
        if (k.copy.texture != nullptr) return k.copy.frame;
    }
    return TurnedRaster(pixels_, handleX_, handleY_, degrees).Frame();
}

bool SdlTurnedCopies::Opaque(int32_t degrees, const SDL_Rect& part) const {
    if (degrees < 0 || degrees >= 360) return false;
    return TurnedRaster(pixels_, handleX_, handleY_, degrees).Opaque(part.x, part.y, part.w, part.h, opaque_);
}

void SdlTurnedCopies::Drop(Kept& kept) {
    if (kept.copy.texture == nullptr) return;
    SDL_DestroyTexture(kept.copy.texture);
    // The frame gives the size to take off, so this must come before the reset clears it.
    bytes_ -= BytesOf(kept.copy.frame);
    kept = Kept{};
}

const SdlTurnedCopies::Copy* SdlTurnedCopies::Whole(int32_t degrees) {
    if (failed_ || degrees < 0 || degrees >= 360) return nullptr;
    Kept& k = kept_[static_cast<size_t>(degrees)];
    if (k.copy.texture != nullptr) {
        k.lastUse = ++uses_;
        return &k.copy;
    }
    const TurnedFrame frame = FrameAt(degrees);
    const size_t need = BytesOf(frame);
    // With a bound of 8000 bytes, a copy of 1000 passes and one of 1001 is refused. Whatever
    // passes is sure to fit once enough older copies are dropped.
    if (need > bound_ / kWholeShare) return nullptr;
    while (bytes_ + need > bound_) {
        Kept* oldest = nullptr;
        for (Kept& other : kept_)
            if (other.copy.texture != nullptr && (oldest == nullptr || other.lastUse < oldest->lastUse)) oldest = &other;
        if (oldest == nullptr) break;
        Drop(*oldest);
    }
    SDL_Texture* copy = MakeWhole(degrees, frame);
    if (copy == nullptr) {
        // From here on every call returns nullptr, even for degrees already kept. Part does not
        // look at this flag.
        failed_ = true;
        return nullptr;
    }
    k.copy = Copy{copy, frame};
    k.lastUse = ++uses_;
    bytes_ += need;
    return &k.copy;
}

SDL_Texture* SdlTurnedCopies::MakeWhole(int32_t degrees, const TurnedFrame& frame) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          frame.width, frame.height);
    if (copy == nullptr) return nullptr;
    if (!FillTexture(copy, degrees, SDL_Rect{0, 0, frame.width, frame.height})) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

bool SdlTurnedCopies::FillTexture(SDL_Texture* texture, int32_t degrees, const SDL_Rect& part) {
    const SDL_Rect at{0, 0, part.w, part.h};
    void* pixels = nullptr;
    int pitch = 0;
    // Locked memory need not hold the texture's earlier pixels, so the fill has to write every
    // pixel of the part, clear ones included.
    if (SDL_LockTexture(texture, &at, &pixels, &pitch) != 0) return false;
    const TurnedRaster raster(pixels_, handleX_, handleY_, degrees);
    uint32_t* out = static_cast<uint32_t*>(pixels);
    const int32_t words = pitch / 4;
    // Each band writes rows first to end - 1, starting first * words into the buffer: at 64 words
    // a row, band row 10 starts at word 640. The unlock below needs all bands finished when Run
    // returns.
    workers_.Run(part.h, part.w, [&](int32_t first, int32_t end) {
        raster.Fill(part.x, part.y + first, part.w, end - first, out + static_cast<size_t>(first) * words, words);
    });
    SDL_UnlockTexture(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The raster has already filtered the pixels, so nearest sampling avoids blending them a
    // second time.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return true;
}

SDL_Texture* SdlTurnedCopies::Part(int32_t degrees, const SDL_Rect& part) {
    if (degrees < 0 || degrees >= 360 || part.w <= 0 || part.h <= 0) return nullptr;
    if (part.w > scratchW_ || part.h > scratchH_) {
        if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
        // Each side only grows: a 300 x 100 scratch asked for 100 x 200 becomes 300 x 200, so
        // parts of alternating shapes soon stop causing new textures.
        scratchW_ = std::max(part.w, scratchW_);
        scratchH_ = std::max(part.h, scratchH_);
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scratchW_,
                                     scratchH_);
        if (scratch_ == nullptr) {
            // Zero sizes make the next call try again; otherwise a smaller part would skip
            // creation and lock a null texture.
            scratchW_ = scratchH_ = 0;
            return nullptr;
        }
    }
    return FillTexture(scratch_, degrees, part) ? scratch_ : nullptr;
}
