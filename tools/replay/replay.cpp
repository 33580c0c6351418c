#include "tools/replay/replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/replay_platform.h"
#include "tools/replay/session_script.h"
#include "tools/replay/world_dump.h"

namespace {

bool ReadAll(const std::string& path, std::string& text, std::string& why) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read the script " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        why = "cannot read the script " + path;
        return false;
    }
    text = s.str();
    return true;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// Times the physics passes of each frame; the rest of a frame is drawing.
class PhysicsClock final : public FramePhases {
public:
    void PhysicsBegin() override { begin_ = std::chrono::steady_clock::now(); }
    void PhysicsEnd() override {
        lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin_).count();
    }
    double LastMs() const { return lastMs_; }

private:
    std::chrono::steady_clock::time_point begin_;
    double lastMs_ = 0.0;
};

// Closes a file opened for --out at every return.
struct OutFile {
    std::FILE* file = nullptr;
    ~OutFile() {
        if (file != nullptr) std::fclose(file);
    }
};

// The three globals a replay installs: the platform the program's free
// functions reach, the observer of the frame's physics and the contact step.
// The replay's platform dies with RunReplay, so whatever way the run ends,
// all three are put back as they were and nothing reaches it afterwards.
class InstalledReplay {
public:
    InstalledReplay(Platform& platform, FramePhases& phases, ContactMode contact)
        : platform_(InstalledPlatform()), phases_(FramePhaseObserver), contact_(ContactStep) {
        UsePlatform(&platform);
        FramePhaseObserver = &phases;
        ContactStep = contact;
    }
    ~InstalledReplay() {
        UsePlatform(platform_);
        FramePhaseObserver = phases_;
        ContactStep = contact_;
    }
    InstalledReplay(const InstalledReplay&) = delete;
    InstalledReplay& operator=(const InstalledReplay&) = delete;

private:
    Platform* platform_;
    FramePhases* phases_;
    ContactMode contact_;
};

struct FrameTimes {
    std::vector<double> physicsMs;
    std::vector<double> drawingMs;
};

int Failed(std::FILE* err, const std::string& why, int status) {
    std::fprintf(err, "tumble-replay: %s\n", why.c_str());
    return status;
}

bool LoadScript(const std::string& path, SessionScript& script, std::string& why) {
    std::string text;
    if (!ReadAll(path, text, why)) return false;
    if (ParseSessionScript(text, script, why)) return true;
    why = (path == "-" ? std::string("standard input") : path) + ": " + why;
    return false;
}

// Dumps and traces go to --out when it is given.
bool OpenOutput(const std::string& path, OutFile& file, std::FILE*& out, std::string& why) {
    if (path.empty()) return true;
    file.file = std::fopen(path.c_str(), "w");
    if (file.file == nullptr) {
        why = "cannot write " + path;
        return false;
    }
    out = file.file;
    return true;
}

// Frame `f`, recorded if it is traced and drawn if it is saved, and timed;
// false when Escape ends the session at its top.
bool RunReplayFrame(const ReplayOptions& o, ReplayPlatform& platform, int32_t f, const PhysicsClock& clock,
                    FrameTimes& times) {
    platform.SetRecording(o.Traced(f));
    platform.SetRendering(o.Saved(f));
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = RunFrame();
    const auto t1 = std::chrono::steady_clock::now();
    if (!ran) return false;
    const double frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    times.physicsMs.push_back(clock.LastMs());
    times.drawingMs.push_back(frameMs - clock.LastMs());
    return true;
}

// The trace and the dump the options ask for after frame `f`.
void WriteFrame(const ReplayOptions& o, ReplayPlatform& platform, int32_t f, std::FILE* out) {
    if (o.Traced(f)) {
        for (const RecordedCall& c : platform.Calls()) std::fprintf(out, "trace %d %s\n", f, DescribeCall(c).c_str());
        platform.ClearCalls();
    }
    if (o.Dumped(f)) DumpWorld(out, f, {platform.MouseXNow(), platform.MouseYNow(), platform.ButtonNow() ? 1 : 0});
}

void WriteStats(std::FILE* out, int32_t frames, const FrameTimes& times) {
    std::fprintf(out, "frames %d\nboxes %d\nparticles %d\nconstraints %d\n", frames, BoxCounter - 2, VerletCount,
                 ConstraintCount);
    std::fprintf(out, "physics ms median %.3f max %.3f\n", Median(times.physicsMs), Max(times.physicsMs));
    std::fprintf(out, "drawing ms median %.3f max %.3f\n", Median(times.drawingMs), Max(times.drawingMs));
}

// The session: start-up, then frames until Escape, each followed by what the
// options ask for. Returns the exit status.
int Replay(const ReplayOptions& o, const SessionScript& script, std::FILE* out, std::FILE* err) {
    ReplayPlatform platform(o.pngDir);
    ApplySessionScript(script, platform);
    PhysicsClock physicsClock;
    const InstalledReplay installed(platform, physicsClock, o.contact);
    platform.SetRecording(false);
    std::string why;
    if (!platform.Start(why) || !StartUp(why)) return Failed(err, why, 1);
    FrameTimes times;
    int32_t frames = 0;
    for (int32_t f = 0; RunReplayFrame(o, platform, f, physicsClock, times); ++f) {
        ++frames;
        WriteFrame(o, platform, f, out);
        if (!platform.SaveFrame(f, why)) return Failed(err, why, 1);
    }
    if (o.stats) WriteStats(out, frames, times);
    if (std::fflush(out) != 0 || std::ferror(out)) return Failed(err, "cannot write the output", 1);
    return 0;
}

}  // namespace

int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    ReplayOptions o;
    std::string why;
    if (!ParseReplayOptions(args, o, why)) return Failed(err, why + " (see --help)", 2);
    if (o.help) {
        std::fputs(ReplayUsage(), out);
        return 0;
    }
    SessionScript script;
    if (!LoadScript(o.script, script, why)) return Failed(err, why, 2);
    OutFile file;
    if (!OpenOutput(o.out, file, out, why)) return Failed(err, why, 1);
    return Replay(o, script, out, err);
}
