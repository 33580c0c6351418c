// The real program in its window: the SDL platform tumble runs, with its
// window, its renderer as tumble chooses it, its queries, event handling and
// frame timer. Boxes are dropped by Space presses put on SDL's own event
// queue, one a frame, where the seed the page's benchmark uses too puts them
// (each size's line ends with a fingerprint of the heap, which the page's
// run prints as well), and at each size runs of frames are measured:
// the work per frame (all of it but the timer's wait) and the interval
// between presents. Beside them, from the same frames of the same world: the
// physics against a quiet platform, and the frames drawn into memory by
// SDL's software renderer; and the same frames in the window once more,
// recorded as tumble-record records them, into a file in the temporary
// folder written and synced as tumble-record writes its own. Each size takes
// a few rounds of all four, so that a burst of load on a shared machine
// falls on all alike.
//
// Usage: tumble_window_bench [BOXES...]   (default 100 300 1000 2000 4000;
// without a display, under xvfb-run -a)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "session/recorder.h"
#include "bench/window_side_runs.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"
#include "platform/decimal.h"
#include "platform/sdl/input.h"
#include "tools/common/partial_file.h"
#include "platform/sdl/testing/key_taps.h"
#include "platform/sdl/window.h"
#include "session/world_digest.h"
#include "tools/common/drop_seed.h"

namespace {

// Enough frames for a steady median, fewer where each takes long; short
// rounds, so that load that comes and goes falls on the three runs alike.
constexpr int kRounds = 10;
int FramesPerRound(int boxes) { return boxes <= 1000 ? 15 : boxes <= 2000 ? 6 : 3; }

bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

bool ParseSizes(int argc, char** argv, std::vector<int>& sizes) {
    for (int i = 1; i < argc; ++i) {
        const auto n = ParseDecimal(argv[i], 1, 100000);
        if (!n || (!sizes.empty() && *n <= sizes.back())) return false;
        sizes.push_back(static_cast<int>(*n));
    }
    if (sizes.empty()) sizes = {100, 300, 1000, 2000, 4000};
    return true;
}

int Boxes() { return BoxCounter - 2; }

// Presses Space until `boxes` boxes have been dropped, one a frame; a new
// press is queued once the last one has dropped its box.
bool DropUntil(int boxes, FrameClock& clock, std::string& why) {
    int tapped = -1;
    int reported = Boxes();
    while (Boxes() < boxes) {
        if (Boxes() != tapped) {
            if (!PushKeyTap(KeySpace, why)) return false;
            tapped = Boxes();
            // A query sees an event once it has waited the queries' bound, so
            // after that wait every press drops its box in the next frame, as
            // in the page, and the two build the same heap from one seed.
            std::this_thread::sleep_for(SdlInput::kFreshness);
        }
        clock.FrameBegin();
        RunFrame();
        clock.FrameEnd();
        if (Boxes() >= reported + 250) {
            reported = Boxes();
            std::fprintf(stderr, "  %d boxes dropped, %.1f ms of work a frame\n", reported, clock.WorkMs());
        }
    }
    return true;
}

struct Row {
    int boxes = 0;
    int32_t particles = 0;
    double work = 0, interval = 0, physicsInWindow = 0, polls = 0, physics = 0, softwareDrawing = 0, recorded = 0;
    // Means beside the medians: a recording's sync falls on one frame in many.
    double workMean = 0, recordedMean = 0;
};

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Frames in the window from `start`, through the recorder; the world is put
// back as it was.
void RunRecorded(const WorldSnapshot& start, int frames, SessionRecorder& recorder, FrameClock& clock,
                 std::vector<double>& work) {
    const WorldSnapshot after = SaveWorld();
    RestoreWorld(start);
    UsePlatform(&recorder);
    for (int f = 0; f < frames; ++f) {
        clock.FrameBegin();
        RunFrame();
        clock.FrameEnd();
        work.push_back(clock.WorkMs());
    }
    RestoreWorld(after);
}

Row Measure(int boxes, Platform& window, SessionRecorder& recorder, FrameClock& clock, SideRunner& sides) {
    Row row;
    row.boxes = boxes;
    row.particles = VerletCount;
    const int frames = FramesPerRound(boxes);
    std::vector<double> work, interval, physics, recorded;
    SideRuns side;
    int64_t polls = 0;
    for (int round = 0; round < kRounds; ++round) {
        const WorldSnapshot start = SaveWorld();
        const int64_t before = DisplayPolls();
        for (int f = 0; f < frames; ++f) {
            clock.FrameBegin();
            RunFrame();
            clock.FrameEnd();
            work.push_back(clock.WorkMs());
            // The first frame of a round follows the side runs, not a frame.
            if (f > 0) interval.push_back(clock.IntervalMs());
            physics.push_back(clock.PhysicsMs());
        }
        polls += DisplayPolls() - before;
        RunRecorded(start, frames, recorder, clock, recorded);
        sides.Run(start, frames, side);
        UsePlatform(&window);
        FramePhaseObserver = &clock;
    }
    row.polls = static_cast<double>(polls) / (kRounds * frames);
    row.work = Median(work);
    row.interval = Median(interval);
    row.physicsInWindow = Median(physics);
    row.physics = Median(side.physicsMs);
    row.softwareDrawing = Median(side.softwareDrawingMs);
    row.recorded = Median(recorded);
    row.workMean = Mean(work);
    row.recordedMean = Mean(recorded);
    return row;
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("\nMedian milliseconds per frame; the same frames of the same world run three ways, in\n"
                "rounds: in the window (work: the frame less the timer's wait; interval: present to\n"
                "present; physics in window: the frame's two steps there; window drawing: work less that\n"
                "physics), physics alone against a quiet platform, and drawn into memory by SDL's\n"
                "software renderer (software drawing: that frame less its physics); recorded: the window's\n"
                "work with the frames recorded as tumble-record does.\n"
                "Window renderer: %s.\n\n",
                WindowRendererName().c_str());
    std::printf("| boxes | particles | work | interval | physics in window | physics alone | software drawing |"
                " physics + software | work / (physics + software) | window drawing | window / software drawing |"
                " polls per frame | work recorded | recorded / work |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& r : rows) {
        const double parts = r.physics + r.softwareDrawing;
        const double windowDrawing = r.work - r.physicsInWindow;
        std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f | %.2f | %.3f |\n",
                    r.boxes, r.particles, r.work, r.interval, r.physicsInWindow, r.physics, r.softwareDrawing, parts,
                    r.work / parts, windowDrawing, windowDrawing / r.softwareDrawing, r.polls, r.recorded,
                    r.recorded / r.work);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    if (!ParseSizes(argc, argv, sizes)) {
        std::fprintf(stderr, "usage: tumble_window_bench [BOXES...]  (box counts in rising order)\n");
        return 2;
    }
    if (!HaveDisplay()) {
        std::fprintf(stderr, "tumble_window_bench: no display (DISPLAY is not set): it needs a window; "
                             "run it under xvfb-run -a\n");
        return 1;
    }
    std::unique_ptr<Platform> window = MakeSdlPlatform();
    UsePlatform(window.get());
    std::string why;
    if (!window->Start(why) || !StartUp(why)) {
        std::fprintf(stderr, "tumble_window_bench: %s\n", why.c_str());
        return 1;
    }
    SideRunner sides;
    if (!sides.Start(why)) {
        std::fprintf(stderr, "tumble_window_bench: %s\n", why.c_str());
        return 1;
    }
    FrameClock clock;
    FramePhaseObserver = &clock;
    // The recording goes to a file, as tumble-record's does, and is removed at the end.
    std::error_code ec;
    const std::filesystem::path recording =
        std::filesystem::temp_directory_path(ec) / ("tumble_window_bench-" + std::to_string(::getpid()) + ".rec");
    PartialFile file;
    if (ec || !file.Open(recording.string(), why)) {
        std::fprintf(stderr, "tumble_window_bench: cannot write the recording %s: %s\n", recording.c_str(),
                     ec ? ec.message().c_str() : why.c_str());
        return 1;
    }
    SessionRecorder recorder(*window);
    // The file's own share of the recorded frames' work: its writes, and the
    // syncs it asks of its thread.
    double fileMs = 0, fileMaxMs = 0;
    int64_t fileFrames = 0;
    recorder.StreamTo([&](std::string_view lines) {
        const auto start = std::chrono::steady_clock::now();
        file.Append(lines);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        fileMs += ms;
        fileMaxMs = std::max(fileMaxMs, ms);
        ++fileFrames;
    });
    window->SeedRandom(kBenchDropSeed);
    std::vector<Row> rows;
    for (int boxes : sizes) {
        if (!DropUntil(boxes, clock, why)) {
            std::fprintf(stderr, "tumble_window_bench: %s\n", why.c_str());
            return 1;
        }
        std::fprintf(stderr, "measuring %d boxes\n", boxes);
        rows.push_back(Measure(boxes, *window, recorder, clock, sides));
        const WorldDigest heap = DigestWorld();
        std::fprintf(stderr,
                     "  work %.2f ms, interval %.2f ms, physics alone %.2f ms, software drawing %.2f ms, "
                     "recorded %.2f ms; means: work %.2f ms, recorded %.2f ms; heap %08x%08x\n",
                     rows.back().work, rows.back().interval, rows.back().physics, rows.back().softwareDrawing,
                     rows.back().recorded, rows.back().workMean, rows.back().recordedMean, heap.verlets[0],
                     heap.verlets[1]);
    }
    PrintTable(rows);
    FramePhaseObserver = nullptr;
    const bool written = !file.Failed();
    std::fprintf(stderr,
                 "the recording's file: %lld syncs asked for, %lld made; its appends %.3f ms a frame on average, "
                 "at most %.2f ms, over %lld frames\n",
                 static_cast<long long>(file.SyncsAsked()), static_cast<long long>(file.Syncs()),
                 fileFrames > 0 ? fileMs / static_cast<double>(fileFrames) : 0.0,
                 fileMaxMs, static_cast<long long>(fileFrames));
    file.Discard();
    if (!written) {
        std::fprintf(stderr, "tumble_window_bench: the recording could not be written\n");
        return 1;
    }
    return 0;
}
