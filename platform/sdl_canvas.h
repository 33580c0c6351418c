#pragma once
// Drawing with the current drawing state on any SDL_Renderer: the window's,
// or a software renderer over a surface in memory for frames without a display.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_state.h"
#include "platform/platform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Point;
struct RgbaImage;

class SdlCanvas {
public:
    // The renderer stays the caller's and must outlive the canvas.
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    const DrawState& State() const { return state_; }
    void SetColor(int32_t r, int32_t g, int32_t b);
    void SetAlpha(float alpha) { state_.alpha = alpha; }
    void SetBlend(int32_t mode) { state_.blend = mode; }
    void SetRotation(float degrees) { state_.rotation = degrees; }
    void SetScale(float sx, float sy);

    // A texture made from the pixels, filtered bilinearly; owned by the
    // canvas. Returns nullptr with the renderer's reason in `why`.
    Image* MakeImage(const RgbaImage& pixels, float handleX, float handleY, std::string& why);

    // Clears the whole target to black.
    void Cls();
    // `image` must come from this canvas's MakeImage. Pictures wholly off the
    // target are skipped. On SDL's software renderer a turned, unscaled picture
    // is drawn from a copy turned to the nearest whole degree, made once per
    // degree: turning each copy anew costs more than the rest of a frame.
    void DrawImage(const Image* image, float x, float y);
    void DrawRect(float x, float y, float w, float h);
    void DrawLine(float x1, float y1, float x2, float y2, bool endPixel);
    // One 8-pixel cell per byte; bytes outside 32..127 leave their cell empty.
    void DrawText(const std::string& text, float x, float y);

private:
    struct CanvasImage;
    struct Turned;

    bool Solid() const { return state_.blend == BlendSolid; }
    // False when the picture drawn at (x, y) cannot touch a target of that size.
    bool MayShow(const CanvasImage& image, float x, float y, int32_t targetW, int32_t targetH) const;
    // The picture turned by `degrees` about its handle, made when first needed;
    // nullptr if it cannot be made.
    const Turned* TurnedCopy(const CanvasImage& image, int32_t degrees);
    // Sets the renderer's draw colour and blending for rectangles and lines;
    // false when solid mode skips them at the current alpha.
    bool PrepareShapes();
    // The picture thresholded at the current alpha, made when first needed.
    SDL_Texture* SolidTexture(const CanvasImage& image, uint8_t alphaByte);
    // Copies `src` of `texture` as the local rectangle (u, v, w, h) of a frame
    // whose origin lands on (x, y), scaled and then turned about that origin.
    void CopyPlaced(SDL_Texture* texture, const SDL_Rect* src, double x, double y, double u, double v,
                    double w, double h);
    void FillQuad(double x, double y, double w, double h);
    void CreateGlyphAtlas();

    SDL_Renderer* renderer_;
    bool software_ = false;  // SDL's own software renderer
    DrawState state_;
    SDL_Texture* glyphs_ = nullptr;
    std::vector<std::unique_ptr<CanvasImage>> images_;
    std::vector<SDL_Point> linePoints_;
};
