#include "tools/replay/drawn/window_replay_platform.h"

#include <algorithm>
#include <chrono>

#include "session/apply.h"
#include "session/script.h"

namespace {

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// How often a seek's frames run unseen stop to look at the window, and to
// show how far they got.
constexpr uint64_t kAnswerMs = 50;
constexpr uint64_t kProgressMs = 250;

}  // namespace

class PacedTimer final : public Timer {
public:
    PacedTimer(WindowReplayPlatform& owner, Timer* session) : owner_(owner), session_(session) {}
    void Wait() override { owner_.Pace(*session_); }

private:
    WindowReplayPlatform& owner_;
    Timer* session_;
};

WindowReplayPlatform::WindowReplayPlatform(SdlWindow& window, const SessionScript& script, SeekObserver* observer)
    : ForwardingPlatform(window), window_(window),
      seeker_(script_, SnapshotStore::DefaultBudget, SnapshotStore::PlanInterval(script)), observer_(observer),
      bar_(std::max(0, script.frames - 1), script.cutOff), end_(std::max(0, script.frames)) {
    script_.SetRecording(false);
    ApplySessionScript(script, script_);
}

bool WindowReplayPlatform::CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                                          std::string& why) {
    if (!Inner().CreateGraphics(width, height + TimelineBar::kHeight, depth, hertz, flags, why)) return false;
    for (int32_t level = 0; level < ViewerControls::kLevels; ++level)
        pace_[static_cast<size_t>(level)] = Inner().CreateTimer(ViewerControls::HertzAt(level));
    turn_ = Inner().CreateTimer(1000.0);
    return true;
}

Timer* WindowReplayPlatform::CreateTimer(double hertz) {
    timers_.push_back(std::make_unique<PacedTimer>(*this, script_.CreateTimer(hertz)));
    return timers_.back().get();
}

void WindowReplayPlatform::Draw(const DrawCall& call) {
    // The script keeps the drawing state, which a snapshot saves.
    script_.Draw(call);
    if (quiet_) return;
    log_.Draw(call);
    Inner().Draw(call);
}

void WindowReplayPlatform::Pace(Timer& sessionTimer) {
    sessionTimer.Wait();
    if (quiet_) return;
    if (!unpaced_) pace_[static_cast<size_t>(controls_.SpeedLevel())]->Wait();
    Look();
}

std::optional<int32_t> WindowReplayPlatform::Pointed() {
    const int32_t presses = window_.ButtonHits(MouseLeft);
    const bool down = window_.MouseIsDown(MouseLeft) != 0;
    const int32_t x = window_.MouseX();
    const int32_t y = window_.MouseY();
    // A drag that began on the bar follows the pointer wherever it goes.
    if (presses > 0 && bar_.Contains(x, y)) {
        dragging_ = true;
        pointedLast_ = -1;
    }
    if (!dragging_) return std::nullopt;
    if (!down) dragging_ = false;
    const int32_t frame = bar_.FrameAt(x);
    if (frame == pointedLast_) return std::nullopt;
    pointedLast_ = frame;
    return frame;
}

void WindowReplayPlatform::Look() {
    ViewerControls::Keys keys;
    keys.pause = Inner().KeyHits('P');
    keys.step = Inner().KeyHits(KeyRight);
    keys.back = Inner().KeyHits(KeyLeft);
    keys.first = Inner().KeyHits(KeyHome) > 0;
    keys.last = Inner().KeyHits(KeyEnd) > 0;
    // '+' is shifted '=' on most keyboards.
    keys.faster = Inner().KeyHits('+') + Inner().KeyHits('=');
    keys.slower = Inner().KeyHits('-');
    keys.escape = Inner().KeyIsDown(KeyEscape) != 0 || Inner().KeyHits(KeyEscape) != 0;
    keys.pointed = Pointed();
    controls_.Take(keys, seeking_.value_or(shown_), Last());
    if (observer_ != nullptr) observer_->Looked();
}

void WindowReplayPlatform::ShowOverlays() {
    // At a flip the passes have left white, opaque, alpha blending, no turn.
    onScreen_ = controls_.StatusLine(shown_, over_);
    Inner().DrawText(onScreen_, static_cast<float>(800 - 8 * static_cast<int32_t>(onScreen_.size()) - 1), 1.0f);
    const int32_t at = seeking_.value_or(shown_);
    bar_.Draw(Inner(), at);
    barShown_ = at;
    SetDrawState(Inner(), script_.State());
}

void WindowReplayPlatform::ShowAgain() {
    log_.DrawAgain(Inner());
    ShowOverlays();
    Inner().Flip(FlipNoWait);
}

void WindowReplayPlatform::Idle() {
    if (controls_.StatusLine(shown_, over_) != onScreen_ || seeking_.value_or(shown_) != barShown_) ShowAgain();
    // A paused window looks for keys at the normal pace.
    pace_[ViewerControls::kNormalLevel]->Wait();
    Look();
}

void WindowReplayPlatform::Flip(int32_t sync) {
    if (quiet_) {
        script_.Flip(sync);
        return;
    }
    shown_ = script_.Frame();
    ShowOverlays();
    Inner().Flip(sync);
    script_.Flip(sync);
    if (unpaced_ && observer_ != nullptr) observer_->SeekShown(shown_);
    unpaced_ = false;
    controls_.Shown();
    while (controls_.Paused() && !controls_.Ending() && !controls_.SeekAsked()) Idle();
}

void WindowReplayPlatform::EndedAt(int32_t frame) {
    end_ = std::min(end_, frame);
    // Frames run unseen up to here: the last one is shown.
    if (quiet_ && end_ > 0) seeking_ = Last();
}

std::optional<int32_t> WindowReplayPlatform::TakeSeek() {
    const std::optional<int32_t> asked = controls_.TakeSeek();
    if (asked && observer_ != nullptr) observer_->SeekAsked(*asked);
    if (asked && end_ > 0) seeking_ = std::clamp(*asked, 0, Last());
    std::optional<int32_t> seek = seeking_;
    return seek;
}

void WindowReplayPlatform::StartSeek(int32_t frame) {
    over_ = false;
    seeker_.GoTowards(frame);
    quiet_ = true;
    answeredMs_ = progressMs_ = NowMs();
}

void WindowReplayPlatform::SeekLanding() {
    quiet_ = false;
    unpaced_ = true;
    // The frame about to be drawn is the one keys pressed meanwhile count
    // from (Left goes back from it).
    shown_ = *seeking_;
    seeking_.reset();
    // The window draws on from the state the session stands in, which the
    // frames run unseen left only in the script.
    SetDrawState(Inner(), script_.State());
    log_.SetState(script_.State());
}

void WindowReplayPlatform::KeepAnswering(int32_t frame) {
    const uint64_t now = NowMs();
    if (now - answeredMs_ < kAnswerMs) return;
    answeredMs_ = now;
    turn_->Wait();
    Look();
    if (now - progressMs_ < kProgressMs) return;
    progressMs_ = now;
    // The frame on screen stays; the bar's handle shows how far the seek got.
    const std::optional<int32_t> target = seeking_;
    seeking_ = std::min(Next(), frame);
    ShowAgain();
    seeking_ = target;
}

void WindowReplayPlatform::HoldAtEnd() {
    over_ = true;
    while (!controls_.Ending() && !controls_.SeekAsked()) Idle();
}
