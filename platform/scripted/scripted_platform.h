#pragma once
// PLATFORM      None: a script stands in for the window, for the replay,
//               the recorder's checks, the tests and the benchmarks.
// LIMITATIONS   Draws nothing: every call is recorded instead (the replay
//               draws frames with the SDL back end when it is asked to). The
//               clock and the random draws are the script's, so a run is
//               the same on every machine.
// DEPENDENCIES  The platform interface alone; no system library.
//
// A platform back end driven by a script instead of a window: keys, mouse,
// clock and random draws are given per frame, or per read within a frame
// (platform/scripted/script_point.h), and every call the program makes is recorded
// with its arguments and the drawing state in force. Frames are counted by
// Flip calls: frame F is what runs after F flips.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scripted/call_record.h"
#include "platform/draw_state.h"
#include "platform/scripted/input_script.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/scripted/scripted_clock.h"

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // --- the script ---------------------------------------------------------
    // `at` is a frame, or a frame and a read within it.
    void HitKey(ScriptPoint at, int32_t key, int32_t presses = 1) { input_.HitKey(at, key, presses); }
    void HoldKey(ScriptPoint at, int32_t key) { input_.HoldKey(at, key); }  // held from `at` on
    void ReleaseKey(ScriptPoint at, int32_t key) { input_.ReleaseKey(at, key); }
    void MoveMouse(ScriptPoint at, int32_t x, int32_t y) { input_.MoveMouse(at, x, y); }
    void PressMouse(ScriptPoint at) { input_.PressMouse(at); }
    void ReleaseMouse(ScriptPoint at) { input_.ReleaseMouse(at); }
    // Millis() during start-up, and the default advance per frame.
    void SetStartClock(int32_t ms) { clock_.SetStart(ms); }
    void SetClockStep(int32_t ms) { clock_.SetStep(ms); }
    // Millis() after the timer wait of one frame (and until the next wait);
    // otherwise start + step x (frame + 1).
    void SetClock(int32_t frame, int32_t ms) { clock_.SetAfterWait(frame, ms); }
    // Millis() reads `ms` from `at` on; later waits add the step to it.
    void SetClockReading(ScriptPoint at, int32_t ms) { clock_.SetReading(at, ms); }
    // Returned by the next RandomRange calls, in order, before the generator.
    void QueueRandom(double value) { randomQueue_.push_back(value); }
    // Every SeedRandom call seeds with this value instead of its argument.
    void ForceSeed(int32_t seed) { forcedSeed_ = seed; }
    void FailGraphics(std::string why) { graphicsFailure_ = std::move(why); }
    void FailImage(std::string why) { imageFailure_ = std::move(why); }
    void SetImageSize(int32_t width, int32_t height);

    // --- what happened --------------------------------------------------------
    void SetRecording(bool on) { record_.SetRecording(on); }
    const std::vector<RecordedCall>& Calls() const { return record_.Calls(); }
    void ClearCalls() { record_.Clear(); }
    std::vector<RecordedCall> CallsInFrame(int32_t frame) const { return record_.CallsInFrame(frame); }
    int32_t Frame() const { return flips_; }
    // The point the next read will be.
    ScriptPoint NextRead() const { return {flips_, reads_}; }
    const DrawState& State() const { return state_; }
    int32_t MouseXNow() const { return input_.MouseX(); }
    int32_t MouseYNow() const { return input_.MouseY(); }
    bool ButtonNow() const { return input_.Button(); }

    // --- going back -------------------------------------------------------------
    // Where the session stands in its script and what it has been handed up
    // to there: input, clock, random draws, frames, the drawing state. Calls
    // recorded are not part of it.
    struct Position {
        InputScript::Saved input;
        ScriptedClock::Saved clock;
        size_t randomsTaken = 0;
        RandomSource random;
        int32_t flips = 0;
        int32_t reads = 0;
        DrawState state;
    };
    // Keeps the script's points once reached, so that ReturnTo can go back
    // to them; before the session starts.
    void KeepScript();
    Position Save() const;
    // Back, or on, to a position saved by this platform.
    void ReturnTo(const Position& position);

    // --- Platform -------------------------------------------------------------
    bool Start(std::string& why) override;
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override;
    void AutoCentreHandles(int32_t on) override;
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override;
    void Flip(int32_t sync) override;
    // Kept with the drawing state it leaves.
    void Draw(const DrawCall& call) override;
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
    RecordedCall& Record(Call call, std::initializer_list<double> args) {
        return record_.Record(flips_, call, args, state_);
    }

private:
    // Every read counts; an input read takes in the input scripted up to it,
    // a clock reading (Millis) the readings set up to it.
    ScriptPoint Read() { return {flips_, reads_++}; }
    void InputRead() { input_.CatchUp(Read()); }

    InputScript input_;
    ScriptedClock clock_;
    std::vector<double> randomQueue_;
    size_t randomsTaken_ = 0;  // of randomQueue_
    std::optional<int32_t> forcedSeed_;
    std::optional<std::string> graphicsFailure_;
    std::optional<std::string> imageFailure_;
    int32_t imageWidth_ = 22;
    int32_t imageHeight_ = 22;
    bool centreHandles_ = false;
    bool started_ = false;

    int32_t flips_ = 0;
    int32_t reads_ = 0;  // in this frame
    DrawState state_;
    RandomSource random_;
    CallRecorder record_;
    std::vector<std::unique_ptr<Image>> images_;
    std::vector<std::unique_ptr<Timer>> timers_;
};
