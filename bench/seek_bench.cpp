// Seeking in the replay's window: a recording of MINUTES minutes with BOXES
// boxes (made here, by the recorder, from a user who drops a box every five
// frames, then moves and drags the mouse now and then; or one given), the
// time tumble-replay takes to check it straight through, and beside it, in
// the window, the session run through to its end by End and random seeks
// by clicks on the bar, each timed to its frame on screen (see
// tools/replay/drawn/seek_measure.h); the snapshots' memory.
//
// Usage: tumble_seek_bench [--minutes M] [--boxes B] [--seeks N] [--write FILE] [RECORDING]
// (defaults 10, 500, 50; without a display, under xvfb-run -a). --write
// keeps the recording made in FILE and measures nothing, for the page's
// benchmark (node web/measure.mjs --seek FILE).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "platform/decimal.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/sdl/testing/key_taps.h"
#include "session/recorder.h"
#include "session/script.h"
#include "tools/replay/drawn/seek_measure.h"
#include "tools/replay/replay.h"

namespace {

struct Options {
    int32_t minutes = 10;
    int32_t boxes = 500;
    int32_t seeks = 50;
    std::string write;
    std::string recording;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto number = [&](int32_t& into, int64_t hi) {
            if (i + 1 >= argc) return false;
            const auto v = ParseDecimal(argv[++i], 1, hi);
            if (v) into = static_cast<int32_t>(*v);
            return v.has_value();
        };
        if (a == "--minutes") {
            if (!number(o.minutes, 600)) return false;
        } else if (a == "--boxes") {
            if (!number(o.boxes, 100000)) return false;
        } else if (a == "--seeks") {
            if (!number(o.seeks, 100000)) return false;
        } else if (a == "--write" && i + 1 < argc) {
            o.write = argv[++i];
        } else if (a[0] != '-' && o.recording.empty()) {
            o.recording = a;
        } else {
            return false;
        }
    }
    return true;
}

// What a user does in the recording: a box every five frames from frame 3
// until all have dropped, the mouse moved every 97 frames, and a second of
// drag every 20 seconds.
std::string Record(const Options& o) {
    ResetWorld();
    ScriptedPlatform user;
    // The calls of minutes of frames would not fit in memory.
    user.SetRecording(false);
    user.SetStartClock(1000);
    const int32_t frames = o.minutes * 60 * 30;
    for (int32_t b = 0; b < o.boxes && 3 + 5 * b < frames; ++b) user.HitKey(3 + 5 * b, KeySpace);
    for (int32_t f = 50; f < frames; f += 97) user.MoveMouse(f, 100 + (f * 7) % 600, 100 + (f * 13) % 400);
    for (int32_t f = 300; f + 30 < frames; f += 600) {
        user.PressMouse(f);
        user.ReleaseMouse(f + 30);
    }
    user.HoldKey(frames, KeyEscape);
    SessionRecorder recorder(user);
    RunTumble(recorder);
    UsePlatform(nullptr);
    return recorder.Text();
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: tumble_seek_bench [--minutes M] [--boxes B] [--seeks N] [--write FILE] [RECORDING]\n");
        return 2;
    }
    std::string path = o.recording;
    if (path.empty()) {
        std::fprintf(stderr, "recording %d minutes with %d boxes...\n", o.minutes, o.boxes);
        const std::string text = Record(o);
        path = o.write.empty() ? (std::filesystem::temp_directory_path() / "tumble-seek-bench.rec").string() : o.write;
        std::ofstream(path, std::ios::binary) << text;
        std::fprintf(stderr, "the recording, %zu bytes, is %s\n", text.size(), path.c_str());
        if (!o.write.empty()) return 0;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SessionScript script;
    std::string why;
    if (!ParseSessionScript(text, script, why)) {
        std::fprintf(stderr, "tumble_seek_bench: %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // Straight, as tumble-replay FILE checks it.
    std::FILE* quiet = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    const int status = RunReplay({path}, quiet, quiet);
    const double straightMs = Ms(std::chrono::steady_clock::now() - start);
    std::fclose(quiet);
    if (status != 0) {
        std::fprintf(stderr, "tumble_seek_bench: the straight replay ended with status %d\n", status);
        return 1;
    }
    SeekFigures figures;
    if (!MeasureSeeks(path, script, o.seeks, {PushKeyTap, PushMouseClick}, figures, why)) {
        std::fprintf(stderr, "tumble_seek_bench: %s\n", why.c_str());
        return 1;
    }
    PrintSeekFigures(stdout, figures, straightMs);
    return 0;
}
