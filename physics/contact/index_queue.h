#pragma once
// A set of particle indices handed out smallest first: the order in which
// the contact step must visit the candidates it gathers from the grid.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// One bit per index, and above them one byte per word of 64 that says
// whether it holds any, read eight at a time, so that taking the smallest
// skips empty stretches of the registry 512 indices at a time. A byte is
// set by a plain store, so a run of insertions is not one chain of
// read-modify-writes through memory. The set is used in rounds: an index
// past the registry, added when a round starts, ends it, and a round leaves
// the set empty.
class IndexQueue {
public:
    class Round;

    // Room for the indices 0 .. n-1; only ever grows.
    void Reserve(int32_t n) {
        end_ = n;
        const size_t words = static_cast<size_t>(n) / 64 + 1;
        if (words > words_.size()) words_.resize(words, 0);
        // Marks are read eight past the last word's.
        if (words + 8 > marks_.size()) marks_.resize(words + 8, 0);
    }

    // Starts a round on the empty set. One round at a time.
    Round Start();
    int32_t End() const { return end_; }

    size_t Bytes() const { return words_.capacity() * sizeof(uint64_t) + marks_.capacity(); }

private:
    std::vector<uint64_t> words_;
    std::vector<uint8_t> marks_;  // per word: nonzero when it may hold an index
    int32_t end_ = 0;
};

// From its start the round hands the indices out in ascending order, and an
// index may only be added while it is above the last one taken out. It ends
// when PopMin returns End(). Meant to live in one function, so that the
// word being taken apart stays in a register instead of memory.
class IndexQueue::Round {
public:
    // Adds `i` when `yes`, without a branch: before the first PopMin, or
    // after Reopen.
    void InsertIf(bool yes, int32_t i) {
        const size_t w = static_cast<size_t>(i) >> 6;
        words_[w] |= uint64_t{yes} << (i & 63);
        marks_[w] |= static_cast<uint8_t>(yes);
    }
    void Insert(int32_t i) {
        const size_t w = static_cast<size_t>(i) >> 6;
        words_[w] |= uint64_t{1} << (i & 63);
        marks_[w] = 1;
    }

    // PopMin takes a word apart out of memory. This puts what is left of it
    // back, so that Insert and InsertIf may add any index above `after`,
    // even one below the last taken out, which lets the caller hand back
    // indices it took out too early.
    void Reopen(int32_t after) {
        if (word_ != kNone) {
            words_[word_] = bits_;
            marks_[word_] = 1;
        }
        word_ = kNone;
        bits_ = 0;
        const size_t w = static_cast<size_t>(after + 1) >> 6;
        if (w < low_) low_ = w;
    }

    // Removes and returns the smallest index held.
    int32_t PopMin() {
        while (bits_ == 0) {
            uint64_t marks;
            for (;;) {
                std::memcpy(&marks, marks_ + low_, sizeof marks);
                if (marks != 0) break;
                low_ += 8;
            }
            const int byte = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                        : std::countl_zero(marks);
            word_ = low_ + static_cast<size_t>(byte >> 3);
            marks_[word_] = 0;
            low_ = word_ + 1;
            bits_ = words_[word_];
            words_[word_] = 0;
        }
        const int32_t i = static_cast<int32_t>((word_ << 6) + static_cast<size_t>(std::countr_zero(bits_)));
        bits_ &= bits_ - 1;
        return i;
    }

private:
    friend class IndexQueue;
    Round(uint64_t* words, uint8_t* marks) : words_(words), marks_(marks) {}

    static constexpr size_t kNone = SIZE_MAX;

    uint64_t* words_;
    uint8_t* marks_;
    size_t low_ = 0;       // no word below this one is marked
    size_t word_ = kNone;  // the word being taken apart, out of memory
    uint64_t bits_ = 0;    // what is left of it
};

inline IndexQueue::Round IndexQueue::Start() {
    Round r(words_.data(), marks_.data());
    r.Insert(end_);
    return r;
}
