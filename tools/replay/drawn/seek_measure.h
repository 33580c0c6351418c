#pragma once
// Seeks measured in the replay's own window as a user makes them: the
// window is paused, End asks for the last frame (the session run through,
// unseen, its snapshots kept on the way), then clicks on the bar ask for
// frames at random, one once the one before is on screen, and Escape ends
// it. Each seek is timed from the click put on the window's event queue to
// its frame presented, and from the viewer taking it to the same. The
// benchmark (bench/seek_bench.cpp) and the page (tools/web/page_bench.cpp)
// put the clicks and keys through SDL's queue with the calls they are given.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SessionScript;

struct SeekInput {
    bool (*key)(int32_t key, std::string& why) = nullptr;
    bool (*click)(int32_t x, int32_t y, std::string& why) = nullptr;
};

struct SeekFigures {
    double throughMs = 0.0;                // End from frame 0: the whole session, unseen
    std::vector<double> clickToShownMs;    // each random seek, from its click
    std::vector<double> takenToShownMs;    // and from the viewer taking it
    size_t snapshotBytes = 0;
    size_t snapshots = 0;
    int32_t interval = 0;
    int32_t frames = 0;
};

// Plays `path` (a recording of `script`) in the window and makes `seeks`
// random seeks; false with a reason in `why`.
bool MeasureSeeks(const std::string& path, const SessionScript& script, int32_t seeks, const SeekInput& input,
                  SeekFigures& figures, std::string& why);

// The figures as the docs give them: median and worst of the seeks, beside
// the run through.
void PrintSeekFigures(std::FILE* out, const SeekFigures& figures, double straightMs);
