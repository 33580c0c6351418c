#include "session/recorder.h"

#include "session/world_digest.h"

namespace {

// The underlying timer's wait, counted, so the recorder knows where the
// replay's clock will stand.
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

}  // namespace

SessionRecorder::SessionRecorder(Platform& inner, bool (*endRequested)())
    : ForwardingPlatform(inner), inner_(inner), endRequested_(endRequested) {}

SessionRecorder::~SessionRecorder() = default;

std::string SessionRecorder::Head() const { return FormatRecordingHead(seed_, static_cast<int32_t>(kClockStep)); }

std::string SessionRecorder::Ending() const {
    return (headOut_ ? std::string() : Head()) + lines_ + FormatRecordingEnd(frame_);
}

void SessionRecorder::Write(ScriptEvent e, bool seen) {
    e.frame = frame_;
    e.read = seen ? reads_ : -1;
    lines_ += FormatScriptEvent(e);
}

void SessionRecorder::Flip(int32_t sync) {
    inner_.Flip(sync);
    if (mouseAtStart_) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Mouse;
        e.x = mouseAtStart_->first;
        e.y = mouseAtStart_->second;
        Write(e, false);
    }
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
    const int32_t n = inner_.KeyHits(key);
    // A key a script cannot name is never hit in the replay, so not here either.
    if (!Scriptable(key)) {
        ++reads_;
        return 0;
    }
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Hit;
    e.key = key;
    // All of them at once: the replay hands out every hit of a point at the
    // first read that asks.
    for (int32_t i = 0; i < n; ++i) Write(e, hitsSeen_[key]);
    Saw(hitsSeen_[key]);
    return n;
}

int32_t SessionRecorder::KeyIsDown(int32_t key) {
    bool down = inner_.KeyIsDown(key) != 0;
    if (key == KeyEscape && endRequested_ != nullptr && endRequested_()) down = true;
    if (!Scriptable(key)) {
        ++reads_;
        return 0;
    }
    if (down != held_[key]) {
        ScriptEvent e;
        e.kind = down ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release;
        e.key = key;
        Write(e, heldSeen_[key]);
        held_[key] = down;
    }
    Saw(heldSeen_[key]);
    return down ? 1 : 0;
}

int32_t SessionRecorder::MouseIsDown(int32_t button) {
    // A script holds the left button only, and the replay reads every other
    // as up; so does the recording, to stay exact.
    if (button != MouseLeft) {
        ++reads_;
        return 0;
    }
    const bool down = inner_.MouseIsDown(button) != 0;
    if (down != button_) {
        ScriptEvent e;
        e.kind = down ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
        Write(e, buttonSeen_);
        button_ = down;
    }
    Saw(buttonSeen_);
    return down ? 1 : 0;
}

void SessionRecorder::MouseMoved(int32_t x, int32_t y, bool seen) {
    mouseX_ = x;
    mouseY_ = y;
    // At the frame's start the line moves both coordinates; the one that did
    // not change is what every read of it saw so far.
    if (!seen && !mouseMovedAtARead_) {
        mouseAtStart_.emplace(x, y);
        return;
    }
    mouseMovedAtARead_ = true;
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Mouse;
    e.x = x;
    e.y = y;
    Write(e, true);
}

int32_t SessionRecorder::Millis() {
    const int32_t ms = inner_.Millis();
    if (static_cast<uint32_t>(ms) != ClockNow()) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Millis;
        e.ms = ms;
        // Always at its read: a setting at the frame's start would also be
        // advanced by the frame's wait.
        Write(e, true);
        clockBase_ = static_cast<uint32_t>(ms);
        waitsAtBase_ = waits_;
    }
    ++reads_;
    return ms;
}

Timer* SessionRecorder::CreateTimer(double hertz) {
    Timer* inner = inner_.CreateTimer(hertz);
    if (inner == nullptr) return nullptr;
    timers_.push_back(std::make_unique<RecordedTimer>(*this, inner));
    return timers_.back().get();
}

void SessionRecorder::SeedRandom(int32_t seed) {
    seed_ = seed;
    inner_.SeedRandom(seed);
}
