#pragma once
// What a script sets at points of a session, handed over as the session
// reaches them (see platform/scripted/script_point.h). A point the session has
// already reached is never handed over: what is set for it comes too late.
// A schedule that keeps what it handed over can be taken back to an earlier
// point, as a replay that seeks goes back to an earlier frame.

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
            if (!keep_) entries_.erase(entries_.begin(), it);
        }
        reached_ = key;
    }

    // Keeps the entries handed over, for ReturnTo.
    void KeepHandedOver() { keep_ = true; }
    // The key of the latest point reached; -1 before the first.
    int64_t Reached() const { return reached_; }
    // As if the session had just reached the point of key `reached` (from
    // Reached()), earlier or later than now: the entries after it are still
    // to hand over. Only for a schedule that keeps what it handed over.
    void ReturnTo(int64_t reached) {
        reached_ = reached;
        const auto it = entries_.upper_bound(reached);
        nextDue_ = it == entries_.end() ? kNever : it->first;
    }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

    std::map<int64_t, Entry> entries_;
    int64_t reached_ = -1;      // the key of the latest point reached
    int64_t nextDue_ = kNever;  // the first key above it with an entry
    bool keep_ = false;
};
