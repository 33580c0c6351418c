#pragma once
// The bar under the scene of a replay in a window: a track from the first
// frame to the last, filled up to the frame shown, with a handle there, and
// at its right "F / LAST" (and "cut off" for a recording that was), in
// cells that start on a multiple of 8 pixels, 8 rows below the bar's top. The
// window is this much taller than the scene, whose 800 x 600 pixels stay
// as the program draws them; a click or a drag on the bar points at the
// frame under the pointer.

#include <cstdint>

#include "platform/draw_sink.h"

class TimelineBar {
public:
    static constexpr int32_t kHeight = 32;
    static constexpr int32_t kSceneWidth = 800;
    static constexpr int32_t kSceneHeight = 600;

    // A session whose last frame is `last` (0 for one frame or none); `cutOff`
    // when the recording was cut off there.
    TimelineBar(int32_t last, bool cutOff);

    // Whether the window's pixel (x, y) is on the bar.
    bool Contains(int32_t x, int32_t y) const;
    // The frame a pointer at x stands for, 0 to last: left of the track the
    // first, right of it the last.
    int32_t FrameAt(int32_t x) const;
    // Where the handle stands for `frame`.
    int32_t XOf(int32_t frame) const;
    int32_t TrackLeft() const { return kMargin; }
    int32_t TrackRight() const { return trackRight_; }

    // The bar with `frame` shown, drawn in state calls of its own; the state
    // it leaves is the caller's to set again.
    void Draw(DrawSink& sink, int32_t frame) const;

private:
    static constexpr int32_t kMargin = 8;

    int32_t last_;
    bool cutOff_;
    int32_t textX_;       // where the label starts
    int32_t trackRight_;  // the track's last column
};
