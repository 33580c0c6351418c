#pragma once
// The platform a replay in a window runs the session on. The session's reads
// come from its script; its drawing goes to the window, with the status line
// at the top right and the bar under the scene, and is kept so that a paused
// frame can be drawn again. The viewer's own keys and the bar are read from
// the window. Frames run as a seek runs them on to the frame sought are not
// drawn and not paced; the frame sought is drawn at once.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/sdl/window.h"
#include "tools/replay/drawn/draw_log.h"
#include "tools/replay/drawn/timeline_bar.h"
#include "tools/replay/drawn/viewer_controls.h"
#include "tools/replay/frame_seeker.h"

struct SessionScript;

// Told when a seek is asked for and when its frame is on screen, for a
// benchmark; the viewer itself installs none.
class SeekObserver {
public:
    virtual ~SeekObserver() = default;
    virtual void SeekAsked(int32_t frame) = 0;
    virtual void SeekShown(int32_t frame) = 0;
    // After each look at the window's keys and bar, playing or paused.
    virtual void Looked() {}
    // As the window ends: what its snapshots held then.
    virtual void Ended(const FrameSeeker&) {}
};

class WindowReplayPlatform final : public ForwardingPlatform {
public:
    WindowReplayPlatform(SdlWindow& window, const SessionScript& script, SeekObserver* observer = nullptr);

    bool Start(std::string& why) override { return Inner().Start(why) && script_.Start(why); }
    // The window is the scene's size and the bar's height more.
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override;
    void Flip(int32_t sync) override;
    void Draw(const DrawCall& call) override;

    // Escape in the window ends the session at the next frame's top.
    int32_t KeyHits(int32_t key) override { return script_.KeyHits(key); }
    int32_t KeyIsDown(int32_t key) override {
        const int32_t down = script_.KeyIsDown(key);
        return key == KeyEscape && controls_.Ending() ? 1 : down;
    }
    int32_t MouseIsDown(int32_t button) override { return script_.MouseIsDown(button); }
    int32_t MouseX() override { return script_.MouseX(); }
    int32_t MouseY() override { return script_.MouseY(); }
    int32_t Millis() override { return script_.Millis(); }
    Timer* CreateTimer(double hertz) override;
    void SeedRandom(int32_t seed) override { script_.SeedRandom(seed); }
    double RandomRange(double lo, double hi) override { return script_.RandomRange(lo, hi); }

    // --- the viewer's loop -------------------------------------------------------
    bool Ending() const { return controls_.Ending(); }
    // The frame that runs next.
    int32_t Next() const { return seeker_.Next(); }
    // Whether every frame of the session has run.
    bool AtEnd() const { return Next() >= end_; }
    // The session ended itself at the top of frame `frame` (a script that
    // holds Escape before its last frame): that is its end from now on.
    void EndedAt(int32_t frame);
    // Before each frame runs: keeps a snapshot when one is due.
    void BeforeFrame() { seeker_.BeforeFrame(); }
    // The frame asked to go to, clamped to the session, if one was asked for.
    std::optional<int32_t> TakeSeek();
    // Puts the session where the frames up to `frame` run soonest, and runs
    // the frames before it unseen; then `frame` itself runs drawn and unpaced.
    void StartSeek(int32_t frame);
    // Whether the next frame is the one sought, to be drawn.
    bool SeekReached(int32_t frame) const { return Next() >= frame; }
    void SeekLanding();
    // Between two frames run unseen: looks at the window now and then, so
    // that it answers (and a page gets its turn), and shows how far it got.
    void KeepAnswering(int32_t frame);
    // Whether a seek asked for anew, or Escape, should stop the one running.
    bool SeekInterrupted() const { return controls_.SeekAsked() || controls_.Ending(); }
    // The last frame stays up, its line saying the session is over, until a
    // seek or Escape.
    void HoldAtEnd();
    // The snapshots' bytes and interval.
    const FrameSeeker& Seeker() const { return seeker_; }

private:
    void Look();
    // Takes a press or a drag on the bar as the frame pointed at.
    std::optional<int32_t> Pointed();
    // Shows the line anew if it changed, then waits a normal frame for keys.
    void Idle();
    // The status line and the bar over the frame drawn; then the drawing
    // state of the session again.
    void ShowOverlays();
    void ShowAgain();
    int32_t Last() const { return end_ > 0 ? end_ - 1 : 0; }
    // The session's frame timer: the script's clock moves on, and the frame
    // is held back to the pace of the current speed.
    void Pace(Timer& sessionTimer);

    friend class PacedTimer;

    SdlWindow& window_;
    ScriptedPlatform script_;
    FrameSeeker seeker_;
    SeekObserver* observer_;
    ViewerControls controls_;
    DrawLog log_;
    TimelineBar bar_;
    std::array<Timer*, ViewerControls::kLevels> pace_{};
    Timer* turn_ = nullptr;  // a short wait that hands the page its turn
    std::vector<std::unique_ptr<Timer>> timers_;
    int32_t end_;           // the frame the session ends at the top of
    int32_t shown_ = 0;     // the frame on screen
    std::string onScreen_;  // and its line
    int32_t barShown_ = -1;
    bool over_ = false;
    bool quiet_ = false;    // frames run unseen, for a seek
    bool unpaced_ = false;  // the frame a seek sought, drawn at once
    std::optional<int32_t> seeking_;
    bool dragging_ = false;
    int32_t pointedLast_ = -1;
    uint64_t answeredMs_ = 0;
    uint64_t progressMs_ = 0;
};
