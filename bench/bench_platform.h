#pragma once
// A back end for the benchmarks that time the program's parts on their own:
// no input, a real clock, a frame timer that never waits, and drawing either
// nowhere or into memory through SDL's software renderer, with the canvas
// code the window uses.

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
    void AutoCentreHandles(int32_t on) override { centreHandles_ = on != 0; }
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    // Waits until everything drawn so far is in memory.
    void Flip(int32_t) override;
    void Draw(const DrawCall& call) override;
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
    bool centreHandles_ = false;
    std::unique_ptr<SdlOffscreen> offscreen_;
    Image plain_;
};

// A frame timer that never waits.
Timer& NoWaitTimer();
// Installs it as the frame loop's, so that a benchmark times a frame's work
// and not its pacing.
void StopFramePacing();
