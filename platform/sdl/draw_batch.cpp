/*
 * Gathers quads or points until something arrives that cannot share their renderer call. Both Add
 * methods compare their arguments with the held kind and state, flush on a mismatch, and only then
 * store the new state, because Flush draws with the old one. Flush leaves Kind::None behind, so
 * the next add that brings anything starts a new batch.
 */
#include "platform/sdl/draw_batch.h"

void SdlDrawBatch::AddQuad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4],
                           SDL_Color colour) {
    if (!Holds(Kind::Quads) || texture != texture_) {
        Flush();
        kind_ = Kind::Quads;
        texture_ = texture;
    }
    // Read before the corners go in, so the indices count from this quad's own first vertex: a
    // batch's second quad has first = 4 and adds 4, 5, 6, 4, 6, 7.
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{corners[i], colour, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
}

void SdlDrawBatch::AddPixels(const std::vector<LinePixel>& pixels, SDL_Color colour, SDL_BlendMode blend) {
    if (pixels.empty()) return;
    const bool same = colour.r == colour_.r && colour.g == colour_.g && colour.b == colour_.b &&
                      colour.a == colour_.a && blend == blend_;
    if (!Holds(Kind::Pixels) || !same) {
        Flush();
        kind_ = Kind::Pixels;
        colour_ = colour;
        blend_ = blend;
    }
    for (const LinePixel& p : pixels) points_.push_back(SDL_Point{p.x, p.y});
}

bool SdlDrawBatch::Flush() {
    int drawn = 0;
    if (Holds(Kind::Quads)) {
        drawn = SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                                   indices_.data(), static_cast<int>(indices_.size()));
    } else if (Holds(Kind::Pixels)) {
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
        SDL_SetRenderDrawColor(renderer_, colour_.r, colour_.g, colour_.b, colour_.a);
        drawn = SDL_RenderDrawPoints(renderer_, points_.data(), static_cast<int>(points_.size()));
    }
    // Emptied even when the renderer refused, so nothing is drawn twice. The old colour_ and
    // blend_ may stay: with no kind held, AddPixels sets them again.
    kind_ = Kind::None;
    texture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    points_.clear();
    return drawn == 0;
}
