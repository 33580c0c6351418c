#pragma once
// The drawing state every draw call uses, as both back ends keep it.

#include <cstdint>

struct DrawCall;
class DrawSink;

struct DrawState {
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
    float alpha = 1.0f;
    int32_t blend = 1;  // the layer starts in solid mode; the passes switch to alpha blending
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Takes in what a state call sets; any other call leaves it as it is.
    void Apply(const DrawCall& call);

    // Alpha as the byte the renderer uses: alpha x 255, truncated, clamped to 0..255.
    uint8_t AlphaByte() const;
    // Colour channels clamped to 0..255.
    uint8_t Channel(int32_t value) const;
};

// Sets the whole of `state` on `sink`, so that what it draws next is drawn
// as it would be after whatever left that state.
void SetDrawState(DrawSink& sink, const DrawState& state);
