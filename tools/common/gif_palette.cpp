/*
 * Turns a frame's colour counts into table entries and an index that covers every counted colour,
 * which drawing relies on. ChoosePalette sorts the colours and keeps them all if they fit;
 * otherwise MedianCut adds averaged entries after the exact ones, and Nearest assigns the
 * remaining colours. The result is built aside and handed over only on success, so a failure
 * leaves the caller's palette as it was.
 */
#include "tools/common/gif_palette.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace {

struct Counted {
    uint32_t colour;
    uint32_t count;
};

// Most frequent first; equal counts by colour, so the table never depends on
// the hash table's order.
std::vector<Counted> ByFrequency(const ColourTable& counts) {
    std::vector<Counted> out;
    out.reserve(counts.Size());
    counts.ForEach([&](uint32_t colour, uint32_t count) { out.push_back({colour, count}); });
    std::sort(out.begin(), out.end(), [](const Counted& a, const Counted& b) {
        // Colours are distinct, so the second key settles every tie and the same counts give the
        // same table.
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    return out;
}

int Channel(uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFFu); }

// At most 3 * 255 * 255 = 195075, well within an int.
uint32_t DistanceSquared(uint32_t a, uint32_t b) {
    const int dr = Channel(a, 16) - Channel(b, 16);
    const int dg = Channel(a, 8) - Channel(b, 8);
    const int db = Channel(a, 0) - Channel(b, 0);
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// On a tie the lowest index wins, and an exact match ends the search.
uint32_t Nearest(const std::vector<uint32_t>& entries, uint32_t colour) {
    uint32_t best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < entries.size() && bestDistance != 0; ++i) {
        const uint32_t d = DistanceSquared(entries[i], colour);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Median-cut entries for the colours of `rest`, each weighted by its count.
// The library works on five bits a channel and averages those; the entries
// are recomputed as the true means of the pixels each one stands for.
bool MedianCut(const std::vector<Counted>& rest, int32_t size, std::vector<uint32_t>& out, std::string& why) {
    // The quantiser takes pixels, not weights, so each colour is repeated as often as it was
    // counted, as an image one pixel high.
    size_t pixels = 0;
    for (const Counted& c : rest) pixels += c.count;
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), cell(pixels);
    size_t at = 0;
    for (const Counted& c : rest) {
        std::fill_n(red.begin() + static_cast<std::ptrdiff_t>(at), c.count, static_cast<GifByteType>(Channel(c.colour, 16)));
        std::fill_n(green.begin() + static_cast<std::ptrdiff_t>(at), c.count, static_cast<GifByteType>(Channel(c.colour, 8)));
        std::fill_n(blue.begin() + static_cast<std::ptrdiff_t>(at), c.count, static_cast<GifByteType>(Channel(c.colour, 0)));
        at += c.count;
    }
    std::array<GifColorType, 256> map{};
    // The library may write back a smaller size, so it gets a copy.
    int mapSize = size;
    if (GifQuantizeBuffer(static_cast<unsigned>(pixels), 1, &mapSize, red.data(), green.data(), blue.data(),
                          cell.data(), map.data()) != GIF_OK) {
        why = "cannot reduce the colours";
        return false;
    }
    // Sums of red, green, blue and the pixel count per cell.
    std::vector<std::array<uint64_t, 4>> sums(256, {0, 0, 0, 0});
    at = 0;
    for (const Counted& c : rest) {
        // Pixels of one colour all fall into the same cell, so the first of each run speaks for
        // the rest.
        auto& s = sums[cell[at]];
        s[0] += uint64_t{c.count} * static_cast<uint64_t>(Channel(c.colour, 16));
        s[1] += uint64_t{c.count} * static_cast<uint64_t>(Channel(c.colour, 8));
        s[2] += uint64_t{c.count} * static_cast<uint64_t>(Channel(c.colour, 0));
        s[3] += c.count;
        at += c.count;
    }
    for (const auto& s : sums) {
        // An empty cell has no mean and would divide by zero. Skipping it also means that cell
        // numbers are not entry indices.
        if (s[3] == 0) continue;
        // Rounds to the nearest, halves up: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3.
        const auto mean = [&](int k) { return static_cast<uint32_t>((2 * s[k] + s[3]) / (2 * s[3])); };
        out.push_back(mean(0) << 16 | mean(1) << 8 | mean(2));
    }
    return true;
}

}  // namespace

bool ChoosePalette(const ColourTable& counts, int32_t limit, FramePalette& out, std::string& why) {
    if (limit < 1 || limit > 256) {
        why = "palette size must be 1 to 256";
        return false;
    }
    try {
        FramePalette p;
        p.index = ColourTable(counts.Size());
        const std::vector<Counted> sorted = ByFrequency(counts);
        const size_t fits = static_cast<size_t>(limit);
        // With 300 colours and a limit of 255, 127 are kept exactly and the other 173 share the
        // remaining 128 entries.
        const size_t exact = sorted.size() <= fits ? sorted.size() : fits / 2;
        for (size_t i = 0; i < exact; ++i) {
            p.entries.push_back(sorted[i].colour);
            p.index.At(sorted[i].colour) = static_cast<uint32_t>(i);
        }
        if (exact < sorted.size()) {
            p.exact = false;
            const std::vector<Counted> rest(sorted.begin() + static_cast<std::ptrdiff_t>(exact), sorted.end());
            if (!MedianCut(rest, limit - static_cast<int32_t>(exact), p.entries, why)) return false;
            // The library stops cutting at its five-bit cells; the entries it
            // leaves unused keep the next most frequent colours exactly.
            for (size_t i = 0; p.entries.size() < fits && i < rest.size(); ++i) p.entries.push_back(rest[i].colour);
            // Runs after the table is complete, so a colour that was given a spare entry finds
            // itself at distance 0.
            for (const Counted& c : rest) p.index.At(c.colour) = Nearest(p.entries, c.colour);
        }
        out = std::move(p);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}
