#pragma once
// A picture turned about its handle to whole degrees, each turn made once on
// first use. For SDL's software renderer, where turning a picture anew for
// every draw costs more than the rest of a frame: a copy is only blitted.

#include <array>
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

class SdlTurnedCopies {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        float left = 0.0f;  // of the copy, from the handle
        float top = 0.0f;
        int32_t width = 0;
        int32_t height = 0;
    };

    // The picture's texture stays its owner's; both must outlive this.
    SdlTurnedCopies(SDL_Renderer* renderer, SDL_Texture* picture, int32_t width, int32_t height, float handleX,
                    float handleY);
    ~SdlTurnedCopies();
    SdlTurnedCopies(const SdlTurnedCopies&) = delete;
    SdlTurnedCopies& operator=(const SdlTurnedCopies&) = delete;

    // The whole degree nearest to `rotation`, from 0 to 359.
    static int32_t WholeDegrees(double rotation);
    // The copy turned by `degrees` (0 to 359); nullptr when the renderer cannot
    // make one, and from then on for every turn.
    const Copy* At(int32_t degrees);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* picture_;
    int32_t width_;
    int32_t height_;
    double handleX_;
    double handleY_;
    bool failed_ = false;
    std::array<Copy, 360> made_{};
};
