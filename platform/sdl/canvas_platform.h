#pragma once
// A platform whose drawing goes to an SdlCanvas: it says which canvas and
// whether it is drawing (through Forwarding()), and the drawing calls are
// handled here. `Base` has each drawing call first, for a platform that
// also records them (a ScriptedPlatform, say); for the bare Platform
// interface the canvas alone has them.

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/sdl/canvas_forwarding.h"
#include "platform/platform.h"

template <class Base = Platform>
class CanvasPlatform : public Base {
    static_assert(std::is_base_of_v<Platform, Base>);
    static constexpr bool kBaseDraws = !std::is_same_v<Base, Platform>;

public:
    using Base::Base;

    void Cls() override {
        if constexpr (kBaseDraws) Base::Cls();
        forwarding_.Cls();
    }
    void SetColor(int32_t r, int32_t g, int32_t b) override {
        if constexpr (kBaseDraws) Base::SetColor(r, g, b);
        forwarding_.SetColor(r, g, b);
    }
    void SetAlpha(float alpha) override {
        if constexpr (kBaseDraws) Base::SetAlpha(alpha);
        forwarding_.SetAlpha(alpha);
    }
    void SetBlend(int32_t mode) override {
        if constexpr (kBaseDraws) Base::SetBlend(mode);
        forwarding_.SetBlend(mode);
    }
    void SetRotation(float degrees) override {
        if constexpr (kBaseDraws) Base::SetRotation(degrees);
        forwarding_.SetRotation(degrees);
    }
    void SetScale(float sx, float sy) override {
        if constexpr (kBaseDraws) Base::SetScale(sx, sy);
        forwarding_.SetScale(sx, sy);
    }
    void DrawImage(const Image* image, float x, float y, int32_t frame) override {
        if constexpr (kBaseDraws) Base::DrawImage(image, x, y, frame);
        forwarding_.DrawImage(image, x, y, frame);
    }
    void DrawRect(float x, float y, float w, float h) override {
        if constexpr (kBaseDraws) Base::DrawRect(x, y, w, h);
        forwarding_.DrawRect(x, y, w, h);
    }
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) override {
        if constexpr (kBaseDraws) Base::DrawLine(x1, y1, x2, y2, endPixel);
        forwarding_.DrawLine(x1, y1, x2, y2, endPixel);
    }
    void DrawText(const std::string& text, float x, float y) override {
        if constexpr (kBaseDraws) Base::DrawText(text, x, y);
        forwarding_.DrawText(text, x, y);
    }

protected:
    CanvasForwarding& Forwarding() { return forwarding_; }

private:
    CanvasForwarding forwarding_;
};
