// The canvas's pictures drawn from turned copies, on SDL's software renderer.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/placeable.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/canvas_image.h"

namespace {

// Where the renderer puts the copy's top left corner for a picture drawn at
// (x, y): it truncates the float position. False when SDL cannot take it.
bool CopyOrigin(const TurnedFrame& frame, float x, float y, int32_t& copyX, int32_t& copyY) {
    const double left = double(x) + frame.left, top = double(y) + frame.top;
    if (!Placeable(left) || !Placeable(top)) return false;
    copyX = static_cast<int32_t>(static_cast<float>(left));
    copyY = static_cast<int32_t>(static_cast<float>(top));
    return true;
}

}  // namespace

bool SdlCanvas::TurnsFromCopies(const CanvasImage& picture) const {
    const float turn = state_.rotation;
    return picture.turned != nullptr && turn != 0.0f && std::isfinite(turn) && state_.scaleX == 1.0f &&
           state_.scaleY == 1.0f;
}

void SdlCanvas::Tint(SDL_Texture* texture, uint8_t alpha) {
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureColorMod(texture, state_.Channel(state_.r), state_.Channel(state_.g), state_.Channel(state_.b));
}

bool SdlCanvas::DrawTurnedCopy(const CanvasImage& picture, float x, float y, uint8_t alpha, int32_t targetW,
                               int32_t targetH) {
    if (!TurnsFromCopies(picture)) return false;
    SdlTurnedCopies& copies = *picture.turned;
    const int32_t degrees = SdlTurnedCopies::WholeDegrees(state_.rotation);
    if (const SdlTurnedCopies::Copy* copy = copies.Whole(degrees)) {
        const double left = double(x) + copy->frame.left, top = double(y) + copy->frame.top;
        if (!Placeable(left) || !Placeable(top)) return true;
        Tint(copy->texture, alpha);
        const SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(copy->frame.width),
                            static_cast<float>(copy->frame.height)};
        SDL_RenderCopyF(renderer_, copy->texture, nullptr, &dst);
        return true;
    }
    // Too large to keep whole: the part of the copy on the target, placed
    // where the renderer puts the whole copy.
    const TurnedFrame frame = copies.FrameAt(degrees);
    int32_t copyX = 0, copyY = 0;
    if (!CopyOrigin(frame, x, y, copyX, copyY)) return true;
    const int32_t x0 = std::max(0, -copyX), y0 = std::max(0, -copyY);
    const int32_t x1 = std::min(frame.width, targetW - copyX), y1 = std::min(frame.height, targetH - copyY);
    if (x0 >= x1 || y0 >= y1) return true;
    const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
    SDL_Texture* texture = copies.Part(degrees, part);
    if (texture == nullptr) return false;
    Tint(texture, alpha);
    const SDL_Rect src{0, 0, part.w, part.h};
    const SDL_Rect dst{copyX + x0, copyY + y0, part.w, part.h};
    SDL_RenderCopy(renderer_, texture, &src, &dst);
    return true;
}

// A picture opaque over the whole target, drawn at full alpha, replaces
// every pixel, whatever was there: what was drawn before it cannot show.
// Such a draw waits until something else is drawn, so that when the next
// picture covers it too, it is never drawn at all. A photo many times the
// window's size covers it around every box.
bool SdlCanvas::HoldBack(const CanvasImage& picture, float x, float y, int32_t targetW, int32_t targetH) {
    if (Solid() || state_.AlphaByte() != 255 || !TurnsFromCopies(picture)) return false;
    const int32_t degrees = SdlTurnedCopies::WholeDegrees(state_.rotation);
    const TurnedFrame frame = picture.turned->FrameAt(degrees);
    // A turned frame smaller than the target cannot cover it: the usual
    // box, asked about every frame, goes no further.
    if (frame.width < targetW || frame.height < targetH) return false;
    int32_t copyX = 0, copyY = 0;
    if (!CopyOrigin(frame, x, y, copyX, copyY)) return false;
    if (!picture.turned->Opaque(degrees, SDL_Rect{-copyX, -copyY, targetW, targetH})) return false;
    if (held_) ++hiddenDraws_;
    held_ = Held{&picture, x, y, targetW, targetH, state_};
    return true;
}

void SdlCanvas::ReleaseHeldBack() {
    if (!held_) return;
    const Held held = *held_;
    held_.reset();
    const DrawState now = state_;
    state_ = held.state;
    DrawNow(*held.picture, held.x, held.y, held.targetW, held.targetH);
    state_ = now;
}
