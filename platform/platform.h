#pragma once
// The drawing, input and timing layer. Everything outside platform/ reaches
// the operating system and the display only through this interface, so the
// real frame loop runs unchanged against the SDL2 window or a scripted double.

#include <cstdint>
#include <string>

#include "platform/draw_sink.h"

// A loaded picture, owned by the platform until exit.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    float handleX = 0.0f;  // where DrawImage places (x, y); rotation and scale act about it
    float handleY = 0.0f;
};

// Where AutoCentreHandles(1) puts a picture's handle on an axis of `size` pixels.
inline float CentredHandle(int32_t size) { return static_cast<float>(size * 0.5); }

// A periodic timer, owned by the platform until exit.
class Timer {
public:
    virtual ~Timer() = default;
    // Blocks until the timer has ticked since the previous Wait returned,
    // handling window events meanwhile; missed ticks are not caught up.
    virtual void Wait() = 0;
};

// Key codes the program uses; letters read as their upper-case ASCII code,
// and keys without an ASCII code get codes from 128 on.
inline constexpr int32_t KeyEscape = 27;
inline constexpr int32_t KeySpace = 32;
inline constexpr int32_t KeyA = 65;
inline constexpr int32_t KeyRight = 129;  // the Right arrow
inline constexpr int32_t KeyLeft = 130;   // the Left arrow
inline constexpr int32_t KeyHome = 131;
inline constexpr int32_t KeyEnd = 132;
inline constexpr int32_t MouseLeft = 1;

// Blend modes: 1 draws opaque and skips pixels whose alpha is below 128/255;
// 3 is ordinary alpha blending.
inline constexpr int32_t BlendSolid = 1;
inline constexpr int32_t BlendAlpha = 3;

// LoadImage's default flags: bilinear filtering, and pure black turns
// transparent in a picture without an alpha channel.
inline constexpr int32_t ImageDefaultFlags = -1;
// DrawImage's frame of a picture that has one frame only.
inline constexpr int32_t ImageOnlyFrame = 0;
// DrawLine draws the line's end pixel too.
inline constexpr int32_t LineWithEndPixel = 1;
// Flip presents the frame without waiting for the display's vertical blank.
inline constexpr int32_t FlipNoWait = 0;

// The drawing calls come from DrawSink: a platform takes each as a DrawCall.
class Platform : public DrawSink {
public:

    // Start-up of the layer itself: makes the executable's folder current.
    // Returns false with a reason in `why` when it cannot start.
    virtual bool Start(std::string& why) = 0;

    virtual bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz,
                                int32_t flags, std::string& why) = 0;
    virtual void AutoCentreHandles(int32_t on) = 0;
    // Returns nullptr with a reason in `why` when the file cannot be loaded.
    virtual Image* LoadImage(const std::string& name, int32_t flags, std::string& why) = 0;

    virtual void Flip(int32_t sync) = 0;

    virtual int32_t KeyHits(int32_t key) = 0;
    virtual int32_t KeyIsDown(int32_t key) = 0;
    virtual int32_t MouseIsDown(int32_t button) = 0;
    virtual int32_t MouseX() = 0;
    virtual int32_t MouseY() = 0;

    virtual int32_t Millis() = 0;
    virtual Timer* CreateTimer(double hertz) = 0;

    virtual void SeedRandom(int32_t seed) = 0;
    // Uniform in [lo, hi).
    virtual double RandomRange(double lo, double hi) = 0;
};

// The back end the program's free functions below forward to.
void UsePlatform(Platform* platform);
Platform& ActivePlatform();
// The one installed, or nullptr.
Platform* InstalledPlatform();

inline void Cls() { ActivePlatform().Cls(); }
inline void Flip(int32_t sync) { ActivePlatform().Flip(sync); }
inline void SetColor(int32_t r, int32_t g, int32_t b) { ActivePlatform().SetColor(r, g, b); }
inline void SetAlpha(float alpha) { ActivePlatform().SetAlpha(alpha); }
inline void SetBlend(int32_t mode) { ActivePlatform().SetBlend(mode); }
inline void SetRotation(float degrees) { ActivePlatform().SetRotation(degrees); }
inline void SetScale(float sx, float sy) { ActivePlatform().SetScale(sx, sy); }
inline void DrawImage(const Image* image, float x, float y, int32_t frame) {
    ActivePlatform().DrawImage(image, x, y, frame);
}
inline void DrawRect(float x, float y, float w, float h) { ActivePlatform().DrawRect(x, y, w, h); }
inline void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    ActivePlatform().DrawLine(x1, y1, x2, y2, endPixel);
}
inline void DrawText(const std::string& text, float x, float y) { ActivePlatform().DrawText(text, x, y); }
inline int32_t KeyHits(int32_t key) { return ActivePlatform().KeyHits(key); }
inline int32_t KeyIsDown(int32_t key) { return ActivePlatform().KeyIsDown(key); }
inline int32_t MouseIsDown(int32_t button) { return ActivePlatform().MouseIsDown(button); }
inline int32_t MouseX() { return ActivePlatform().MouseX(); }
inline int32_t MouseY() { return ActivePlatform().MouseY(); }
inline int32_t Millis() { return ActivePlatform().Millis(); }
inline void SeedRandom(int32_t seed) { ActivePlatform().SeedRandom(seed); }
inline double RandomRange(double lo, double hi) { return ActivePlatform().RandomRange(lo, hi); }
