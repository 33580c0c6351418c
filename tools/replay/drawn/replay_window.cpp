#include "tools/replay/drawn/replay_window.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "platform/forwarding_platform.h"
#include "session/apply.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/sdl/window.h"
#include "tools/replay/drawn/draw_log.h"
#include "tools/replay/replay.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/drawn/viewer_controls.h"

namespace {

// The session's reads come from the script; its drawing goes to the window,
// and is kept so a paused frame can be drawn again. The viewer's own keys
// come from the window.
class WindowReplayPlatform final : public ForwardingPlatform {
public:
    WindowReplayPlatform(Platform& window, const SessionScript& script) : ForwardingPlatform(window) {
        script_.SetRecording(false);
        ApplySessionScript(script, script_);
    }

    bool Start(std::string& why) override { return Inner().Start(why) && script_.Start(why); }
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override {
        if (!Inner().CreateGraphics(width, height, depth, hertz, flags, why)) return false;
        for (int32_t level = 0; level < ViewerControls::kLevels; ++level)
            pace_[static_cast<size_t>(level)] = Inner().CreateTimer(ViewerControls::HertzAt(level));
        return true;
    }
    void Flip(int32_t sync) override;
    void Draw(const DrawCall& call) override {
        log_.Draw(call);
        Inner().Draw(call);
    }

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

    // The session's frame timer: the script's clock moves on, and the frame
    // is held back to the pace of the current speed.
    void Pace(Timer& sessionTimer) {
        sessionTimer.Wait();
        pace_[static_cast<size_t>(controls_.SpeedLevel())]->Wait();
        Look();
    }
    // The last frame stays up, its line saying the session is over, until Escape.
    void HoldLastFrame() {
        over_ = true;
        while (!controls_.Ending()) Idle();
    }
    bool Ending() const { return controls_.Ending(); }

private:
    void Look();
    // Shows the line anew if it changed, then waits a normal frame for keys.
    void Idle();
    void ShowStatus();
    void ShowAgain();

    ScriptedPlatform script_;
    ViewerControls controls_;
    DrawLog log_;
    std::array<Timer*, ViewerControls::kLevels> pace_{};
    std::vector<std::unique_ptr<Timer>> timers_;
    int32_t shown_ = 0;     // the frame on screen
    std::string onScreen_;  // and its line
    bool over_ = false;
};

class PacedTimer final : public Timer {
public:
    PacedTimer(WindowReplayPlatform& owner, Timer* session) : owner_(owner), session_(session) {}
    void Wait() override { owner_.Pace(*session_); }

private:
    WindowReplayPlatform& owner_;
    Timer* session_;
};

Timer* WindowReplayPlatform::CreateTimer(double hertz) {
    timers_.push_back(std::make_unique<PacedTimer>(*this, script_.CreateTimer(hertz)));
    return timers_.back().get();
}

void WindowReplayPlatform::Look() {
    ViewerControls::Keys keys;
    keys.pause = Inner().KeyHits('P');
    keys.step = Inner().KeyHits(KeyRight);
    // '+' is shifted '=' on most keyboards.
    keys.faster = Inner().KeyHits('+') + Inner().KeyHits('=');
    keys.slower = Inner().KeyHits('-');
    keys.escape = Inner().KeyIsDown(KeyEscape) != 0 || Inner().KeyHits(KeyEscape) != 0;
    controls_.Take(keys);
}

void WindowReplayPlatform::ShowStatus() {
    // At a flip the passes have left white, opaque, alpha blending, no turn.
    onScreen_ = controls_.StatusLine(shown_, over_);
    Inner().DrawText(onScreen_, static_cast<float>(800 - 8 * static_cast<int32_t>(onScreen_.size()) - 1), 1.0f);
}

void WindowReplayPlatform::ShowAgain() {
    log_.DrawAgain(Inner());
    ShowStatus();
    Inner().Flip(FlipNoWait);
}

void WindowReplayPlatform::Idle() {
    if (controls_.StatusLine(shown_, over_) != onScreen_) ShowAgain();
    // A paused window looks for keys at the normal pace.
    pace_[ViewerControls::kNormalLevel]->Wait();
    Look();
}

void WindowReplayPlatform::Flip(int32_t sync) {
    shown_ = script_.Frame();
    ShowStatus();
    Inner().Flip(sync);
    script_.Flip(sync);
    controls_.Shown();
    while (controls_.Paused() && !controls_.Ending()) Idle();
}

}  // namespace

int ReplayInWindow(const ReplayOptions& o, const SessionScript& script, std::FILE* err) {
    std::unique_ptr<Platform> window = MakeSdlPlatform();
    WindowReplayPlatform platform(*window, script);
    FrameClock clock;
    const InstalledReplay installed(platform, clock, o.contact);
    std::string why;
    if (!platform.Start(why) || !StartUp(why)) {
        std::fprintf(err, "tumble-replay: %s\n", why.c_str());
        return 1;
    }
    DigestCheck check(script);
    for (int32_t f = 0; RunFrame(); ++f) {
        if (!check.After(f, why)) {
            std::fprintf(err, "tumble-replay: %s: %s\n", ScriptName(o.script).c_str(), why.c_str());
            return DivergedStatus;
        }
    }
    if (!platform.Ending()) platform.HoldLastFrame();
    return check.Report(script, ScriptName(o.script), err);
}
