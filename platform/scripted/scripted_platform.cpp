/*
 * Plays the program's platform from a script and logs the calls made to it. Key, mouse and clock
 * queries first take the next read number of the current frame, and the input script or clock is
 * brought up to that point before it answers; random draws do not count as reads. Flip ends a
 * frame and restarts the read count. Save and ReturnTo move this progress back or on and leave the
 * record, images and timers alone.
 */
#include "platform/scripted/scripted_platform.h"

namespace {

class ScriptedTimer final : public Timer {
public:
    explicit ScriptedTimer(ScriptedPlatform& owner) : owner_(owner) {}
    void Wait() override { owner_.RecordTimerWait(); }

private:
    ScriptedPlatform& owner_;
};

}  // namespace

ScriptedPlatform::ScriptedPlatform() = default;
ScriptedPlatform::~ScriptedPlatform() = default;

void ScriptedPlatform::SetImageSize(int32_t width, int32_t height) {
    imageWidth_ = width;
    imageHeight_ = height;
}

bool ScriptedPlatform::Start(std::string&) {
    started_ = true;
    Record(Call::Start, {});
    return true;
}

bool ScriptedPlatform::CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                                      std::string& why) {
    Record(Call::CreateGraphics, {double(width), double(height), double(depth), double(hertz), double(flags)});
    if (graphicsFailure_) {
        why = *graphicsFailure_;
        return false;
    }
    return true;
}

void ScriptedPlatform::AutoCentreHandles(int32_t on) {
    centreHandles_ = on != 0;
    Record(Call::AutoCentreHandles, {double(on)});
}

Image* ScriptedPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    // Recorded before the failure test, so a failed load still appears with its name and flags.
    RecordedCall& c = Record(Call::LoadImage, {double(flags)});
    c.text = name;
    if (imageFailure_) {
        why = *imageFailure_;
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    image->width = imageWidth_;
    image->height = imageHeight_;
    if (centreHandles_) {
        image->handleX = CentredHandle(imageWidth_);
        image->handleY = CentredHandle(imageHeight_);
    }
    images_.push_back(std::move(image));
    c.image = images_.back().get();
    return images_.back().get();
}

void ScriptedPlatform::Flip(int32_t sync) {
    // Recorded before the count goes up, so a Flip belongs to the frame it ends: the first one is
    // in frame 0.
    Record(Call::Flip, {double(sync)});
    ++flips_;
    reads_ = 0;
}

void ScriptedPlatform::Draw(const DrawCall& call) {
    // Applied first, so that the record holds the state this call leaves.
    state_.Apply(call);
    record_.Record(flips_, call, state_);
}

int32_t ScriptedPlatform::KeyHits(int32_t key) {
    // Must come before the hits are taken, or presses scripted for this very read would be missed.
    InputRead();
    const int32_t n = input_.TakeHits(key);
    Record(Call::KeyHits, {double(key)}).result = n;
    return n;
}

int32_t ScriptedPlatform::KeyIsDown(int32_t key) {
    InputRead();
    const int32_t down = input_.Held(key) ? 1 : 0;
    Record(Call::KeyIsDown, {double(key)}).result = down;
    return down;
}

int32_t ScriptedPlatform::MouseIsDown(int32_t button) {
    InputRead();
    const int32_t down = (button == MouseLeft && input_.Button()) ? 1 : 0;
    Record(Call::MouseIsDown, {double(button)}).result = down;
    return down;
}

int32_t ScriptedPlatform::MouseX() {
    InputRead();
    Record(Call::MouseX, {}).result = input_.MouseX();
    return input_.MouseX();
}

int32_t ScriptedPlatform::MouseY() {
    InputRead();
    Record(Call::MouseY, {}).result = input_.MouseY();
    return input_.MouseY();
}

int32_t ScriptedPlatform::Millis() {
    // Millis uses up a read number too, so script points within a frame count it along with key
    // and mouse queries.
    const int32_t ms = clock_.Now(Read());
    Record(Call::Millis, {}).result = ms;
    return ms;
}

Timer* ScriptedPlatform::CreateTimer(double hertz) {
    Record(Call::CreateTimer, {hertz});
    timers_.push_back(std::make_unique<ScriptedTimer>(*this));
    return timers_.back().get();
}

void ScriptedPlatform::RecordTimerWait() {
    Record(Call::TimerWait, {});
    clock_.Waited();
}

void ScriptedPlatform::SeedRandom(int32_t seed) {
    Record(Call::SeedRandom, {double(seed)});
    random_.Seed(forcedSeed_ ? *forcedSeed_ : seed);
}

double ScriptedPlatform::RandomRange(double lo, double hi) {
    double v;
    // Queued values are passed by index and not removed, so ReturnTo can hand them out again. They
    // are returned as given, even outside lo to hi, and leave the generator where it was.
    if (randomsTaken_ < randomQueue_.size()) {
        v = randomQueue_[randomsTaken_++];
    } else {
        v = random_.Range(lo, hi);
    }
    Record(Call::RandomRange, {lo, hi}).result = v;
    return v;
}

void ScriptedPlatform::KeepScript() {
    input_.KeepScript();
    clock_.KeepScript();
}

ScriptedPlatform::Position ScriptedPlatform::Save() const {
    // Filled by position, so the order here must match the members of Position.
    return {input_.Save(), clock_.Save(), randomsTaken_, random_, flips_, reads_, state_};
}

void ScriptedPlatform::ReturnTo(const Position& position) {
    input_.ReturnTo(position.input);
    clock_.ReturnTo(position.clock);
    randomsTaken_ = position.randomsTaken;
    random_ = position.random;
    flips_ = position.flips;
    reads_ = position.reads;
    state_ = position.state;
}
