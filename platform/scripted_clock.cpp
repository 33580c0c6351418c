/*
 * Works out the reading from the number of waits, with scripted readings shifting the start as
 * reads reach them.
 */
#include "platform/scripted_clock.h"

void ScriptedClock::SetReading(ScriptPoint at, int32_t ms) {
    const int64_t key = at.Key();
    if (key > takenUpTo_ && key < nextDue_) nextDue_ = key;
    readings_[key] = ms;
}

int32_t ScriptedClock::Now(ScriptPoint now) {
    const int64_t key = now.Key();
    if (key >= nextDue_) {
        auto it = readings_.upper_bound(takenUpTo_);
        for (; it != readings_.end() && it->first <= key; ++it) {
            // The start moves so that this wait's reading is the one set.
            start_ = static_cast<uint32_t>(it->second) - step_ * waits_;
            // A value set for this same wait would otherwise win over the reading in the lookup
            // below.
            if (waits_ > 0) afterWait_.erase(static_cast<int32_t>(waits_ - 1));
        }
        nextDue_ = it == readings_.end() ? kNever : it->first;
    }
    takenUpTo_ = key;
    const int32_t waits = static_cast<int32_t>(waits_);
    if (waits > 0) {
        if (auto it = afterWait_.find(waits - 1); it != afterWait_.end()) return it->second;
    }
    return static_cast<int32_t>(start_ + step_ * waits_);
}
