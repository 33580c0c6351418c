#pragma once
// The scripted back end as the replay uses it: the real picture is loaded
// from the executable's folder, and chosen frames are drawn offscreen through
// the same canvas code the window uses.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scripted_platform.h"

class SdlOffscreen;

class ReplayPlatform : public ScriptedPlatform {
public:
    // With a folder, frames can be rendered and saved there as PNG files.
    explicit ReplayPlatform(std::string pngDir);
    ~ReplayPlatform() override;

    // Whether the current frame's drawing goes to the offscreen surface.
    void SetRendering(bool on) { rendering_ = on && offscreen_ != nullptr; }
    // Saves the frame just flipped if it was rendered; false with a reason.
    bool SaveFrame(int32_t frame, std::string& why);

    bool Start(std::string& why) override;
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Cls() override;
    void SetColor(int32_t r, int32_t g, int32_t b) override;
    void SetAlpha(float alpha) override;
    void SetBlend(int32_t mode) override;
    void SetRotation(float degrees) override;
    void SetScale(float sx, float sy) override;
    void DrawImage(const Image* image, float x, float y, int32_t frame) override;
    void DrawRect(float x, float y, float w, float h) override;
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) override;
    void DrawText(const std::string& text, float x, float y) override;

private:
    std::string pngDir_;
    std::unique_ptr<SdlOffscreen> offscreen_;
    bool rendering_ = false;
    bool rendered_ = false;  // something was drawn since the last save
};
