/*
 * Draws pictures, rectangles, lines and text through an SDL_Renderer, using the colour, alpha,
 * scale and rotation held in state_. A drawing method first asks whether the present alpha shows
 * anything, then takes one of two ways: solid mode draws opaque pixels, with pictures cut to a
 * mask chosen by the alpha byte, while the other mode blends. Pictures and glyphs come down to
 * CopyPlaced, except that a software renderer copies unscaled turned pictures from ready-made
 * rotated textures. Masks and turned copies are made at first use and kept with their picture
 * until the canvas goes. The canvas owns its textures but only borrows the renderer, so it must be
 * destroyed first.
 */
#include "platform/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/font8x16.h"
#include "platform/png_decode.h"
#include "platform/solid_mask.h"

// A picture already rotated about its handle, so that drawing it at an angle is a plain copy.
// Colour and alpha are not baked in; DrawImage applies them to the copy.
struct SdlCanvas::Turned {
    SDL_Texture* texture = nullptr;
    float left = 0.0f;  // of the copy, from the handle
    float top = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
};

// What an Image* handed out by MakeImage really points to; DrawImage casts back to it unchecked,
// so no other kind of Image may be passed there. The caches are mutable because drawing receives
// the picture as const.
struct SdlCanvas::CanvasImage : Image {
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> pixels;  // kept to threshold for solid mode
    mutable std::array<SDL_Texture*, 256> solid{};  // by alpha byte, made on first use
    mutable std::array<Turned, 360> turned{};     // by whole degree, made on first use
    // Set when a turned copy could not be made; from then on SDL rotates this picture at each
    // draw, and the copy is not tried again.
    mutable bool turnFailed = false;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

// Expects width * height * 4 tightly packed bytes. The caller owns the result; on nullptr,
// SDL_GetError has the reason.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, int32_t width, int32_t height, const uint8_t* rgba,
                         SDL_ScaleMode scaleMode) {
    // RGBA32 names the byte order R, G, B, A whatever the machine's endianness.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scaleMode);
    return texture;
}

// Coordinates SDL can take without overflowing its integer conversions;
// false for NaN as well.
bool Placeable(double v) { return std::fabs(v) < 1.0e7; }

// Liang-Barsky: trims the segment to the box; false when nothing is left.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double lo, double hiX, double hiY) {
    // A point of the segment is a + t * d, and each side of the box demands t * p <= q. With ax =
    // -10, bx = 30, lo = -2 and hiX = 22, the left side gives t = -8 / -40 = 0.2 and the right
    // side 32 / 40 = 0.8, which leaves x from -2 to 22.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - lo, hiX - ax, ay - lo, hiY - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so there is no crossing to divide for: the segment is wholly
        // beyond it or not limited by it. A single point passes here four times and survives if it
        // is in the box.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this side, which can only move the start
        // later; a positive one means it leaves, which can only move the end earlier.
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are measured from the old start, which the next lines overwrite.
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

}  // namespace

// The software renderer is known by its name, and only it gets turned copies in DrawImage. If the
// renderer's info cannot be read, it counts as another kind.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr &&
                std::strcmp(info.name, "software") == 0;
    CreateGlyphAtlas();
}

SdlCanvas::~SdlCanvas() {
    for (const auto& image : images_) {
        for (SDL_Texture* t : image->solid) {
            if (t != nullptr) SDL_DestroyTexture(t);
        }
        for (const Turned& t : image->turned) {
            if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
        }
        // Needs no null test: MakeImage stores a picture only once this texture exists.
        SDL_DestroyTexture(image->texture);
    }
    if (glyphs_ != nullptr) SDL_DestroyTexture(glyphs_);
}

// All glyphs side by side in one white strip; ink is opaque, the rest clear,
// so colour and alpha modulation tint it. Sampled nearest to keep text crisp.
void SdlCanvas::CreateGlyphAtlas() {
    const int32_t width = GlyphCount * GlyphWidth;
    // White and opaque throughout, so the loop has only the alpha bytes to write.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * GlyphHeight * 4, 255);
    for (int32_t i = 0; i < GlyphCount; ++i) {
        for (int32_t y = 0; y < GlyphHeight; ++y) {
            for (int32_t x = 0; x < GlyphWidth; ++x) {
                // Glyph i begins i * GlyphWidth pixels into the row; the final + 3 picks the alpha
                // byte of the four.
                const size_t at = (static_cast<size_t>(y) * width + i * GlyphWidth + x) * 4 + 3;
                rgba[at] = GlyphPixel(FirstGlyph + i, x, y) ? 255 : 0;
            }
        }
    }
    // On failure glyphs_ stays null, and DrawText then draws nothing.
    glyphs_ = MakeTexture(renderer_, width, GlyphHeight, rgba.data(), SDL_ScaleModeNearest);
}

// Kept as given; state_.Channel converts the parts when something is drawn.
void SdlCanvas::SetColor(int32_t r, int32_t g, int32_t b) {
    state_.r = r;
    state_.g = g;
    state_.b = b;
}

void SdlCanvas::SetScale(float sx, float sy) {
    state_.scaleX = sx;
    state_.scaleY = sy;
}

// The canvas keeps ownership of the returned picture, so callers must not delete it or use it
// after the canvas. On failure it returns nullptr with the reason in why, which the window's
// LoadImage extends with name and folder.
Image* SdlCanvas::MakeImage(const RgbaImage& pixels, float handleX, float handleY, std::string& why) {
    // Negative sides count as 0 here, so the product cannot wrap round to a huge size.
    const size_t expected = static_cast<size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0) * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.pixels.size() != expected) {
        why = "the picture has no pixels";
        return nullptr;
    }
    auto image = std::make_unique<CanvasImage>();
    image->texture = MakeTexture(renderer_, pixels.width, pixels.height, pixels.pixels.data(), SDL_ScaleModeLinear);
    if (image->texture == nullptr) {
        why = std::string("cannot make a texture of it: ") + SDL_GetError();
        return nullptr;
    }
    image->width = pixels.width;
    image->height = pixels.height;
    image->handleX = handleX;
    image->handleY = handleY;
    image->pixels = pixels.pixels;
    images_.push_back(std::move(image));
    return images_.back().get();
}

// Clears to opaque black whatever state_ holds. The renderer's draw colour stays changed, so
// shapes must go through PrepareShapes, which sets it anew.
void SdlCanvas::Cls() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

// Loads the renderer with the colour and blend mode for a rectangle or line; false means nothing
// would show and the caller must not draw. At alpha 128 the blended mode draws with 128, while
// solid mode, if it shows anything, draws with 255.
bool SdlCanvas::PrepareShapes() {
    const uint8_t alpha = state_.AlphaByte();
    if (Solid() ? !SolidShowsAnything(alpha) : alpha == 0) return false;
    SDL_SetRenderDrawBlendMode(renderer_, Solid() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, state_.Channel(state_.r), state_.Channel(state_.g),
                           state_.Channel(state_.b), Solid() ? 255 : alpha);
    return true;
}

// Each alpha byte used costs the picture one more full-size texture. A failed one leaves its slot
// null, so the next draw tries again.
SDL_Texture* SdlCanvas::SolidTexture(const CanvasImage& image, uint8_t alphaByte) {
    SDL_Texture*& slot = image.solid[alphaByte];
    if (slot == nullptr) {
        const std::vector<uint8_t> mask = SolidMask(image.pixels, alphaByte);
        slot = MakeTexture(renderer_, image.width, image.height, mask.data(), SDL_ScaleModeLinear);
    }
    return slot;
}

// Places a cell whose corner lies at (u, v) from the origin (x, y), before scaling. With u = -10,
// w = 30 and a scale of -2, its edges fall at 20 and -40, so left is -40 and width 60.
void SdlCanvas::CopyPlaced(SDL_Texture* texture, const SDL_Rect* src, double x, double y, double u, double v,
                           double w, double h) {
    const double sx = state_.scaleX, sy = state_.scaleY;
    // A negative scale mirrors the cell about the origin of its frame.
    const double left = std::min(u * sx, (u + w) * sx);
    const double top = std::min(v * sy, (v + h) * sy);
    const double width = std::fabs(w * sx), height = std::fabs(h * sy);
    // Drops the copy rather than clamping it, for NaN and infinities too.
    if (!Placeable(x + left) || !Placeable(y + top) || !Placeable(width) || !Placeable(height)) return;
    const SDL_FRect dst{static_cast<float>(x + left), static_cast<float>(y + top), static_cast<float>(width),
                        static_cast<float>(height)};
    // The size in dst is made positive above, so the mirroring has to be asked for separately.
    const int flip = (sx < 0.0 ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0.0 ? SDL_FLIP_VERTICAL : 0);
    if (state_.rotation == 0.0f && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, src, &dst);
        return;
    }
    // SDL turns clockwise for a positive angle, about a point given relative to dst.
    const SDL_FPoint centre{static_cast<float>(-left), static_cast<float>(-top)};
    // The centre is (x, y) itself seen from dst's corner, so the glyphs of a text all turn about
    // the text's start and not each about its own middle.
    SDL_RenderCopyExF(renderer_, texture, src, &dst, static_cast<double>(state_.rotation), &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

// A cheap test that may keep a picture which turns out invisible, but must not drop a visible one.
bool SdlCanvas::MayShow(const CanvasImage& image, float x, float y, int32_t targetW, int32_t targetH) const {
    // The farther side counts, even with the handle outside the picture: a handle at -5 on a width
    // of 30 reaches 35.
    const double reachX = std::max(std::fabs(double(image.handleX)), std::fabs(double(image.width) - image.handleX));
    const double reachY = std::max(std::fabs(double(image.handleY)), std::fabs(double(image.height) - image.handleY));
    const double scale = std::max(std::fabs(double(state_.scaleX)), std::fabs(double(state_.scaleY)));
    // Whatever the turn, the picture stays within this distance of its handle.
    const double r = std::hypot(reachX, reachY) * scale + 2.0;
    // The 2 spare pixels cover the border of a turned copy. A 30 x 40 picture with its handle at
    // (0, 0) has r = 52, so it is dropped at x = -53 but kept at -52. NaN fails these comparisons
    // and so is not dropped here; CopyPlaced rejects it.
    return !(double(x) + r < 0.0 || double(x) - r > targetW || double(y) + r < 0.0 || double(y) - r > targetH);
}

// Takes degrees from 0 to 359. It draws into a texture in the middle of a frame, so it must put
// the render target back on success and failure alike; nullptr means no copy could be made.
const SdlCanvas::Turned* SdlCanvas::TurnedCopy(const CanvasImage& image, int32_t degrees) {
    Turned& t = image.turned[static_cast<size_t>(degrees)];
    if (t.texture != nullptr) return &t;
    const double theta = degrees * kPi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double hx = image.handleX, hy = image.handleY;
    const double corners[4][2] = {{-hx, -hy}, {image.width - hx, -hy}, {image.width - hx, image.height - hy},
                                  {-hx, image.height - hy}};
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double px = corners[i][0] * c - corners[i][1] * s, py = corners[i][0] * s + corners[i][1] * c;
        // The first corner starts the box. Starting from 0 would stretch it to the handle, which
        // may lie outside the picture.
        x0 = i == 0 ? px : std::min(x0, px);
        y0 = i == 0 ? py : std::min(y0, py);
        x1 = i == 0 ? px : std::max(x1, px);
        y1 = i == 0 ? py : std::max(y1, py);
    }
    // A pixel to spare on each side for the filtered edge.
    const double left = std::floor(x0) - 1.0, top = std::floor(y0) - 1.0;
    // Bounds of -2.5 and 2.5 give left = -4 and a width of 3 + 1 + 4 = 8.
    const int32_t width = static_cast<int32_t>(std::ceil(x1) + 1.0 - left);
    const int32_t height = static_cast<int32_t>(std::ceil(y1) + 1.0 - top);
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (copy == nullptr) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // A new target's contents are undefined; clearing to alpha 0 keeps the area around the turned
    // picture invisible.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The picture's own pixels, alpha included, turned into the clear copy.
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_NONE);
    // Colour and alpha left from an earlier draw would otherwise be fixed into the copy and
    // applied again when it is drawn. They need no restoring, as DrawImage sets both before it
    // uses this texture.
    SDL_SetTextureAlphaMod(image.texture, 255);
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    // Puts the handle at (-left, -top) in the copy: with left = -4 and a handle at 5, dst begins
    // at -1 and the handle lands on 4. Drawing the copy at x + left then brings the handle back to
    // x.
    const SDL_FRect dst{static_cast<float>(-left - hx), static_cast<float>(-top - hy), static_cast<float>(image.width),
                        static_cast<float>(image.height)};
    const SDL_FPoint centre{static_cast<float>(hx), static_cast<float>(hy)};
    const int drawn = SDL_RenderCopyExF(renderer_, image.texture, nullptr, &dst, degrees, &centre, SDL_FLIP_NONE);
    // Undone before the result is looked at, so a failed turn also leaves the picture blending and
    // the old target in place.
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    if (drawn != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    // Filled in only after success, so a null texture still means that no copy exists.
    t = {copy, static_cast<float>(left), static_cast<float>(top), width, height};
    return &t;
}

void SdlCanvas::DrawImage(const Image* image, float x, float y) {
    if (image == nullptr) return;
    const auto& picture = static_cast<const CanvasImage&>(*image);
    int targetW = 0, targetH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &targetW, &targetH) != 0) return;
    // Comes before the caches, so a picture off the target does not cause a mask or turned copy to
    // be made.
    if (!MayShow(picture, x, y, targetW, targetH)) return;
    const uint8_t alpha = state_.AlphaByte();
    SDL_Texture* texture = nullptr;
    if (Solid()) {
        if (!SolidShowsAnything(alpha)) return;
        texture = SolidTexture(picture, alpha);
        // The alpha byte has already chosen the mask; fading it as well would make solid pixels
        // translucent.
        if (texture != nullptr) SDL_SetTextureAlphaMod(texture, 255);
    } else {
        if (alpha == 0) return;
        const float turn = state_.rotation;
        // The copies hold no scale, hence the test for exactly 1. A turn that is not finite must
        // stay out, as it has no whole degree to index by.
        if (software_ && turn != 0.0f && std::isfinite(turn) && state_.scaleX == 1.0f && state_.scaleY == 1.0f &&
            !picture.turnFailed) {
            // Rounds to the nearest degree and brings it into 0 to 359: -90.4 becomes -90 and then
            // 270, and 359.6 becomes 360 and then 0.
            double whole = std::fmod(std::round(static_cast<double>(turn)), 360.0);
            if (whole < 0.0) whole += 360.0;
            const Turned* copy = TurnedCopy(picture, static_cast<int32_t>(whole));
            if (copy != nullptr) {
                SDL_SetTextureAlphaMod(copy->texture, alpha);
                SDL_SetTextureColorMod(copy->texture, state_.Channel(state_.r), state_.Channel(state_.g),
                                       state_.Channel(state_.b));
                const SDL_FRect dst{x + copy->left, y + copy->top, static_cast<float>(copy->width),
                                    static_cast<float>(copy->height)};
                if (Placeable(dst.x) && Placeable(dst.y)) SDL_RenderCopyF(renderer_, copy->texture, nullptr, &dst);
                return;
            }
            picture.turnFailed = true;
        }
        texture = picture.texture;
        SDL_SetTextureAlphaMod(texture, alpha);
    }
    if (texture == nullptr) return;
    SDL_SetTextureColorMod(texture, state_.Channel(state_.r), state_.Channel(state_.g), state_.Channel(state_.b));
    CopyPlaced(texture, nullptr, x, y, -static_cast<double>(picture.handleX), -static_cast<double>(picture.handleY),
               picture.width, picture.height);
}

// Scales about (x, y), so a negative size or scale extends the other way: x = 100, w = 30 and a
// scale of -2 fill from 40 to 100.
void SdlCanvas::DrawRect(float x, float y, float w, float h) {
    if (!PrepareShapes()) return;
    if (state_.rotation != 0.0f) {
        FillQuad(x, y, w, h);
        return;
    }
    const double x0 = x, x1 = x0 + static_cast<double>(w) * state_.scaleX;
    const double y0 = y, y1 = y0 + static_cast<double>(h) * state_.scaleY;
    const double left = std::min(x0, x1), top = std::min(y0, y1);
    const double width = std::fabs(x1 - x0), height = std::fabs(y1 - y0);
    if (!Placeable(left) || !Placeable(top) || !Placeable(width) || !Placeable(height)) return;
    const SDL_FRect rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                         static_cast<float>(height)};
    SDL_RenderFillRectF(renderer_, &rect);
}

// A turned rectangle as two triangles, corners turned about (x, y).
void SdlCanvas::FillQuad(double x, double y, double w, double h) {
    const double theta = static_cast<double>(state_.rotation) * kPi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double sx = state_.scaleX, sy = state_.scaleY;
    // Vertices carry their own colour, so the one PrepareShapes set is read back from the
    // renderer.
    SDL_Color colour;
    SDL_GetRenderDrawColor(renderer_, &colour.r, &colour.g, &colour.b, &colour.a);
    const double corners[4][2] = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const double u = corners[i][0] * sx, v = corners[i][1] * sy;
        const double px = x + (u * c - v * s), py = y + (u * s + v * c);
        // One corner out of range drops the whole rectangle.
        if (!Placeable(px) || !Placeable(py)) return;
        vertices[i] = SDL_Vertex{{static_cast<float>(px), static_cast<float>(py)}, colour, {0.0f, 0.0f}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, indices, 6);
}

// Rasterised here rather than by SDL so every renderer lights the same pixels
// and the end pixel is in or out as asked. Scale and rotation act about (x1, y1).
void SdlCanvas::DrawLine(float x1, float y1, float x2, float y2, bool endPixel) {
    if (!PrepareShapes()) return;
    double ax = x1, ay = y1;
    double ex = static_cast<double>(x2) - ax, ey = static_cast<double>(y2) - ay;
    if (state_.rotation != 0.0f || state_.scaleX != 1.0f || state_.scaleY != 1.0f) {
        const double theta = static_cast<double>(state_.rotation) * kPi / 180.0;
        const double u = ex * state_.scaleX, v = ey * state_.scaleY;
        ex = u * std::cos(theta) - v * std::sin(theta);
        ey = u * std::sin(theta) + v * std::cos(theta);
    }
    double bx = ax + ex, by = ay + ey;
    // Must precede the trimming and the conversions to int32_t, which have no meaning for NaN or
    // infinities.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;

    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return;
    // Trim to just beyond the target so a far end costs nothing; a trimmed end
    // lies outside the target anyway.
    const double endX = bx, endY = by;
    if (!ClipSegment(ax, ay, bx, by, -2.0, outW + 2.0, outH + 2.0)) return;
    if (bx != endX || by != endY) endPixel = true;

    // Floor, not a plain cast: -0.5 belongs to pixel -1, and a cast would move it to 0.
    const int32_t ix = static_cast<int32_t>(std::floor(ax)), iy = static_cast<int32_t>(std::floor(ay));
    const int32_t dx = static_cast<int32_t>(std::floor(bx)) - ix, dy = static_cast<int32_t>(std::floor(by)) - iy;
    // One step per pixel along the longer axis leaves no gaps. From (0, 0) to (4, 2) with its end,
    // the points are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    const int32_t count = endPixel ? steps + 1 : steps;  // a zero-length line without its end is empty
    // Kept between calls: a frame draws its lines without allocating.
    std::vector<SDL_Point>& points = linePoints_;
    points.clear();
    for (int32_t i = 0; i < count; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int32_t px = ix + static_cast<int32_t>(std::lround(t * dx));
        const int32_t py = iy + static_cast<int32_t>(std::lround(t * dy));
        // The trimmed line may still run up to 2 pixels beyond the target; those points go here.
        if (px >= 0 && py >= 0 && px < outW && py < outH) points.push_back(SDL_Point{px, py});
    }
    if (!points.empty()) SDL_RenderDrawPoints(renderer_, points.data(), static_cast<int>(points.size()));
}

void SdlCanvas::DrawText(const std::string& text, float x, float y) {
    if (glyphs_ == nullptr) return;
    const uint8_t alpha = state_.AlphaByte();
    if (Solid() ? !SolidShowsAnything(alpha) : alpha == 0) return;
    SDL_SetTextureAlphaMod(glyphs_, Solid() ? 255 : alpha);
    SDL_SetTextureColorMod(glyphs_, state_.Channel(state_.r), state_.Channel(state_.g), state_.Channel(state_.b));
    for (size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, so bytes from 128 up do not turn negative. Each byte is one cell;
        // multi-byte characters are not decoded.
        const int32_t code = static_cast<unsigned char>(text[i]);
        // The cell stays blank but keeps its width, as positions follow from i.
        if (!HasGlyph(code)) continue;
        const SDL_Rect src{(code - FirstGlyph) * GlyphWidth, 0, GlyphWidth, GlyphHeight};
        // The advance goes into u, not x, so it is scaled and turned with the text: at scale 2,
        // the third character starts four glyph widths from x.
        CopyPlaced(glyphs_, &src, x, y, static_cast<double>(i) * GlyphWidth, 0.0, GlyphWidth, GlyphHeight);
    }
}
