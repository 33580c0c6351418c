/*
 * Runs a scripted session through the real start-up and frame loop and tells the outcome by the
 * exit status. RunReplay parses the command line and loads the script, then prints a link, hands
 * over to the window, or calls Replay. Replay points the program's globals at its own platform,
 * clock and contact step, then takes each frame in turn: run it, write its trace and dump, save
 * its picture, check its digest. A failure returns at once, and destructors put the globals back
 * and close the output file.
 */
#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string_view>
#include <memory>
#include <tuple>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "session/apply.h"
#include "session/world_digest.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/verlet.h"
#include "platform/system/file_bytes.h"
#include "platform/platform.h"
#include "tools/common/terminal.h"
#include "tools/replay/frame_output.h"
#include "tools/replay/recording_link.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/replay_platform.h"
#include "tools/replay/replay_progress.h"
#include "tools/replay/world_dump.h"

namespace {

int Failed(std::FILE* err, const std::string& why, int status) {
    std::fprintf(err, "tumble-replay: %s\n", why.c_str());
    return status;
}

// Standard input that holds a link alone, on one line: a link longer than a
// command line may be (128 KB on Linux) comes this way. No script is one
// word.
bool HoldsALink(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Only the local view was trimmed, so the caller's text is whole. A newline still inside means
    // more than one line, which is read as a script.
    return IsLink(text) && text.find_first_of(" \t\n") == std::string_view::npos;
}

// The script at `path` (a file, "-", or a link), and in `name` what messages
// call it.
bool ReadScriptText(const std::string& path, std::string& text, std::string& name, std::string& why) {
    name = ScriptName(path);
    std::string link = path;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        // Anything but a lone link is the script itself, empty input included; whether it makes
        // sense is left to ParseSessionScript.
        if (!HoldsALink(text)) return true;
        // Cuts off the line ending, \n or \r\n, which would otherwise be handed to the base64url
        // decoder as part of the data.
        link = text.substr(0, text.find_first_of("\r\n"));
        name = ScriptName(link);
    }
    if (IsLink(link)) {
        if (ReadLink(link, text, why)) return true;
        why = name + ": " + why;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, why)) {
        why = "cannot read the script " + path + ": " + why;
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The script at `path`; a link read from standard input is named as a link
// from then on, in `path` itself.
bool LoadScript(std::string& path, SessionScript& script, std::string& why, std::string* kept = nullptr) {
    std::string text;
    std::string name;
    if (!ReadScriptText(path, text, name, why)) return false;
    // The names differ only when "-" turned out to hold a link: "standard input" against "the
    // link". The path then becomes "the link", which ScriptName returns unchanged, so later
    // messages agree. It can no longer be used to load the script.
    if (name != ScriptName(path)) path = name;
    // Copied before parsing, so --link packs the text as it was read and not something rebuilt
    // from the parsed script.
    if (kept != nullptr) *kept = text;
    if (ParseSessionScript(text, script, why)) return true;
    why = name + ": " + why;
    return false;
}

// Closes a file opened for --out at every return.
struct OutFile {
    // Stays null when --out is not given, so the caller's own stream is never closed here.
    std::FILE* file = nullptr;
    ~OutFile() {
        if (file != nullptr) std::fclose(file);
    }
};

// Dumps and traces go to --out when it is given.
bool OpenOutput(const std::string& path, OutFile& file, std::FILE*& out, std::string& why) {
    if (path.empty()) return true;
    // As bytes: a text stream on Windows would write each "\n" as "\r\n".
    file.file = std::fopen(path.c_str(), "wb");
    if (file.file == nullptr) {
        why = "cannot write " + path;
        return false;
    }
    out = file.file;
    return true;
}

// Both lists gain one entry for each frame that ran. Drawing time is the whole frame less its
// physics, so it also holds whatever else the frame did.
struct FrameTimes {
    std::vector<double> physicsMs;
    std::vector<double> drawingMs;
};

// Frame `f`, recorded if it is traced and drawn if it is wanted, and timed;
// false when Escape ends the session at its top.
bool RunReplayFrame(const ReplayOptions& o, ReplayPlatform& platform, const FrameOutput& frames, int32_t f,
                    FrameClock& clock, FrameTimes& times) {
    // Both switches are set before the frame because they govern the platform calls made while it
    // runs.
    platform.SetRecording(o.Traced(f));
    platform.SetRendering(frames.Wanted(f));
    clock.FrameBegin();
    const bool ran = RunFrame();
    clock.FrameEnd();
    // The frame that Escape ends is left out of the timings, and Replay does not count it either.
    if (!ran) return false;
    times.physicsMs.push_back(clock.PhysicsMs());
    times.drawingMs.push_back(clock.FrameMs() - clock.PhysicsMs());
    return true;
}

// The trace and the dump the options ask for after frame `f`.
void WriteFrame(const ReplayOptions& o, ReplayPlatform& platform, int32_t f, std::FILE* out) {
    if (o.Traced(f)) {
        for (const RecordedCall& c : platform.Calls()) std::fprintf(out, "trace %d %s\n", f, DescribeCall(c).c_str());
        // Emptied after each traced frame, so the next one prints its own calls and none from
        // before.
        platform.ClearCalls();
    }
    if (o.Dumped(f)) DumpWorld(out, f, {platform.MouseXNow(), platform.MouseYNow(), platform.ButtonNow() ? 1 : 0});
}

// A session can end before any frame has run; max_element would then return end(), which must not
// be read.
double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }
double MedianOrZero(const std::vector<double>& v) { return v.empty() ? 0.0 : Median(v); }

void WriteStats(std::FILE* out, int32_t frames, const FrameTimes& times) {
    std::fprintf(out, "frames %d\nboxes %d\nparticles %d\nconstraints %d\n", frames, BoxCounter - 2, VerletCount,
                 ConstraintCount);
    std::fprintf(out, "physics ms median %.3f max %.3f\n", MedianOrZero(times.physicsMs), Max(times.physicsMs));
    std::fprintf(out, "drawing ms median %.3f max %.3f\n", MedianOrZero(times.drawingMs), Max(times.drawingMs));
}

// The session: start-up, then frames until Escape, each followed by what the
// options ask for and the check of its digest. Returns the exit status.
int Replay(const ReplayOptions& o, const SessionScript& script, const ReplayDrawing& drawing, std::FILE* out,
           std::FILE* err) {
    FrameOutput frames(o.pngDir, o.gifPath, o.every);
    std::string why;
    if (!frames.Open(why)) return Failed(err, why, 1);
    std::unique_ptr<FrameCanvas> canvas;
    // The canvas is made only when frames are to be saved. RunReplay has already refused --png and
    // --gif if drawing.canvas is null, so the call is valid here.
    if (frames.Any() && (canvas = drawing.canvas(why)) == nullptr) return Failed(err, why, 1);
    ReplayPlatform platform(std::move(canvas));
    ApplySessionScript(script, platform);
    FrameClock clock;
    // Declared after platform and clock, so it is destroyed before them and the globals stop
    // pointing at both while they still exist.
    const InstalledReplay installed(platform, clock, o.contact);
    // Recording is off during start-up, so a trace of frame 0 holds that frame's calls alone.
    platform.SetRecording(false);
    if (!platform.Start(why) || !StartUp(why)) return Failed(err, why, 1);
    ReplayProgress progress(err, IsTerminal(err), script.frames);
    DigestCheck check(script);
    FrameTimes times;
    int32_t ran = 0;
    for (int32_t f = 0; RunReplayFrame(o, platform, frames, f, clock, times); ++f) {
        ++ran;
        // Comes before the digest check, so a frame that diverges still gets its trace and dump,
        // which help to find out why.
        WriteFrame(o, platform, f, out);
        RgbaImage picture;
        // Also before the check: a diverging frame's PNG is written. A GIF is different, as only
        // Finish puts it in place and a diverged run returns before that.
        if (platform.TakeFrame(picture) && !frames.Save(f, picture, why)) return Failed(err, why, 1);
        if (!check.After(f, why)) {
            progress.Clear();
            return Failed(err, ScriptName(o.script) + ": " + why, DivergedStatus);
        }
        progress.Ran(f);
    }
    progress.Clear();
    if (!frames.Finish(why)) return Failed(err, why, 1);
    if (o.stats) WriteStats(out, ran, times);
    // Output is buffered, so a full disk may show only at the flush; ferror also remembers a
    // failure from any earlier write, whose result was not looked at.
    if (std::fflush(out) != 0 || std::ferror(out)) return Failed(err, "cannot write the output", 1);
    return check.Report(script, ScriptName(o.script), err);
}

}  // namespace

std::string ScriptName(const std::string& path) {
    if (IsLink(path)) return "the link";
    return path == "-" ? std::string("standard input") : path;
}

// The initialisers read the three current values before the body replaces them. Nested instances
// must end in reverse order, or an older value is put back too late.
InstalledReplay::InstalledReplay(Platform& platform, FramePhases& phases, ContactMode contact)
    : platform_(InstalledPlatform()), phases_(FramePhaseObserver), contact_(ContactStep) {
    UsePlatform(&platform);
    FramePhaseObserver = &phases;
    ContactStep = contact;
}

InstalledReplay::~InstalledReplay() {
    UsePlatform(platform_);
    FramePhaseObserver = phases_;
    ContactStep = contact_;
}

// digests_ refers into the script, which must therefore outlive this object.
DigestCheck::DigestCheck(const SessionScript& script) : digests_(script.digests) {}

bool DigestCheck::After(int32_t frame, std::string& why) {
    const auto it = digests_.find(frame);
    // A frame without a digest passes unchecked, as happens between the thinned digests of a link.
    if (it == digests_.end()) return true;
    const WorldDigest now = DigestWorld();
    const std::string_view field = FirstDifference(it->second, now);
    if (field.empty()) {
        // Frames run in order the first time; any again came through a seek.
        if (frame > furthest_) {
            // With digests at 0, 30 and 60 verified, a seek back to 30 checks it again but leaves
            // the count at 3.
            ++verified_;
            furthest_ = frame;
        }
        return true;
    }
    why = "diverged at frame " + std::to_string(frame) + ": " + std::string(field) + " is not what was recorded";
    return false;
}

std::string DigestCheck::Summary() const {
    // Each digest counts at most once, so this cannot go below zero: 10 digests with 7 verified
    // leave 3.
    const size_t unreached = digests_.size() - static_cast<size_t>(verified_);
    if (unreached == 0) return "verified " + std::to_string(verified_) + " checkpoint" + (verified_ == 1 ? "" : "s");
    return "verified " + std::to_string(verified_) + " of " + std::to_string(digests_.size()) +
           " checkpoints; the replay ended before the other " + std::to_string(unreached);
}

// A cut-off recording gives its own status even if all its digests matched. Otherwise the status
// is 0, also when some digests were never reached; the summary tells of those, and a recording
// without digests prints nothing.
int DigestCheck::Report(const SessionScript& script, const std::string& name, std::FILE* err) const {
    if (script.cutOff) {
        const std::string where = script.frames == 0 ? std::string("before its first frame ended")
                                                     : "after frame " + std::to_string(script.frames - 1);
        std::fprintf(err, "tumble-replay: %s: the recording was cut off %s; %s\n", name.c_str(), where.c_str(),
                     Summary().c_str());
        return CutOffStatus;
    }
    if (Any()) std::fprintf(err, "tumble-replay: %s\n", Summary().c_str());
    return 0;
}

int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const ReplayDrawing& drawing) {
    ReplayOptions o;
    std::string why;
    if (!ParseReplayOptions(args, o, why)) return Failed(err, why + " (see --help)", 2);
    if (o.help || o.version) {
        std::fputs(o.help ? ReplayUsage() : ReplayVersion().c_str(), out);
        return 0;
    }
    // Pairs each drawing option with the function it needs, so a missing one is refused before the
    // script is read.
    for (const auto& [asked, option, able] : {std::tuple{!o.pngDir.empty(), "--png", drawing.canvas != nullptr},
                                              std::tuple{!o.gifPath.empty(), "--gif", drawing.canvas != nullptr},
                                              std::tuple{o.window, "--window", drawing.window != nullptr}}) {
        if (asked && !able) return Failed(err, std::string(option) + ": this tumble-replay was built to draw no frames", 2);
    }
    SessionScript script;
    if (!o.linkBase.empty()) {
        // What the link carries is refused as the replay would refuse it.
        std::string text;
        if (!LoadScript(o.script, script, why, &text)) return Failed(err, why, 2);
        std::fprintf(out, "%s\n", MakeLink(o.linkBase, text).c_str());
        return std::fflush(out) == 0 && !std::ferror(out) ? 0 : Failed(err, "cannot write the output", 1);
    }
    if (!LoadScript(o.script, script, why)) return Failed(err, why, 2);
    // Has to wait for the script, which tells how many frames there are.
    if (!CheckFramesInSession(o, script.frames, why)) return Failed(err, why + " (see --help)", 2);
    if (o.window) return drawing.window(o, script, err);
    OutFile file;
    if (!OpenOutput(o.out, file, out, why)) return Failed(err, why, 1);
    return Replay(o, script, drawing, out, err);
}
