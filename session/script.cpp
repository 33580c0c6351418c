/*
 * Turns script text into a SessionScript and writes the same line formats back out.
 * ParseSessionScript cuts the text into lines, drops comments and hands each line's words to one
 * LineParser, which fills the script and remembers what it has seen; the first failure stops the
 * parse with its line number in the message. A version line makes the script a recording, which
 * may break off before its end line and is then trimmed to whole frames.
 */
#include "session/script.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/decimal.h"
#include "platform/platform.h"

namespace {

// The words are views into the line, so they last only as long as the text. Counting '\r' as a
// blank lets lines that end in "\r\n" parse like the others.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Blanks at the end of a line leave j equal to i, and no empty word is added.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

bool ToDouble(std::string_view word, double& out) {
    // strtod wants a terminated string; words are short.
    const std::string s(word);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole word must be used up: "1.5x" stops at the x and fails. The finite check refuses
    // "inf" and "nan", and also "1e999", which strtod turns into infinity.
    return end == s.c_str() + s.size() && !s.empty() && std::isfinite(out);
}

// 'word'. Appended, not added: GCC 12 warns falsely of overlapping copies in
// a chain of + that starts with a literal.
std::string Quoted(std::string_view word) {
    std::string quoted = "'";
    quoted.append(word).append("'");
    return quoted;
}

// The rest of a line after its first `n` words, as it stands.
std::string_view AfterWords(std::string_view line, const std::vector<std::string_view>& w, size_t n) {
    // The words must be views into this same line, as the offset is a difference of pointers. In
    // "digest 12 abc" with n = 2, "12" starts at 7 and is 2 long, so the rest starts at 9, with
    // its blank.
    const std::string_view last = w[n - 1];
    return line.substr(static_cast<size_t>(last.data() + last.size() - line.data()));
}

// One parser serves a whole text, since the repeat checks and the end of the script span lines. It
// keeps references, so the script and the message must outlive it.
class LineParser {
public:
    LineParser(SessionScript& out, std::string& why) : out_(out), why_(why) {}

    // Needs at least one word. The checks chained with && stop at the first failure, so its
    // message is the one kept.
    bool Parse(int32_t number, std::string_view line, const std::vector<std::string_view>& w) {
        number_ = number;
        const std::string_view cmd = w[0];
        if (ended_) return Fail(Quoted(cmd) + " after 'end'");
        if (cmd == "version") return ParseVersion(w);
        if (cmd == "seed") return Arity(w, 2) && Once(seedSeen_, "seed") && Int(w[1], INT32_MIN, INT32_MAX, out_.seed);
        if (cmd == "frames")
            return Arity(w, 2) && Once(framesSeen_, "frames") && Int(w[1], 0, SessionScript::MaxFrames, out_.frames);
        if (cmd == "clock") return Arity(w, 2) && Once(clockSeen_, "clock") && Int(w[1], 0, 86400000, out_.clockStep);
        if (cmd == "random") {
            double v = 0;
            if (!Arity(w, 2)) return false;
            if (!ToDouble(w[1], v)) return Fail(Quoted(w[1]) + " is not a finite number");
            // The program holds its draws as 32-bit floats; beyond their range
            // the conversion has no defined result.
            if (std::fabs(v) > std::numeric_limits<float>::max())
                return Fail(Quoted(w[1]) + " is beyond the range of a 32-bit float");
            out_.randoms.push_back(v);
            return true;
        }
        if (cmd == "at") return ParseAt(w);
        if (cmd == "digest") return ParseDigestLine(line, w);
        if (cmd == "end") {
            ended_ = true;
            return Arity(w, 1);
        }
        return Fail("unknown command '" + std::string(cmd) + "'");
    }

    // Whether the lines so far are a recording that has not ended: one that
    // stops here was cut short.
    bool InARecording() const { return out_.version != 0 && !ended_; }

    // A recording cut short keeps its whole frames, each ended by its digest.
    void Finish() {
        if (!InARecording()) return;
        out_.cutOff = true;
        // The last key is the highest frame with a digest: digests for frames 0 to 2 give 3
        // frames. Without any, no frame is whole and the count is 0.
        out_.frames = out_.digests.empty() ? 0 : out_.digests.rbegin()->first + 1;
        // Events of the frame that was cut short go too; with 3 frames kept, an event at frame 3
        // is dropped.
        std::erase_if(out_.events, [this](const ScriptEvent& e) { return e.frame >= out_.frames; });
    }

private:
    bool ParseVersion(const std::vector<std::string_view>& w) {
        // Starting at 1 keeps a version read from a line apart from the 0 that InARecording takes
        // for a plain script.
        if (!Arity(w, 2) || !Once(versionSeen_, "version") || !Int(w[1], 1, INT32_MAX, out_.version)) return false;
        if (out_.version <= SessionScript::FormatVersion) return true;
        return Fail("format version " + std::to_string(out_.version) + " is newer than this program reads (" +
                    std::to_string(SessionScript::FormatVersion) + ")");
    }

    // at F [read N] ACTION ...
    bool ParseAt(const std::vector<std::string_view>& all) {
        if (all.size() < 3) return Fail("'at' needs a frame and an action");
        ScriptEvent e;
        if (!Int(all[1], 0, SessionScript::MaxFrames, e.frame)) return false;
        // "at 5 read 2 key 65" leaves "read 2 key 65" here and "key 65" once the read is taken
        // off, so Arity counts from the action and names it in its message.
        std::vector<std::string_view> w(all.begin() + 2, all.end());  // the action and its values
        if (w[0] == "read") {
            // Three words ensure that an action is left after the two removed below.
            if (w.size() < 3) return Fail("'at F read N' needs a read number and an action");
            if (!Int(w[1], 0, INT32_MAX, e.read)) return false;
            w.erase(w.begin(), w.begin() + 2);
        }
        const std::string_view action = w[0];
        if (action == "space") {
            if (!Arity(w, 1)) return false;
            e.kind = ScriptEvent::Kind::Hit;
            e.key = KeySpace;
        } else if (action == "key" || action == "hold" || action == "release") {
            if (!Arity(w, 2) || !Int(w[1], 0, SessionScript::MaxKey, e.key)) return false;
            e.kind = action == "key" ? ScriptEvent::Kind::Hit
                     : action == "hold" ? ScriptEvent::Kind::Hold
                                        : ScriptEvent::Kind::Release;
        } else if (action == "mouse") {
            if (!Arity(w, 3) || !Int(w[1], INT32_MIN, INT32_MAX, e.x) || !Int(w[2], INT32_MIN, INT32_MAX, e.y)) return false;
            e.kind = ScriptEvent::Kind::Mouse;
        } else if (action == "down" || action == "up") {
            if (!Arity(w, 1)) return false;
            e.kind = action == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
        } else if (action == "millis") {
            if (!Arity(w, 2) || !Int(w[1], INT32_MIN, INT32_MAX, e.ms)) return false;
            e.kind = ScriptEvent::Kind::Millis;
        } else {
            return Fail("unknown action '" + std::string(action) + "'");
        }
        // Added only once every value has parsed, in the order of the text.
        out_.events.push_back(e);
        return true;
    }

    bool ParseDigestLine(std::string_view line, const std::vector<std::string_view>& w) {
        if (w.size() < 3) return Fail("'digest' needs a frame and the world's values");
        int32_t frame = 0;
        // After frame F: a script of MaxFrames frames has none for frame MaxFrames.
        if (!Int(w[1], 0, SessionScript::MaxFrames - 1, frame)) return false;
        WorldDigest d;
        std::string why;
        if (!ParseDigest(AfterWords(line, w, 2), d, why)) return Fail("digest: " + why);
        // emplace leaves an existing entry alone and reports false, which shows the repeat.
        if (!out_.digests.emplace(frame, d).second)
            return Fail("a second digest for frame " + std::to_string(frame));
        return true;
    }

    // Counts the words after the command, or after an 'at' line's action.
    bool Arity(const std::vector<std::string_view>& w, size_t n) {
        // The count includes the command itself: "seed 7" is 2.
        if (w.size() == n) return true;
        return Fail(Quoted(w[0]) + (w.size() < n ? " is missing a value" : " has extra words"));
    }
    bool Once(bool& seen, const char* what) {
        if (seen) return Fail(Quoted(what) + " given twice");
        seen = true;
        return true;
    }
    // The bounds must fit in 32 bits for the cast to keep the value. On failure out is left as it
    // was.
    bool Int(std::string_view word, int64_t lo, int64_t hi, int32_t& out) {
        if (const auto v = ParseDecimal(word, lo, hi)) {
            out = static_cast<int32_t>(*v);
            return true;
        }
        return Fail(Quoted(word) + " is not a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi));
    }
    // Returns false every time, so that a check can report and give up in one return.
    bool Fail(const std::string& what) {
        why_ = "line " + std::to_string(number_) + ": " + what;
        return false;
    }

    SessionScript& out_;
    std::string& why_;
    int32_t number_ = 0;
    bool versionSeen_ = false;
    bool seedSeen_ = false;
    bool framesSeen_ = false;
    bool clockSeen_ = false;
    bool ended_ = false;
};

}  // namespace

bool ParseSessionScript(std::string_view text, SessionScript& out, std::string& why) {
    out = SessionScript{};
    LineParser parser(out, why);
    int32_t number = 0;
    const auto withoutComment = [](std::string_view line) {
        // There is no quoting, so a '#' starts a comment even inside a word: "seed 7#x" reads as
        // "seed 7".
        const size_t hash = line.find('#');
        return hash == std::string_view::npos ? line : line.substr(0, hash);
    };
    const auto parse = [&](std::string_view line) {
        // Blank and comment lines count as well, so the number in a message matches the text.
        ++number;
        line = withoutComment(line);
        const auto words = Words(line);
        return words.empty() || parser.Parse(number, line, words);
    };
    // Lines that end in a line break, then what follows the last one.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        if (!parse(text.substr(start, end - start))) return false;
    const std::string_view last = text.substr(start);
    if (!last.empty()) {
        // In a recording that is not over, it is half of a line, unless it
        // is all of the end line.
        const auto words = Words(withoutComment(last));
        // A cut can leave a line that still looks valid, such as "frames 12" from "frames 120", so
        // a recording's unfinished last line is skipped. A bare "end" cannot mislead in this way,
        // and a plain script's last line is parsed as usual.
        const bool endLine = words.size() == 1 && words[0] == "end";
        if ((!parser.InARecording() || endLine) && !parse(last)) return false;
    }
    // Must come before the check below: a recording that was cut short usually lacks its frames
    // line, and gets its count here.
    parser.Finish();
    if (out.frames < 0) {
        why = "the script has no 'frames N' line";
        return false;
    }
    return true;
}

// The version comes first, so that a recording cut anywhere after that line is recognised as one.
std::string FormatRecordingHead(int32_t seed, int32_t clockStep) {
    return "version " + std::to_string(SessionScript::FormatVersion) + "\nseed " + std::to_string(seed) +
           "\nclock " + std::to_string(clockStep) + "\n";
}

std::string FormatScriptEvent(const ScriptEvent& e) {
    std::string line = "at " + std::to_string(e.frame);
    // A negative read means the frame's start and is left out; read 0 is written. A hit of key 65
    // at frame 5, read 2 gives "at 5 read 2 key 65".
    if (e.read >= 0) line += " read " + std::to_string(e.read);
    switch (e.kind) {
        case ScriptEvent::Kind::Hit:
            line += e.key == KeySpace ? std::string(" space") : " key " + std::to_string(e.key);
            break;
        case ScriptEvent::Kind::Hold: line += " hold " + std::to_string(e.key); break;
        case ScriptEvent::Kind::Release: line += " release " + std::to_string(e.key); break;
        case ScriptEvent::Kind::Mouse: line += " mouse " + std::to_string(e.x) + " " + std::to_string(e.y); break;
        case ScriptEvent::Kind::Down: line += " down"; break;
        case ScriptEvent::Kind::Up: line += " up"; break;
        case ScriptEvent::Kind::Millis: line += " millis " + std::to_string(e.ms); break;
    }
    return line + "\n";
}

// Finish counts a frame as whole by this line, so it has to follow the frame's events.
std::string FormatDigestLine(int32_t frame, const WorldDigest& digest) {
    return "digest " + std::to_string(frame) + " " + FormatDigest(digest) + "\n";
}

// The count is known only when recording stops, so it stands at the end, just before the line that
// marks the recording complete.
std::string FormatRecordingEnd(int32_t frames) { return "frames " + std::to_string(frames) + "\nend\n"; }
