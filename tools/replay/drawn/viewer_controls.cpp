#include "tools/replay/drawn/viewer_controls.h"

#include <algorithm>

namespace {

constexpr const char* kSpeedNames[ViewerControls::kLevels] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x"};
constexpr double kSpeeds[ViewerControls::kLevels] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
constexpr double kNormalHertz = 30.0;

}  // namespace

void ViewerControls::Take(const Keys& keys, int32_t shown, int32_t last) {
    if (keys.escape) ending_ = true;
    // Two presses between looks pause and resume again.
    if (keys.pause % 2 == 1) {
        paused_ = !paused_;
        steps_ = 0;
    }
    if (keys.first) seek_ = 0;
    if (keys.last) seek_ = last;
    // Back from the frame a seek asked for and not yet reached, if any.
    if (paused_ && keys.back > 0) seek_ = std::max(0, seek_.value_or(shown) - keys.back);
    if (keys.pointed) seek_ = std::clamp(*keys.pointed, 0, last);
    // A seek shows the frame sought; steps asked before it are forgotten.
    if (seek_) steps_ = 0;
    if (paused_) steps_ += keys.step;
    level_ = std::clamp(level_ + keys.faster - keys.slower, 0, kLevels - 1);
}

std::optional<int32_t> ViewerControls::TakeSeek() {
    const std::optional<int32_t> seek = seek_;
    seek_.reset();
    return seek;
}

void ViewerControls::Shown() {
    if (steps_ > 0) --steps_;
}

double ViewerControls::HertzAt(int32_t level) { return kNormalHertz * kSpeeds[std::clamp(level, 0, kLevels - 1)]; }

std::string ViewerControls::StatusLine(int32_t frame, bool over) const {
    std::string line = "frame " + std::to_string(frame) + "  " + kSpeedNames[level_];
    if (over) return line + "  end";
    if (Paused()) return line + "  paused";
    return line;
}
