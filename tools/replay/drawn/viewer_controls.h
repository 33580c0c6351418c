#pragma once
// What the keys and the bar of a replay in a window do, kept apart from the
// window so the rules can be checked alone: P pauses and resumes, the Right
// arrow steps one frame on and the Left arrow one back while paused, Home
// and End go to the first and the last frame, a click or drag on the bar to
// the frame under it, + and - change the speed from 1/4x to 8x, Escape ends.

#include <cstdint>
#include <optional>
#include <string>

class ViewerControls {
public:
    // The keys of one look at the window: presses since the last look.
    struct Keys {
        int32_t pause = 0;
        int32_t step = 0;
        int32_t faster = 0;
        int32_t slower = 0;
        bool escape = false;
        int32_t back = 0;
        bool first = false;
        bool last = false;
        std::optional<int32_t> pointed;  // the frame under the pointer on the bar
    };

    // `shown` is the frame on screen, `last` the session's last frame.
    void Take(const Keys& keys, int32_t shown = 0, int32_t last = 0);
    // After a frame has been shown: a step shows one frame, then stops again.
    void Shown();
    // The frame asked to go to since the last call, if one was.
    std::optional<int32_t> TakeSeek();
    bool SeekAsked() const { return seek_.has_value(); }

    bool Paused() const { return paused_ && steps_ == 0; }
    bool Ending() const { return ending_; }
    // Frames a second at the current speed: 30 at 1x.
    double Hertz() const { return HertzAt(level_); }
    int32_t SpeedLevel() const { return level_; }
    static constexpr int32_t kLevels = 6;  // 1/4, 1/2, 1, 2, 4, 8
    static constexpr int32_t kNormalLevel = 2;
    static double HertzAt(int32_t level);

    // The line at the top right: frame number, speed, and why it stands still.
    std::string StatusLine(int32_t frame, bool over) const;

private:
    bool paused_ = false;
    int32_t steps_ = 0;  // frames still to show before standing still again
    int32_t level_ = kNormalLevel;
    bool ending_ = false;
    std::optional<int32_t> seek_;
};
