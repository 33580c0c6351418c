#pragma once
// The replay's command line.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "physics/contact.h"

struct ReplayOptions {
    // A GIF frame's delay, 33 ms x every, must fit the file's 16-bit centiseconds.
    static constexpr int32_t MaxEvery = 10000;

    std::string script;  // a path, or "-" for standard input
    std::set<int32_t> dumpFrames;
    bool dumpAll = false;
    int32_t traceFrom = -1;
    int32_t traceTo = -2;
    std::string out;
    std::string pngDir;
    std::string gifPath;
    int32_t every = 1;
    bool window = false;
    std::string linkBase;  // --link: the page the link opens
    bool stats = false;
    ContactMode contact = ContactMode::Fast;
    bool help = false;
    bool version = false;

    bool Traced(int32_t frame) const { return traceFrom <= frame && frame <= traceTo; }
    bool Dumped(int32_t frame) const { return dumpAll || dumpFrames.count(frame) != 0; }
};

// Returns false with a reason for a bad command line.
bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& options, std::string& why);

// False, with a reason, when a frame the options name lies past the end of a
// session of `frames` frames.
bool CheckFramesInSession(const ReplayOptions& options, int32_t frames, std::string& why);

// The text --help shows.
const char* ReplayUsage();

// The line --version shows: the program and its release.
std::string ReplayVersion();
