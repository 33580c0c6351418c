/*
 * Times seeks by playing the user from inside the replay window's own loop. MeasureSeeks runs the
 * window with a SeekDriver as its observer; at each look the driver pushes at most one key or
 * click, then holds back until the sought frame is reported shown. Times and snapshot sizes go
 * straight into the caller's SeekFigures, which PrintSeekFigures later sums up.
 */
#include "tools/replay/drawn/seek_measure.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "session/script.h"
#include "tools/common/frame_timing.h"
#include "platform/platform.h"
#include "tools/replay/drawn/replay_window.h"
#include "tools/replay/drawn/timeline_bar.h"
#include "tools/replay/drawn/window_replay_platform.h"
#include "tools/replay/replay_options.h"

namespace {

// A steady clock, so a change of the system time can't bend an interval; the double keeps
// fractions of a millisecond.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the window is asked next, at each look, and what it answered.
class SeekDriver final : public SeekObserver {
public:
    // `figures` is held by reference and must outlive the driver. A script of 300 frames gives 299
    // as the last frame, and an empty one gives 0.
    SeekDriver(const SessionScript& script, int32_t seeks, const SeekInput& input, SeekFigures& figures)
        : bar_(std::max(0, script.frames - 1), script.cutOff), last_(std::max(0, script.frames - 1)), seeks_(seeks),
          input_(input), figures_(figures) {}

    void SeekAsked(int32_t) override { takenMs_ = NowMs(); }
    void SeekShown(int32_t frame) override {
        const double now = NowMs();
        // The run through counts as done only once the last frame itself is up; the random seeks
        // start at the next look.
        if (phase_ == Phase::Through && frame == last_) {
            figures_.throughMs = now - pushedMs_;
            phase_ = Phase::Seeking;
        } else if (phase_ == Phase::Seeking && waiting_) {
            figures_.clickToShownMs.push_back(now - pushedMs_);
            figures_.takenToShownMs.push_back(now - takenMs_);
        }
        waiting_ = false;
    }
    // One step of the script per look. While a seek is pending nothing is pushed, so no two seeks
    // overlap and each time belongs to one click.
    void Looked() override {
        if (failed_ || waiting_) return;
        switch (phase_) {
            case Phase::Start:
                // Paused first, so that each seek's frame stays up until the next.
                Push(input_.key('P', why_));
                phase_ = Phase::Paused;
                return;
            case Phase::Paused:
                Push(input_.key(KeyEnd, why_));
                phase_ = Phase::Through;
                return;
            case Phase::Through: return;
            case Phase::Seeking:
                // The number of times recorded is also the progress count, so only seeks whose
                // frame was shown count. With `seeks_` at 0, Escape follows at once.
                if (static_cast<int32_t>(figures_.clickToShownMs.size()) < seeks_) {
                    // Both ends are included, so the first and last frames can be hit. The click's
                    // row is 600 + 16 = 616, the middle of the bar.
                    std::uniform_int_distribution<int32_t> x(bar_.TrackLeft(), bar_.TrackRight());
                    Push(input_.click(x(random_), TimelineBar::kSceneHeight + TimelineBar::kHeight / 2, why_));
                    return;
                }
                Push(input_.key(KeyEscape, why_));
                phase_ = Phase::Done;
                return;
            case Phase::Done: return;
        }
    }
    // Copied here because the seeker belongs to the window's platform, while the figures are read
    // after the window has ended.
    void Ended(const FrameSeeker& seeker) override {
        figures_.snapshotBytes = seeker.Bytes();
        figures_.snapshots = seeker.Store().Count();
        figures_.interval = seeker.Store().Interval();
    }
    bool Failed(std::string& why) const {
        if (failed_) why = why_;
        return failed_;
    }

private:
    enum class Phase { Start, Paused, Through, Seeking, Done };
    void Push(bool pushed) {
        if (!pushed) failed_ = true;
        pushedMs_ = NowMs();
        // Reads the phase before Looked moves it on, so End, pushed in Paused, and the clicks wait
        // for a frame. P is pushed in Start and seeks nothing, so it must not wait.
        waiting_ = phase_ == Phase::Paused || phase_ == Phase::Seeking;
    }

    TimelineBar bar_;
    int32_t last_;
    int32_t seeks_;
    SeekInput input_;
    SeekFigures& figures_;
    Phase phase_ = Phase::Start;
    bool waiting_ = false;
    bool failed_ = false;
    std::string why_;
    double pushedMs_ = 0.0;
    double takenMs_ = 0.0;
    // A fixed seed, so runs of the same build over the same track click the same places.
    std::mt19937 random_{1};
};

}  // namespace

bool MeasureSeeks(const std::string& path, const SessionScript& script, int32_t seeks, const SeekInput& input,
                  SeekFigures& figures, std::string& why) {
    // Cleared first, as times left from an earlier run would count as seeks already made.
    figures = SeekFigures{};
    figures.frames = script.frames;
    ReplayOptions o;
    o.script = path;
    o.window = true;
    SeekDriver driver(script, seeks, input, figures);
    // The window's messages go to a temporary file, or to stderr if none can be made.
    std::FILE* err = std::tmpfile();
    const int status = ReplayInWindow(o, script, err != nullptr ? err : stderr, &driver);
    if (err != nullptr) std::fclose(err);
    // Checked before the status, so the reason a push failed wins over a general one.
    if (driver.Failed(why)) return false;
    if (status != 0 && status != 4) {
        why = "the replay ended with status " + std::to_string(status);
        return false;
    }
    if (static_cast<int32_t>(figures.clickToShownMs.size()) < seeks) {
        why = "the window ended before its seeks were made";
        return false;
    }
    return true;
}

void PrintSeekFigures(std::FILE* out, const SeekFigures& f, double straightMs) {
    // Sorted in a copy, because the last line prints the times in the order made.
    std::vector<double> sorted = f.clickToShownMs;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? 0.0 : sorted.back();
    std::vector<double> taken = f.takenToShownMs;
    std::sort(taken.begin(), taken.end());
    std::fprintf(out, "frames %d; snapshots %zu, one every %d frames, %.1f MB\n", f.frames, f.snapshots, f.interval,
                 static_cast<double>(f.snapshotBytes) / (1 << 20));
    std::fprintf(out, "straight replay (tumble-replay FILE, every digest checked): %.0f ms\n", straightMs);
    std::fprintf(out, "End from frame 0 in the window (the session run through unseen): %.0f ms\n", f.throughMs);
    std::fprintf(out, "%zu random seeks, click to frame shown: median %.1f ms, worst %.1f ms\n", sorted.size(),
                 Median(sorted), worst);
    std::fprintf(out, "                taken to frame shown: median %.1f ms, worst %.1f ms\n", Median(taken),
                 taken.empty() ? 0.0 : taken.back());
    std::fprintf(out, "each, click to frame shown, in the order made (ms):");
    for (const double ms : f.clickToShownMs) std::fprintf(out, " %.0f", ms);
    std::fprintf(out, "\n");
}
