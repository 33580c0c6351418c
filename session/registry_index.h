#pragma once
// The registry index of a record, from its address: the registries are
// deques, whose records lie in blocks, so the address alone does not tell.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Where the records of a registry lie: runs of consecutive addresses, sorted
// by address, each with the registry index of its first record, between two
// empty runs that nothing lies in.
template <typename T>
class RegistryIndex {
public:
    explicit RegistryIndex(const std::deque<T>& list) {
        runs_.push_back({0, 0, 0});
        uintptr_t end = 0;
        int32_t i = 0;
        for (const T& item : list) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(&item);
            if (runs_.size() == 1 || at != end) runs_.push_back({at, 0, i});
            runs_.back().bytes += sizeof(T);
            end = at + sizeof(T);
            ++i;
        }
        std::sort(runs_.begin() + 1, runs_.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
        runs_.push_back({0, 0, 0});
    }

    // The index of `item`, or -1 when it is not one of the registry's records.
    int32_t Of(const T* item) {
        if (item == nullptr) return -1;
        const uintptr_t at = reinterpret_cast<uintptr_t>(item);
        // Records that refer to each other were mostly made together: in the
        // run of the previous look-up or next to it.
        size_t run = hint_;
        if (!Within(run, at)) {
            if (Within(run + 1, at)) {
                ++run;
            } else if (Within(run - 1, at)) {
                --run;
            } else {
                const auto after = std::upper_bound(runs_.begin() + 1, runs_.end() - 1, at,
                                                    [](uintptr_t a, const Run& r) { return a < r.begin; });
                run = static_cast<size_t>(after - runs_.begin()) - 1;
                if (!Within(run, at)) return -1;
            }
            hint_ = run;
        }
        const uintptr_t offset = at - runs_[run].begin;
        const uintptr_t record = offset / sizeof(T);
        if (record * sizeof(T) != offset) return -1;
        return runs_[run].first + static_cast<int32_t>(record);
    }

private:
    struct Run {
        uintptr_t begin;
        uintptr_t bytes;
        int32_t first;
    };

    // Below the run's start the difference wraps to beyond any run's size.
    bool Within(size_t run, uintptr_t at) const { return at - runs_[run].begin < runs_[run].bytes; }

    std::vector<Run> runs_;
    size_t hint_ = 1;
};
