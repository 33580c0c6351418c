#pragma once
// Records a session played on another platform (the window) as a session
// script that replays it exactly: the seed, every read whose answer the
// replay would not give by itself (a key hit, a key or button that changed,
// a mouse that moved, a clock that did not advance by the frame step), and
// after each frame a digest of the world. What the replay would give it asks
// the replay's own InputScript and ScriptedClock, handed every line written.
// Every call goes on to the platform underneath, and every read answers what
// that platform answered.
//
// An input change is written at the start of its frame when no read of that
// frame could have seen the value before it, otherwise at the read that saw
// it, so a drag that moves while the particle pass reads the mouse is kept
// read by read. A clock reading is always written at its read.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/platform.h"
#include "platform/scripted/input_script.h"
#include "platform/scripted/scripted_clock.h"
#include "session/script.h"

class SessionRecorder final : public ForwardingPlatform {
public:
    // `endRequested`, when given, is asked at each read of Escape: once it
    // says yes, Escape reads as held and the session ends at that frame's top.
    explicit SessionRecorder(Platform& inner, bool (*endRequested)() = nullptr);
    ~SessionRecorder() override;

    // Where each frame's lines go at its Flip. Without one the recorder
    // keeps them, and Text() has the whole recording.
    void StreamTo(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

    // The whole recording of the frames run so far, when it is kept here.
    std::string Text() const { return kept_ + Ending(); }
    // What ends the recording after the lines given out so far: the head
    // if no frame has ended yet, the lines of the frame in progress, the
    // count of frames and the end line.
    std::string Ending() const;
    int32_t Frames() const { return frame_; }

    void Flip(int32_t sync) override;
    int32_t KeyHits(int32_t key) override;
    int32_t KeyIsDown(int32_t key) override;
    int32_t MouseIsDown(int32_t button) override;
    // Inline: the particle pass reads the mouse four times per particle a frame.
    int32_t MouseX() override {
        const int32_t x = Inner().MouseX();
        if (x != replayInput_.MouseX()) MouseMoved(x, replayInput_.MouseY(), mouseXSeen_);
        InputRead(mouseXSeen_);
        return x;
    }
    int32_t MouseY() override {
        const int32_t y = Inner().MouseY();
        if (y != replayInput_.MouseY()) MouseMoved(replayInput_.MouseX(), y, mouseYSeen_);
        InputRead(mouseYSeen_);
        return y;
    }
    int32_t Millis() override;
    Timer* CreateTimer(double hertz) override;
    void SeedRandom(int32_t seed) override;

    // Counts a wait of a timer this recorder made.
    void Waited() { replayClock_.Waited(); }

private:
    static constexpr int32_t kKeys = SessionScript::MaxKey + 1;
    static bool Scriptable(int32_t key) { return key >= 0 && key < kKeys; }

    ScriptPoint ThisRead() const { return {frame_, reads_}; }
    // Ends an input read, as the replay's does: its input takes in what was
    // written up to here.
    void InputRead() {
        replayInput_.CatchUp(ThisRead());
        ++reads_;
    }
    // What the read saw counts as seen for the rest of the frame.
    void InputRead(bool& seen) {
        seen = true;
        InputRead();
    }
    // The change `e` at the current read, or at the frame's start when no
    // read of this frame has seen the value it changes.
    void Write(ScriptEvent e, bool seen);
    // Hands `e`, written for this frame, to the replay's input and clock.
    void Replay(ScriptEvent e);
    // A move seen by a read of the coordinate that changed; `seen`: whether a
    // read of this frame saw that coordinate before.
    void MouseMoved(int32_t x, int32_t y, bool seen);
    std::string Head() const;

    bool (*endRequested_)();
    std::function<void(std::string_view)> sink_;
    std::string lines_;  // the frame in progress, in the order written
    std::string kept_;   // with no sink: every frame's lines given out so far
    bool headOut_ = false;
    int32_t seed_ = SessionScript::DefaultSeed;
    int32_t frame_ = 0;
    int32_t reads_ = 0;

    // The replay's own input and clock, handed every line as they are in
    // the replay: at a read, before what is written for it, they answer what
    // the replay will.
    InputScript replayInput_;
    ScriptedClock replayClock_;

    // Which values this frame's reads have seen.
    std::array<bool, kKeys> hitsSeen_{};
    std::array<bool, kKeys> heldSeen_{};
    bool buttonSeen_ = false;
    bool mouseXSeen_ = false;
    bool mouseYSeen_ = false;
    // The move to write at this frame's start, while no read of the frame
    // has seen the mouse move: written when the frame ends, so that a later
    // move no read saw coming replaces it. Once a move has been written at a
    // read, later ones are written at theirs.
    std::optional<ScriptEvent> mouseAtStart_;
    bool mouseMovedAtARead_ = false;

    std::vector<std::unique_ptr<Timer>> timers_;
};
