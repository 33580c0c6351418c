// One frame's physics (two particle passes, two constraint passes) on heaps
// of 100 to 8000 boxes, with the literal contact step and the fast one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "bench/bench_heap.h"
#include "bench/bench_results.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/verlet.h"

namespace {

// Each frame is timed by hand as well as by the library, because Record needs a median. The heap
// is made once per call and then carries on from frame to frame, so later samples measure a heap
// that has moved on from the first.
void BM_Physics(benchmark::State& state, ContactMode mode) {
    const int boxes = static_cast<int>(state.range(0));
    std::string why;
    if (!StartHeapWithoutDrawing(boxes, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Set once the heap stands, just before the timed frames.
    ContactStep = mode;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RunFramePhysics();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // The mode is a global that outlives this run, so it goes back to Fast before another
    // benchmark starts.
    ContactStep = ContactMode::Fast;
    Record(boxes, mode == ContactMode::Literal ? Column::PhysicsLiteral : Column::PhysicsFast, Median(times));
    state.counters["particles"] = VerletCount;
    state.counters["constraints"] = ConstraintCount;
    state.counters["peak_MiB"] = PeakMemoryMiB();
}

// At least two seconds a size gives the median many frames even where one is slow.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int boxes : {100, 500, 1000, 2000, 4000, 8000}) b->Arg(boxes);
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK_CAPTURE(BM_Physics, literal, ContactMode::Literal)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Physics, fast, ContactMode::Fast)->Apply(Sizes);

}  // namespace
