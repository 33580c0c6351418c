#pragma once
// The headless replay: the real start-up and frame loop against the scripted
// back end, with dumps, traces, frames saved as PNG and timings.

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "physics/contact.h"

struct ReplayOptions {
    std::string script;  // a path, or "-" for standard input
    std::set<int32_t> dumpFrames;
    bool dumpAll = false;
    int32_t traceFrom = -1;
    int32_t traceTo = -2;
    std::string out;
    std::string pngDir;
    int32_t every = 1;
    bool stats = false;
    ContactMode contact = ContactMode::Fast;
    bool help = false;
};

// Returns false with a reason for a bad command line.
bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& options, std::string& why);

// Runs the replay; returns the exit status: 0 done, 1 failure while running,
// 2 bad command line or script.
int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
