// Whole frames of the frame loop: physics and drawing, on the same heaps.
// The software renderer draws into memory; the window's renderer needs a
// display, such as Xvfb's (xvfb-run -a tumble_bench), and is skipped without
// one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "bench/bench_heap.h"
#include "bench/bench_platform.h"
#include "bench/bench_results.h"
#include "physics/contact.h"
#include "physics/verlet.h"
#include "platform/sdl_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Splits each frame into its physics and the rest, which is drawing.
class PhaseClock final : public FramePhases {
public:
    void PhysicsBegin() override { begin_ = Clock::now(); }
    void PhysicsEnd() override { physicsMs = Ms(Clock::now() - begin_); }
    double physicsMs = 0.0;

private:
    Clock::time_point begin_;
};

BenchPlatform software(true);
std::unique_ptr<ReusedWindow> window;

// Times frames on `platform` until the benchmark has enough of them.
void TimeFrames(benchmark::State& state, Platform& platform, ContactMode mode, Column frame, Column drawing) {
    const int boxes = static_cast<int>(state.range(0));
    UsePlatform(&platform);
    std::string why;
    if (!StartUp(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    StopFramePacing();
    MakeHeap(boxes);
    ContactStep = mode;
    PhaseClock phases;
    FramePhaseObserver = &phases;
    FrameTimes frames;
    FrameTimes draws;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RunFrame();
        const double ms = Ms(Clock::now() - t0);
        frames.Add(ms);
        draws.Add(ms - phases.physicsMs);
    }
    FramePhaseObserver = nullptr;
    ContactStep = ContactMode::Fast;
    Record(boxes, frame, frames.Median());
    Record(boxes, drawing, draws.Median());
    state.counters["drawing_ms"] = draws.Median();
    state.counters["peak_MiB"] = PeakMemoryMiB();
}

void BM_Frame(benchmark::State& state, ContactMode mode) {
    std::string why;
    if (!software.Start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const bool literal = mode == ContactMode::Literal;
    // Drawing does not depend on the contact step; the fast frames report it.
    TimeFrames(state, software, mode, literal ? Column::FrameLiteral : Column::FrameFast,
               literal ? Column::Count : Column::DrawingSoftware);
}

void BM_WindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display: run under xvfb-run for the window's renderer");
        return;
    }
    if (window == nullptr) window = std::make_unique<ReusedWindow>(MakeSdlPlatform());
    std::string why;
    if (!window->Start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    TimeFrames(state, *window, ContactMode::Fast, Column::Count, Column::DrawingWindow);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int boxes : {100, 500, 1000, 2000, 4000, 8000}) b->Arg(boxes);
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK_CAPTURE(BM_Frame, literal, ContactMode::Literal)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Frame, fast, ContactMode::Fast)->Apply(Sizes);
BENCHMARK(BM_WindowFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
