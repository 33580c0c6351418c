#include "tools/replay/replay_platform.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/executable_folder.h"
#include "platform/png_decode.h"
#include "platform/png_encode.h"
#include "platform/sdl_offscreen.h"

ReplayPlatform::ReplayPlatform(std::string pngDir) : pngDir_(std::move(pngDir)) {}
ReplayPlatform::~ReplayPlatform() = default;

bool ReplayPlatform::Start(std::string& why) {
    if (!pngDir_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(pngDir_, ec);
        if (ec) {
            why = "cannot make the folder " + pngDir_ + ": " + ec.message();
            return false;
        }
        offscreen_ = SdlOffscreen::Create(800, 600, why);
        if (offscreen_ == nullptr) return false;
    }
    return ScriptedPlatform::Start(why);
}

Image* ReplayPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    // The replay keeps the user's current folder for its own paths, so the
    // picture is looked up beside the executable explicitly.
    const std::string folder = ExecutableFolder();
    RgbaImage decoded;
    if (!LoadPngFile(folder + "/" + name, flags, decoded, why)) {
        why = "cannot load \"" + name + "\" from " + folder + ": " + why;
        return nullptr;
    }
    SetImageSize(decoded.width, decoded.height);
    Image* recorded = ScriptedPlatform::LoadImage(name, flags, why);
    if (offscreen_ == nullptr || recorded == nullptr) return recorded;
    return offscreen_->Canvas().MakeImage(decoded, recorded->handleX, recorded->handleY, why);
}

// The drawing state lasts across frames, so the canvas follows every change;
// only the drawing itself is skipped in frames that are not saved.
void ReplayPlatform::SetColor(int32_t r, int32_t g, int32_t b) {
    ScriptedPlatform::SetColor(r, g, b);
    if (offscreen_) offscreen_->Canvas().SetColor(r, g, b);
}
void ReplayPlatform::SetAlpha(float alpha) {
    ScriptedPlatform::SetAlpha(alpha);
    if (offscreen_) offscreen_->Canvas().SetAlpha(alpha);
}
void ReplayPlatform::SetBlend(int32_t mode) {
    ScriptedPlatform::SetBlend(mode);
    if (offscreen_) offscreen_->Canvas().SetBlend(mode);
}
void ReplayPlatform::SetRotation(float degrees) {
    ScriptedPlatform::SetRotation(degrees);
    if (offscreen_) offscreen_->Canvas().SetRotation(degrees);
}
void ReplayPlatform::SetScale(float sx, float sy) {
    ScriptedPlatform::SetScale(sx, sy);
    if (offscreen_) offscreen_->Canvas().SetScale(sx, sy);
}

void ReplayPlatform::Cls() {
    ScriptedPlatform::Cls();
    if (rendering_) {
        offscreen_->Canvas().Cls();
        rendered_ = true;
    }
}
void ReplayPlatform::DrawImage(const Image* image, float x, float y, int32_t frame) {
    ScriptedPlatform::DrawImage(image, x, y, frame);
    if (rendering_) offscreen_->Canvas().DrawImage(image, x, y);
}
void ReplayPlatform::DrawRect(float x, float y, float w, float h) {
    ScriptedPlatform::DrawRect(x, y, w, h);
    if (rendering_) offscreen_->Canvas().DrawRect(x, y, w, h);
}
void ReplayPlatform::DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    ScriptedPlatform::DrawLine(x1, y1, x2, y2, endPixel);
    if (rendering_) offscreen_->Canvas().DrawLine(x1, y1, x2, y2, endPixel != 0);
}
void ReplayPlatform::DrawText(const std::string& text, float x, float y) {
    ScriptedPlatform::DrawText(text, x, y);
    if (rendering_) offscreen_->Canvas().DrawText(text, x, y);
}

bool ReplayPlatform::SaveFrame(int32_t frame, std::string& why) {
    if (!rendered_) return true;
    rendered_ = false;
    RgbaImage shot;
    shot.width = offscreen_->Width();
    shot.height = offscreen_->Height();
    shot.pixels.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
    size_t i = 0;
    for (int32_t y = 0; y < shot.height; ++y) {
        for (int32_t x = 0; x < shot.width; ++x) {
            const SdlOffscreen::Rgb p = offscreen_->Pixel(x, y);
            shot.pixels[i++] = p.r;
            shot.pixels[i++] = p.g;
            shot.pixels[i++] = p.b;
            shot.pixels[i++] = 255;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    return SavePngFile(shot, pngDir_ + name, why);
}
