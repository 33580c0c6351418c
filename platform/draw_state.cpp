/*
 * Keeps the drawing state up to date from state calls, turns it into renderer bytes, and can
 * replay it whole onto another sink.
 */
#include "platform/draw_state.h"

#include <cmath>

#include "platform/draw_call.h"
#include "platform/draw_sink.h"

uint8_t DrawState::AlphaByte() const {
    // An alpha of 0.5 gives 127.5 and so 127. The range is checked before the cast, since
    // converting an out-of-range double to a byte is undefined.
    const double a = static_cast<double>(alpha) * 255.0;
    if (!(a > 0.0)) return 0;  // also NaN
    if (a >= 255.0) return 255;
    return static_cast<uint8_t>(a);
}

uint8_t DrawState::Channel(int32_t value) const {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<uint8_t>(value);
}

// Colours are stored as passed; clamping waits until Channel is asked.
void DrawState::Apply(const DrawCall& c) {
    switch (c.call) {
        case Call::SetColor:
            r = c.I(0);
            g = c.I(1);
            b = c.I(2);
            break;
        case Call::SetAlpha: alpha = c.F(0); break;
        case Call::SetBlend: blend = c.I(0); break;
        case Call::SetRotation: rotation = c.F(0); break;
        case Call::SetScale:
            scaleX = c.F(0);
            scaleY = c.F(1);
            break;
        default: break;
    }
}

void SetDrawState(DrawSink& sink, const DrawState& state) {
    sink.SetColor(state.r, state.g, state.b);
    sink.SetAlpha(state.alpha);
    sink.SetBlend(state.blend);
    sink.SetRotation(state.rotation);
    sink.SetScale(state.scaleX, state.scaleY);
}
