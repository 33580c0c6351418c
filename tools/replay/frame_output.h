#pragma once
// Where the replay's drawn frames go: PNG files in a folder, an animated GIF,
// or both. Every Nth frame is drawn; a GIF frame is shown for 33 ms x N.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rgba_image.h"

class GifWriter;

class FrameOutput {
public:
    FrameOutput(std::string pngDir, std::string gifPath, int32_t every);
    ~FrameOutput();

    // Makes the folder and starts the GIF, so that a place that cannot be
    // written is known before the replay runs.
    bool Open(std::string& why);
    bool Any() const { return !pngDir_.empty() || !gifPath_.empty(); }
    bool Wanted(int32_t frame) const { return Any() && frame % every_ == 0; }
    bool Save(int32_t frame, const RgbaImage& picture, std::string& why);
    // Puts the GIF in place; until then it is nowhere to be found.
    bool Finish(std::string& why);

private:
    std::string pngDir_;
    std::string gifPath_;
    int32_t every_;
    std::unique_ptr<GifWriter> gif_;
};
