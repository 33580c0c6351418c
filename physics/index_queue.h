#pragma once
// A set of particle indices handed out smallest first: the order in which
// the contact step must visit the candidates it gathers from the grid.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per index. Adding is a single or; taking the smallest scans
// forward from the last one taken, so a round costs one pass over the words.
class IndexQueue {
public:
    // Room for the indices 0 .. n-1; only ever grows.
    void Reserve(int32_t n) {
        const size_t words = (static_cast<size_t>(n) + 63) / 64 + 1;
        if (words > words_.size()) words_.resize(words, 0);
        // A last word that is never empty ends every scan.
        words_.back() = 1;
    }

    // Starts a round on the empty set. From here on the indices go out in
    // ascending order, and an index may only be added while it is above the
    // last one taken out.
    void Rewind() { low_ = 0; }

    // Adds `i` when `yes`, without a branch.
    void InsertIf(bool yes, int32_t i) { words_[static_cast<size_t>(i) >> 6] |= uint64_t{yes} << (i & 63); }

    // Removes and returns the smallest index; -1 when the set is empty.
    int32_t PopMin() {
        while (words_[low_] == 0) ++low_;
        if (low_ + 1 == words_.size()) return -1;
        const uint64_t bits = words_[low_];
        words_[low_] = bits & (bits - 1);
        return static_cast<int32_t>((low_ << 6) + static_cast<size_t>(std::countr_zero(bits)));
    }

    size_t Bytes() const { return words_.capacity() * sizeof(uint64_t); }

private:
    std::vector<uint64_t> words_;
    size_t low_ = 0;  // no word below this one holds an index
};
