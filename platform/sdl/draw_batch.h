#pragma once
// Draw calls gathered into as few renderer calls as keep their order: the
// quads of one texture go out in one SDL_RenderGeometry, the pixels of lines
// of one colour in one SDL_RenderDrawPoints. A renderer's cost per call, not
// per pixel, is what a frame of thousands of pictures would otherwise pay.
// Anything drawn past the batch must Flush it first.

#include <SDL.h>

#include <vector>

#include "platform/sdl/line_raster.h"

class SdlDrawBatch {
public:
    // The renderer must outlive the batch.
    explicit SdlDrawBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // A quad of `texture` (drawn with its own blend mode), corners in order
    // around it, each with its texture coordinates, tinted by `colour`.
    void AddQuad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color colour);
    // Pixels in the renderer's draw colour and blend mode as these give them.
    void AddPixels(const std::vector<LinePixel>& pixels, SDL_Color colour, SDL_BlendMode blend);
    // Hands what is gathered to the renderer; false when it refused it.
    bool Flush();

private:
    enum class Kind { None, Quads, Pixels };
    bool Holds(Kind kind) const { return kind_ == kind; }

    SDL_Renderer* renderer_;
    Kind kind_ = Kind::None;
    SDL_Texture* texture_ = nullptr;
    SDL_Color colour_{};
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Point> points_;
};
