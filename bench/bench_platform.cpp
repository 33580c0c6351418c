#include "bench/bench_platform.h"

#include <chrono>

#include "app/frame_loop.h"
#include "platform/executable_folder.h"
#include "platform/png_decode.h"
#include "platform/sdl_offscreen.h"

namespace {

class NoWait final : public Timer {
public:
    void Wait() override {}
};

NoWait noWait;

}  // namespace

void StopFramePacing() { FrameTimer = &noWait; }

BenchPlatform::BenchPlatform(bool draw) : draw_(draw) {}
BenchPlatform::~BenchPlatform() = default;

bool BenchPlatform::Start(std::string& why) {
    if (!draw_ || offscreen_ != nullptr) return true;
    offscreen_ = SdlOffscreen::Create(800, 600, why);
    return offscreen_ != nullptr;
}

Image* BenchPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    RgbaImage decoded;
    if (!LoadPngFile(ExecutableFolder() + "/" + name, flags, decoded, why)) return nullptr;
    if (!draw_) {
        plain_ = {decoded.width, decoded.height, decoded.width / 2.0f, decoded.height / 2.0f};
        return &plain_;
    }
    return offscreen_->Canvas().MakeImage(decoded, decoded.width / 2.0f, decoded.height / 2.0f, why);
}

void BenchPlatform::Cls() {
    if (draw_) offscreen_->Canvas().Cls();
}
void BenchPlatform::Flip(int32_t) {
    // Reading a pixel makes the renderer finish what it has queued.
    if (draw_) offscreen_->Pixel(0, 0);
}
void BenchPlatform::SetColor(int32_t r, int32_t g, int32_t b) {
    if (draw_) offscreen_->Canvas().SetColor(r, g, b);
}
void BenchPlatform::SetAlpha(float alpha) {
    if (draw_) offscreen_->Canvas().SetAlpha(alpha);
}
void BenchPlatform::SetBlend(int32_t mode) {
    if (draw_) offscreen_->Canvas().SetBlend(mode);
}
void BenchPlatform::SetRotation(float degrees) {
    if (draw_) offscreen_->Canvas().SetRotation(degrees);
}
void BenchPlatform::SetScale(float sx, float sy) {
    if (draw_) offscreen_->Canvas().SetScale(sx, sy);
}
void BenchPlatform::DrawImage(const Image* image, float x, float y, int32_t) {
    if (draw_) offscreen_->Canvas().DrawImage(image, x, y);
}
void BenchPlatform::DrawRect(float x, float y, float w, float h) {
    if (draw_) offscreen_->Canvas().DrawRect(x, y, w, h);
}
void BenchPlatform::DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    if (draw_) offscreen_->Canvas().DrawLine(x1, y1, x2, y2, endPixel != 0);
}
void BenchPlatform::DrawText(const std::string& text, float x, float y) {
    if (draw_) offscreen_->Canvas().DrawText(text, x, y);
}

int32_t BenchPlatform::Millis() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Timer* BenchPlatform::CreateTimer(double) { return &noWait; }

ReusedWindow::ReusedWindow(std::unique_ptr<Platform> window) : window_(std::move(window)) {}
ReusedWindow::~ReusedWindow() = default;

bool ReusedWindow::Start(std::string& why) {
    if (!started_) started_ = window_->Start(why);
    return started_;
}

bool ReusedWindow::CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                                  std::string& why) {
    if (!open_) open_ = window_->CreateGraphics(width, height, depth, hertz, flags, why);
    return open_;
}

Image* ReusedWindow::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    if (picture_ == nullptr) picture_ = window_->LoadImage(name, flags, why);
    return picture_;
}
