#pragma once
// The headless replay: the real start-up and frame loop against the scripted
// back end, with dumps, traces, frames saved as PNG or GIF, timings, and the
// check of a recording's digests.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "physics/contact.h"
#include "session/world_digest.h"
#include "tools/replay/frame_canvas.h"

class FramePhases;
class Platform;
struct SessionScript;

// The exit status of a replay whose world went another way than recorded.
inline constexpr int DivergedStatus = 3;
// The exit status of a replay of a recording that was cut off, once its
// whole frames have replayed as recorded.
inline constexpr int CutOffStatus = 4;

// Runs the replay with the command line `args` (see ReplayUsage); returns
// the exit status: 0 done, 1 failure while running, 2 bad command line or
// script, 3 diverged from the recording, 4 a recording cut off (its frames
// replayed as recorded). Frames are drawn (--png, --gif, --window) through
// `drawing`; without it those options are refused.
int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              const ReplayDrawing& drawing = {});

// How messages name a script: its path, or "standard input" for "-".
std::string ScriptName(const std::string& path);

// The three globals a replay installs: the platform the program's free
// functions reach, the observer of the frame's physics and the contact step.
// The replay's platform dies with the replay, so whatever way the run ends,
// all three are put back as they were and nothing reaches it afterwards.
class InstalledReplay {
public:
    InstalledReplay(Platform& platform, FramePhases& phases, ContactMode contact);
    ~InstalledReplay();
    InstalledReplay(const InstalledReplay&) = delete;
    InstalledReplay& operator=(const InstalledReplay&) = delete;

private:
    Platform* platform_;
    FramePhases* phases_;
    ContactMode contact_;
};

// A recording's digests, checked frame by frame as the replay runs.
class DigestCheck {
public:
    explicit DigestCheck(const SessionScript& script);
    // After frame `frame` has run: false, with "diverged at frame F: ..." in
    // `why`, when the world is not the one recorded for it. A frame run
    // again (a seek) is checked again, and counted once.
    bool After(int32_t frame, std::string& why);
    bool Any() const { return !digests_.empty(); }
    // "verified N checkpoints", and how many were never reached.
    std::string Summary() const;
    // The replay of `script` is over: reports a recording cut off, or the
    // checkpoints, on `err`; returns the exit status.
    int Report(const SessionScript& script, const std::string& name, std::FILE* err) const;

private:
    const std::map<int32_t, WorldDigest>& digests_;
    int32_t verified_ = 0;
    int32_t furthest_ = -1;  // the latest frame verified
};
