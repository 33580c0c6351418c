#include "platform/draw_state.h"

#include <cmath>

uint8_t DrawState::AlphaByte() const {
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
