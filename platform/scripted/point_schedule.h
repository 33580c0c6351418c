#pragma once
// What a script sets at points of a session, handed over as the session
// reaches them (see platform/scripted/script_point.h). A point the session has
// already reached is never handed over: what is set for it comes too late.

#include <cstdint>
#include <limits>
#include <map>

#include "platform/scripted/script_point.h"

template <class Entry>
class PointSchedule {
public:
    // The entry for `at`, made empty the first time.
    Entry& At(ScriptPoint at) {
        const int64_t key = at.Key();
        if (key > reached_ && key < nextDue_) nextDue_ = key;
        return entries_[key];
    }

    // The session is at `now`: calls take(entry) for every point up to it not
    // handed over yet, in order. Called before every read, so the common case,
    // nothing due, is one comparison and one store.
    template <class Take>
    void Reach(ScriptPoint now, Take take) {
        const int64_t key = now.Key();
        if (key >= nextDue_) {
            auto it = entries_.upper_bound(reached_);
            for (; it != entries_.end() && it->first <= key; ++it) take(it->second);
            nextDue_ = it == entries_.end() ? kNever : it->first;
            // Nothing up to here is handed over again: a long live session
            // (the recorder's own) keeps only what is still to come.
            entries_.erase(entries_.begin(), it);
        }
        reached_ = key;
    }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

    std::map<int64_t, Entry> entries_;
    int64_t reached_ = -1;      // the key of the latest point reached
    int64_t nextDue_ = kNever;  // the first key above it with an entry
};
