#include "session/recorder.h"

#include "platform/frame_step.h"
#include "session/apply.h"
#include "session/world_digest.h"

namespace {

// The underlying timer's wait, counted, so the replay's clock advances with it.
class RecordedTimer final : public Timer {
public:
    RecordedTimer(SessionRecorder& owner, Timer* inner) : owner_(owner), inner_(inner) {}
    void Wait() override {
        inner_->Wait();
        owner_.Waited();
    }

private:
    SessionRecorder& owner_;
    Timer* inner_;
};

ScriptEvent Event(ScriptEvent::Kind kind, int32_t key = 0) {
    ScriptEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

ScriptEvent MouseEvent(int32_t x, int32_t y) {
    ScriptEvent e = Event(ScriptEvent::Kind::Mouse);
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace

SessionRecorder::SessionRecorder(Platform& inner, bool (*endRequested)())
    : ForwardingPlatform(inner), endRequested_(endRequested) {
    // As the replay sets the clock from the head this recorder writes.
    replayClock_.SetStep(FrameStepMs);
}

SessionRecorder::~SessionRecorder() = default;

std::string SessionRecorder::Head() const { return FormatRecordingHead(seed_, FrameStepMs); }

std::string SessionRecorder::Ending() const {
    return (headOut_ ? std::string() : Head()) + lines_ + FormatRecordingEnd(frame_);
}

void SessionRecorder::Write(ScriptEvent e, bool seen) {
    e.frame = frame_;
    e.read = seen ? reads_ : -1;
    lines_ += FormatScriptEvent(e);
    Replay(e);
}

void SessionRecorder::Replay(ScriptEvent e) {
    // The replay takes a change at the frame's start in before the frame's
    // first read, a point this frame's reads may have passed. No read of the
    // frame has seen the value it changes before this one, so taking it in
    // here gives every read the answer the replay gives.
    e.frame = frame_;
    e.read = reads_;
    ApplyScriptEvent(e, replayInput_, [this](ScriptPoint at, int32_t ms) { replayClock_.SetReading(at, ms); });
}

void SessionRecorder::Flip(int32_t sync) {
    Inner().Flip(sync);
    if (mouseAtStart_) lines_ += FormatScriptEvent(*mouseAtStart_);
    lines_ += FormatDigestLine(frame_, DigestWorld());
    // The seed is set at start-up, after its clock reading was written.
    if (!headOut_) lines_.insert(0, Head());
    headOut_ = true;
    if (sink_) sink_(lines_);
    else kept_ += lines_;
    lines_.clear();
    ++frame_;
    reads_ = 0;
    hitsSeen_.fill(false);
    heldSeen_.fill(false);
    buttonSeen_ = mouseXSeen_ = mouseYSeen_ = false;
    mouseAtStart_.reset();
    mouseMovedAtARead_ = false;
}

int32_t SessionRecorder::KeyHits(int32_t key) {
    const int32_t n = Inner().KeyHits(key);
    // A key a script cannot name is never hit in the replay, so not here either.
    if (!Scriptable(key)) {
        InputRead();
        return 0;
    }
    // The replay hits a key only where a line says so, and hands out every
    // hit of a point at the first read that asks: all of them are written.
    for (int32_t i = 0; i < n; ++i) Write(Event(ScriptEvent::Kind::Hit, key), hitsSeen_[key]);
    InputRead(hitsSeen_[key]);
    replayInput_.TakeHits(key);
    return n;
}

int32_t SessionRecorder::KeyIsDown(int32_t key) {
    bool down = Inner().KeyIsDown(key) != 0;
    if (key == KeyEscape && endRequested_ != nullptr && endRequested_()) down = true;
    if (!Scriptable(key)) {
        InputRead();
        return 0;
    }
    if (down != replayInput_.Held(key))
        Write(Event(down ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release, key), heldSeen_[key]);
    InputRead(heldSeen_[key]);
    return down ? 1 : 0;
}

int32_t SessionRecorder::MouseIsDown(int32_t button) {
    // A script holds the left button only, and the replay reads every other
    // as up; so does the recording, to stay exact.
    if (button != MouseLeft) {
        InputRead();
        return 0;
    }
    const bool down = Inner().MouseIsDown(button) != 0;
    if (down != replayInput_.Button()) Write(Event(down ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up), buttonSeen_);
    InputRead(buttonSeen_);
    return down ? 1 : 0;
}

void SessionRecorder::MouseMoved(int32_t x, int32_t y, bool seen) {
    // At the frame's start the line moves both coordinates; the one that did
    // not change is what every read of it saw so far.
    if (!seen && !mouseMovedAtARead_) {
        mouseAtStart_ = MouseEvent(x, y);
        mouseAtStart_->frame = frame_;
        mouseAtStart_->read = -1;
        Replay(*mouseAtStart_);
        return;
    }
    mouseMovedAtARead_ = true;
    Write(MouseEvent(x, y), true);
}

int32_t SessionRecorder::Millis() {
    const int32_t ms = Inner().Millis();
    if (ms != replayClock_.Reading()) {
        ScriptEvent e = Event(ScriptEvent::Kind::Millis);
        e.ms = ms;
        // Always at its read: a setting at the frame's start would also be
        // advanced by the frame's wait.
        Write(e, true);
    }
    replayClock_.CatchUp(ThisRead());
    ++reads_;
    return ms;
}

Timer* SessionRecorder::CreateTimer(double hertz) {
    Timer* inner = Inner().CreateTimer(hertz);
    if (inner == nullptr) return nullptr;
    timers_.push_back(std::make_unique<RecordedTimer>(*this, inner));
    return timers_.back().get();
}

void SessionRecorder::SeedRandom(int32_t seed) {
    seed_ = seed;
    Inner().SeedRandom(seed);
}
