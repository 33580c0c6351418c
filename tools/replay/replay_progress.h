#pragma once
// A one-line progress report for a replay that takes more than a second:
// the frame, frames per second and the time left, rewritten in place on a
// terminal. Nothing is shown on anything else, or for a short replay.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ReplayProgress {
public:
    // `shown`: whether `out` is a terminal the line may go to.
    ReplayProgress(std::FILE* out, bool shown, int32_t frames);
    ~ReplayProgress() { Clear(); }
    ReplayProgress(const ReplayProgress&) = delete;
    ReplayProgress& operator=(const ReplayProgress&) = delete;

    // After frame `frame` (from 0) has run.
    void Ran(int32_t frame);
    // Takes the line away, so that what follows starts on a clean line.
    void Clear();

    // The line for `done` of `frames` frames after `seconds`; empty until the
    // replay is known to take more than a second in all.
    static std::string Line(int32_t done, int32_t frames, double seconds);

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* out_;
    bool shown_;
    int32_t frames_;
    Clock::time_point start_;
    Clock::time_point lastShown_{};
    size_t width_ = 0;  // of the line on screen, 0 when none
};
