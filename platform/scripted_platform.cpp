/*
 * Stands in for a window by answering queries from a per-frame script and recording each call with
 * the drawing state. Script entries wait in a map by frame until a key or mouse query calls Sync,
 * which folds them into the live input state. Two counters drive everything: Flip advances the
 * frame, and the timer's Wait advances the clock. Setters change the state before they record,
 * while Flip and Wait record before they count. DescribeCall turns a record into a line of text.
 */
#include "platform/scripted_platform.h"

#include <cstdio>

namespace {

class ScriptedTimer final : public Timer {
public:
    explicit ScriptedTimer(ScriptedPlatform& owner) : owner_(owner) {}
    void Wait() override { owner_.RecordTimerWait(); }

private:
    ScriptedPlatform& owner_;
};

// Indexed by the value of Call, so the names must stay in the order of the enum, with one for each
// enumerator.
constexpr const char* kCallNames[] = {
    "Start", "CreateGraphics", "AutoCentreHandles", "LoadImage", "Cls", "Flip",
    "SetColor", "SetAlpha", "SetBlend", "SetRotation", "SetScale",
    "DrawImage", "DrawRect", "DrawLine", "DrawText",
    "KeyHits", "KeyIsDown", "MouseIsDown", "MouseX", "MouseY",
    "Millis", "CreateTimer", "TimerWait", "SeedRandom", "RandomRange",
};

bool IsQuery(Call call) {
    switch (call) {
        case Call::KeyHits: case Call::KeyIsDown: case Call::MouseIsDown: case Call::MouseX:
        case Call::MouseY: case Call::Millis: case Call::RandomRange:
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* CallName(Call call) { return kCallNames[static_cast<size_t>(call)]; }

std::string DescribeCall(const RecordedCall& c) {
    std::string line = CallName(c.call);
    char buf[64];
    // DrawText shows its quotes even for an empty string, so an empty text can be told from a call
    // that has none.
    if (!c.text.empty() || c.call == Call::DrawText) {
        line += " \"" + c.text + "\"";
    }
    for (int32_t i = 0; i < c.argc; ++i) {
        // Nine significant digits are enough to tell any two floats apart, which suits the drawing
        // arguments.
        std::snprintf(buf, sizeof buf, " %.9g", c.args[static_cast<size_t>(i)]);
        line += buf;
    }
    if (IsQuery(c.call)) {
        // Seventeen digits let a double be read back exactly, so a random draw keeps its full
        // value.
        std::snprintf(buf, sizeof buf, " -> %.17g", c.result);
        line += buf;
    }
    return line;
}

ScriptedPlatform::ScriptedPlatform() = default;
ScriptedPlatform::~ScriptedPlatform() = default;

// Presses add up: two calls with 1 and 2 for the same frame and key give 3 hits.
void ScriptedPlatform::HitKey(int32_t frame, int32_t key, int32_t presses) { script_[frame].hits[key] += presses; }
// Holds and releases share one list per frame and are applied in the order they were scripted, so
// the last one for a key decides.
void ScriptedPlatform::HoldKey(int32_t frame, int32_t key) { script_[frame].keys.emplace_back(key, true); }
void ScriptedPlatform::ReleaseKey(int32_t frame, int32_t key) { script_[frame].keys.emplace_back(key, false); }
// One position is kept per frame; a later call for the same frame replaces it.
void ScriptedPlatform::MoveMouse(int32_t frame, int32_t x, int32_t y) { script_[frame].mouse = {x, y}; }
void ScriptedPlatform::PressMouse(int32_t frame) { script_[frame].button = true; }
void ScriptedPlatform::ReleaseMouse(int32_t frame) { script_[frame].button = false; }

void ScriptedPlatform::SetImageSize(int32_t width, int32_t height) {
    imageWidth_ = width;
    imageHeight_ = height;
}

std::vector<RecordedCall> ScriptedPlatform::CallsInFrame(int32_t frame) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.frame == frame) out.push_back(c);
    return out;
}

void ScriptedPlatform::Sync() {
    // Starts from -1, so the first query applies frame 0. If frames 1 and 2 pass without a query,
    // one in frame 3 applies 1, 2 and 3 in turn: hits add up, but a key held in 1 and released in
    // 2 is simply up.
    while (synced_ < flips_) {
        ++synced_;
        auto it = script_.find(synced_);
        if (it == script_.end()) continue;
        const FrameScript& s = it->second;
        for (const auto& [key, n] : s.hits) pendingHits_[key] += n;
        for (const auto& [key, down] : s.keys) {
            if (down) held_.insert(key);
            else held_.erase(key);
        }
        if (s.mouse) {
            mouseX_ = s.mouse->first;
            mouseY_ = s.mouse->second;
        }
        if (s.button) button_ = *s.button;
    }
}

RecordedCall& ScriptedPlatform::Record(Call call, std::initializer_list<double> args) {
    static RecordedCall scratch;
    // Callers write text, image or result through the returned reference, so they need a target
    // even with recording off. The scratch is cleared each time and its contents are dropped.
    if (!recording_) {
        scratch = RecordedCall{};
        return scratch;
    }
    // The reference lasts only until the next recorded call or ClearCalls, since the vector may
    // move its elements when it grows.
    RecordedCall& c = calls_.emplace_back();
    c.frame = flips_;
    c.call = call;
    // There is room for five arguments, which CreateGraphics fills; a call with more needs a
    // larger array.
    for (double a : args) c.args[static_cast<size_t>(c.argc++)] = a;
    c.state = state_;
    return c;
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
    // Holding this reference is fine here because nothing below records another call. On failure
    // the entry stays, with the name and a null image.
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
        // Odd sizes keep their half: 22 gives 11 and 23 gives 11.5.
        image->handleX = static_cast<float>(imageWidth_ * 0.5);
        image->handleY = static_cast<float>(imageHeight_ * 0.5);
    }
    // The platform owns the image, and its address stays the same as the list grows, so the
    // pointers returned and recorded last as long as the platform.
    images_.push_back(std::move(image));
    c.image = images_.back().get();
    return images_.back().get();
}

void ScriptedPlatform::Cls() { Record(Call::Cls, {}); }

void ScriptedPlatform::Flip(int32_t sync) {
    // Recorded under the frame it ends, before the count moves on.
    Record(Call::Flip, {double(sync)});
    ++flips_;
}

void ScriptedPlatform::SetColor(int32_t r, int32_t g, int32_t b) {
    // The state is set before recording, so the entry shows the new colour.
    state_.r = r;
    state_.g = g;
    state_.b = b;
    Record(Call::SetColor, {double(r), double(g), double(b)});
}

void ScriptedPlatform::SetAlpha(float alpha) {
    state_.alpha = alpha;
    Record(Call::SetAlpha, {alpha});
}

void ScriptedPlatform::SetBlend(int32_t mode) {
    state_.blend = mode;
    Record(Call::SetBlend, {double(mode)});
}

void ScriptedPlatform::SetRotation(float degrees) {
    state_.rotation = degrees;
    Record(Call::SetRotation, {degrees});
}

void ScriptedPlatform::SetScale(float sx, float sy) {
    state_.scaleX = sx;
    state_.scaleY = sy;
    Record(Call::SetScale, {sx, sy});
}

void ScriptedPlatform::DrawImage(const Image* image, float x, float y, int32_t frame) {
    Record(Call::DrawImage, {x, y, double(frame)}).image = image;
}

void ScriptedPlatform::DrawRect(float x, float y, float w, float h) { Record(Call::DrawRect, {x, y, w, h}); }

void ScriptedPlatform::DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    Record(Call::DrawLine, {x1, y1, x2, y2, double(endPixel)});
}

void ScriptedPlatform::DrawText(const std::string& text, float x, float y) {
    Record(Call::DrawText, {x, y}).text = text;
}

int32_t ScriptedPlatform::KeyHits(int32_t key) {
    Sync();
    int32_t n = 0;
    if (auto it = pendingHits_.find(key); it != pendingHits_.end()) {
        n = it->second;
        // Reading the hits uses them up: a second call for the key returns 0 until more presses
        // are applied.
        pendingHits_.erase(it);
    }
    Record(Call::KeyHits, {double(key)}).result = n;
    return n;
}

int32_t ScriptedPlatform::KeyIsDown(int32_t key) {
    Sync();
    const int32_t down = held_.count(key) != 0 ? 1 : 0;
    Record(Call::KeyIsDown, {double(key)}).result = down;
    return down;
}

int32_t ScriptedPlatform::MouseIsDown(int32_t button) {
    Sync();
    // Only the left button is scripted; any other reads as up.
    const int32_t down = (button == MouseLeft && button_) ? 1 : 0;
    Record(Call::MouseIsDown, {double(button)}).result = down;
    return down;
}

int32_t ScriptedPlatform::MouseX() {
    Sync();
    Record(Call::MouseX, {}).result = mouseX_;
    return mouseX_;
}

int32_t ScriptedPlatform::MouseY() {
    Sync();
    Record(Call::MouseY, {}).result = mouseY_;
    return mouseY_;
}

// Time passes only in the timer's wait: before a frame's wait the clock reads
// what it read after the previous one, so a frame's interval is its wait.
int32_t ScriptedPlatform::Millis() {
    const int32_t waits = static_cast<int32_t>(waits_);
    int32_t ms = startMillis_;
    if (waits > 0) {
        // The first wait belongs to frame 0, hence the minus one. With start 0 and step 33, two
        // waits look up frame 1 and otherwise give 66. The sum is unsigned so that it wraps
        // instead of overflowing.
        auto it = clockAt_.find(waits - 1);
        ms = it != clockAt_.end() ? it->second
                                  : static_cast<int32_t>(static_cast<uint32_t>(startMillis_) +
                                                         static_cast<uint32_t>(clockStep_) * static_cast<uint32_t>(waits));
    }
    Record(Call::Millis, {}).result = ms;
    return ms;
}

Timer* ScriptedPlatform::CreateTimer(double hertz) {
    // The rate is only recorded; how far a wait moves the clock comes from the script.
    Record(Call::CreateTimer, {hertz});
    timers_.push_back(std::make_unique<ScriptedTimer>(*this));
    return timers_.back().get();
}

void ScriptedPlatform::RecordTimerWait() {
    Record(Call::TimerWait, {});
    ++waits_;
}

void ScriptedPlatform::SeedRandom(int32_t seed) {
    Record(Call::SeedRandom, {double(seed)});
    // The record above keeps the seed the program asked for, even when a forced one is used.
    random_.Seed(forcedSeed_ ? *forcedSeed_ : seed);
}

double ScriptedPlatform::RandomRange(double lo, double hi) {
    double v;
    // Queued values go out unchanged, whatever lo and hi are, and do not advance the generator.
    if (!randomQueue_.empty()) {
        v = randomQueue_.front();
        randomQueue_.pop_front();
    } else {
        v = random_.Range(lo, hi);
    }
    Record(Call::RandomRange, {lo, hi}).result = v;
    return v;
}
