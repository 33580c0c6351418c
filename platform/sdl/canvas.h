#pragma once
// Drawing with the current drawing state on any SDL_Renderer: the window's,
// or a software renderer over a surface in memory for frames without a display.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw_sink.h"
#include "platform/draw_state.h"
#include "platform/sdl/line_raster.h"
#include "platform/platform.h"
#include "platform/rgba_image.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
class SdlDrawBatch;
class BandWorkers;

// Bytes each picture's caches of textures may hold.
struct CanvasCacheBounds {
    size_t turnedBytes = size_t{64} << 20;
    size_t solidBytes = size_t{64} << 20;
};

// Also a DrawSink: the platform's drawing calls reach it as they come.
class SdlCanvas final : public DrawSink {
public:
    // How pictures, text and lines reach the renderer.
    enum class Path {
        // Gathered into as few renderer calls as keep their order: for renderers
        // that pay per call, as OpenGL does.
        Batched,
        // Each by its own call, and a turned, unscaled picture from a copy turned
        // to the nearest whole degree (SdlTurnedCopies): for SDL's software
        // renderer, where turning a picture anew costs more than the rest of a
        // frame. A picture opaque over the whole target waits, and is never
        // drawn when the next one covers the target too.
        TurnedCopies,
        // Each by its own call, exactly as asked.
        Each,
    };

    // The renderer stays the caller's and must outlive the canvas. SDL's
    // software renderer takes turned copies, any other is batched.
    explicit SdlCanvas(SDL_Renderer* renderer);
    SdlCanvas(SDL_Renderer* renderer, Path path, CanvasCacheBounds bounds = CanvasCacheBounds{});
    // The path the renderer takes when none is named.
    static Path PathFor(SDL_Renderer* renderer);
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    const DrawState& State() const { return state_; }

    // Any drawing call, by the calls below.
    void Draw(const DrawCall& call) override;
    void SetColor(int32_t r, int32_t g, int32_t b);
    void SetAlpha(float alpha) { state_.alpha = alpha; }
    void SetBlend(int32_t mode) { state_.blend = mode; }
    void SetRotation(float degrees) { state_.rotation = degrees; }
    void SetScale(float sx, float sy);

    // A texture made from the pixels, filtered bilinearly; owned by the
    // canvas, which keeps the pixels for the textures it makes of them later.
    // Returns nullptr with the renderer's reason in `why`.
    Image* MakeImage(RgbaImage pixels, float handleX, float handleY, std::string& why);

    // Bytes the caches of `image` (from this canvas's MakeImage) hold now.
    size_t CachedBytes(const Image* image) const;
    // Pictures not drawn at all, as a later one covered the whole target
    // with opaque pixels before anything else was drawn.
    uint64_t HiddenDraws() const { return hiddenDraws_; }

    // Clears the whole target to black.
    void Cls();
    // `image` must come from this canvas's MakeImage. Pictures wholly off the
    // target are skipped.
    void DrawImage(const Image* image, float x, float y);
    void DrawRect(float x, float y, float w, float h);
    void DrawLine(float x1, float y1, float x2, float y2, bool endPixel);
    // One 8-pixel cell per byte; bytes outside 32..127 leave their cell empty.
    void DrawText(const std::string& text, float x, float y);
    // Hands everything drawn so far to the renderer: before presenting the
    // target or reading it.
    void Flush();

private:
    struct CanvasImage;

    // A picture drawn with the state as it was then, held back.
    struct Held {
        const CanvasImage* picture;
        float x, y;
        int32_t targetW, targetH;
        DrawState state;
    };

    bool Solid() const { return state_.blend == BlendSolid; }
    // Draws the picture now, on the target of targetW x targetH pixels.
    void DrawNow(const CanvasImage& picture, float x, float y, int32_t targetW, int32_t targetH);
    // Whether the state turns the picture from its turned copies.
    bool TurnsFromCopies(const CanvasImage& picture) const;
    // Holds the draw back when it covers the whole target with opaque pixels,
    // dropping the one held before; false when it does not.
    bool HoldBack(const CanvasImage& picture, float x, float y, int32_t targetW, int32_t targetH);
    // Draws what was held back, before anything else is drawn.
    void ReleaseHeldBack();
    bool TargetSize(int32_t& width, int32_t& height) const;
    // Draws the picture from its turned copy on a target of targetW x targetH
    // pixels; false when it has none for the state.
    bool DrawTurnedCopy(const CanvasImage& picture, float x, float y, uint8_t alpha, int32_t targetW,
                        int32_t targetH);
    // Sets the texture's colour and alpha factors from the state and `alpha`.
    void Tint(SDL_Texture* texture, uint8_t alpha);
    // Draws `src` of `texture` (of texW x texH texels) as the local rectangle
    // (u, v, w, h) of a frame whose origin lands on (x, y), scaled and then
    // turned about that origin, tinted with the current colour and `alpha`.
    void Place(SDL_Texture* texture, const SDL_Rect& src, int32_t texW, int32_t texH, double x, double y, double u,
               double v, double w, double h, uint8_t alpha);
    void CopyPlaced(SDL_Texture* texture, const SDL_Rect& src, double x, double y, double u, double v, double w,
                    double h, uint8_t alpha);
    void CreateGlyphAtlas();

    SDL_Renderer* renderer_;
    Path path_;
    CanvasCacheBounds bounds_;
    DrawState state_;
    SDL_Texture* glyphs_ = nullptr;
    std::vector<std::unique_ptr<CanvasImage>> images_;
    std::unique_ptr<SdlDrawBatch> batch_;
    std::unique_ptr<BandWorkers> workers_;  // for the parts of turned copies
    std::vector<LinePixel> linePixels_;  // kept between calls: a frame draws its lines without allocating
    std::optional<Held> held_;
    uint64_t hiddenDraws_ = 0;
};
