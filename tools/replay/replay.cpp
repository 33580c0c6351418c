#include "tools/replay/replay.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "tools/replay/replay_platform.h"
#include "tools/replay/session_script.h"
#include "tools/replay/world_dump.h"

namespace {

constexpr const char* kUsage =
    "usage: tumble-replay [OPTIONS] SCRIPT\n"
    "Runs a scripted session of tumble without a window. SCRIPT is a file, or - for standard input.\n"
    "\n"
    "  --dump F1,F2,...|all  print the world state after those frames\n"
    "  --trace F1-F2         print every platform call made during frames F1 to F2\n"
    "  --out FILE            write dumps and traces to FILE instead of standard output\n"
    "  --png DIR             save frames as PNG files in DIR (frame-NNNNNN.png)\n"
    "  --every N             with --png, save every Nth frame (default 1)\n"
    "  --stats               print counts and per-frame timings at the end\n"
    "  --contact MODE        the particle contact step: fast (the default, grid-accelerated)\n"
    "                        or literal (every particle against every other); same results\n"
    "  --help                show this text\n";

bool ParseFrame(std::string_view s, int32_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

bool ParseDumpList(std::string_view list, ReplayOptions& o) {
    if (list == "all") {
        o.dumpAll = true;
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        int32_t f = 0;
        if (!ParseFrame(list.substr(start, comma - start), f)) return false;
        o.dumpFrames.insert(f);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

bool ParseRange(std::string_view s, int32_t& from, int32_t& to) {
    const size_t dash = s.find('-');
    if (dash == std::string_view::npos) {
        if (!ParseFrame(s, from)) return false;
        to = from;
        return true;
    }
    return ParseFrame(s.substr(0, dash), from) && ParseFrame(s.substr(dash + 1), to) && from <= to;
}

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

}  // namespace

bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& o, std::string& why) {
    o = ReplayOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                why = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--dump") {
            if (!value(v)) return false;
            if (!ParseDumpList(v, o)) {
                why = "--dump takes frame numbers separated by commas, or all";
                return false;
            }
        } else if (a == "--trace") {
            if (!value(v)) return false;
            if (!ParseRange(v, o.traceFrom, o.traceTo)) {
                why = "--trace takes a frame range F1-F2";
                return false;
            }
        } else if (a == "--contact") {
            if (!value(v)) return false;
            if (v == "fast") {
                o.contact = ContactMode::Fast;
            } else if (v == "literal") {
                o.contact = ContactMode::Literal;
            } else {
                why = "--contact takes fast or literal";
                return false;
            }
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--png") {
            if (!value(o.pngDir)) return false;
        } else if (a == "--every") {
            if (!value(v)) return false;
            if (!ParseFrame(v, o.every) || o.every < 1) {
                why = "--every takes a whole number of at least 1";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            why = "unknown option " + a;
            return false;
        } else if (o.script.empty()) {
            o.script = a;
        } else {
            why = "more than one script given";
            return false;
        }
    }
    if (!o.help && o.script.empty()) {
        why = "no script given";
        return false;
    }
    return true;
}

int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    ReplayOptions o;
    std::string why;
    if (!ParseReplayOptions(args, o, why)) {
        std::fprintf(err, "tumble-replay: %s (see --help)\n", why.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, out);
        return 0;
    }
    std::string text;
    SessionScript script;
    if (!ReadAll(o.script, text, why)) {
        std::fprintf(err, "tumble-replay: %s\n", why.c_str());
        return 2;
    }
    if (!ParseSessionScript(text, script, why)) {
        std::fprintf(err, "tumble-replay: %s: %s\n", o.script == "-" ? "standard input" : o.script.c_str(), why.c_str());
        return 2;
    }
    OutFile file;
    if (!o.out.empty()) {
        file.file = std::fopen(o.out.c_str(), "w");
        if (file.file == nullptr) {
            std::fprintf(err, "tumble-replay: cannot write %s\n", o.out.c_str());
            return 1;
        }
        out = file.file;
    }

    ReplayPlatform platform(o.pngDir);
    ApplySessionScript(script, platform);
    UsePlatform(&platform);
    // The platform dies with this call; nothing may reach it afterwards.
    PhysicsClock physicsClock;
    FramePhaseObserver = &physicsClock;
    struct Uninstall {
        ContactMode contact = ContactStep;
        ~Uninstall() {
            UsePlatform(nullptr);
            FramePhaseObserver = nullptr;
            ContactStep = contact;
        }
    } uninstall;
    ContactStep = o.contact;
    platform.SetRecording(false);
    if (!platform.Start(why) || !StartUp(why)) {
        std::fprintf(err, "tumble-replay: %s\n", why.c_str());
        return 1;
    }

    std::vector<double> physicsMs;
    std::vector<double> drawingMs;
    int32_t frames = 0;
    for (int32_t f = 0;; ++f) {
        const bool traced = o.traceFrom <= f && f <= o.traceTo;
        platform.SetRecording(traced);
        platform.SetRendering(!o.pngDir.empty() && f % o.every == 0);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ran = RunFrame();
        const auto t1 = std::chrono::steady_clock::now();
        if (!ran) break;
        ++frames;
        const double frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        physicsMs.push_back(physicsClock.LastMs());
        drawingMs.push_back(frameMs - physicsClock.LastMs());
        if (traced) {
            for (const RecordedCall& c : platform.Calls()) std::fprintf(out, "trace %d %s\n", f, DescribeCall(c).c_str());
            platform.ClearCalls();
        }
        if (o.dumpAll || o.dumpFrames.count(f) != 0) {
            DumpWorld(out, f, {platform.MouseXNow(), platform.MouseYNow(), platform.ButtonNow() ? 1 : 0});
        }
        if (!platform.SaveFrame(f, why)) {
            std::fprintf(err, "tumble-replay: %s\n", why.c_str());
            return 1;
        }
    }
    if (o.stats) {
        std::fprintf(out, "frames %d\nboxes %d\nparticles %d\nconstraints %d\n", frames, BoxCounter - 2, VerletCount,
                     ConstraintCount);
        std::fprintf(out, "physics ms median %.3f max %.3f\n", Median(physicsMs), Max(physicsMs));
        std::fprintf(out, "drawing ms median %.3f max %.3f\n", Median(drawingMs), Max(drawingMs));
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "tumble-replay: cannot write the output\n");
        return 1;
    }
    return 0;
}
