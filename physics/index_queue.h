#pragma once
// A set of particle indices handed out smallest first: the order in which
// the contact step must visit the candidates it gathers from the grid.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per index, and above them one bit per word that holds any, so
// that taking the smallest skips empty stretches of the registry 4096
// indices at a time. An index past the registry, added when a round starts,
// ends it; a round leaves the set empty.
class IndexQueue {
public:
    // Room for the indices 0 .. n-1; only ever grows.
    void Reserve(int32_t n) {
        end_ = n;
        const size_t words = static_cast<size_t>(n) / 64 + 1;
        if (words > words_.size()) words_.resize(words, 0);
        const size_t tops = (words + 63) / 64;
        if (tops > tops_.size()) tops_.resize(tops, 0);
    }

    // Starts a round on the empty set: from here on the indices go out in
    // ascending order, and an index may only be added while it is above the
    // last one taken out. The round ends when PopMin returns End().
    void Start() {
        low_ = 0;
        InsertIf(true, end_);
    }
    int32_t End() const { return end_; }

    // Adds `i` when `yes`, without a branch.
    void InsertIf(bool yes, int32_t i) {
        const size_t w = static_cast<size_t>(i) >> 6;
        words_[w] |= uint64_t{yes} << (i & 63);
        tops_[w >> 6] |= uint64_t{yes} << (w & 63);
    }

    // Removes and returns the smallest index held.
    int32_t PopMin() {
        while (tops_[low_] == 0) ++low_;
        const uint64_t top = tops_[low_];
        const size_t w = (low_ << 6) + static_cast<size_t>(std::countr_zero(top));
        const uint64_t bits = words_[w];
        const uint64_t rest = bits & (bits - 1);
        words_[w] = rest;
        // The word's bit above goes when the word empties, without a branch.
        tops_[low_] = top & (top - uint64_t{rest == 0});
        return static_cast<int32_t>((w << 6) + static_cast<size_t>(std::countr_zero(bits)));
    }

    size_t Bytes() const { return (words_.capacity() + tops_.capacity()) * sizeof(uint64_t); }

private:
    std::vector<uint64_t> words_;
    std::vector<uint64_t> tops_;
    size_t low_ = 0;  // no top word below this one holds an index
    int32_t end_ = 0;
};
