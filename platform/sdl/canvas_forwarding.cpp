/*
 * Keeps a copy of the drawing state and passes state and draw calls on to a canvas that may be
 * absent or replaced. Setters store the value first and pass it on whenever there is a canvas,
 * even with drawing off, while draw calls are dropped unless Drawing() holds.
 */
#include "platform/sdl/canvas_forwarding.h"

#include "platform/sdl/canvas.h"

void CanvasForwarding::DrawOn(SdlCanvas* canvas) {
    canvas_ = canvas;
    // Must follow the assignment, as it writes to canvas_.
    HandOver();
}

void CanvasForwarding::HandOver() {
    if (canvas_ == nullptr) return;
    // Whatever the state holds has to be passed on here: a value left out would stay as the new
    // canvas had it until its setter is next called.
    canvas_->SetColor(state_.r, state_.g, state_.b);
    canvas_->SetAlpha(state_.alpha);
    canvas_->SetBlend(state_.blend);
    canvas_->SetRotation(state_.rotation);
    canvas_->SetScale(state_.scaleX, state_.scaleY);
}

void CanvasForwarding::SetColor(int32_t r, int32_t g, int32_t b) {
    state_.r = r, state_.g = g, state_.b = b;
    if (canvas_ != nullptr) canvas_->SetColor(r, g, b);
}
void CanvasForwarding::SetAlpha(float alpha) {
    state_.alpha = alpha;
    if (canvas_ != nullptr) canvas_->SetAlpha(alpha);
}
void CanvasForwarding::SetBlend(int32_t mode) {
    state_.blend = mode;
    if (canvas_ != nullptr) canvas_->SetBlend(mode);
}
void CanvasForwarding::SetRotation(float degrees) {
    state_.rotation = degrees;
    if (canvas_ != nullptr) canvas_->SetRotation(degrees);
}
void CanvasForwarding::SetScale(float sx, float sy) {
    state_.scaleX = sx, state_.scaleY = sy;
    if (canvas_ != nullptr) canvas_->SetScale(sx, sy);
}

void CanvasForwarding::Cls() {
    if (Drawing()) canvas_->Cls();
}
void CanvasForwarding::DrawImage(const Image* image, float x, float y, int32_t) {
    if (Drawing()) canvas_->DrawImage(image, x, y);
}
void CanvasForwarding::DrawRect(float x, float y, float w, float h) {
    if (Drawing()) canvas_->DrawRect(x, y, w, h);
}
void CanvasForwarding::DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    if (Drawing()) canvas_->DrawLine(x1, y1, x2, y2, endPixel != 0);
}
void CanvasForwarding::DrawText(const std::string& text, float x, float y) {
    if (Drawing()) canvas_->DrawText(text, x, y);
}
