/*
 * Moves a replayed session by restoring stored snapshots; the caller runs any frames left to the
 * target.
 */
#include "tools/replay/frame_seeker.h"

#include "platform/scripted/scripted_platform.h"

FrameSeeker::FrameSeeker(ScriptedPlatform& script, size_t budgetBytes, int32_t interval)
    : script_(script), rewind_(script), store_(budgetBytes, interval) {}

int32_t FrameSeeker::Next() const { return script_.Frame(); }

void FrameSeeker::BeforeFrame() {
    const int32_t frame = Next();
    if (store_.Wants(frame)) store_.Keep(rewind_.Save(), rewind_.Bytes());
}

void FrameSeeker::GoTowards(int32_t frame) {
    const SessionSnapshot* from = store_.AtOrBefore(frame);
    const int32_t now = Next();
    // From frame 50 with a snapshot at 30, seeking 40 restores it, but seeking 60 just runs on.
    if (from != nullptr && (now > frame || from->frame > now)) rewind_.Restore(*from);
}
