/*
 * Flattens a call's arguments into one array of doubles, floats first and then integers.
 */
#include "platform/draw_call.h"

int32_t DrawCall::Arguments(std::array<double, 5>& out) const {
    int32_t floats = 0, ints = 0;
    // The counts must match what the named constructors in DrawCall store. DrawLine, with 4 floats
    // and 1 integer, fills all five places of out.
    switch (call) {
        case Call::SetColor: ints = 3; break;
        case Call::SetBlend: ints = 1; break;
        case Call::SetAlpha:
        case Call::SetRotation: floats = 1; break;
        case Call::SetScale:
        case Call::DrawText: floats = 2; break;
        case Call::DrawImage:
            floats = 2;
            ints = 1;
            break;
        case Call::DrawRect: floats = 4; break;
        case Call::DrawLine:
            floats = 4;
            ints = 1;
            break;
        default: break;
    }
    int32_t n = 0;
    for (int32_t k = 0; k < floats; ++k) out[static_cast<size_t>(n++)] = F(k);
    for (int32_t k = 0; k < ints; ++k) out[static_cast<size_t>(n++)] = I(k);
    return n;
}
