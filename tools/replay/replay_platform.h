#pragma once
// The scripted back end as the replay uses it: the real picture is loaded
// from the executable's folder, and chosen frames are drawn offscreen through
// the same canvas code the window uses.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/canvas_platform.h"
#include "platform/rgba_image.h"
#include "platform/scripted/scripted_platform.h"

class SdlOffscreen;

class ReplayPlatform : public CanvasPlatform<ScriptedPlatform> {
public:
    // With `drawn`, frames can be drawn offscreen and taken as pictures.
    explicit ReplayPlatform(bool drawn);
    ~ReplayPlatform() override;

    // Whether the current frame's drawing goes to the offscreen surface.
    void SetRendering(bool on) { Forwarding().SetDrawing(on); }
    // The frame drawn since the last take, if one was; false otherwise.
    bool TakeFrame(RgbaImage& picture);

    bool Start(std::string& why) override;
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Cls() override;

private:
    bool drawn_;
    std::unique_ptr<SdlOffscreen> offscreen_;
    bool rendered_ = false;  // something was drawn since the last take
};
