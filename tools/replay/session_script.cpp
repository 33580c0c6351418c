/*
 * Turns a session script's text into a SessionScript, then queues its settings and input on a
 * ScriptedPlatform. ParseSessionScript cuts the text into lines, drops comments and splits the
 * rest into words, which one LineParser checks and writes straight into the result. The first bad
 * line ends the parse, so after a failure the result may be partly filled; only a successful parse
 * makes it fit for ApplySessionScript.
 */
#include "tools/replay/session_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/platform.h"
#include "platform/scripted_platform.h"

namespace {

// The words are views into the line's own characters, so the text must outlive them. Counting '\r'
// as a blank lets files with CRLF line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

bool ToInt(std::string_view word, int64_t lo, int64_t hi, int32_t& out) {
    int64_t v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    // from_chars stops at the first character it can't use, so "12x" leaves p short of the end and
    // fails. The range is checked in 64 bits, before the cast could cut the value down; a refused
    // word leaves out untouched.
    if (ec != std::errc() || p != end || v < lo || v > hi) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ToDouble(std::string_view word, double& out) {
    // strtod wants a terminated string; words are short.
    const std::string s(word);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also takes "inf" and "nan", and turns "1e999" into infinity; isfinite refuses all
    // three. Unlike ToInt, this has written out even when it returns false.
    return end == s.c_str() + s.size() && !s.empty() && std::isfinite(out);
}

// Checks one line at a time but lives for the whole text, since the seen flags must carry over
// from line to line to catch a repeated command. The result and the reason are held by reference
// and must outlive it.
class LineParser {
public:
    LineParser(SessionScript& out, std::string& why) : out_(out), why_(why) {}

    bool Parse(int32_t number, const std::vector<std::string_view>& w) {
        number_ = number;
        const std::string_view cmd = w[0];
        // The order of the checks matters: Arity comes first because w[1] exists only once the
        // count is right.
        if (cmd == "seed") return Arity(w, 2) && Once(seedSeen_, "seed") && Int(w[1], INT32_MIN, INT32_MAX, out_.seed);
        if (cmd == "frames")
            return Arity(w, 2) && Once(framesSeen_, "frames") && Int(w[1], 0, SessionScript::MaxFrames, out_.frames);
        if (cmd == "clock") return Arity(w, 2) && Once(clockSeen_, "clock") && Int(w[1], 0, 86400000, out_.clockStep);
        if (cmd == "random") {
            double v = 0;
            if (!Arity(w, 2)) return false;
            if (!ToDouble(w[1], v)) return Fail("'" + std::string(w[1]) + "' is not a finite number");
            // The program holds its draws as 32-bit floats; beyond their range
            // the conversion has no defined result.
            if (std::fabs(v) > std::numeric_limits<float>::max())
                return Fail("'" + std::string(w[1]) + "' is beyond the range of a 32-bit float");
            // Unlike the commands guarded by Once, this one may be repeated; the values queue up
            // in the order of their lines.
            out_.randoms.push_back(v);
            return true;
        }
        if (cmd == "at") return ParseAt(w);
        return Fail("unknown command '" + std::string(cmd) + "'");
    }

private:
    bool ParseAt(const std::vector<std::string_view>& w) {
        // Checked before anything else because w[2] is read below, and by Arity when it names the
        // action.
        if (w.size() < 3) return Fail("'at' needs a frame and an action");
        ScriptEvent e;
        if (!Int(w[1], 0, SessionScript::MaxFrames, e.frame)) return false;
        const std::string_view action = w[2];
        if (action == "space") {
            if (!Arity(w, 3)) return false;
            e.kind = ScriptEvent::Kind::Hit;
            e.key = KeySpace;
        } else if (action == "key" || action == "hold" || action == "release") {
            if (!Arity(w, 4) || !Int(w[3], 0, 255, e.key)) return false;
            e.kind = action == "key" ? ScriptEvent::Kind::Hit
                     : action == "hold" ? ScriptEvent::Kind::Hold
                                        : ScriptEvent::Kind::Release;
        } else if (action == "mouse") {
            if (!Arity(w, 5) || !Int(w[3], -100000, 100000, e.x) || !Int(w[4], -100000, 100000, e.y)) return false;
            e.kind = ScriptEvent::Kind::Mouse;
        } else if (action == "down" || action == "up") {
            if (!Arity(w, 3)) return false;
            e.kind = action == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
        } else {
            return Fail("unknown action '" + std::string(action) + "'");
        }
        out_.events.push_back(e);
        return true;
    }

    // Names the action for 'at' lines, the command otherwise.
    bool Arity(const std::vector<std::string_view>& w, size_t n) {
        if (w.size() == n) return true;
        // For "at 5 key", three words where four are needed, this gives "'key' is missing a
        // value".
        const std::string_view what = w[0] == "at" ? w[2] : w[0];
        return Fail("'" + std::string(what) + (w.size() < n ? "' is missing a value" : "' has extra words"));
    }
    bool Once(bool& seen, const char* what) {
        if (seen) return Fail(std::string("'") + what + "' given twice");
        seen = true;
        return true;
    }
    bool Int(std::string_view word, int64_t lo, int64_t hi, int32_t& out) {
        if (ToInt(word, lo, hi, out)) return true;
        return Fail("'" + std::string(word) + "' is not a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi));
    }
    bool Fail(const std::string& what) {
        why_ = "line " + std::to_string(number_) + ": " + what;
        return false;
    }

    SessionScript& out_;
    std::string& why_;
    int32_t number_ = 0;
    bool seedSeen_ = false;
    bool framesSeen_ = false;
    bool clockSeen_ = false;
};

}  // namespace

bool ParseSessionScript(std::string_view text, SessionScript& out, std::string& why) {
    // Whatever the caller's script held is dropped first, which also sets frames back to -1 for
    // the check at the end.
    out = SessionScript{};
    LineParser parser(out, why);
    int32_t number = 0;
    size_t start = 0;
    // With <= rather than <, a text ending in a newline gets one last empty line, which yields no
    // words and then breaks out. Empty text goes the same way and fails for want of 'frames'.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        // The cut comes before the split, so a '#' starts a comment even in the middle of a word.
        // Comment lines still count in the number that errors report.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (!words.empty() && !parser.Parse(number, words)) return false;
        if (end == text.size()) break;
        start = end + 1;
    }
    // Int accepts nothing below 0 for 'frames', so a negative value here can only be the default.
    if (out.frames < 0) {
        why = "the script has no 'frames N' line";
        return false;
    }
    return true;
}

void ApplySessionScript(const SessionScript& script, ScriptedPlatform& platform) {
    platform.ForceSeed(script.seed);
    platform.SetClockStep(script.clockStep);
    for (double v : script.randoms) platform.QueueRandom(v);
    // Events are handed over in script order, not sorted by frame.
    for (const ScriptEvent& e : script.events) {
        switch (e.kind) {
            case ScriptEvent::Kind::Hit: platform.HitKey(e.frame, e.key); break;
            case ScriptEvent::Kind::Hold: platform.HoldKey(e.frame, e.key); break;
            case ScriptEvent::Kind::Release: platform.ReleaseKey(e.frame, e.key); break;
            case ScriptEvent::Kind::Mouse: platform.MoveMouse(e.frame, e.x, e.y); break;
            case ScriptEvent::Kind::Down: platform.PressMouse(e.frame); break;
            case ScriptEvent::Kind::Up: platform.ReleaseMouse(e.frame); break;
        }
    }
    // The run ends as if Escape were held at the top of the frame after the last.
    platform.HoldKey(script.frames, KeyEscape);
}
