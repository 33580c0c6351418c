#pragma once
// What draws the frames a replay saves or shows, and the ways to make them.
// The replay's core only checks and reports; drawing is wired in by the
// program (tools/replay/drawn/), so a replay built without a graphics back
// end runs every check and refuses only to draw.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/draw_sink.h"
#include "platform/rgba_image.h"

struct Image;
struct ReplayOptions;
struct SessionScript;

// An 800 x 600 canvas in memory.
class FrameCanvas : public DrawSink {
public:
    // A picture of the canvas's own from the pixels, with its handle at
    // (handleX, handleY); nullptr with a reason in `why`.
    virtual Image* MakeImage(RgbaImage pixels, float handleX, float handleY, std::string& why) = 0;
    // Everything drawn so far, every pixel opaque.
    virtual RgbaImage Snapshot() = 0;
};

struct ReplayDrawing {
    // A new canvas; nullptr with a reason in `why`.
    std::unique_ptr<FrameCanvas> (*canvas)(std::string& why) = nullptr;
    // Plays the session in a window of its own; returns the exit status.
    int (*window)(const ReplayOptions& options, const SessionScript& script, std::FILE* err) = nullptr;
};
