/*
 * Draws pictures, shapes, lines and text on an SDL renderer with the current drawing state, and
 * makes the textures they need. A drawing call first settles the picture held back earlier, so
 * that what reaches the target keeps the order of the calls. Pictures and glyphs then go through
 * Place, which gathers quads in batch_ on the batched path and copies them straight to the
 * renderer on the others. Rectangles go straight to the renderer on every path, so the batch is
 * flushed before them. Lines use the batch on every path, and are flushed at once where nothing
 * else is gathered.
 */
#include "platform/sdl/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/sdl/band_workers.h"
#include "platform/font8x16.h"
#include "platform/sdl/picture_cull.h"
#include "platform/sdl/placeable.h"
#include "platform/sdl/texel_coordinate.h"
#include "platform/rgba_image.h"
#include "platform/sdl/canvas_image.h"
#include "platform/sdl/draw_batch.h"
#include "platform/sdl/solid_textures.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/turned_copies.h"
#include "platform/sdl/solid_mask.h"

namespace {

double Radians(float degrees) { return static_cast<double>(degrees) * std::numbers::pi / 180.0; }

// The colour and blending of rectangles and lines; false when solid mode
// skips them at the current alpha.
bool ShapeColour(const DrawState& state, SDL_Color& colour, SDL_BlendMode& blend) {
    const uint8_t alpha = state.AlphaByte();
    const bool solid = state.blend == BlendSolid;
    if (solid ? !SolidShowsAnything(alpha) : alpha == 0) return false;
    // In solid mode alpha only decides whether the shape shows; once it does, it is written at 255
    // with blending off.
    colour = SDL_Color{state.Channel(state.r), state.Channel(state.g), state.Channel(state.b), solid ? uint8_t{255} : alpha};
    blend = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    return true;
}

// A turned rectangle as two triangles, corners turned about (x, y).
void FillTurnedRect(SDL_Renderer* renderer, const DrawState& state, double x, double y, double w, double h,
                    SDL_Color colour) {
    const double theta = Radians(state.rotation);
    const double c = std::cos(theta), s = std::sin(theta);
    const double sx = state.scaleX, sy = state.scaleY;
    const double corners[4][2] = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    SDL_Vertex vertices[4];
    // Scaled first, then turned, with y pointing down: at 90 degrees and scale 1 the corner (10,
    // 0) lands on (x, y + 10), so positive angles turn clockwise.
    for (int i = 0; i < 4; ++i) {
        const double u = corners[i][0] * sx, v = corners[i][1] * sy;
        const double px = x + (u * c - v * s), py = y + (u * s + v * c);
        // One corner out of range drops the whole rectangle rather than bending it.
        if (!Placeable(px) || !Placeable(py)) return;
        vertices[i] = SDL_Vertex{{static_cast<float>(px), static_cast<float>(py)}, colour, {0.0f, 0.0f}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // With no texture the renderer's own draw blend mode applies, so DrawRect must set it before
    // calling here.
    SDL_RenderGeometry(renderer, nullptr, vertices, 4, indices, 6);
}

}  // namespace

SdlCanvas::Path SdlCanvas::PathFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
                          std::strcmp(info.name, "software") == 0;
    // A renderer that will not describe itself counts as not software and is batched.
    return software ? SdlCanvas::Path::TurnedCopies : SdlCanvas::Path::Batched;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : SdlCanvas(renderer, PathFor(renderer)) {}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Path path, CanvasCacheBounds bounds)
    : renderer_(renderer), path_(path), bounds_(bounds), batch_(std::make_unique<SdlDrawBatch>(renderer)),
      workers_(std::make_unique<BandWorkers>(BandWorkers::HelpersHere())) {
    CreateGlyphAtlas();
}

SdlCanvas::~SdlCanvas() {
    // The pictures' turned copies were given *workers_, which is declared after images_ and so
    // would be destroyed before it. Clearing here ends the pictures while the workers and the
    // renderer still exist.
    images_.clear();
    if (glyphs_ != nullptr) SDL_DestroyTexture(glyphs_);
}

// All glyphs side by side in one white strip; ink is opaque, the rest clear,
// so colour and alpha modulation tint it. Sampled nearest to keep text crisp.
void SdlCanvas::CreateGlyphAtlas() {
    const int32_t width = GlyphCount * GlyphWidth;
    // Every byte starts at 255, which makes the strip white; the loops below write only the alpha
    // bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * GlyphHeight * 4, 255);
    for (int32_t i = 0; i < GlyphCount; ++i) {
        for (int32_t y = 0; y < GlyphHeight; ++y) {
            for (int32_t x = 0; x < GlyphWidth; ++x) {
                // The + 3 picks the alpha byte of an R G B A pixel. With 8-pixel cells, glyph 2 at
                // x 3, y 0 is pixel 19 of the strip, so byte 79.
                const size_t at = (static_cast<size_t>(y) * width + i * GlyphWidth + x) * 4 + 3;
                rgba[at] = GlyphPixel(FirstGlyph + i, x, y) ? 255 : 0;
            }
        }
    }
    glyphs_ = MakeRgbaTexture(renderer_, width, GlyphHeight, rgba.data(), SDL_ScaleModeNearest);
}

void SdlCanvas::SetColor(int32_t r, int32_t g, int32_t b) {
    state_.r = r;
    state_.g = g;
    state_.b = b;
}

void SdlCanvas::SetScale(float sx, float sy) {
    state_.scaleX = sx;
    state_.scaleY = sy;
}

Image* SdlCanvas::MakeImage(RgbaImage pixels, float handleX, float handleY, std::string& why) {
    // Negative sizes are clamped to 0 before the product, as they would wrap to huge values in
    // size_t. A 2 x 3 picture needs exactly 24 bytes.
    const size_t expected = static_cast<size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0) * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.pixels.size() != expected) {
        why = "the picture has no pixels";
        return nullptr;
    }
    auto image = std::make_unique<CanvasImage>();
    image->pixels = std::move(pixels);
    // The argument has been moved from, so everything below reads the picture's own pixels.
    const RgbaImage& kept = image->pixels;
    image->texture = MakeRgbaTexture(renderer_, kept.width, kept.height, kept.pixels.data(), SDL_ScaleModeLinear);
    if (image->texture == nullptr) {
        why = std::string("cannot make a texture of it: ") + SDL_GetError();
        return nullptr;
    }
    image->width = kept.width;
    image->height = kept.height;
    image->handleX = handleX;
    image->handleY = handleY;
    image->solid = std::make_unique<SdlSolidTextures>(renderer_, kept, bounds_.solidBytes);
    // Made only on this path and left null otherwise, which TurnsFromCopies and CachedBytes test
    // for. path_ never changes to or from TurnedCopies after construction, so the test stays
    // right.
    if (path_ == Path::TurnedCopies) {
        image->turned =
            std::make_unique<SdlTurnedCopies>(renderer_, kept, handleX, handleY, bounds_.turnedBytes, *workers_);
    }
    images_.push_back(std::move(image));
    // Growing the vector moves the owning pointers, not the pictures, so the address handed out
    // holds until the canvas is destroyed.
    return images_.back().get();
}

size_t SdlCanvas::CachedBytes(const Image* image) const {
    if (image == nullptr) return 0;
    const auto& picture = static_cast<const CanvasImage&>(*image);
    return picture.solid->Bytes() + (picture.turned != nullptr ? picture.turned->Bytes() : 0);
}

void SdlCanvas::Flush() {
    // A held picture has not reached the renderer yet; presenting or reading the target without
    // this would miss it.
    ReleaseHeldBack();
    // A renderer that cannot draw geometry draws each call by itself from now on.
    if (!batch_->Flush() && path_ == Path::Batched) path_ = Path::Each;
}

void SdlCanvas::Cls() {
    // The clear covers whatever was held back, as it covers all before it.
    if (held_) ++hiddenDraws_;
    // Dropped before Flush, which would otherwise draw it. The flush is still needed, or quads
    // gathered earlier would land on top of the cleared target.
    held_.reset();
    Flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

bool SdlCanvas::TargetSize(int32_t& width, int32_t& height) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    width = w;
    height = h;
    return true;
}

void SdlCanvas::CopyPlaced(SDL_Texture* texture, const SDL_Rect& src, double x, double y, double u, double v,
                           double w, double h, uint8_t alpha) {
    // All in the frame of (x, y): a cell with u 8 and w 8 under scaleX -1 gets left -16 and width
    // 8, so it covers x - 16 to x - 8.
    const double sx = state_.scaleX, sy = state_.scaleY;
    // A negative scale mirrors the cell about the origin of its frame.
    const double left = std::min(u * sx, (u + w) * sx);
    const double top = std::min(v * sy, (v + h) * sy);
    const double width = std::fabs(w * sx), height = std::fabs(h * sy);
    if (!Placeable(x + left) || !Placeable(y + top) || !Placeable(width) || !Placeable(height)) return;
    // The factors stay on the texture after a draw, so they are set again for each copy.
    Tint(texture, alpha);
    const SDL_FRect dst{static_cast<float>(x + left), static_cast<float>(y + top), static_cast<float>(width),
                        static_cast<float>(height)};
    const int flip = (sx < 0.0 ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0.0 ? SDL_FLIP_VERTICAL : 0);
    if (state_.rotation == 0.0f && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    // SDL turns clockwise for a positive angle, about a point given relative to dst.
    const SDL_FPoint centre{static_cast<float>(-left), static_cast<float>(-top)};
    // The centre undoes the cell's offset: left -16 gives 16, which is x again. All cells of a
    // text thus turn about one shared point.
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, static_cast<double>(state_.rotation), &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

// The corners go where the per-call path puts them: the local rectangle
// scaled, then turned about the frame's origin, which lands on (x, y).
void SdlCanvas::Place(SDL_Texture* texture, const SDL_Rect& src, int32_t texW, int32_t texH, double x, double y,
                      double u, double v, double w, double h, uint8_t alpha) {
    if (path_ != Path::Batched) {
        CopyPlaced(texture, src, x, y, u, v, w, h, alpha);
        return;
    }
    const double theta = Radians(state_.rotation);
    const double c = std::cos(theta), s = std::sin(theta);
    const double sx = state_.scaleX, sy = state_.scaleY;
    // Both corner lists run top left, top right, bottom right, bottom left; they must keep the
    // same order for each corner to get its own texel.
    const double local[4][2] = {{u, v}, {u + w, v}, {u + w, v + h}, {u, v + h}};
    const double left = src.x, top = src.y, right = src.x + src.w, bottom = src.y + src.h;
    const double texel[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    SDL_FPoint corners[4];
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) {
        // Mirroring needs no flip here: under a negative scale the corners change sides and take
        // their texture coordinates with them.
        const double pu = local[i][0] * sx, pv = local[i][1] * sy;
        const double px = x + (pu * c - pv * s), py = y + (pu * s + pv * c);
        if (!Placeable(px) || !Placeable(py)) return;
        corners[i] = SDL_FPoint{static_cast<float>(px), static_cast<float>(py)};
        uv[i] = SDL_FPoint{TexelCoordinate(texel[i][0], texW), TexelCoordinate(texel[i][1], texH)};
    }
    const SDL_Color colour{state_.Channel(state_.r), state_.Channel(state_.g), state_.Channel(state_.b), alpha};
    batch_->AddQuad(texture, corners, uv, colour);
}

void SdlCanvas::DrawImage(const Image* image, float x, float y) {
    if (image == nullptr) return;
    const auto& picture = static_cast<const CanvasImage&>(*image);
    int32_t targetW = 0, targetH = 0;
    if (!TargetSize(targetW, targetH)) return;
    // Tested before the held picture is touched, so a picture wholly off the target does not force
    // it to be drawn.
    if (!PictureMayShow(picture, state_.scaleX, state_.scaleY, x, y, targetW, targetH)) return;
    // When this picture covers the target too, it replaces the held one, which is then never
    // drawn. Otherwise the held one is drawn first and this one over it.
    if (HoldBack(picture, x, y, targetW, targetH)) return;
    ReleaseHeldBack();
    DrawNow(picture, x, y, targetW, targetH);
}

void SdlCanvas::DrawNow(const CanvasImage& picture, float x, float y, int32_t targetW, int32_t targetH) {
    const uint8_t alpha = state_.AlphaByte();
    SDL_Texture* texture = picture.texture;
    uint8_t tint = alpha;
    if (Solid()) {
        if (!SolidShowsAnything(alpha)) return;
        texture = picture.solid->At(alpha);
        // Alpha has already chosen the texture, so it must not be applied a second time as a tint.
        tint = 255;
    } else {
        if (alpha == 0) return;
        // True means the draw is settled, even if nothing fell on the target; false goes on to
        // turn the plain texture in Place.
        if (DrawTurnedCopy(picture, x, y, alpha, targetW, targetH)) return;
    }
    if (texture == nullptr) return;
    const SDL_Rect all{0, 0, picture.width, picture.height};
    // Starting at minus the handle puts the handle on (x, y), where scale and rotation act: a 32 x
    // 32 picture with handle (16, 16) at (100, 100) covers 84 to 116 each way.
    Place(texture, all, picture.width, picture.height, x, y, -static_cast<double>(picture.handleX),
          -static_cast<double>(picture.handleY), picture.width, picture.height, tint);
}

void SdlCanvas::DrawRect(float x, float y, float w, float h) {
    ReleaseHeldBack();
    SDL_Color colour;
    SDL_BlendMode blend;
    if (!ShapeColour(state_, colour, blend)) return;
    // The rectangle bypasses the batch, so quads gathered before it must reach the renderer first.
    Flush();
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    if (state_.rotation != 0.0f) {
        FillTurnedRect(renderer_, state_, x, y, w, h, colour);
        return;
    }
    const double x0 = x, x1 = x0 + static_cast<double>(w) * state_.scaleX;
    const double y0 = y, y1 = y0 + static_cast<double>(h) * state_.scaleY;
    // A negative size or scale swaps the edges: x 50, w 20 and scaleX -1 give x1 30, so left 30
    // and width 20.
    const double left = std::min(x0, x1), top = std::min(y0, y1);
    const double width = std::fabs(x1 - x0), height = std::fabs(y1 - y0);
    if (!Placeable(left) || !Placeable(top) || !Placeable(width) || !Placeable(height)) return;
    const SDL_FRect rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                         static_cast<float>(height)};
    SDL_RenderFillRectF(renderer_, &rect);
}

// Rasterised here rather than by SDL so every renderer lights the same pixels
// and the end pixel is in or out as asked. Scale and rotation act about (x1, y1).
void SdlCanvas::DrawLine(float x1, float y1, float x2, float y2, bool endPixel) {
    ReleaseHeldBack();
    SDL_Color colour;
    SDL_BlendMode blend;
    if (!ShapeColour(state_, colour, blend)) return;
    const double ax = x1, ay = y1;
    double ex = static_cast<double>(x2) - ax, ey = static_cast<double>(y2) - ay;
    if (state_.rotation != 0.0f || state_.scaleX != 1.0f || state_.scaleY != 1.0f) {
        const double theta = Radians(state_.rotation);
        // The end is relative to the start here: (10, 0) at scale 2 and 90 degrees becomes (0,
        // 20), a line straight down.
        const double u = ex * state_.scaleX, v = ey * state_.scaleY;
        ex = u * std::cos(theta) - v * std::sin(theta);
        ey = u * std::sin(theta) + v * std::cos(theta);
    }
    int32_t targetW = 0, targetH = 0;
    if (!TargetSize(targetW, targetH)) return;
    RasteriseLine(ax, ay, ax + ex, ay + ey, endPixel, targetW, targetH, linePixels_);
    batch_->AddPixels(linePixels_, colour, blend);
    // On the other paths pictures go straight to the renderer, so a line left waiting in the batch
    // would come out after later ones.
    if (path_ != Path::Batched) Flush();
}

void SdlCanvas::DrawText(const std::string& text, float x, float y) {
    ReleaseHeldBack();
    if (glyphs_ == nullptr) return;
    const uint8_t alpha = state_.AlphaByte();
    if (Solid() ? !SolidShowsAnything(alpha) : alpha == 0) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, so that bytes from 128 up do not turn negative.
        const int32_t code = static_cast<unsigned char>(text[i]);
        // The cell is still used up, since positions follow the byte index: a newline moves
        // nothing down, it leaves a gap.
        if (!HasGlyph(code)) continue;
        const SDL_Rect src{(code - FirstGlyph) * GlyphWidth, 0, GlyphWidth, GlyphHeight};
        // Each glyph is a cell at its own offset in one frame at (x, y), so the string scales and
        // turns as a whole.
        Place(glyphs_, src, GlyphCount * GlyphWidth, GlyphHeight, x, y, static_cast<double>(i) * GlyphWidth, 0.0,
              GlyphWidth, GlyphHeight, Solid() ? 255 : alpha);
    }
}
