#pragma once
// One drawing call as a value: which call, and its arguments as the program
// passed them. Every drawing back end, log and record takes the calls this
// one way (platform/draw_sink.h), so a new call is added here, in the
// sink's named calls and where it is drawn, and nowhere else.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/call.h"

struct Image;

struct DrawCall {
    Call call = Call::Cls;
    // The float parameters, then the integer ones, each in the named call's
    // order. Floats stay floats: a value the program rounded to 32 bits
    // reaches every sink rounded, whatever the compiler makes of the call.
    std::array<float, 4> f{};
    std::array<int32_t, 3> i{};
    const Image* image = nullptr;  // DrawImage's picture
    std::string_view text;         // DrawText's text; lives as long as the call

    float F(int32_t k) const { return f[static_cast<size_t>(k)]; }
    int32_t I(int32_t k) const { return i[static_cast<size_t>(k)]; }
    // Whether it changes the drawing state rather than the picture.
    bool SetsState() const {
        return call == Call::SetColor || call == Call::SetAlpha || call == Call::SetBlend ||
               call == Call::SetRotation || call == Call::SetScale;
    }
    // The arguments in the named call's own order, each exactly as a double;
    // returns how many there are.
    int32_t Arguments(std::array<double, 5>& out) const;

    static DrawCall Cls() { return {Call::Cls, {}, {}, nullptr, {}}; }
    static DrawCall SetColor(int32_t r, int32_t g, int32_t b) { return {Call::SetColor, {}, {r, g, b}, nullptr, {}}; }
    static DrawCall SetAlpha(float alpha) { return {Call::SetAlpha, {alpha}, {}, nullptr, {}}; }
    static DrawCall SetBlend(int32_t mode) { return {Call::SetBlend, {}, {mode}, nullptr, {}}; }
    static DrawCall SetRotation(float degrees) { return {Call::SetRotation, {degrees}, {}, nullptr, {}}; }
    static DrawCall SetScale(float sx, float sy) { return {Call::SetScale, {sx, sy}, {}, nullptr, {}}; }
    static DrawCall DrawImage(const Image* image, float x, float y, int32_t frame) {
        return {Call::DrawImage, {x, y}, {frame}, image, {}};
    }
    static DrawCall DrawRect(float x, float y, float w, float h) { return {Call::DrawRect, {x, y, w, h}, {}, nullptr, {}}; }
    static DrawCall DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
        return {Call::DrawLine, {x1, y1, x2, y2}, {endPixel}, nullptr, {}};
    }
    static DrawCall DrawText(std::string_view text, float x, float y) { return {Call::DrawText, {x, y}, {}, nullptr, text}; }
};
