#pragma once
// Back ends for the benchmarks: no input, a real clock, a frame timer that
// never waits, and drawing either nowhere or into memory through SDL's
// software renderer, the canvas code the window uses.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

class SdlOffscreen;

class BenchPlatform final : public Platform {
public:
    // `draw` false: every drawing call is ignored, for timing physics alone.
    explicit BenchPlatform(bool draw);
    ~BenchPlatform() override;

    bool Start(std::string& why) override;
    bool CreateGraphics(int32_t, int32_t, int32_t, int32_t, int32_t, std::string&) override { return true; }
    void AutoCentreHandles(int32_t) override {}
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Cls() override;
    // Waits until everything drawn so far is in memory.
    void Flip(int32_t) override;
    void SetColor(int32_t r, int32_t g, int32_t b) override;
    void SetAlpha(float alpha) override;
    void SetBlend(int32_t mode) override;
    void SetRotation(float degrees) override;
    void SetScale(float sx, float sy) override;
    void DrawImage(const Image* image, float x, float y, int32_t frame) override;
    void DrawRect(float x, float y, float w, float h) override;
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) override;
    void DrawText(const std::string& text, float x, float y) override;
    int32_t KeyHits(int32_t) override { return 0; }
    int32_t KeyIsDown(int32_t) override { return 0; }
    int32_t MouseIsDown(int32_t) override { return 0; }
    int32_t MouseX() override { return 400; }
    int32_t MouseY() override { return 300; }
    int32_t Millis() override;
    Timer* CreateTimer(double hertz) override;
    void SeedRandom(int32_t) override {}
    double RandomRange(double lo, double) override { return lo; }

private:
    bool draw_;
    std::unique_ptr<SdlOffscreen> offscreen_;
    Image plain_;
};

// Installs a timer that never waits as the frame loop's, so that a benchmark
// times a frame's work and not its pacing.
void StopFramePacing();

// The window back end for benchmarks that start the program more than once:
// the window opens at the first start-up and the picture loads once; every
// other call goes straight through.
class ReusedWindow final : public Platform {
public:
    explicit ReusedWindow(std::unique_ptr<Platform> window);
    ~ReusedWindow() override;

    bool Start(std::string& why) override;
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override;
    void AutoCentreHandles(int32_t on) override { window_->AutoCentreHandles(on); }
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Cls() override { window_->Cls(); }
    void Flip(int32_t sync) override { window_->Flip(sync); }
    void SetColor(int32_t r, int32_t g, int32_t b) override { window_->SetColor(r, g, b); }
    void SetAlpha(float alpha) override { window_->SetAlpha(alpha); }
    void SetBlend(int32_t mode) override { window_->SetBlend(mode); }
    void SetRotation(float degrees) override { window_->SetRotation(degrees); }
    void SetScale(float sx, float sy) override { window_->SetScale(sx, sy); }
    void DrawImage(const Image* image, float x, float y, int32_t frame) override {
        window_->DrawImage(image, x, y, frame);
    }
    void DrawRect(float x, float y, float w, float h) override { window_->DrawRect(x, y, w, h); }
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) override {
        window_->DrawLine(x1, y1, x2, y2, endPixel);
    }
    void DrawText(const std::string& text, float x, float y) override { window_->DrawText(text, x, y); }
    int32_t KeyHits(int32_t) override { return 0; }
    int32_t KeyIsDown(int32_t) override { return 0; }
    int32_t MouseIsDown(int32_t) override { return 0; }
    int32_t MouseX() override { return 400; }
    int32_t MouseY() override { return 300; }
    int32_t Millis() override { return window_->Millis(); }
    Timer* CreateTimer(double hertz) override { return window_->CreateTimer(hertz); }
    void SeedRandom(int32_t seed) override { window_->SeedRandom(seed); }
    double RandomRange(double lo, double hi) override { return window_->RandomRange(lo, hi); }

private:
    std::unique_ptr<Platform> window_;
    bool started_ = false;
    bool open_ = false;
    Image* picture_ = nullptr;
};
