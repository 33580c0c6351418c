#pragma once
// A picture turned about its handle by whole degrees, pixel for pixel as SDL's
// software renderer turns it into a clear copy (bilinear, or moved pixels at
// a quarter turn), but for any rectangle of that copy alone. A picture far
// larger than the window is drawn from the part of its copy on the target,
// never turned whole.

#include <cstdint>

#include "platform/sdl/opaque_blocks.h"
#include "platform/rgba_image.h"

// Where the copy of a picture turned by `degrees` lies, from the handle: the
// turned picture's bounds, with a pixel to spare on each side for the
// filtered edge.
struct TurnedFrame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class TurnedRaster {
public:
    // The picture must outlive this. `degrees` from 0 to 359.
    TurnedRaster(const RgbaImage& picture, float handleX, float handleY, int32_t degrees);

    const TurnedFrame& Frame() const { return frame_; }

    // Pixels (x, y) to (x + w - 1, y + h - 1) of the copy, which may reach
    // past it (clear there), as ARGB8888 words, rows `pitch` words apart.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out, int32_t pitch) const;

    // Whether every pixel of that rectangle of the copy is opaque, the
    // picture's opaque blocks given; false where that cannot be told.
    bool Opaque(int32_t x, int32_t y, int32_t w, int32_t h, const OpaqueBlocks& blocks) const;

private:
    enum class Turn { None, Quarter, Half, ThreeQuarters, Sampled };

    // Where the pixel at column x of the turned picture's row `row` samples
    // the picture, in 16.16.
    void SamplePoint(int32_t row, int32_t x, int32_t& sdx, int32_t& sdy) const;
    // The picture's pixel that the turned picture's pixel (x, y) moves, at a
    // turn that moves pixels whole.
    void Moved(int32_t x, int32_t y, int32_t& px, int32_t& py) const;

    // One row of the turned picture, pixels [from, to) of row `row`, to `out`.
    void FillRow(int32_t row, int32_t from, int32_t to, uint32_t* out) const;
    uint32_t At(int32_t x, int32_t y) const;

    const RgbaImage& picture_;
    TurnedFrame frame_;
    Turn turn_ = Turn::None;
    // The turned picture's own rectangle within the copy.
    int32_t offsetX_ = 0, offsetY_ = 0, width_ = 0, height_ = 0;
    // Sampled turns: 16.16 steps through the picture per pixel, and for the
    // rows the terms that do not change along them.
    int32_t isin_ = 0, icos_ = 0;
    int32_t centreX16_ = 0, centreY16_ = 0;
    double rowX_ = 0.0;  // the turned picture's first column from the centre, at pixel centres
    double centreY_ = 0.0;
    int32_t rectY_ = 0;
};
