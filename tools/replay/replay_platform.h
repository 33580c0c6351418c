#pragma once
// The scripted back end as the replay uses it: the real picture is loaded
// from the executable's folder, and chosen frames are drawn offscreen.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scripted_platform.h"

class ReplayPlatform : public ScriptedPlatform {
public:
    explicit ReplayPlatform(std::string pngDir);
    ~ReplayPlatform() override;

    // Whether the current frame's drawing goes to the offscreen surface.
    void SetRendering(bool on) { rendering_ = on; }
    // Saves the frame just flipped if it was rendered; false with a reason.
    bool SaveFrame(int32_t frame, std::string& why);

    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;

private:
    std::string pngDir_;
    bool rendering_ = false;
};
