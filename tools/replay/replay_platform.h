#pragma once
// The scripted back end as the replay uses it: the real picture is loaded
// from the executable's folder, and chosen frames are drawn on a canvas in
// memory, when the replay was given one.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rgba_image.h"
#include "platform/scripted/scripted_platform.h"
#include "tools/replay/frame_canvas.h"

class ReplayPlatform : public ScriptedPlatform {
public:
    // With `canvas`, frames can be drawn and taken as pictures.
    explicit ReplayPlatform(std::unique_ptr<FrameCanvas> canvas = nullptr);
    ~ReplayPlatform() override;

    // Whether the current frame's drawing reaches the canvas. The drawing
    // state always does, so a frame can be drawn after any other.
    void SetRendering(bool on) { rendering_ = on; }
    // The frame drawn since the last take, if one was; false otherwise.
    bool TakeFrame(RgbaImage& picture);

    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Draw(const DrawCall& call) override;

private:
    std::unique_ptr<FrameCanvas> canvas_;
    bool rendering_ = false;
    bool rendered_ = false;  // something was drawn since the last take
};
