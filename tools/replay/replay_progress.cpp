/*
 * Keeps a status line current by returning the cursor with a carriage return and writing over the
 * old text, whose width is remembered so that a shorter line or Clear can blank all of it.
 */
#include "tools/replay/replay_progress.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kEvery{200};
// Before this, the rate says too little to predict the whole.
constexpr double kFirstLook = 0.25;

}  // namespace

ReplayProgress::ReplayProgress(std::FILE* out, bool shown, int32_t frames)
    : out_(out), shown_(shown), frames_(frames), start_(Clock::now()) {}

std::string ReplayProgress::Line(int32_t done, int32_t frames, double seconds) {
    if (done <= 0 || seconds < kFirstLook || frames <= 0) return {};
    // For 50 of 300 frames in 0.5 s the rate is 100 and the total 3 s, so a line is made; the 2.5
    // s left are printed as 3.
    const double rate = done / seconds;
    const double total = frames / rate;
    if (total <= 1.0) return {};
    const double left = std::max(0.0, (frames - done) / rate);
    char line[128];
    std::snprintf(line, sizeof line, "frame %d of %d, %.0f frames/s, %.0f s left", done, frames, rate,
                  std::ceil(left));
    return line;
}

void ReplayProgress::Ran(int32_t frame) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // lastShown_ moves only when a line is written, so an empty one does not put off the next try.
    if (now - lastShown_ < kEvery) return;
    const std::string line = Line(frame + 1, frames_, std::chrono::duration<double>(now - start_).count());
    if (line.empty()) return;
    lastShown_ = now;
    // Blanks over what a longer line left.
    const size_t pad = width_ > line.size() ? width_ - line.size() : 0;
    std::fprintf(out_, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(out_);
    width_ = line.size();
}

void ReplayProgress::Clear() {
    if (width_ == 0) return;
    std::fprintf(out_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(out_);
    width_ = 0;
}
