#pragma once
// Reads an animated GIF back with giflib, as a viewer would show it: every
// frame drawn over what the previous ones left, for the tests, which
// check what the writer wrote.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GifFrame {
    int32_t delayCs = 0;
    int32_t transparentIndex = -1;  // -1: none
    int32_t disposal = 0;           // as in the file: 0 unspecified, 1 keep, 2 background, 3 previous
    int32_t left = 0;               // the rectangle the frame's image covers
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t localColours = 0;  // entries of the frame's own colour table, 0 without one
    // The whole screen after the frame, width * height * 4 bytes, R G B A;
    // never-drawn pixels are transparent black.
    std::vector<uint8_t> rgba;
};

struct GifAnimation {
    int32_t width = 0;  // the logical screen
    int32_t height = 0;
    int32_t globalColours = 0;
    std::optional<int32_t> loops;  // the application extension's loop count; 0 loops forever
    std::vector<GifFrame> frames;
};

// Reasons: giflib's message, "frame outside the screen", "frame has no
// colour table", "pixel beyond the colour table".
bool LoadGifFile(const std::string& path, GifAnimation& out, std::string& why);
