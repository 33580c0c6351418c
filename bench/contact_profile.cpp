// One frame's physics on a settled heap, from the same start each time, for
// profilers: under callgrind only the timed frames are instrumented, so the
// settling costs little and the counts repeat from run to run.
//   contact_profile BOXES FRAMES fast|baseline|literal

// Without valgrind's headers the frames are only timed.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "bench/bench_heap.h"
#include "bench/contact_baseline.h"
#include "physics/contact.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: contact_profile BOXES FRAMES fast|baseline|literal\n");
        return 2;
    }
    const int boxes = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    const std::string mode = argv[3];
    if (boxes < 1 || frames < 1 || (mode != "fast" && mode != "baseline" && mode != "literal")) {
        std::fprintf(stderr, "contact_profile: BOXES and FRAMES must be positive and the step fast, baseline or literal\n");
        return 2;
    }
    std::string why;
    if (!StartHeapWithoutDrawing(boxes, why)) {
        std::fprintf(stderr, "contact_profile: %s\n", why.c_str());
        return 1;
    }
    const WorldSnapshot start = SaveWorld();
    if (mode == "baseline") {
        ContactStepHook = ResolveContactsLogged;
        StartPartnerLog();
        RunFramePhysics();
        ContactStepHook = nullptr;
    }
    std::vector<double> ms;
    for (int f = 0; f < frames; ++f) {
        RestoreWorld(start);
        RewindPartnerLog();
        ContactStep = mode == "fast" ? ContactMode::Fast : ContactMode::Literal;
        ContactStepHook = mode == "baseline" ? ResolveContactsFromLog : nullptr;
        const auto t0 = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        RunFramePhysics();
        CALLGRIND_STOP_INSTRUMENTATION;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // The least is the frame a busy machine slowed least.
    std::sort(ms.begin(), ms.end());
    std::printf("%s %d boxes, %d frames: least %.3f ms, median %.3f ms\n", mode.c_str(), boxes, frames, ms.front(),
                ms[ms.size() / 2]);
    return 0;
}
