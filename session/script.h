#pragma once
// The session script format, read and written: one command per line, '#'
// starts a comment. A script gives what a session reads from outside; a
// recording of a session in the window is a script too, with the clock's
// readings, input that changed between two reads of a frame, and after each
// frame a digest of the world. Every command is in session/FORMAT.md;
// session/apply.h hands a script to the scripted platform.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_step.h"
#include "session/world_digest.h"

struct ScriptEvent {
    enum class Kind { Hit, Hold, Release, Mouse, Down, Up, Millis };
    int32_t frame = 0;
    // The read of the frame it takes effect before; -1 for the frame's start.
    int32_t read = -1;
    Kind kind = Kind::Hit;
    int32_t key = 0;  // Hit, Hold, Release
    int32_t x = 0;    // Mouse
    int32_t y = 0;
    int32_t ms = 0;   // Millis
};

struct SessionScript {
    static constexpr int32_t DefaultSeed = 20261215;
    static constexpr int32_t MaxFrames = 100000000;
    // The newest format this program reads and writes.
    static constexpr int32_t FormatVersion = 1;
    // Key codes a script can name: 0 to this.
    static constexpr int32_t MaxKey = 255;

    int32_t version = 0;  // 0: no version line
    int32_t seed = DefaultSeed;
    int32_t frames = -1;  // required
    int32_t clockStep = FrameStepMs;
    std::vector<double> randoms;
    std::vector<ScriptEvent> events;
    std::map<int32_t, WorldDigest> digests;  // the world after frame F
    // A recording without its end line: it was cut short, and `frames` is
    // the frames it holds whole, those up to its last digest.
    bool cutOff = false;
};

// Returns false with "line N: what is wrong" in `why` at the first bad line.
// A recording (a script with a version line) that lacks its end line is
// read as cut off: a last line without its line break is taken for half of
// one and left out, and so are the lines after the last digest.
bool ParseSessionScript(std::string_view text, SessionScript& out, std::string& why);

// The lines a recording is written in, each with its line break; the parser
// reads them back as they were.
std::string FormatRecordingHead(int32_t seed, int32_t clockStep);
std::string FormatScriptEvent(const ScriptEvent& event);
std::string FormatDigestLine(int32_t frame, const WorldDigest& digest);
// The count of frames and the end line, which a recording ends with.
std::string FormatRecordingEnd(int32_t frames);
