#pragma once
// The drawing calls of one frame, kept so that the frame can be drawn again:
// a replay paused in its window redraws its last frame under a new status
// line. A frame starts at its Cls, which forgets the frame before; the
// drawing state in force then is kept with it, as the frame's first draws
// depend on it.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/draw_sink.h"
#include "platform/draw_state.h"

class DrawLog final : public DrawSink {
public:
    void Draw(const DrawCall& call) override;
    // Sets the state the frame started in, then makes its calls again, in
    // their order, on `sink`.
    void DrawAgain(DrawSink& sink) const;
    // The drawing state in force now, set by calls that did not come here
    // (frames run unseen).
    void SetState(const DrawState& state) { state_ = state; }

private:
    std::vector<DrawCall> calls_;
    // Each text a call of the frame holds; the strings of the frames before
    // are reused, so a frame's texts allocate nothing once the first frames
    // have been drawn.
    std::vector<std::string> texts_;
    size_t textsUsed_ = 0;
    DrawState state_;  // after the last call
    DrawState start_;  // at the frame's Cls
};
