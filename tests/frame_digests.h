#pragma once
// A replay's dump, frame by frame: a digest of each frame's text and six bits
// of a digest of each of its lines. Small enough to keep beside a golden
// digest, so that when the dump changes a test can say in which frame and at
// which line it first differs.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct FrameDigest {
    std::string frame;   // the frame's first line, "frame F mouse ..." up to its mouse
    uint64_t digest = 0;  // of all its lines
    std::string lines;    // one character per line
};

inline uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Six bits of the line's digest, mixed first: FNV-1a alone carries a change
// in a line's last characters into its low bits only.
inline char LineDigit(const std::string& line) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    uint64_t h = Fnv1a(line);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return kDigits[h >> 58];
}

// The dump's lines, split into frames at each "frame " line.
inline std::vector<std::vector<std::string>> DumpFrames(const std::string& dump) {
    std::vector<std::vector<std::string>> frames;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (frames.empty() || line.rfind("frame ", 0) == 0) frames.emplace_back();
        frames.back().push_back(line);
    }
    return frames;
}

inline std::vector<FrameDigest> DigestFrames(const std::string& dump) {
    std::vector<FrameDigest> out;
    for (const std::vector<std::string>& lines : DumpFrames(dump)) {
        FrameDigest d;
        d.frame = lines.front().substr(0, lines.front().find(" mouse"));
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
            d.lines += LineDigit(line);
        }
        d.digest = Fnv1a(text);
        out.push_back(d);
    }
    return out;
}

// Most lines of a frame's dump (constraints, sprites, segments) are those of
// the frame before, so their characters are kept as ".N.": the next N
// characters are the previous frame's. Runs shorter than 4 stay as they are.
inline std::string Unchanged(const std::string& before, const std::string& now) {
    std::string out;
    size_t i = 0;
    while (i < now.size()) {
        size_t j = i;
        while (j < now.size() && j < before.size() && now[j] == before[j]) ++j;
        if (j - i >= 4) {
            out += "." + std::to_string(j - i) + ".";
            i = j;
        } else {
            out += now[i++];
        }
    }
    return out;
}

inline std::string Expanded(const std::string& before, const std::string& kept) {
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] != '.') {
            out += kept[i];
            continue;
        }
        const size_t end = kept.find('.', i + 1);
        if (end == std::string::npos) break;
        const size_t n = std::stoul(kept.substr(i + 1, end - i - 1));
        out += before.substr(out.size(), n);
        i = end;
    }
    return out;
}

// One line a frame: "frame F", the digest in hex, the line characters.
inline std::string FormatFrameDigests(const std::vector<FrameDigest>& digests) {
    std::ostringstream out;
    std::string before;
    for (const FrameDigest& d : digests) {
        out << d.frame << ' ' << std::hex << d.digest << std::dec << ' ' << Unchanged(before, d.lines) << '\n';
        before = d.lines;
    }
    return out.str();
}

// Lines starting with '#' are comments.
inline std::vector<FrameDigest> ParseFrameDigests(const std::string& text) {
    std::vector<FrameDigest> out;
    std::istringstream in(text);
    std::string before;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        FrameDigest d;
        std::string word, number, kept;
        words >> word >> number >> std::hex >> d.digest >> kept;
        d.frame = word + " " + number;
        d.lines = Expanded(before, kept);
        before = d.lines;
        out.push_back(d);
    }
    return out;
}

// Where `dump` first differs from the dump the golden digests were made of:
// "frame F, line L: TEXT", or "" where they agree.
inline std::string FirstDifference(const std::vector<FrameDigest>& golden, const std::string& dump) {
    const std::vector<std::vector<std::string>> frames = DumpFrames(dump);
    const std::vector<FrameDigest> digests = DigestFrames(dump);
    std::ostringstream why;
    for (size_t f = 0; f < digests.size() && f < golden.size(); ++f) {
        const FrameDigest& now = digests[f];
        const FrameDigest& was = golden[f];
        if (now.frame == was.frame && now.digest == was.digest && now.lines == was.lines) continue;
        why << now.frame;
        if (now.frame != was.frame) why << " (the golden dump's " << was.frame << ")";
        for (size_t i = 0; i < now.lines.size(); ++i) {
            if (i >= was.lines.size() || now.lines[i] != was.lines[i]) {
                why << ", line " << i + 1 << ": " << frames[f][i];
                return why.str();
            }
        }
        if (now.lines.size() < was.lines.size()) {
            why << ": ends after line " << now.lines.size() << " of " << was.lines.size();
        } else {
            why << ": a line whose short digest is the golden one's; the frame's lines:";
            for (const std::string& line : frames[f]) why << "\n  " << line;
        }
        return why.str();
    }
    if (digests.size() != golden.size()) {
        why << digests.size() << " frames, the golden dump " << golden.size();
        return why.str();
    }
    return "";
}

// The first line at which two dumps differ, with both versions, or "" where
// they agree.
inline std::string FirstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string p, q;
    for (size_t n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, p));
        if (more != static_cast<bool>(std::getline(y, q))) return "line " + std::to_string(n) + ": one dump ends there";
        if (!more) return "";
        if (p != q) return "line " + std::to_string(n) + ":\n  " + p + "\n  " + q;
    }
}
