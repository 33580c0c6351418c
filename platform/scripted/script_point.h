#pragma once
// A point in a scripted session: the `read`th read of frame `frame`. Reads
// are the calls that hand the program something from outside (KeyHits,
// KeyIsDown, MouseIsDown, MouseX, MouseY, Millis), counted from 0 in each
// frame; frame F is what runs after F flips. What a script sets for a point
// takes effect just before that read, so a frame-level setting (read 0)
// holds for the whole frame.

#include <cstdint>

struct ScriptPoint {
    int32_t frame = 0;
    int32_t read = 0;

    // A bare frame number is the start of that frame.
    constexpr ScriptPoint(int32_t f = 0, int32_t r = 0) : frame(f), read(r) {}  // NOLINT: implicit on purpose

    // Orders points as the session meets them.
    constexpr int64_t Key() const {
        return (static_cast<int64_t>(frame) << 32) | static_cast<int64_t>(static_cast<uint32_t>(read));
    }
};
