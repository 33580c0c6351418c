// tumble's frames measured in the page, as the window benchmark measures
// them on the desktop: the program users run in the page (its SDL back end
// on the page's canvas, its queries, its frame timer), boxes dropped by Space
// presses put on SDL's own event queue, one a frame, where the window
// benchmark's seed puts them, so that both build the same heap (each size's
// line ends with a fingerprint of it). At each size, rounds of frames give
// the work per frame (the frame less the timer's wait), the interval from one
// present to the next and the frame's physics. The clock is steady_clock,
// performance.now() in a browser.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "platform/program_name.h"
#include "platform/sdl/testing/key_taps.h"
#include "platform/sdl/window.h"
#include "session/script.h"
#include "session/world_digest.h"
#include "tools/common/drop_seed.h"
#include "tools/common/frame_timing.h"
#include "tools/replay/drawn/seek_measure.h"
#include "tools/replay/replay.h"

namespace {

constexpr int kRounds = 10;
int FramesPerRound(int boxes) { return boxes <= 1000 ? 15 : boxes <= 2000 ? 6 : 3; }

int Boxes() { return BoxCounter - 2; }

// Box counts in rising order, separated by blanks or commas.
bool ParseSizes(const char* text, std::vector<int>& sizes) {
    const char* p = text;
    while (*p != '\0') {
        if (*p == ' ' || *p == ',') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p || n < 1 || n > 100000 || (!sizes.empty() && n <= sizes.back())) return false;
        sizes.push_back(static_cast<int>(n));
        p = end;
    }
    return !sizes.empty();
}

bool Frame(FrameClock& clock) {
    clock.FrameBegin();
    const bool ran = RunFrame();
    clock.FrameEnd();
    return ran;
}

// Presses Space until `boxes` have dropped; a press is queued once the last
// one has dropped its box.
bool DropUntil(int boxes, FrameClock& clock, std::string& why) {
    int tapped = -1;
    while (Boxes() < boxes) {
        if (Boxes() != tapped) {
            if (!PushKeyTap(KeySpace, why)) return false;
            tapped = Boxes();
        }
        if (!Frame(clock)) {
            why = "Escape ended the measurement";
            return false;
        }
    }
    return true;
}

struct Row {
    int boxes = 0;
    int32_t particles = 0;
    double work = 0, interval = 0, physics = 0;
};

bool Measure(int boxes, FrameClock& clock, Row& row, std::string& why) {
    row.boxes = boxes;
    row.particles = VerletCount;
    std::vector<double> work, interval, physics;
    for (int round = 0; round < kRounds; ++round) {
        for (int f = 0; f < FramesPerRound(boxes); ++f) {
            if (!Frame(clock)) {
                why = "Escape ended the measurement";
                return false;
            }
            work.push_back(clock.WorkMs());
            interval.push_back(clock.IntervalMs());
            physics.push_back(clock.PhysicsMs());
        }
    }
    row.work = Median(work);
    row.interval = Median(interval);
    row.physics = Median(physics);
    return true;
}

}  // namespace

extern "C" int tumble_measure(const char* sizesText) {
    SetProgramName("tumble");
    std::vector<int> sizes;
    if (!ParseSizes(sizesText, sizes)) {
        std::fprintf(stderr, "tumble: give box counts in rising order to measure at, not \"%s\"\n", sizesText);
        return 2;
    }
    const std::unique_ptr<Platform> window = MakeSdlPlatform();
    UsePlatform(window.get());
    std::string why;
    if (!window->Start(why) || !StartUp(why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 1;
    }
    SeedRandom(kBenchDropSeed);
    FrameClock clock;
    FramePhaseObserver = &clock;
    std::vector<Row> rows;
    for (int boxes : sizes) {
        rows.emplace_back();
        if (!DropUntil(boxes, clock, why) || !Measure(boxes, clock, rows.back(), why)) {
            FramePhaseObserver = nullptr;
            std::fprintf(stderr, "tumble: %s\n", why.c_str());
            return 1;
        }
        const WorldDigest heap = DigestWorld();
        std::printf("measured %d boxes: work %.2f ms, interval %.2f ms, physics %.2f ms; heap %08x%08x\n", boxes,
                    rows.back().work, rows.back().interval, rows.back().physics, heap.verlets[0], heap.verlets[1]);
    }
    FramePhaseObserver = nullptr;
    std::printf("renderer: %s\n", WindowRendererName().c_str());
    std::printf("| boxes | particles | work | interval | physics | work less physics |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& r : rows)
        std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f |\n", r.boxes, r.particles, r.work, r.interval, r.physics,
                    r.work - r.physics);
    std::fflush(stdout);
    return 0;
}

// The replay's seeks measured in the page, as tumble_seek_bench measures
// them in the window: the recording at PATH checked straight through, then
// in the replay's window run through by End and sought SEEKS times by clicks
// on its bar.
extern "C" int tumble_measure_seeks(const char* path, const char* seeksText) {
    SetProgramName("tumble-replay");
    const long seeks = std::strtol(seeksText, nullptr, 10);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SessionScript script;
    std::string why;
    if (seeks < 1 || seeks > 100000 || !ParseSessionScript(text, script, why)) {
        std::fprintf(stderr, "tumble-replay: %s: %s\n", path, seeks < 1 ? "give a number of seeks" : why.c_str());
        return 2;
    }
    std::FILE* quiet = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    const int status = RunReplay({path}, quiet, quiet);
    const double straightMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fclose(quiet);
    if (status != 0) {
        std::fprintf(stderr, "tumble-replay: the straight replay ended with status %d\n", status);
        return 1;
    }
    SeekFigures figures;
    if (!MeasureSeeks(path, script, static_cast<int32_t>(seeks), {PushKeyTap, PushMouseClick}, figures, why)) {
        std::fprintf(stderr, "tumble-replay: %s\n", why.c_str());
        return 1;
    }
    PrintSeekFigures(stdout, figures, straightMs);
    std::fflush(stdout);
    return 0;
}
