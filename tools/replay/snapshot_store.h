#pragma once
// The snapshots a replay keeps as it first runs through a session: one
// before every Interval()th frame from frame 0, within a budget of memory
// whatever the session's length. The interval is planned from the memory
// the snapshots will take: a script tells how long its session is and in
// which frames Space drops a box, and so how large each world will be at
// most. Should the next snapshot still not fit, the interval doubles and
// every other snapshot goes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/session_snapshot.h"

struct SessionScript;

class SnapshotStore {
public:
    static constexpr size_t DefaultBudget = size_t{256} << 20;

    explicit SnapshotStore(size_t budgetBytes = DefaultBudget, int32_t interval = 1)
        : budget_(budgetBytes), interval_(interval < 1 ? 1 : interval) {}

    // The shortest interval whose snapshots of `script`'s session, and the
    // records kept for them, fit in `budgetBytes`.
    static int32_t PlanInterval(const SessionScript& script, size_t budgetBytes = DefaultBudget);

    // Whether a snapshot taken before `frame` runs is wanted: on the
    // interval, and later than every one kept.
    bool Wants(int32_t frame) const { return frame % interval_ == 0 && frame > Furthest(); }
    // Keeps `snapshot`, taken where Wants said so, when it fits beside the
    // others and `otherBytes` (what is kept elsewhere for them), thinning
    // the others first as the budget needs.
    void Keep(SessionSnapshot snapshot, size_t otherBytes);
    // The latest kept at or before `frame`; nullptr when none is.
    const SessionSnapshot* AtOrBefore(int32_t frame) const;

    size_t Bytes() const { return bytes_; }
    size_t Budget() const { return budget_; }
    int32_t Interval() const { return interval_; }
    size_t Count() const { return kept_.size(); }
    // The frame of the latest kept; -1 when none is.
    int32_t Furthest() const { return kept_.empty() ? -1 : kept_.back().frame; }

private:
    // Doubles the interval and lets go of the snapshots off it; false when
    // it cannot double.
    bool Thin();

    size_t budget_;
    std::vector<SessionSnapshot> kept_;  // by frame
    size_t bytes_ = 0;
    int32_t interval_ = 1;
};
