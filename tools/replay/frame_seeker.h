#pragma once
// Takes a replayed session to any frame it holds: snapshots are kept as the
// replay runs through it (tools/replay/snapshot_store.h), and a seek puts
// the session back to the latest one before the frame sought, from where
// the caller runs the frames up to it again. Running them again gives the
// same world, bit for bit, as the first time.

#include <cstddef>
#include <cstdint>

#include "session/session_snapshot.h"
#include "tools/replay/snapshot_store.h"

class ScriptedPlatform;

class FrameSeeker {
public:
    // Before the session starts on `script`; a snapshot is due every
    // `interval` frames to begin with (SnapshotStore::PlanInterval).
    explicit FrameSeeker(ScriptedPlatform& script, size_t budgetBytes = SnapshotStore::DefaultBudget,
                         int32_t interval = 1);

    // Before each frame runs, the first included: keeps a snapshot when one
    // is due.
    void BeforeFrame();
    // Puts the session where running frames on reaches `frame` soonest: at
    // the latest snapshot at or before it when the session is past it, or
    // when that snapshot is later than where the session is.
    void GoTowards(int32_t frame);
    // The frame that runs next.
    int32_t Next() const;

    // What the snapshots and the records kept for them hold.
    size_t Bytes() const { return store_.Bytes() + rewind_.Bytes(); }
    const SnapshotStore& Store() const { return store_; }

private:
    ScriptedPlatform& script_;
    SessionRewind rewind_;
    SnapshotStore store_;
};
