#pragma once
// The drawing state and draw calls of a platform, handed to an SdlCanvas.
// The state set while there is no canvas, or while drawing is off, is kept
// and reaches the canvas, so drawing can start in any frame with the state
// the program has set.

#include <cstdint>
#include <string>

#include "platform/draw_state.h"

class SdlCanvas;
struct Image;

class CanvasForwarding {
public:
    // The canvas to draw on from now on (not owned; nullptr for none); it
    // takes the state set so far.
    void DrawOn(SdlCanvas* canvas);
    // Whether draw calls, Cls among them, reach the canvas; the state always does.
    void SetDrawing(bool on) { drawing_ = on; }
    bool Drawing() const { return drawing_ && canvas_ != nullptr; }
    const DrawState& State() const { return state_; }

    // The platform's drawing calls, with its arguments.
    void Cls();
    void SetColor(int32_t r, int32_t g, int32_t b);
    void SetAlpha(float alpha);
    void SetBlend(int32_t mode);
    void SetRotation(float degrees);
    void SetScale(float sx, float sy);
    void DrawImage(const Image* image, float x, float y, int32_t frame);
    void DrawRect(float x, float y, float w, float h);
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel);
    void DrawText(const std::string& text, float x, float y);

private:
    void HandOver();

    SdlCanvas* canvas_ = nullptr;
    bool drawing_ = true;
    DrawState state_;
};
