// Whole frames of the frame loop without a window: physics and drawing into
// memory by SDL's software renderer, on the same heaps as the physics
// benchmarks. The real program in its window is tumble_window_bench's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "bench/bench_heap.h"
#include "bench/bench_platform.h"
#include "bench/bench_results.h"
#include "physics/contact.h"

namespace {

BenchPlatform software(true);

void BM_Frame(benchmark::State& state, ContactMode mode) {
    const int boxes = static_cast<int>(state.range(0));
    UsePlatform(&software);
    std::string why;
    if (!software.Start(why) || !StartUp(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    StopFramePacing();
    MakeHeap(boxes);
    ContactStep = mode;
    FrameClock clock;
    FramePhaseObserver = &clock;
    std::vector<double> frames;
    std::vector<double> draws;
    for (auto _ : state) {
        clock.FrameBegin();
        RunFrame();
        clock.FrameEnd();
        frames.push_back(clock.FrameMs());
        draws.push_back(clock.FrameMs() - clock.PhysicsMs());
    }
    FramePhaseObserver = nullptr;
    ContactStep = ContactMode::Fast;
    const bool literal = mode == ContactMode::Literal;
    Record(boxes, literal ? Column::FrameLiteral : Column::FrameFast, Median(frames));
    // Drawing does not depend on the contact step; the fast frames report it.
    if (!literal) Record(boxes, Column::DrawingSoftware, Median(draws));
    state.counters["drawing_ms"] = Median(draws);
    state.counters["peak_MiB"] = PeakMemoryMiB();
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int boxes : {100, 500, 1000, 2000, 4000, 8000}) b->Arg(boxes);
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK_CAPTURE(BM_Frame, literal, ContactMode::Literal)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Frame, fast, ContactMode::Fast)->Apply(Sizes);

}  // namespace
