#pragma once
// The replay run as a command in the test's own process: what it printed
// and wrote to stderr caught in temporary files, and its exit status.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/replay/replay.h"

struct ReplayRun {
    int status = 0;
    std::string out;
    std::string err;
};

// All that was written to `f`, which is closed.
inline std::string ReadBack(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

// Runs the replay with `args`; frames are drawn through `drawing`, if any.
inline ReplayRun CaughtReplay(const std::vector<std::string>& args, const ReplayDrawing& drawing = {}) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ReplayRun r;
    r.status = RunReplay(args, out, err, drawing);
    r.out = ReadBack(out);
    r.err = ReadBack(err);
    return r;
}
