#pragma once
// Whatever takes drawing calls: a platform, a canvas, a log of a frame, a
// record of calls. It takes each as one DrawCall; the named calls below are
// how the program makes them.

#include <cstdint>
#include <string_view>

#include "platform/draw_call.h"

class DrawSink {
public:
    virtual ~DrawSink() = default;
    virtual void Draw(const DrawCall& call) = 0;

    void Cls() { Draw(DrawCall::Cls()); }
    void SetColor(int32_t r, int32_t g, int32_t b) { Draw(DrawCall::SetColor(r, g, b)); }
    void SetAlpha(float alpha) { Draw(DrawCall::SetAlpha(alpha)); }
    void SetBlend(int32_t mode) { Draw(DrawCall::SetBlend(mode)); }
    void SetRotation(float degrees) { Draw(DrawCall::SetRotation(degrees)); }
    void SetScale(float sx, float sy) { Draw(DrawCall::SetScale(sx, sy)); }
    void DrawImage(const Image* image, float x, float y, int32_t frame) {
        Draw(DrawCall::DrawImage(image, x, y, frame));
    }
    void DrawRect(float x, float y, float w, float h) { Draw(DrawCall::DrawRect(x, y, w, h)); }
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
        Draw(DrawCall::DrawLine(x1, y1, x2, y2, endPixel));
    }
    void DrawText(std::string_view text, float x, float y) { Draw(DrawCall::DrawText(text, x, y)); }
};
