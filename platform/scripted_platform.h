#pragma once
// A platform back end driven by a script instead of a window: keys, mouse,
// clock and random draws are given per frame, and every call the program
// makes is recorded with its arguments and the drawing state in force.
// Frames are counted by Flip calls: frame F is what runs after F flips.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/draw_state.h"
#include "platform/platform.h"
#include "platform/random.h"

enum class Call : uint8_t {
    Start, CreateGraphics, AutoCentreHandles, LoadImage, Cls, Flip,
    SetColor, SetAlpha, SetBlend, SetRotation, SetScale,
    DrawImage, DrawRect, DrawLine, DrawText,
    KeyHits, KeyIsDown, MouseIsDown, MouseX, MouseY,
    Millis, CreateTimer, TimerWait, SeedRandom, RandomRange,
};
const char* CallName(Call call);

struct RecordedCall {
    int32_t frame = 0;
    Call call = Call::Start;
    int32_t argc = 0;
    std::array<double, 5> args{};
    std::string text;  // DrawText's text, LoadImage's name
    const Image* image = nullptr;
    DrawState state;   // the state after the call took effect
    double result = 0.0;  // what a query returned
};

// One line: the call's name, its arguments, and for queries "-> result".
std::string DescribeCall(const RecordedCall& call);

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // --- the script ---------------------------------------------------------
    void HitKey(int32_t frame, int32_t key, int32_t presses = 1);
    void HoldKey(int32_t frame, int32_t key);     // held from `frame` on
    void ReleaseKey(int32_t frame, int32_t key);
    void MoveMouse(int32_t frame, int32_t x, int32_t y);
    void PressMouse(int32_t frame);
    void ReleaseMouse(int32_t frame);
    // Millis() during start-up, and the default advance per frame.
    void SetStartClock(int32_t ms) { startMillis_ = ms; }
    void SetClockStep(int32_t ms) { clockStep_ = ms; }
    // Millis() after the timer wait of one frame (and until the next wait);
    // otherwise start + step x (frame + 1).
    void SetClock(int32_t frame, int32_t ms) { clockAt_[frame] = ms; }
    // Returned by the next RandomRange calls, in order, before the generator.
    void QueueRandom(double value) { randomQueue_.push_back(value); }
    // Every SeedRandom call seeds with this value instead of its argument.
    void ForceSeed(int32_t seed) { forcedSeed_ = seed; }
    void FailGraphics(std::string why) { graphicsFailure_ = std::move(why); }
    void FailImage(std::string why) { imageFailure_ = std::move(why); }
    void SetImageSize(int32_t width, int32_t height);

    // --- what happened --------------------------------------------------------
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    std::vector<RecordedCall> CallsInFrame(int32_t frame) const;
    int32_t Frame() const { return flips_; }
    const DrawState& State() const { return state_; }
    int32_t MouseXNow() const { return mouseX_; }
    int32_t MouseYNow() const { return mouseY_; }
    bool ButtonNow() const { return button_; }

    // --- Platform -------------------------------------------------------------
    bool Start(std::string& why) override;
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override;
    void AutoCentreHandles(int32_t on) override;
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Cls() override;
    void Flip(int32_t sync) override;
    void SetColor(int32_t r, int32_t g, int32_t b) override;
    void SetAlpha(float alpha) override;
    void SetBlend(int32_t mode) override;
    void SetRotation(float degrees) override;
    void SetScale(float sx, float sy) override;
    void DrawImage(const Image* image, float x, float y, int32_t frame) override;
    void DrawRect(float x, float y, float w, float h) override;
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) override;
    void DrawText(const std::string& text, float x, float y) override;
    int32_t KeyHits(int32_t key) override;
    int32_t KeyIsDown(int32_t key) override;
    int32_t MouseIsDown(int32_t button) override;
    int32_t MouseX() override;
    int32_t MouseY() override;
    int32_t Millis() override;
    Timer* CreateTimer(double hertz) override;
    void SeedRandom(int32_t seed) override;
    double RandomRange(double lo, double hi) override;

    // Records the timer's Wait; it never blocks.
    void RecordTimerWait();

protected:
    RecordedCall& Record(Call call, std::initializer_list<double> args);

private:
    struct FrameScript {
        std::map<int32_t, int32_t> hits;
        std::vector<std::pair<int32_t, bool>> keys;  // key, held
        std::optional<std::pair<int32_t, int32_t>> mouse;
        std::optional<bool> button;
    };
    // Applies the script of every frame that has begun since the last query.
    void Sync();

    std::map<int32_t, FrameScript> script_;
    std::map<int32_t, int32_t> clockAt_;
    int32_t startMillis_ = 0;
    int32_t clockStep_ = 33;
    std::deque<double> randomQueue_;
    std::optional<int32_t> forcedSeed_;
    std::optional<std::string> graphicsFailure_;
    std::optional<std::string> imageFailure_;
    int32_t imageWidth_ = 22;
    int32_t imageHeight_ = 22;
    bool centreHandles_ = false;
    bool started_ = false;

    int32_t flips_ = 0;
    uint32_t waits_ = 0;  // timer waits so far; the clock advances with them
    int32_t synced_ = -1;  // the last frame whose script has been applied
    std::map<int32_t, int32_t> pendingHits_;
    std::set<int32_t> held_;
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    bool button_ = false;

    DrawState state_;
    RandomSource random_;
    bool recording_ = true;
    std::vector<RecordedCall> calls_;
    std::vector<std::unique_ptr<Image>> images_;
    std::vector<std::unique_ptr<Timer>> timers_;
};
