#pragma once
// A picture turned about its handle to whole degrees, for SDL's software
// renderer, where turning a picture anew for every draw costs more than the
// rest of a frame; the pixels are the renderer's own (TurnedRaster). Whole
// turned copies are made on first use and kept within a bound of bytes, the
// least recently drawn going first. A picture whose copies are too large to
// keep is drawn from the part of its copy that reaches the target, made for
// that draw alone, the same pixels.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/sdl/opaque_blocks.h"
#include "platform/sdl/turned_raster.h"

class BandWorkers;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct RgbaImage;

class SdlTurnedCopies {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        TurnedFrame frame;
    };

    // Copies are kept whole while one is at most this share of the bound, so
    // that boxes at several turns do not take each other's copies each frame.
    static constexpr size_t kWholeShare = 8;

    // The pixels and the workers stay their owner's; they and the renderer
    // must outlive this. Large parts are filled by the workers in bands.
    SdlTurnedCopies(SDL_Renderer* renderer, const RgbaImage& pixels, float handleX, float handleY,
                    size_t boundBytes, BandWorkers& workers);
    ~SdlTurnedCopies();
    SdlTurnedCopies(const SdlTurnedCopies&) = delete;
    SdlTurnedCopies& operator=(const SdlTurnedCopies&) = delete;

    // The whole degree nearest to `rotation`, from 0 to 359.
    static int32_t WholeDegrees(double rotation);
    // Where the copy turned by `degrees` (0 to 359) lies, from the handle.
    TurnedFrame FrameAt(int32_t degrees) const;
    // The whole copy turned by `degrees`; nullptr when it is too large to
    // keep, or when the renderer cannot make one (and from then on).
    const Copy* Whole(int32_t degrees);
    // The rectangle `part` of the copy turned by `degrees`, at (0, 0) of the
    // texture returned, which the next call overwrites; nullptr when the
    // renderer cannot make it.
    SDL_Texture* Part(int32_t degrees, const SDL_Rect& part);
    // Whether every pixel of the rectangle `part` of the copy turned by
    // `degrees` is opaque; false where that cannot be told.
    bool Opaque(int32_t degrees, const SDL_Rect& part) const;
    // Bytes the whole copies kept now hold.
    size_t Bytes() const { return bytes_; }

private:
    struct Kept {
        Copy copy;
        uint64_t lastUse = 0;
    };

    SDL_Texture* MakeWhole(int32_t degrees, const TurnedFrame& frame);
    // Writes the rectangle `part` of the copy turned by `degrees` to (0, 0)
    // of the streaming texture.
    bool FillTexture(SDL_Texture* texture, int32_t degrees, const SDL_Rect& part);
    void Drop(Kept& kept);

    SDL_Renderer* renderer_;
    const RgbaImage& pixels_;
    BandWorkers& workers_;
    OpaqueBlocks opaque_;
    float handleX_;
    float handleY_;
    size_t bound_;
    size_t bytes_ = 0;
    uint64_t uses_ = 0;
    bool failed_ = false;
    std::array<Kept, 360> kept_{};
    SDL_Texture* scratch_ = nullptr;  // for parts, grown as they need
    int32_t scratchW_ = 0, scratchH_ = 0;
};
