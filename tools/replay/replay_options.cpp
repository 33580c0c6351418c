/*
 * Turns the command line into ReplayOptions and holds the usage and version texts.
 * ParseReplayOptions goes through the arguments once, left to right, and afterwards checks which
 * options may stand together, since their order is free. CheckFramesInSession is a step of its own
 * because it needs the session's length, known only once the script is loaded. Both return false
 * with a reason in why for the caller to print.
 */
#include "tools/replay/replay_options.h"

#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "tools/common/version.h"

namespace {

constexpr const char* kUsage =
    "usage: tumble-replay [OPTIONS] SCRIPT\n"
    "       tumble-replay --link PAGE FILE\n"
    "Runs a scripted session of tumble without a window. SCRIPT is a file, - for standard input,\n"
    "or a link that carries a recording (any address whose fragment is r=DATA, as --link prints).\n"
    "A recording's digests are checked after every frame: the first frame that went another way\n"
    "ends the replay with status 3. A recording cut off before its end line (FILE.partial, left\n"
    "by a tumble-record that was killed) replays the frames it holds whole, then ends with status 4.\n"
    "\n"
    "  --dump F1,F2,...|all  print the world state after those frames\n"
    "  --trace F1-F2         print every platform call made during frames F1 to F2\n"
    "  --out FILE            write dumps and traces to FILE instead of standard output\n"
    "  --png DIR             save frames as PNG files in DIR (frame-NNNNNN.png)\n"
    "  --gif FILE            write the frames as drawn to FILE, an animated GIF\n"
    "  --every N             with --png or --gif, every Nth frame (default 1); a GIF frame then\n"
    "                        lasts 33 ms x N\n"
    "  --window              play the session in a window at 30 frames a second: P pauses and\n"
    "                        resumes, Right and Left step a frame on and back while paused,\n"
    "                        Home and End go to the first and last frame, a click or drag on the\n"
    "                        bar under the scene to the frame there, + and - change the speed\n"
    "                        (1/4x to 8x), Escape ends\n"
    "  --link PAGE           print the link that opens FILE in the page PAGE (watch.html's\n"
    "                        address), and exit\n"
    "  --stats               print counts and per-frame timings at the end\n"
    "  --contact MODE        the particle contact step: fast (the default, grid-accelerated)\n"
    "                        or literal (every particle against every other); same results\n"
    "  --version             show the release\n"
    "  --help                show this text\n";

// Leaves out unchanged when the text is refused. The limits passed to ParseDecimal match int32_t,
// so the cast loses nothing.
bool ParseFrame(std::string_view s, int32_t& out) {
    const auto v = ParseDecimal(s, 0, INT32_MAX);
    if (!v) return false;
    out = static_cast<int32_t>(*v);
    return true;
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
        // Without another comma, comma - start is a huge count that substr cuts to the rest of the
        // list. For "7,12" the pieces are "7" from 0 and "12" from 2.
        if (!ParseFrame(list.substr(start, comma - start), f)) return false;
        o.dumpFrames.insert(f);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// A single frame is a range of one: "5" gives 5 to 5, and "3-8" gives 3 to 8. "8-3" is refused,
// which matters because traceTo >= traceFrom is how the checks below tell that a trace was asked
// for.
bool ParseRange(std::string_view s, int32_t& from, int32_t& to) {
    const size_t dash = s.find('-');
    if (dash == std::string_view::npos) {
        if (!ParseFrame(s, from)) return false;
        to = from;
        return true;
    }
    return ParseFrame(s.substr(0, dash), from) && ParseFrame(s.substr(dash + 1), to) && from <= to;
}

}  // namespace

const char* ReplayUsage() { return kUsage; }

std::string ReplayVersion() { return std::string("tumble-replay ") + kTumbleVersion + "\n"; }

bool CheckFramesInSession(const ReplayOptions& o, int32_t frames, std::string& why) {
    // Returns true for a bad frame, with the message set. Frames count from 0, so a session of 100
    // accepts 99 and refuses 100, and one of 0 frames refuses every number.
    const auto past = [&](const char* option, int32_t frame) {
        if (frame < frames) return false;
        why = std::string(option) + ": frame " + std::to_string(frame) + " is past the session's end: " +
              (frames == 0 ? std::string("it has no frames") : "its frames are 0 to " + std::to_string(frames - 1));
        return true;
    };
    // The set is ordered, so its last element is the largest and checking that one covers the
    // others. "--dump all" names no frame and fits any length.
    if (!o.dumpFrames.empty() && past("--dump", *o.dumpFrames.rbegin())) return false;
    // Only the end of the range is tested, as ParseRange made sure the start is no greater.
    return !(o.traceTo >= o.traceFrom && past("--trace", o.traceTo));
}

bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& o, std::string& why) {
    // Starts from the defaults, so nothing stays from an earlier use of the same object.
    o = ReplayOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop does not read it again as an
        // option. The value is taken as it is, even with a leading dash: "--out --stats" names a
        // file called --stats.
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
        } else if (a == "--version") {
            o.version = true;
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
        } else if (a == "--gif") {
            if (!value(o.gifPath)) return false;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--link") {
            if (!value(o.linkBase)) return false;
            // MakeLink adds its own #r= after the address, and IsLink looks only at the first #,
            // so an address that already had one would give a link that is not recognised.
            if (o.linkBase.empty() || o.linkBase.find('#') != std::string::npos) {
                why = "--link takes the page's address, without a # part";
                return false;
            }
        } else if (a == "--every") {
            if (!value(v)) return false;
            // ParseFrame accepts 0, so the lower bound is tested separately; frames are chosen by
            // a remainder of this number, which cannot be taken with 0.
            if (!ParseFrame(v, o.every) || o.every < 1 || o.every > ReplayOptions::MaxEvery) {
                why = "--every takes a whole number from 1 to " + std::to_string(ReplayOptions::MaxEvery);
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            why = "unknown option " + a;
            return false;
        } else if (o.script.empty()) {
            // A lone "-" also arrives here, because the option test above asks for more than one
            // character; it stands for standard input.
            o.script = a;
        } else {
            why = "more than one script given";
            return false;
        }
    }
    // Help and version need no script. An error found in the loop has already returned by now, so
    // an unknown option is reported even beside --help.
    if (!o.help && !o.version && o.script.empty()) {
        why = "no script given";
        return false;
    }
    // RunReplay returns after printing the link, before any frame runs or an output file is
    // opened, so these options would do nothing and are refused instead of being ignored.
    if (!o.linkBase.empty() && (o.window || !o.pngDir.empty() || !o.gifPath.empty() || o.stats || o.dumpAll ||
                                !o.dumpFrames.empty() || o.traceTo >= o.traceFrom || !o.out.empty())) {
        why = "--link prints the link only: it takes no other option";
        return false;
    }
    // The window draws the frames itself, and shows them instead of writing them.
    if (o.window && (!o.pngDir.empty() || !o.gifPath.empty() || o.stats || o.dumpAll || !o.dumpFrames.empty() ||
                     o.traceTo >= o.traceFrom || !o.out.empty())) {
        why = "--window plays the session only: it takes no --png, --gif, --dump, --trace, --stats or --out";
        return false;
    }
    return true;
}
