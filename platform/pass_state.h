#pragma once
// The drawing state every pass leaves behind, and the particle pass sets
// when it starts: white, alpha 1, alpha blending, scale (1, 1), no rotation.
// The frame loop's own drawing and the overlay rely on it. Each pass makes
// the five calls in an order of its own, which the call traces show, so each
// names its order; the compiler holds it to every call exactly once.

#include <cstdint>

#include "platform/platform.h"

enum class StateCall : uint8_t { Scale, Rotation, Alpha, Blend, Color };

template <StateCall Call>
void SetPassStateOf() {
    if constexpr (Call == StateCall::Scale) {
        SetScale(1.0f, 1.0f);
    } else if constexpr (Call == StateCall::Rotation) {
        SetRotation(0.0f);
    } else if constexpr (Call == StateCall::Alpha) {
        SetAlpha(1.0f);
    } else if constexpr (Call == StateCall::Blend) {
        SetBlend(BlendAlpha);
    } else {
        SetColor(255, 255, 255);
    }
}

// SetPassState<StateCall::Alpha, StateCall::Color, ...>() makes the five
// calls in the order given.
template <StateCall... Order>
void SetPassState() {
    static_assert(sizeof...(Order) == 5 && ((1u << static_cast<unsigned>(Order)) | ...) == 0x1Fu,
                  "the pass state is set by each of the five calls exactly once");
    (SetPassStateOf<Order>(), ...);
}
