// The contact step beside its baseline, the least any exact step can do. On
// each settled heap the literal step runs one frame's physics and writes
// down, for every particle step, the partners that passed its box test; from
// the same start the baseline (the pair test over those partners alone, no
// search) and the fast step run the same frame. All three must end in the same world, bit for bit, or the benchmark
// stops with the first difference and exit status 1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "bench/bench_heap.h"
#include "bench/bench_results.h"
#include "physics/contact.h"
#include "physics/contact/fast.h"
#include "bench/contact_baseline.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"

namespace {

struct Row {
    double literal = 0.0;
    double baseline = 0.0;
    double fast = 0.0;
    int literalFrames = 0;
    int64_t pushes = 0;
    int64_t partners = 0;
    double contactMiB = 0.0;
};
std::map<int, Row> rows;

// The literal step takes seconds a frame on the largest heaps.
int LiteralFrames(int boxes) { return boxes <= 2000 ? 5 : boxes <= 4000 ? 3 : 1; }
constexpr int kFrames = 7;

const char* const kFields[] = {"X",  "Y",      "OX",   "OY",     "VX",     "VY",     "Siz",
                               "Collided", "ID", "mass", "active", "fricap", "friccr", "done"};
static_assert(sizeof(Verlet) == sizeof(kFields) / sizeof(kFields[0]) * 4, "every field is 4 bytes, no padding");

// The first bit that differs, or "" when the worlds are the same.
std::string Difference(const WorldSnapshot& a, const WorldSnapshot& b) {
    char line[200];
    if (a.nearest != b.nearest) {
        std::snprintf(line, sizeof line, "NearestVerlet %lld vs %lld", static_cast<long long>(a.nearest),
                      static_cast<long long>(b.nearest));
        return line;
    }
    if (std::memcmp(&a.nearestDist, &b.nearestDist, 4) != 0) {
        std::snprintf(line, sizeof line, "NearestDist %a vs %a", double(a.nearestDist), double(b.nearestDist));
        return line;
    }
    for (size_t i = 0; i < a.particles.size(); ++i) {
        const auto* wa = reinterpret_cast<const unsigned char*>(&a.particles[i]);
        const auto* wb = reinterpret_cast<const unsigned char*>(&b.particles[i]);
        for (size_t f = 0; f < std::size(kFields); ++f) {
            uint32_t x = 0, y = 0;
            std::memcpy(&x, wa + 4 * f, 4);
            std::memcpy(&y, wb + 4 * f, 4);
            if (x == y) continue;
            std::snprintf(line, sizeof line, "particle %zu %s: 0x%08x vs 0x%08x", i, kFields[f], x, y);
            return line;
        }
    }
    return "";
}

void Fail(int boxes, const char* step, const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "baseline benchmark: %d boxes: the %s step's world differs from the literal step's: %s\n",
                 boxes, step, why.c_str());
    std::exit(1);
}

// One frame's physics from `start` with `mode`, in milliseconds; the end
// world must be `expected`.
enum class Run { Literal, Fast, Baseline };

double Frame(int boxes, const WorldSnapshot& start, const WorldSnapshot& expected, Run run, const char* name) {
    RestoreWorld(start);
    RewindPartnerLog();
    ContactStep = run == Run::Fast ? ContactMode::Fast : ContactMode::Literal;
    ContactStepHook = run == Run::Baseline ? ResolveContactsFromLog : nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    RunFramePhysics();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ContactStep = ContactMode::Fast;
    ContactStepHook = nullptr;
    if (run == Run::Baseline && !PartnerLogReplayed()) Fail(boxes, name, "it took other particle steps");
    const std::string why = Difference(expected, SaveWorld());
    if (!why.empty()) Fail(boxes, name, why);
    return ms;
}

void BM_Baseline(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    std::string why;
    if (!StartHeapWithoutDrawing(boxes, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const WorldSnapshot start = SaveWorld();
    ContactStepHook = ResolveContactsLogged;
    StartPartnerLog();
    RunFramePhysics();
    ContactStepHook = nullptr;
    const WorldSnapshot literal = SaveWorld();

    Row row;
    row.pushes = LoggedPushes();
    row.partners = LoggedPartners();
    row.literalFrames = LiteralFrames(boxes);
    for (auto _ : state) {
        std::vector<double> baseline, fast, lit;
        // Side by side, so that a busy moment of the machine slows both.
        for (int f = 0; f < kFrames; ++f) {
            baseline.push_back(Frame(boxes, start, literal, Run::Baseline, "baseline"));
            fast.push_back(Frame(boxes, start, literal, Run::Fast, "fast"));
        }
        for (int f = 0; f < row.literalFrames; ++f) lit.push_back(Frame(boxes, start, literal, Run::Literal, "literal"));
        row.baseline = Median(baseline);
        row.fast = Median(fast);
        row.literal = Median(lit);
        state.SetIterationTime(row.fast / 1000.0);
    }
    row.contactMiB = static_cast<double>(FastContactBytes()) / (1024.0 * 1024.0);
    rows[boxes] = row;
    state.counters["literal_ms"] = row.literal;
    state.counters["baseline_ms"] = row.baseline;
    state.counters["fast/baseline"] = row.fast / row.baseline;
    state.counters["lit/fast"] = row.literal / row.fast;
    state.counters["pushes"] = static_cast<double>(row.pushes);
}

void PrintBaselineTable() {
    if (rows.empty()) return;
    std::printf("\nOne frame's physics beside its baseline, median milliseconds (%d frames; literal: 5 up to 2000\n"
                "boxes, 3 at 4000, 1 at 8000); all three end in the same world, bit for bit\n\n",
                kFrames);
    std::printf("| %6s | %10s | %10s | %10s | %10s | %9s | %10s | %10s | %10s |\n", "boxes", "pushes", "partners",
                "literal", "baseline", "fast", "fast/base", "lit/fast", "grid MiB");
    std::printf("|-------:|-----------:|-----------:|-----------:|-----------:|----------:|-----------:|-----------:|"
                "-----------:|\n");
    for (const auto& [boxes, r] : rows) {
        std::printf("| %6d | %10lld | %10lld | %10.1f | %10.2f | %9.2f | %10.2f | %10.1f | %10.2f |\n", boxes,
                    static_cast<long long>(r.pushes), static_cast<long long>(r.partners), r.literal, r.baseline, r.fast,
                    r.fast / r.baseline, r.literal / r.fast, r.contactMiB);
    }
}

const bool registered = (AddSummary(PrintBaselineTable), true);

BENCHMARK(BM_Baseline)
    ->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
